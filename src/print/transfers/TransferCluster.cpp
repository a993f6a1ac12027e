/*
 * Keeps a row of number fields and a plotted curve showing the same transfer function. Typing in a
 * field sends a notice to the cluster, which passes the value to the plot; dragging in the plot
 * calls the cluster's SetPoint, which updates both. The plot has its own record for drawing, but
 * GetRecord reads the fields, so a change made to the plot alone would be lost.
 */
#include "print/transfers/TransferCluster.h"

#include "color/model/TransferFunction.h"
#include "dialogs/Tracking.h"
#include "dialogs/ViewClasses.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr int kPlotCursor = 1103;
constexpr int kLastPoint = TransferRecord::kPointCount - 1;

// Rounds to the nearest pixel at 16 pixels for each 100 units: 30 gives 530 / 100 = 5.
int PixelsOfDotArea(int area) {
    return (16 * area + 50) / 100;
}

}  // namespace

void TTransferPlot::CompleteSetup() {
    TBufferedView::CompleteSetup();
    cursorId = kPlotCursor;
    // The place of input 0 and output 0. Higher outputs lie above it, hence the minus sign in
    // PlaceOf.
    plotOrigin = {GetExtent().bottom - 3, GetExtent().left + 2};
}

void TTransferPlot::SetPoint(int point, int value) {
    if (std::exchange(record.points[point], int16_t(value)) != value) InvalidateView();
}

Point TTransferPlot::PlaceOf(int input, int output) const {
    return plotOrigin + Point{-PixelsOfDotArea(output), PixelsOfDotArea(input)};
}

void TTransferPlot::Draw(const VRect&) {
    OutlineRect(GetExtent());
    const Rect inner = GetExtent().Inset(1);
    for (int area = 100; area < kSolid; area += 100) {
        const Point crossing = PlaceOf(area, area);
        FillGridLine({crossing.v, inner.left, crossing.v + 1, inner.right});
        FillGridLine({inner.top, crossing.h, inner.bottom, crossing.h + 1});
    }

    const TransferNodes nodes = SampleTransferRecord(record);
    MovePenTo(PlaceOf(0, nodes[0]));
    for (int j = 1; j < std::ssize(nodes); ++j) DrawLineTo(PlaceOf(j * kTransferNodeStep, nodes[j]));

    for (int point = 0; point <= kLastPoint; ++point) {
        // An unset point gets no marker, though the curve still runs past it.
        if (record.points[point] == record.kUnset) continue;
        const Point place = PlaceOf(TransferPointPosition(point), record.points[point]);
        PaintRectWithPen(Rect::At(place, {1, 1}).Inset(-1));
    }
}

int TTransferPlot::NearestPoint(int h) const {
    const auto distance = [&](int point) { return std::abs(PlaceOf(TransferPointPosition(point), 0).h - h); };
    int nearest = 0;
    for (int point = 1; point <= kLastPoint; ++point)
        if (distance(point) < distance(nearest)) nearest = point;
    // On a tie the lower point wins, because the comparison is strict.
    return nearest;
}

// An inner point that is dragged off the plot is removed.
int TTransferPlot::ValueAt(int point, VPoint pointer) const {
    if (point > 0 && point < kLastPoint && !GetExtent().Inset(-2).Contains(pointer)) return record.kUnset;
    // Turns pixels back into a dot area, rounded and kept within 0 to kSolid: 8 pixels up give 202
    // / 4 = 50, which PixelsOfDotArea draws at 8 again.
    return std::clamp((25 * (plotOrigin.v - pointer.v) + 2) / 4, 0, kSolid);
}

void TTransferPlot::MouseDownInView(VPoint where, TToolboxEvent&) {
    auto& cluster = dynamic_cast<TTransferCluster&>(*Superview());
    // The point is chosen once, at the press, so moving sideways does not pass the drag to a
    // neighbour.
    const int point = NearestPoint(where.h);
    SetCursorById(kPlotCursor);
    FollowPointer(*this, where, [&](VPoint pointer) {
        const int value = ValueAt(point, pointer);
        if (value != record.points[point]) cluster.SetPoint(point, value);
    });
    cluster.SelectPoint(point);
}

void TTransferCluster::CompleteSetup() {
    TCluster::CompleteSetup();
    plot = &Item<TTransferPlot>(*this, "plot"_cc);
    // The keys follow each other by their last letter: perA, perB, perC and so on.
    for (int point = 0; point <= kLastPoint; ++point)
        fields[point] = &Item<TFixedPoint>(*this, "perA"_cc + point);
}

void TTransferCluster::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    TCluster::RespondToNotice(notice, source, event);
    for (int point = 0; point <= kLastPoint; ++point)
        if (notice == kNoticeNumberChanged && source == fields[point])
            plot->SetPoint(point, ValueOfField(point));
}

int TTransferCluster::ValueOfField(int point) const {
    return fields[point]->IsBlank() ? TransferRecord::kUnset : fields[point]->GetValue();
}

// If filling a field sends a notice, the plot is given the value it already has and does not
// redraw.
void TTransferCluster::SetPoint(int point, int value) {
    plot->SetPoint(point, value);
    if (value == TransferRecord::kUnset)
        fields[point]->SetBlank();
    else
        fields[point]->SetValue(value);
}

void TTransferCluster::SetRecord(const TransferRecord& record) {
    for (int point = 0; point <= kLastPoint; ++point) SetPoint(point, record.points[point]);
    // The dialogs also call this before they are posed, when the window may not be shown yet.
    if (GetWindow()->IsShown()) SelectPoint(0);
}

TransferRecord TTransferCluster::GetRecord() const {
    TransferRecord record;
    for (int point = 0; point <= kLastPoint; ++point) record.points[point] = int16_t(ValueOfField(point));
    return record;
}

}  // namespace kv
