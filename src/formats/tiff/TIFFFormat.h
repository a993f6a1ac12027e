// TIFF 6.0, as a format of its own and as the preview inside other files. docs/formats.md says which kinds.
#pragma once

#include "document/ImageFormat.h"
#include "framework/core/Streams.h"

namespace kv {

// What the first channel after the colours means to other programs, by the numbers of the standard.
enum class ExtraSample { unspecified, associatedAlpha, unassociatedAlpha };

struct TIFFWriteOptions {
    ByteOrder byteOrder = ByteOrder::littleEndian;
    bool lzw = false;
    ExtraSample firstExtraSample = ExtraSample::unspecified;
};

// What a file holds beside the image.
struct TIFFContents {
    TIFFWriteOptions options;  // that would write it as it is
    ImageResources resources;
    bool morePages = false;
};

// The file starts at the stream's position, and its offsets count from there. Where an EPS file's binary
// header stands there, its preview is read.
TIFFContents ReadTIFFCore(TImageDocument& document, TReadStream& stream);

// Any mode but multichannel, with all channels. The stream is left at the file's end.
void WriteTIFFCore(const TIFFWriteOptions& options, TWriteStream& stream, const TImageDocument& document,
                   const ImageResources& resources = {});

Owned<TImageFormat> NewTIFFFormat();

}  // namespace kv
