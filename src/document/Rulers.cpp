/*
 * Draws the rulers beside an image and lets the user move their shared origin. A ruler turns the
 * document's origin into a position along its own axis, asks ComputeRulerScale for the division at
 * the current magnification and places ticks and labels from there. A press in the box starts a
 * tracker, whose release goes through SetRulerOrigin; that posts an undoable command which swaps
 * the document's origin and invalidates its rulers. The pointer marker is drawn by inversion, so
 * Draw and SetRulerMarker must agree on whether it is on the screen.
 */
#include "document/Rulers.h"

#include <cmath>

#include "dialogs/Upcalls.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/RulerScale.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/events/Tracker.h"
#include "framework/views/Window.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

// Longer than any image is shown, so that a ruler can follow wherever the image scrolls.
constexpr int kRulerLength = 2 * kMaxImageSide * kMaxMagnification;
constexpr int kEdge = kRulerThickness - 1;
constexpr int kLabelTextSize = 9;
constexpr int kDigitHeight = 8;
constexpr int kLongestLabel = 7 * kDigitHeight;

// The ticks, the edge and the cross of the box are lines of the pen. On a screen of two colours the gray of
// the frame would come out as a dither of every other pixel, which leaves the short ticks a dot or none;
// there they take the pen's own black.
RGBColor RulerLineColor(const RGBColor& color) {
    return GetCurrentDrawPort().Depth() == 1 ? kBlackColor : color;
}

void InvertDottedLine(VPoint from, VPoint to) {
    const PerScreenDrawing inverting;
    SetPenPattern(kGrayPattern);
    DrawLine(from, to);
}

class TRulerOriginCommand : public TImageCommand {
public:
    void InitRulerOriginCommand(TImageView& view, VPoint origin) {
        InitImageCommand(kCmdRulerOrigin, view, CommandEffect::undoableNoChange);
        otherOrigin = origin;
    }

private:
    // A swap undoes itself, so a second call puts the earlier origin back.
    void Exchange() override {
        std::swap(Document().rulerOrigin, otherOrigin);
        Document().InvalidateDocumentRulers();
    }

    VPoint otherOrigin;  // the one the document does not hold now
};

// Tracks in the image view's superview, so that the origin can lie beside the image.
class TRulerOriginTracker : public TTracker {
public:
    void InitRulerOriginTracker(TImageView& measured, Point onScreen) {
        imageView = &measured;
        TView& area = *measured.Superview();
        InitTracker(kCmdTrackScrolling, &measured, false, false, nullptr, &area, nullptr,
                    area.ScreenToLocal(onScreen));
    }

    void DrawFeedback(const TrackStep& step) override {
        const VRect visible = View()->GetVisibleRect();
        InvertDottedLine({visible.top, step.next.h}, {visible.bottom - 1, step.next.h});
        InvertDottedLine({step.next.v, visible.left}, {step.next.v, visible.right - 1});
    }

    TCommand* FollowMouse(TrackStep& step) override {
        if (step.phase == TrackPhase::press) SetCursorById(kCrossCursor);
        if (step.phase != TrackPhase::release) return this;

        const VRect visible = View()->GetVisibleRect();
        const VPoint released = imageView->MapViewPointToImage(imageView->SuperviewToLocal(step.next));
        // An axis changes only if the pointer was let go within the visible range of that axis.
        // Let go above the area but between its sides, it moves the horizontal origin and leaves
        // the vertical one.
        VPoint origin = imageView->Document().rulerOrigin;
        for (const Axis axis : kBothAxes)
            if (step.next[axis] >= visible.TopLeft()[axis] && step.next[axis] <= visible.BottomRight()[axis])
                origin[axis] = released[axis];
        SetRulerOrigin(*imageView, origin);
        return nullptr;  // the origin is a command of its own
    }

private:
    TImageView* imageView = nullptr;
};

}  // namespace

void SetRulerOrigin(TImageView& view, VPoint origin) {
    if (origin == view.Document().rulerOrigin) return;
    Owned<TRulerOriginCommand> command = New<TRulerOriginCommand>();
    command->InitRulerOriginCommand(view, origin);
    PostImageCommand(std::move(command));
}

// The info palette measures in the rulers' unit, also under a pointer that rests.
void InvalidateAllRulers() {
    for (TImageDocument* document : OpenImageDocuments()) document->InvalidateDocumentRulers();
    RefreshInfoReadouts();
}

void TRulerView::InitRulerView(TImageView& measured, Axis measuredAxis) {
    imageView = &measured;
    // Must be set before At is called below, which lays the length along this axis.
    axis = measuredAxis;
    InitView(nullptr, {}, At(kRulerLength, kRulerThickness), SizeRule::fixed, SizeRule::fixed);
}

VPoint TRulerView::At(int along, int across) const {
    return axis == kVertical ? VPoint{along, across} : VPoint{across, along};
}

void TRulerView::Draw(const VRect& area) {
    const TImageDocument& image = imageView->Document();
    const int zero = imageView->LocalToSuperview(imageView->MapImagePointToView(image.rulerOrigin))[axis];
    const RulerScale scale =
        ComputeRulerScale(RulerUnits(), FIX2X(image.pageSetup.resolution), imageView->Magnification());
    const auto tickAt = [&](int position) { return int(std::lround((position - zero) / scale.tickSpacing)); };
    const int start = area.TopLeft()[axis];
    const int end = area.BottomRight()[axis];

    const ScopedClip clip(area);
    const ScopedPen pen;
    FillRectWithColor(area, kFieldColor);
    FillRectWithColor(VRect::FromCorners(At(start, kEdge), At(end, kRulerThickness)),
                      RulerLineColor(kFrameColor));
    SetPortForeColor(kTextColor);
    SetPortFont(kApplicationFont, kLabelTextSize);

    // Down the side the digits stand one under the other, so the widest label the image reaches decides
    // how many labels are left out between two.
    int every = 1;
    if (axis == kVertical) {
        const VRect bounds = image.GetImageBounds();
        const auto edge = [&](VPoint corner) {
            return imageView->LocalToSuperview(imageView->MapImagePointToView(corner))[axis];
        };
        // The division cuts toward the origin, so one labelStep is added to cover the next label
        // out. With a label every 10 ticks and a labelStep of 2, tick 47 falls back to 40, which
        // reads 8; adding 2 gives 10, hence two digits.
        const auto digits = [&](int position) {
            const int tick = tickAt(position) / scale.tickDivisors[0] * scale.tickDivisors[0];
            return int(std::to_string(scale.Label(tick) + scale.labelStep).size());
        };
        // Both ends are measured because the origin may lie anywhere, and either end can have the
        // longer number.
        every = scale.LabelsApart(
            kDigitHeight * std::max(digits(edge(bounds.TopLeft())), digits(edge(bounds.BottomRight()))));
    }
    // Labels run on past their ticks, so the loop starts more than 56 pixels early to redraw one
    // that reaches into the area. The clip cuts off the rest.
    for (int tick = tickAt(start - kLongestLabel) - 1; tick <= tickAt(end) + 1; ++tick) {
        // Placed from the origin each time, so that rounding does not add up: at 5.67 pixels a
        // tick, tick 100 is 567 pixels away, not 600.
        const int position = zero + int(std::lround(tick * scale.tickSpacing));
        const VPoint tip = At(position, kEdge - 1 - scale.TickLength(tick));
        FillRectWithColor(VRect::FromCorners(tip, At(position + 1, kEdge)), RulerLineColor(kFrameColor));
        // Counting the labels from the origin keeps the same ones whichever part is redrawn.
        if (scale.HasLabel(tick) && tick / scale.tickDivisors[0] % every == 0)
            DrawLabelAt(position, scale.Label(tick));
    }
    // The fill above has wiped the marker inside the area, so one inversion under the same clip
    // brings it back there and leaves the rest alone.
    InvertMarker();
}

void TRulerView::DrawLabelAt(int position, int number) const {
    const std::string digits = std::to_string(number);
    if (axis == kHorizontal) {
        MovePenTo(position + 2, kDigitHeight + 1);
        DrawStringAtPen(digits);
        return;
    }
    for (int i = 0; i < std::ssize(digits); ++i) {
        MovePenTo(2, position + 1 + kDigitHeight * (i + 1));
        DrawCharAtPen(digits[i]);
    }
}

void TRulerView::InvertMarker() const {
    if (!marker) return;
    // Takes every other pixel from 1 to 13; inverting the same pixels again removes them.
    for (int across = 1; across < kEdge; across += 2) InvertRectArea(VRect::At(At(*marker, across), {1, 1}));
}

void TRulerView::SetRulerMarker(std::optional<int> position) {
    if (position == marker) return;
    const bool drawn = Superview()->IsShown() && Focus();
    // The old marker has to be inverted before the field changes, as InvertMarker reads its place
    // from there. When the ruler cannot be drawn on, only the field changes, and the next Draw
    // shows it.
    if (drawn) InvertMarker();
    marker = position;
    if (drawn) InvertMarker();
}

void TRulerBox::InitRulerBox(TImageView& measured) {
    imageView = &measured;
    InitView(nullptr, {}, {kRulerThickness, kRulerThickness}, SizeRule::fixed, SizeRule::fixed);
}

void TRulerBox::Draw(const VRect&) {
    constexpr int kCross = 10;
    FillRectWithColor(GetViewExtent(), RulerLineColor(kFrameColor));
    // Leaves one pixel of the frame color along the bottom and the right.
    FillRectWithColor({0, 0, kEdge, kEdge}, kFieldColor);
    FillRectWithColor({kCross, 0, kCross + 1, kEdge}, RulerLineColor(kShadowColor));
    FillRectWithColor({0, kCross, kEdge, kCross + 1}, RulerLineColor(kShadowColor));
}

void TRulerBox::MouseDownInView(VPoint point, TToolboxEvent& event) {
    if (GetWindow() != Application().FrontDocumentWindow()) return Application().SignalRefusal();
    if (event.clickCount == 2) return SetRulerOrigin(*imageView, {});

    Owned<TRulerOriginTracker> tracker = New<TRulerOriginTracker>();
    // The tracker works in the coordinates of the image view's superview, so the press is handed
    // over as a screen point, which it converts itself.
    tracker->InitRulerOriginTracker(*imageView, LocalToScreen(point));
    PostCommand(std::move(tracker));
}

}  // namespace kv
