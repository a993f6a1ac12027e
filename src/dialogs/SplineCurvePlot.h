// A tone curve on a grid, whose points the user adds, drags and drags off. It wants 260 x 260 pixels.
#pragma once

#include "color/model/CurveRecord.h"
#include "framework/views/BufferedView.h"

namespace kv {

class TSplineCurvePlot : public TBufferedView {
public:
    void SetCurve(const CurveRecord& newCurve);
    const CurveRecord& GetCurve() const { return curve; }

    // The input and the output at a point of the view, which may lie outside 0 to 255.
    Point LevelsAtPoint(VPoint where) const;

    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    void SetCursorShape(VPoint where) override;

protected:
    // Offsets are pixels right of the origin, or above it. Here both axes show ink.
    virtual int ValueToOffset(int level) const { return 255 - level; }
    virtual int OffsetToValue(int offset) const { return 255 - offset; }
    virtual void DrawGrid() { DrawGridLines(10); }
    // One of these follows each step of a drag.
    virtual void CurveChanged() {}
    virtual void TrackingStep() {}

    int LastOffset() const { return Size().h - 5; }
    VPoint PointOfLevels(Point levels) const;
    std::vector<VPoint> PointsOfTable(const LookUpTable& table) const;  // one for each column
    void DrawGridLines(int divisions);

private:
    struct Hit {
        int index = 0;
        bool existing = false;  // else a new point goes in at the index
    };

    VPoint PlotOrigin() const { return {Size().v - 3, 2}; }
    Point OffsetsAtPoint(VPoint where) const { return {PlotOrigin().v - where.v, where.h - PlotOrigin().h}; }
    bool IsReversed() const { return ValueToOffset(255) < ValueToOffset(0); }
    Hit HitTestPoint(VPoint where) const;
    Rect AllowedOffsets(const std::vector<Point>& others, Hit hit) const;

    CurveRecord curve;
};

}  // namespace kv
