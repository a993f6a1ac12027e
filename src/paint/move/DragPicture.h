// What the user sees of the selection while it is dragged. The document stays as it is meanwhile.
#pragma once

#include <memory>

#include "document/ImageTracker.h"

namespace kv {

// Offsets are in view pixels, and the view has the focus.
class DragPicture {
public:
    virtual ~DragPicture() = default;
    virtual void Show(VPoint offset) = 0;
    virtual void Hide(VPoint offset) = 0;
};

// The selected pixels as the view shows them, when that is wanted and can be had at once; else the outline.
std::unique_ptr<DragPicture> MakeDragPicture(TImageView& view, const TrackingPoint& press, bool showPixels);

}  // namespace kv
