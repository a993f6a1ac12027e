// Cropping: the image becomes what lies inside a rectangle, which may be turned by any angle, resampled to
// any number of rows and columns. The crop tool and Edit > Crop make it.
#pragma once

#include "document/ImageCommand.h"
#include "document/PageSetup.h"

namespace kv {

struct CropOutline {
    VPoint topLeft;  // source points that become the output's corners
    VPoint topRight;
    VPoint bottomLeft;

    VPoint BottomRight() const { return bottomLeft + (topRight - topLeft); }
    bool IsTurned() const { return topRight.v != topLeft.v || bottomLeft.h != topLeft.h; }
};

struct CropResolution {
    Fixed resolution = 72 << 16;  // pixels per inch
    ResolutionUnit unit = kPerInch;
};

// The paths follow, the selection ends, and the image takes the resolution. Indexed colours are picked.
Owned<TImageCommand> MakeCropCommand(TImageView& view, const CropOutline& outline, Point size,
                                     const CropResolution& resolution);

// Edit > Crop: to the selection, when it is a plain rectangle that is not the whole image.
bool CanCropToSelection(const TImageDocument& document);
void RunCropToSelection(TImageView& view);

}  // namespace kv
