// A straight line of some width, with an arrowhead at either end if it has one, as a shape.
#pragma once

#include <array>

#include "select/Shapes.h"

namespace kv {

// In 1/32 pixel. An end without an arrowhead has the line's width and a length of 0, which makes it square.
struct LineGeometry {
    VPoint start, end;
    int width = 32;
    int startWidth = 32, startLength = 0;
    int endWidth = 32, endLength = 0;
    int concavity =
        0;  // percent of an arrowhead's length by which its back is notched, or bulges if negative

    // Covers no pixel: of no length, or of no width and without arrowheads.
    bool IsEmpty() const { return start == end || (width == 0 && startLength == 0 && endLength == 0); }
};

// The start, the start's arrowhead and the body on one side, the end's arrowhead, the other side of the body,
// and the start again.
using LineOutline = std::array<VPoint, 11>;
LineOutline ComputeLineOutline(const LineGeometry& line);

class TLine : public TPolygon {
public:
    explicit TLine(const LineGeometry& geometry);

    const LineGeometry& Geometry() const { return geometry; }
    void SetEnds(VPoint start, VPoint end);
    VRect GetBounds() const override;
    // The bounds of the parts that have an area: a line of no width is only its arrowheads.
    VRect GetPaintedBounds() const;

private:
    void DrawOutline(const MaskPort& port, const VRect& clip) const override;
    void DrawOutlineScaled(EdgeTable& edges) const override;

    LineGeometry geometry;
    LineOutline outline;
};

CShapeChange NewSetLineEndPoints(TLine& line, VPoint start, VPoint end);

}  // namespace kv
