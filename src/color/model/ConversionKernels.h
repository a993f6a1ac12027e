// Converts the colour channels of an image from one mode to another, on all workers. The caller makes the
// destination planes, 8 bits deep and with the bounds of the source; one may be a source plane too. Kernels
// report progress and can be cancelled, which leaves the destination partly written.
//
//     ConvertRGBToCMYK({&red, &green, &blue}, {c.get(), m.get(), y.get(), k.get()}, kDefaultByteRange);
#pragma once

#include <array>

#include "color/model/ByteRange.h"
#include "color/model/DisplayColorTable.h"

namespace kv {

class TVMArray;
struct DuotoneRecord;

template <size_t count>
using SourcePlanes = std::array<const TVMArray*, count>;
template <size_t count>
using ResultPlanes = std::array<TVMArray*, count>;

void MapChannelThroughTable(const TVMArray& source, TVMArray& destination, const LookUpTable& table);

// The range is always that of the CMYK side.
void ConvertGrayToRGB(const TVMArray& gray, const ResultPlanes<3>& rgb);
void ConvertGrayToLab(const TVMArray& gray, const ResultPlanes<3>& lab);
void ConvertGrayToCMYK(const TVMArray& gray, const ResultPlanes<4>& cmyk, ByteRange range);

void ConvertDuotoneToLab(const TVMArray& gray, const ResultPlanes<3>& lab, const DuotoneRecord& duotone);
void ConvertDuotoneToCMYK(const TVMArray& gray, const ResultPlanes<4>& cmyk, const DuotoneRecord& duotone,
                          ByteRange range);

// With its display table for a palette, these serve a duotone too.
void ConvertIndexedToGray(const TVMArray& indexes, TVMArray& gray, const DisplayColorTable& palette);
void ConvertIndexedToRGB(const TVMArray& indexes, const ResultPlanes<3>& rgb,
                         const DisplayColorTable& palette);
void ConvertIndexedToLab(const TVMArray& indexes, const ResultPlanes<3>& lab,
                         const DisplayColorTable& palette);
void ConvertIndexedToCMYK(const TVMArray& indexes, const ResultPlanes<4>& cmyk,
                          const DisplayColorTable& palette, ByteRange range);

void ConvertRGBToGray(const SourcePlanes<3>& rgb, TVMArray& gray);
void ConvertRGBToLab(const SourcePlanes<3>& rgb, const ResultPlanes<3>& lab);
void ConvertRGBToCMYK(const SourcePlanes<3>& rgb, const ResultPlanes<4>& cmyk, ByteRange range);

void ConvertLabToGray(const TVMArray& lightness, TVMArray& gray);
void ConvertLabToRGB(const SourcePlanes<3>& lab, const ResultPlanes<3>& rgb);
void ConvertLabToCMYK(const SourcePlanes<3>& lab, const ResultPlanes<4>& cmyk, ByteRange range);

void ConvertCMYKToGray(const SourcePlanes<4>& cmyk, TVMArray& gray, ByteRange range);
void ConvertCMYKToRGB(const SourcePlanes<4>& cmyk, const ResultPlanes<3>& rgb, ByteRange range);
void ConvertCMYKToLab(const SourcePlanes<4>& cmyk, const ResultPlanes<3>& lab, ByteRange range);

}  // namespace kv
