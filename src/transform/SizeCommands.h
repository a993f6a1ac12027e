// The two commands that give an image new bounds. Both end the selection, and take the paths along.
#pragma once

#include "document/ImageCommand.h"
#include "document/PageSetup.h"

namespace kv {

struct ImageSizeRecord {
    Point size;            // pixels
    Fixed resolution = 0;  // pixels per inch
    ResolutionUnit unit = kPerInch;

    bool operator==(const ImageSizeRecord&) const = default;
};

ImageSizeRecord CurrentImageSize(const TImageDocument& document);

// Resamples every channel. With the present size it changes only the resolution.
Owned<TImageCommand> MakeImageSizeCommand(TImageView& view, const ImageSizeRecord& record);

// Along each axis.
enum Anchor { kAnchorStart = 1, kAnchorCenter, kAnchorEnd };

struct CanvasSizeRecord {
    Point size;
    Point anchor{kAnchorCenter, kAnchorCenter};  // where the old pixels stay
};

// Cuts the image, or adds background colour to it.
Owned<TImageCommand> MakeCanvasSizeCommand(TImageView& view, const CanvasSizeRecord& record);

}  // namespace kv
