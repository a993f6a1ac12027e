// The byte-level codecs of image files and streams. Decoders are safe on any input.
#pragma once

#include <optional>

#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"

namespace kv {

// The room that PackRow and LZWEncode may need for `count` bytes.
constexpr int64_t PackedRowLimit(int64_t count) {
    return count + count / 126 + 2;
}
constexpr int64_t LZWEncodedLimit(int64_t count) {
    return count + count / 2 + count / 2048 + 16;
}

// How one strip or tile of a TIFF image is stored, in the numbers of its tags.
struct StripCoding {
    int compression = 1;
    int predictor = 1;
    int bitsPerSample = 8;
    int samplesPerPixel = 1;  // in this strip
    int rows = 0;
    int columns = 0;
    bool littleEndian = false;
};

enum class StripResult { kDecoded, kBadData, kNotSupported };

namespace FileSuite {

KV_SUITE("file"_cc, 28);

// A negative request asks for the best size.
KV_SLOT(0, ChooseBufferSize, int(int64_t requested, int64_t fileSize));

// Packed bits: a header byte n, then n + 1 literal bytes for 0 to 127, or one byte to be repeated 1 - n
// times for -1 to -127. These three take one size, output or input for each row. Sizes are added to, and
// outputs advanced, so that a row can be packed piece by piece.
KV_SLOT(1, PackedRowSize, void(ConstBlock rows, int* sizes));
KV_SLOT(2, PackRow, void(ConstBlock rows, uint8_t** outputs));
// False when a packet passes the end of its row or of its input.
KV_SLOT(3, UnpackRows, bool(const ByteSpan* inputs, Block destination));
KV_SLOT(17, UnpackRunsBounded, bool(ByteSpan source, std::span<uint8_t> destination));
// The same scheme over 2-byte units; both pointers are advanced.
KV_SLOT(9, PackWordRuns, void(const uint8_t*& source, uint8_t*& destination, int count));
KV_SLOT(10, UnpackWordRuns, bool(ByteSpan& source, uint8_t*& destination, int count));

// Answers the bytes written; the destination has room for LZWEncodedLimit.
KV_SLOT(19, LZWEncode, int64_t(ByteSpan source, uint8_t* destination));
// Answers the bytes decoded, or nothing for damaged or cut data. An early end code gives fewer than the
// destination holds, and the rest is cleared.
KV_SLOT(20, LZWDecode, std::optional<int64_t>(ByteSpan source, std::span<uint8_t> destination));
// Each byte of a row less the one a pixel before it, and back. The block's depth is that of a pixel.
KV_SLOT(21, DifferenceRows, void(Block pixels));
KV_SLOT(22, UndifferenceRows, void(Block pixels));

// True when an extension refuses the TIFF image that is about to be read.
KV_SLOT(15, ReadImageHook, bool(const StripCoding& coding));
// These two start with the decoders of the formats; see engine/Upcalls.h.
KV_SLOT(16, DecodeStrip,
        StripResult(ByteSpan source, std::span<uint8_t> destination, const StripCoding& coding));
KV_SLOT(18, DecodeHuffmanRows, bool(ByteSpan source, Block bits));

// One byte for each of the 4-, 2- or 1-bit samples start, start + step ... of a row; `scale` spreads them
// over 0 to 255. Of the source only the data and the row bytes count.
KV_SLOT(23, UnpackNibbles, void(ConstBlock source, Block destination, int start, int step, bool scale));
KV_SLOT(24, UnpackBitPairs, void(ConstBlock source, Block destination, int start, int step, bool scale));
KV_SLOT(25, UnpackBits, void(ConstBlock source, Block destination, int start, int step, bool scale));
KV_SLOT(7, ExpandNibbles, void(const uint8_t* source, uint8_t* destination, int count, int start));
KV_SLOT(8, ExpandBitPairs, void(const uint8_t* source, uint8_t* destination, int count, int start));
KV_SLOT(13, PackNibbles, void(const uint8_t* source, uint8_t* destination, int count));
KV_SLOT(14, PackBitPairs, void(const uint8_t* source, uint8_t* destination, int count));
// Twice the accumulator plus the plane: builds samples from bit planes.
KV_SLOT(26, ShiftInPlane, void(ConstBlock plane, Block accumulator));
// Adds 128 to `count` bytes that lie a step apart.
KV_SLOT(27, ToggleSampleSign, void(uint8_t* samples, int step, int64_t count));

// For 4-byte pixels.
KV_SLOT(4, AllPixelsGray, bool(ConstBlock pixels));
KV_SLOT(5, AllFirstBytesBinary, bool(ConstBlock pixels));
KV_SLOT(6, AnyFirstByteSet, bool(ConstBlock pixels));
// Three planes and words of 5 bits each, the first plane highest.
KV_SLOT(11, Split555, void(const uint16_t* words, std::array<uint8_t*, 3> planes, int count));
KV_SLOT(12, Pack555, void(std::array<const uint8_t*, 3> planes, uint16_t* words, int count));

}  // namespace FileSuite
}  // namespace kv
