// What the sections of a PostScript image share.
#pragma once

#include "document/ImageDocument.h"
#include "print/postscript/Image.h"
#include "print/postscript/Writer.h"

namespace kv {

struct PostScriptImage : PostScriptImageOptions {
    const TImageDocument& document;
    int plate = 0;
    VRect area;

    bool IsIndexed() const { return document.Mode() == kModeIndexed && plate == 0; }
    bool IsDuotone() const { return document.Mode() == kModeDuotone && plate == 0; }
    bool IsColor() const { return plate < 0 || IsIndexed(); }

    // Printers take no more than 8 bits.
    int Depth() const { return std::min(document.Depth(), 8); }
    int StringLength() const { return BytesForPixels(area.Width(), Depth()); }
    // In each row. RGB and CMYK data have a gray string after their own.
    int StringCount() const {
        return plate == kChannelCMYK ? 5 : plate == kChannelLab ? 3 : IsColor() ? 4 : 1;
    }
};

// These leave the device's screens or transfer functions set for the image.
void WriteScreenSection(const PostScriptImage& image);
void WriteTransferSection(const PostScriptImage& image);
void WriteDuotoneTransferSection(const DuotoneRecord& duotone);
void WriteInkRangeSection(const PostScriptImage& image);

// The call of `beginimage`, and the rows that it reads.
void WriteImageData(const PostScriptImage& image);

}  // namespace kv
