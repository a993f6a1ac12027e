// What printing needs of the other feature folders.
#pragma once

#include "framework/core/Object.h"

namespace kv {

class TImageDocument;
class TVMArray;

// Defined in select

// Clips to the document's clipping path, if it has one, in the current PostScript output. The image is the
// unit square.
void WriteClippingPathPostScript(const TImageDocument& document);

// The inside of the document's clipping path as 255 over an 8-bit array of that size, to which the image is
// scaled; null without a clipping path.
Owned<TVMArray> MakeClippingPathMask(const TImageDocument& document, int height, int width);

// Whether the document has a clipping path with something in it, for which MakeClippingPathMask gives a mask.
bool HasClippingPath(const TImageDocument& document);

// The most bytes that WriteClippingPathPostScript writes for the document's clipping path, without the fixed
// text around it.
int64_t MostClippingPathTextBytes(const TImageDocument& document);

}  // namespace kv
