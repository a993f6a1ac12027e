// The four-cornered outline with a handle at each corner that the crop tool and the effects show in the
// image view's overlay while the user works, the test of where a point lies on it, and its changes.
#pragma once

#include <array>

#include "platform/toolbox/Pattern.h"
#include "select/Shapes.h"

namespace kv {

class TImageView;

// In 1/32 pixel: top-left, top-right, bottom-right, bottom-left. A corner keeps its meaning whatever shape
// the four make.
using QuadCorners = std::array<VPoint, 4>;

class TEffectCorners : public TPolygon {
public:
    void InitQuadShape(const VRect& subPixels);
    void InitQuadShapeFromPixels(const VRect& pixels);

    const QuadCorners& Corners() const { return corners; }
    void SetCorners(const QuadCorners& to) { corners = to; }

    VRect GetBounds() const override;
    // Room for the handles.
    VRect OutsetBounds(const VRect& viewRect) const override { return viewRect.Inset(-4); }

    // With the pattern on, the outline crawls as the pattern changes.
    Pattern edgePattern{};
    bool patternOn = false;
    bool edgesShown = false;

private:
    void DrawOutline(const MaskPort& port, const VRect& clip) const override;
    void DrawOutlineScaled(EdgeTable& edges) const override;

    QuadCorners corners{};
};

CShapeChange NewQuadSetCorners(TEffectCorners& target, const QuadCorners& corners);
CShapeChange NewEffectCornersShowHideEdges(TEffectCorners& target, bool shown);
CShapeChange NewEffectCornersSetPattern(TEffectCorners& target, const Pattern& pattern, bool on);

QuadCorners CornersToPixels(QuadCorners corners);
QuadCorners CornersToSubPixels(QuadCorners corners);

// Even-odd, exact.
bool QuadContainsPoint(VPoint subPixel, const QuadCorners& corners);

// Where a point of the view lies: on a handle (within 8 screen pixels of a corner, the nearest, and of equal
// ones the later), else inside or outside.
struct QuadHit {
    bool onCorner = false;
    int corner = 0;
    bool inside = false;
};
QuadHit HitTestQuad(const TImageView& view, VPoint viewPoint, const TEffectCorners& shape);

}  // namespace kv
