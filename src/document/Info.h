// What the rest of the program tells the info palette. A report does nothing while the palette is hidden or
// updates are suspended.
#pragma once

#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

class TImageView;

bool InfoPaletteShown();

// How the points and lengths of a report are measured.
enum class InfoSpace { viewPixels, imageFine /* 1/32 pixel of the image */ };

// The position and the colour at a point, and the size of the selection.
void ShowCursorInfo(TImageView& view, VPoint point, InfoSpace space = InfoSpace::viewPixels);
// The mouse is over no image: only a swatch under it has a colour to show.
void ShowNoPointInfo();
// The same colours now convert otherwise (new inks or separations): the readouts are formatted again, since
// the mouse may rest where it was.
void RefreshInfoReadouts();

// The same point, with what a drag measures. Angles are tenths of a degree, and percentages tenths too.
void ShowRectInfo(TImageView& view, VPoint point, VPoint anchor, VPoint size, InfoSpace space);
void ShowDragInfo(TImageView& view, VPoint point, VPoint offset, InfoSpace space);
void ShowCropInfo(TImageView& view, VPoint point, VPoint size, Fixed sizeResolution, int angle,
                  InfoSpace space);
void ShowAngleInfo(TImageView& view, VPoint point, int angle, InfoSpace space);
void ShowScaleInfo(TImageView& view, VPoint point, VPoint size, VPoint percentages, InfoSpace space);

// For work that sampling the image would disturb.
class [[nodiscard]] SuspendInfoUpdates {
public:
    SuspendInfoUpdates();
    SuspendInfoUpdates(const SuspendInfoUpdates&) = delete;
    ~SuspendInfoUpdates();
};

}  // namespace kv
