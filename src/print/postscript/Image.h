// One image as self-contained PostScript, for a printer or an EPS file.
//
// Its prolog asks the device what it is, and leaves the answer in `band`: 0 prints colour, 1 to 4 is making
// the cyan, magenta, yellow or black plate, 5 prints gray, and 6 is making another plate. Colour data carries
// a gray row beside each row of colours, so that one text serves them all.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TImageDocument;

struct PostScriptImageOptions {
    bool binaryData = true;
    bool transferFunctions = true;
    bool halftoneScreens = true;
    bool imageMask = false;  // the white pixels of a bitmap stay transparent
    bool clippingPath = false;
    // Whose clipping path that is, when not the image's own: a reduced copy of a document has no paths.
    const TImageDocument* clippingPathOf = nullptr;

    // On a page of the program's own, whose y axis points down. Otherwise the image saves and restores the
    // graphics state itself, and finds out on the device which duotone ink is wanted.
    bool direct = false;
    int duotoneInk = 0;  // of a direct image: 1 to 4, or 0 for all inks
    Point origin;        // in points
};

// The plate is a channel code. It goes to the current PostScriptOutput.
void WritePostScriptImage(const TImageDocument& document, int plate, const VRect& area,
                          const PostScriptImageOptions& options);

}  // namespace kv
