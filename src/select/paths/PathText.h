// Paths as PostScript: moveto and curveto operators, for the clipping path of placed images, and
// for the text that vector-drawing programs paste.
#pragma once

#include "engine/geometry/Transform.h"
#include "framework/core/Object.h"

namespace kv {

class TImageDocument;
class TPath;
class TPathList;
class TSubPath;
class TVMArray;

// To the PostScript writer's present output, a subpath a line "m", a segment a line "c" and the end "n" for a
// closed subpath or "N" for an open one. Points go through the transform from pixels, then get so many
// decimals.
void WritePathText(const TPath& path, int decimals, const AffineTransform& transform);

// The clip for an image that fills the unit square, with the list's flatness and fill rule. Nothing when the
// list has no clipping path or it has no knots.
void WriteClipForRect(const VRect& imageRect, const TPathList& list);

// The inside of the clipping path as 255 over an array of that size, to which the image is scaled; null
// without a usable clipping path.
Owned<TVMArray> MakeClippingPathMask(const TImageDocument& document, int height, int width);

}  // namespace kv
