// The thin outlines over an image view: that of its path, and that of the shape which a tool is tracking.
// They invert the screen. Where the two cross, the pixel is inverted once.
#pragma once

#include "select/Shapes.h"

namespace kv {

class TImageView;
struct PixelMap;

// Every view owns one. It owns neither shape. Rectangles are in view coordinates.
class TOverlay : public TObject {
public:
    explicit TOverlay(TImageView& view) : view(view) {}

    // Null removes the outline. Do so before the shape ends.
    void SetShape(TShape* shape) { ReplaceShape(toolShape, shape); }
    void SetPathShape(TShape* shape) { ReplaceShape(pathShape, shape); }
    // Makes the changes, all of one shape, from the last to the first, and redraws the pixels that differ.
    void ShapeChanged(std::span<const CShapeChange> changes);
    void ShapeChanged(const CShapeChange& change) { ShapeChanged({&change, 1}); }

    // These draw the outlines again where the focused view has painted over them.
    void DrawInRect(const VRect& rect) const;
    void RedrawOnFrame(const VRect& frame) const;
    void RedrawUnderEdgeMap(const VRect& rect, const PixelMap& edges) const;

private:
    class Bitmap;

    Bitmap Render(const VRect& area) const;
    void ReplaceShape(Ref<TShape>& place, TShape* shape);
    void RedrawDifference(const VRect& rect, const std::function<void()>& change);

    TImageView& view;
    Ref<TShape> pathShape;
    Ref<TShape> toolShape;
};

}  // namespace kv
