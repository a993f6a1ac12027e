// Packed bits and sample layouts. LZW is in FileSuiteLZW.cpp.
#include "engine/suites/FileSuite.h"

#include <algorithm>

#include "engine/Upcalls.h"
#include "engine/suites/PixelLoop.h"

namespace kv {

KV_SUITE_TABLE(FileSuite);
namespace builtin = FileSuite::builtin;

namespace {

// The header is one signed byte: 0 to 127 means 1 to 128 literal units, and -1 to -127 a run of 2
// to 128.
constexpr int kLongestPacket = 128;  // units
// PackRuns never writes this header, as its lowest is 1 - 128 = -127. UnpackRuns skips it.
constexpr int kEmptyPacket = -128;

struct Packet {
    int length = 0;  // units
    bool repeats = false;

    // A run stores its unit once, whatever its length.
    int UnitsStored() const { return repeats ? 1 : length; }
};

// Copied with memcpy because the address need not be aligned.
inline uint64_t EightBytes(const uint8_t* at) {
    uint64_t bytes;
    std::memcpy(&bytes, at, sizeof bytes);
    return bytes;
}

// Subtracting 1 from each byte sets the top bit of a byte that was 0, and ~bytes drops those whose
// top bit was set before. A borrow can mark a byte wrongly only above a real zero, so the yes or
// no is exact.
constexpr bool HasZeroByte(uint64_t bytes) {
    return (bytes - 0x0101010101010101) & ~bytes & 0x8080808080808080;
}

// Needs at least one unit left, and then never returns a length of 0, so the loops that call it
// always advance.
template <int unit>
inline Packet NextPacket(const uint8_t* from, int left) {
    const auto same = [from](int a, int b) {
        return std::memcmp(from + a * unit, from + b * unit, unit) == 0;
    };
    const int count = std::min(left, kLongestPacket);
    // Two equal units at the end make a run, any other one or two a literal.
    if (count <= 2) return {count, count == 2 && same(0, 1)};

    int i = 1;
    // A run needs three equal units here, since breaking up a literal for only two saves nothing.
    if (same(0, 1) && same(0, 2)) {
        // Eight bytes that equal the eight one place earlier all repeat the first byte. The loop
        // below finds the exact end of the run.
        if constexpr (unit == 1)
            while (i + 8 <= count && EightBytes(from + i) == EightBytes(from + i - 1)) i += 8;
        while (i < count && same(0, i)) ++i;
        return {i, true};
    }
    if constexpr (unit == 1) {
        // Tests eight starting places at once. The furthest byte read is i + 9, hence the bound of
        // 10.
        for (; i + 10 <= count; i += 8) {
            const uint64_t first = EightBytes(from + i);
            // A byte of the combined word is 0 exactly where a byte equals both of the next two,
            // so a run of three starts in this group. The loop below finds where.
            if (HasZeroByte((first ^ EightBytes(from + i + 1)) | (first ^ EightBytes(from + i + 2)))) break;
        }
    }
    for (; i + 2 < count; ++i)
        if (same(i, i + 1) && same(i, i + 2)) return {i, false};
    // A last pair may be the start of a run.
    return {same(count - 2, count - 1) ? count - 2 : count, false};
}

// Packs A A A B C as FE A 01 B C. There is no check on the room at `to`, so the caller must
// provide it; a count of 0 writes nothing. Returns the end of the output.
template <int unit>
uint8_t* PackRuns(const uint8_t* from, int count, uint8_t* to) {
    while (count > 0) {
        const Packet packet = NextPacket<unit>(from, count);
        *to++ = uint8_t(packet.repeats ? 1 - packet.length : packet.length - 1);
        to = std::copy_n(from, packet.UnitsStored() * unit, to);
        from += packet.length * unit;
        count -= packet.length;
    }
    return to;
}

// Takes what it reads off the front of the source.
template <int unit>
bool UnpackRuns(ByteSpan& source, std::span<uint8_t> destination) {
    // Ends when the destination is full, not when the source is used up; what is left stays in the
    // source.
    while (!destination.empty()) {
        if (source.empty()) return false;
        const int header = int8_t(source.front());
        source = source.subspan(1);
        if (header == kEmptyPacket) continue;
        // The reverse of the header in PackRuns: -2 gives a run of 3, and 2 a literal of 3.
        const Packet packet{std::abs(header) + 1, header < 0};
        const size_t read = packet.UnitsStored() * unit;
        const size_t written = packet.length * unit;
        // A packet that would pass either end is refused whole. Earlier packets stay written, and
        // the source has already moved past this header.
        if (read > source.size() || written > destination.size()) return false;
        if (!packet.repeats)
            std::copy_n(source.data(), written, destination.data());
        else
            for (size_t i = 0; i < written; ++i) destination[i] = source[i % unit];
        source = source.subspan(read);
        destination = destination.subspan(written);
    }
    return true;
}

template <int bits>
void UnpackSamples(ConstBlock source, Block destination, int start, int step, bool scale) {
    constexpr int kLargest = (1 << bits) - 1;
    // Stretches the largest sample to 255: the factor is 17 for four bits, 85 for two and 255 for
    // one.
    const int factor = scale ? 255 / kLargest : 1;
    ForEachRow(
        [=](uint8_t* to, const uint8_t* from) {
            for (int column = 0; column < destination.columns; ++column) {
                // Start and step count samples, the high bits of a byte first. For nibbles with
                // start 1 and step 2, column 1 is sample 3 at bit 12: byte 1, shifted by 0, the
                // low nibble.
                const int bit = (start + column * step) * bits;
                to[column] = uint8_t((from[bit >> 3] >> (8 - bits - (bit & 7)) & kLargest) * factor);
            }
        },
        destination, source);
}

template <int bits>
void PackSamples(const uint8_t* source, uint8_t* destination, int count) {
    CoreSuite::LoopHook();
    // Bits above the sample size are masked off, and a last byte that is not full ends in zeros:
    // the pairs 1, 2, 3 pack to 6C.
    for (int i = 0; i < count;) {
        int byte = 0;
        for (int shift = 8 - bits; shift >= 0 && i < count; shift -= bits)
            byte |= (source[i++] & ((1 << bits) - 1)) << shift;
        *destination++ = uint8_t(byte);
    }
}

// The running sums stay in registers.
template <int samples>
void Undifference(Block pixels) {
    ForEachRow(
        [=](uint8_t* row) {
            // Starts again at 0 for each row. The sums wrap at 256, as the differences do: 250
            // followed by 10 becomes 250, 4.
            uint8_t sums[samples] = {};
            for (int column = 0; column < pixels.columns; ++column, row += samples)
                for (int i = 0; i < samples; ++i) row[i] = sums[i] += row[i];
        },
        pixels);
}

// Stops at the first pixel that fails, and is true for an empty block. Pixels are four bytes
// apart.
template <class Test>
bool AllPixels(ConstBlock pixels, Test test) {
    CoreSuite::LoopHook();
    for (int row = 0; row < pixels.rows; ++row)
        for (int column = 0; column < pixels.columns; ++column)
            if (!test(pixels.Row(row) + 4 * column)) return false;
    return true;
}

}  // namespace

int builtin::ChooseBufferSize(int64_t requested, int64_t fileSize) {
    // Between 32 KB and 64 KB, growing by one byte for every 256 of the file; the top is reached
    // at 8 MB.
    const int64_t most = std::min<int64_t>(fileSize / 256 + 32768, 65536);
    // A negative request means the largest size. Others are held to at least 1024 bytes.
    return int(requested < 0 ? most : std::clamp<int64_t>(requested, 1024, most));
}

// Adds to the entries and does not set them, so the caller must give them a starting value. It
// uses the same NextPacket as PackRow, so the sizes agree with what that writes.
void builtin::PackedRowSize(ConstBlock rows, int* sizes) {
    const int width = rows.WidthBytes();
    ForEachRow(
        [&](const uint8_t* row) {
            for (int done = 0; done < width;) {
                const Packet packet = NextPacket<1>(row + done, width - done);
                *sizes += 1 + packet.UnitsStored();
                done += packet.length;
            }
            ++sizes;
        },
        rows);
}

// Each entry goes in as the start of a row's output and comes back as its end; the difference is
// the packed length.
void builtin::PackRow(ConstBlock rows, uint8_t** outputs) {
    CoreSuite::LoopHook();
    for (int row = 0; row < rows.rows; ++row)
        outputs[row] = PackRuns<1>(rows.Row(row), rows.WidthBytes(), outputs[row]);
}

bool builtin::UnpackRows(const ByteSpan* inputs, Block destination) {
    if (destination.IsEmpty()) return true;  // a negative width would be taken for a huge one
    // Stops at the first row that fails; the rows above it stay unpacked in the destination.
    for (int row = 0; row < destination.rows; ++row)
        if (!FileSuite::UnpackRunsBounded(inputs[row],
                                          {destination.Row(row), size_t(destination.WidthBytes())}))
            return false;
    return true;
}

// The span is passed by value, so the caller's stays put, and bytes left over after the
// destination is full are no error.
bool builtin::UnpackRunsBounded(ByteSpan source, std::span<uint8_t> destination) {
    CoreSuite::LoopHook();
    return UnpackRuns<1>(source, destination);
}

// Moves both pointers on: the source by 2 * count bytes, the destination by the packed size. A
// negative count counts as 0.
void builtin::PackWordRuns(const uint8_t*& source, uint8_t*& destination, int count) {
    CoreSuite::LoopHook();
    count = std::max(count, 0);
    destination = PackRuns<2>(source, count, destination);
    source += 2 * count;
}

bool builtin::UnpackWordRuns(ByteSpan& source, uint8_t*& destination, int count) {
    CoreSuite::LoopHook();
    count = std::max(count, 0);
    // The destination moves on by the full 2 * count bytes even when unpacking fails, while the
    // source moves only past what was read.
    return UnpackRuns<2>(source, {std::exchange(destination, destination + 2 * count), size_t(2 * count)});
}

KV_PIXEL_LOOP void builtin::DifferenceRows(Block pixels) {
    const int samples = pixels.depth / 8;
    const int width = pixels.WidthBytes();
    ForEachRow(
        [=](uint8_t* row) {
            // From the end, so that what is subtracted is still unchanged.
            constexpr int kChunk = 32;
            int end = width;
            // The bound keeps chunk[-samples] inside the row. The rest is done byte by byte, down
            // to the first pixel, which stays as it is.
            for (; end - kChunk >= samples; end -= kChunk) {
                uint8_t* const chunk = row + end - kChunk;
                // All 32 differences are taken before any is stored, so none is computed from a
                // changed byte.
                uint8_t differences[kChunk];
                for (int i = 0; i < kChunk; ++i) differences[i] = uint8_t(chunk[i] - chunk[i - samples]);
                std::memcpy(chunk, differences, kChunk);
            }
            while (--end >= samples) row[end] -= row[end - samples];
        },
        pixels);
}

void builtin::UndifferenceRows(Block pixels) {
    const int samples = pixels.depth / 8;
    switch (samples) {
        case 1: return Undifference<1>(pixels);
        case 3: return Undifference<3>(pixels);
        case 4: return Undifference<4>(pixels);
    }
    const int width = pixels.WidthBytes();
    ForEachRow(
        [=](uint8_t* row) {
            // Runs forwards, because each byte needs the already restored one a pixel before it.
            for (int i = samples; i < width; ++i) row[i] += row[i - samples];
        },
        pixels);
}

bool builtin::ReadImageHook(const StripCoding&) {
    return false;
}

StripResult builtin::DecodeStrip(ByteSpan source, std::span<uint8_t> destination, const StripCoding& coding) {
    return DecodeTIFFStrip(source, destination, coding);
}

bool builtin::DecodeHuffmanRows(ByteSpan source, Block bits) {
    return DecodeModifiedHuffmanRows(source, bits);
}

void builtin::UnpackNibbles(ConstBlock source, Block destination, int start, int step, bool scale) {
    UnpackSamples<4>(source, destination, start, step, scale);
}

void builtin::UnpackBitPairs(ConstBlock source, Block destination, int start, int step, bool scale) {
    UnpackSamples<2>(source, destination, start, step, scale);
}

void builtin::UnpackBits(ConstBlock source, Block destination, int start, int step, bool scale) {
    UnpackSamples<1>(source, destination, start, step, scale);
}

// Treats the input as a single row and leaves the values at 0 to 15. A start of 1 begins with the
// low nibble of the first byte.
void builtin::ExpandNibbles(const uint8_t* source, uint8_t* destination, int count, int start) {
    UnpackSamples<4>({source}, {destination, 1, count}, start, 1, false);
}

void builtin::ExpandBitPairs(const uint8_t* source, uint8_t* destination, int count, int start) {
    UnpackSamples<2>({source}, {destination, 1, count}, start, 1, false);
}

void builtin::PackNibbles(const uint8_t* source, uint8_t* destination, int count) {
    PackSamples<4>(source, destination, count);
}

void builtin::PackBitPairs(const uint8_t* source, uint8_t* destination, int count) {
    PackSamples<2>(source, destination, count);
}

// Call it with the most significant plane first, on an accumulator that starts at 0: bits 1, 0, 1
// give 5. A ninth plane would push out the first.
void builtin::ShiftInPlane(ConstBlock plane, Block accumulator) {
    ForEachPixel([](uint8_t& sum, uint8_t bit) { sum = uint8_t(2 * sum + bit); }, accumulator, plane);
}

void builtin::ToggleSampleSign(uint8_t* samples, int step, int64_t count) {
    CoreSuite::LoopHook();
    // Turns signed samples into unsigned ones and back: -128 becomes 0, 0 becomes 128 and 127
    // becomes 255.
    for (int64_t i = 0; i < count; ++i) samples[i * step] ^= 0x80;
}

// Byte 0 of each pixel is not looked at.
bool builtin::AllPixelsGray(ConstBlock pixels) {
    return AllPixels(pixels,
                     [](const uint8_t* pixel) { return pixel[1] == pixel[2] && pixel[2] == pixel[3]; });
}

bool builtin::AllFirstBytesBinary(ConstBlock pixels) {
    return AllPixels(pixels, [](const uint8_t* pixel) { return *pixel == 0 || *pixel == 255; });
}

// False for an empty block, where AllPixels is true.
bool builtin::AnyFirstByteSet(ConstBlock pixels) {
    return !AllPixels(pixels, [](const uint8_t* pixel) { return *pixel == 0; });
}

void builtin::Split555(const uint16_t* words, std::array<uint8_t*, 3> planes, int count) {
    CoreSuite::LoopHook();
    for (int plane = 0; plane < 3; ++plane) {
        for (int i = 0; i < count; ++i) {
            // Shifts of 10, 5 and 0 pick out the three fields; bit 15 is ignored.
            const int field = words[i] >> (10 - 5 * plane) & 31;
            // Fills the low three bits with the field's top three, so 31 becomes 255 and not 248,
            // and 16 becomes 132.
            planes[plane][i] = uint8_t(field * 8 + field / 4);
        }
    }
}

// Drops the low three bits of each sample, so words from Split555 come back unchanged but for bit
// 15, which is 0 here.
void builtin::Pack555(std::array<const uint8_t*, 3> planes, uint16_t* words, int count) {
    CoreSuite::LoopHook();
    for (int i = 0; i < count; ++i)
        words[i] = uint16_t(planes[0][i] >> 3 << 10 | planes[1][i] >> 3 << 5 | planes[2][i] >> 3);
}

}  // namespace kv
