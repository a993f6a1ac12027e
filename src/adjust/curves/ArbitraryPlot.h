// The graph of the Curves dialog. It shows light or ink, and in its freehand state edits a table in place of
// the curve.
#pragma once

#include <optional>

#include "dialogs/SplineCurvePlot.h"

namespace kv {

constexpr int kNoticePlotChanged = 1770;
constexpr int kNoticePlotTracking = 1771;  // a step of a drag that changed nothing

class TArbitraryPlot : public TSplineCurvePlot {
public:
    void SetInkDisplay(bool on);
    bool ShowsInk() const { return inkDisplay; }
    void SetFreehand(bool on);
    bool IsFreehand() const { return freehand; }
    void SetTable(const LookUpTable& newTable);
    const LookUpTable& GetTable() const { return table; }
    // A ring around these levels, or none.
    void SetMarker(std::optional<Point> levels);

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    void SetCursorShape(VPoint where) override;

private:
    int ValueToOffset(int level) const override;
    int OffsetToValue(int offset) const override;
    void DrawGrid() override { DrawGridLines(4); }
    void CurveChanged() override { DeliverNotice(kNoticePlotChanged, this, nullptr); }
    void TrackingStep() override { DeliverNotice(kNoticePlotTracking, this, nullptr); }

    void DrawFreehandSegment(VPoint from, VPoint to);
    void SetTableEntry(int level, int value);

    bool inkDisplay = false;
    bool freehand = false;
    LookUpTable table{};
    std::optional<VPoint> strokeEnd;  // from where Shift draws a straight line
    std::optional<Point> marker;
};

}  // namespace kv
