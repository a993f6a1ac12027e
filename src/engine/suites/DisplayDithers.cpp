// The slots of the display suite that dither for screens of fewer than 24 bits.
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/PixelLoop.h"

namespace kv {

// clang-format off
const uint8_t kBitDitherMatrix[8][8] = {
    {  3, 129,  35, 161,  11, 137,  43, 169},
    {192,  66, 224,  98, 200,  74, 232, 106},
    { 51, 177,  19, 145,  59, 183,  27, 153},
    {240, 114, 208,  82, 248, 122, 216,  90},
    { 15, 141,  47, 173,   7, 133,  39, 165},
    {204,  78, 236, 110, 196,  80, 228, 102},
    { 63, 189,  31, 157,  55, 181,  23, 149},
    {252, 126, 220,  94, 244, 118, 212,  86},
};

namespace {

using Matrix = uint8_t[8][8];

// Thresholds of 0 to 7. DitherTo15Bit computes (4 * (sample + threshold) + 4) / 33, so 0 with the
// highest threshold is still 32 / 33 = 0, and 255 gives 31 with every threshold.
constexpr Matrix kFiveBitMatrix = {
    {  0,   4,   1,   5,   0,   4,   1,   5},
    {  6,   2,   7,   3,   6,   2,   7,   3},
    {  1,   5,   0,   4,   1,   5,   0,   4},
    {  7,   3,   6,   2,   7,   3,   6,   2},
    {  0,   4,   1,   5,   0,   4,   1,   5},
    {  6,   2,   7,   3,   6,   2,   7,   3},
    {  1,   5,   0,   4,   1,   5,   0,   4},
    {  7,   3,   6,   2,   7,   3,   6,   2},
};

// Thresholds of 0 to 50, one less than kCubeSpacing. So 0 stays level 0, and 255 gives 5 even with
// the highest: 305 / 51 = 5.
constexpr Matrix kCubeMatrix = {
    {  0,  25,   7,  32,   2,  27,   8,  33},
    { 38,  13,  44,  19,  40,  14,  46,  21},
    { 10,  35,   3,  29,  11,  36,   5,  30},
    { 47,  22,  41,  16,  49,  24,  43,  18},
    {  3,  28,   9,  34,   1,  26,   7,  32},
    { 40,  15,  47,  21,  39,  14,  45,  20},
    { 12,  37,   6,  31,  10,  36,   4,  29},
    { 50,  25,  43,  18,  48,  23,  42,  17},
};

// For pixels whose channels are all below 85. The thresholds run from 171 to 254, so a sample of
// 84 passes 256 in all but one of the 64 cells, and a sample of 1 in none.
constexpr Matrix kDarkColorMatrix = {
    {171, 212, 182, 223, 174, 215, 184, 226},
    {234, 192, 245, 203, 237, 195, 247, 206},
    {187, 229, 176, 218, 190, 231, 179, 221},
    {250, 208, 239, 198, 253, 211, 242, 200},
    {175, 217, 186, 227, 172, 214, 183, 225},
    {238, 196, 249, 207, 235, 197, 246, 204},
    {191, 233, 180, 222, 188, 230, 178, 219},
    {254, 212, 243, 202, 251, 210, 241, 199},
};

// Thresholds of 1 to 83, below the spacing of 85 between four levels: 0 stays 0, and 255 + 83 =
// 338 still gives 3.
constexpr Matrix kFourLevelMatrix = {
    {  1,  43,  11,  53,   3,  45,  14,  56},
    { 64,  22,  74,  32,  66,  24,  77,  35},
    { 17,  58,   6,  48,  19,  61,   9,  51},
    { 79,  37,  69,  27,  82,  40,  71,  30},
    {  5,  47,  15,  57,   2,  44,  13,  54},
    { 68,  26,  78,  36,  65,  23,  75,  34},
    { 20,  62,  10,  52,  18,  60,   7,  49},
    { 83,  41,  73,  31,  81,  39,  70,  28},
};

// Thresholds of 0 to 16, below the spacing of 17 between sixteen levels, so 255 + 16 = 271 still
// gives 15.
constexpr Matrix kSixteenLevelMatrix = {
    {  0,   8,   2,  10,   0,   9,   2,  11},
    { 12,   4,  14,   6,  13,   4,  15,   7},
    {  3,  11,   1,   9,   3,  12,   1,  10},
    { 15,   7,  13,   5,  16,   8,  14,   6},
    {  1,   9,   3,  11,   0,   8,   2,  10},
    { 13,   5,  15,   7,  13,   4,  15,   6},
    {  4,  12,   2,  10,   3,  12,   1,   9},
    { 16,   8,  14,   6,  16,   7,  14,   5},
};
// clang-format on

constexpr int kCubeSpacing = 51;
// Red, green and blue levels run from 0 to 5, so the highest index is 10 + 5 * 43 = 225, which
// fits a byte.
constexpr int kCubeWeights[3] = {36, 6, 1};

// One row of the output, with the source row that it shows.
struct DitherRow {
    // The division comes first: with a zoom of 2, columns 4 and 5 both read source pixel 2.
    const uint8_t* Sample(int column) const { return source + column / place.zoom * sampleBytes; }
    // The mask wraps a negative phase too: -1 & 7 is 7. ForEachDitherRow has already added the row
    // to phase.v.
    int Threshold(const Matrix& matrix, int column) const {
        return matrix[place.phase.v & 7][(place.phase.h + column) & 7];
    }

    // Points into the row copy of ForEachDitherRow, so it holds only during the call of work.
    const uint8_t* source;
    int sampleBytes;
    DitherPlace place;
    // Counts output columns, with the zoom already multiplied in.
    int columns;
    uint8_t* output;
};

// Each source row is copied first, so that the output may take the place of the source.
template <class Work>
void ForEachDitherRow(ConstBlock source, int sampleBytes, Block destination, DitherPlace place, Work work) {
    CoreSuite::LoopHook();
    Bytes copy(size_t(source.columns) * sampleBytes);
    // The phase advances with every output row, not every source row, so the pattern keeps its
    // size at any zoom.
    for (int row = 0; row < source.rows * place.zoom; ++row, ++place.phase.v) {
        // With a zoom of 2, source row 3 is copied at output row 6 and serves row 7 as well.
        if (row % place.zoom == 0) std::copy_n(source.Row(row / place.zoom), copy.size(), copy.begin());
        work(DitherRow{copy.data(), sampleBytes, place, source.columns * place.zoom, destination.Row(row)});
    }
}

// Bit n of a colour goes into plane n.
template <class ColorOf>
void DitherToPlanes(ConstBlock source, int sampleBytes, Block planes, DitherPlace place, ColorOf colorOf) {
    ForEachDitherRow(source, sampleBytes, planes, place, [&](const DitherRow& row) {
        // Clears the whole row, so the padding bits behind each plane's last column are 0 as well.
        std::fill_n(row.output, planes.rowBytes, 0);
        for (int i = 0; i < row.columns; ++i) {
            const int color = colorOf(row, i);
            // Colour 9, binary 1001, sets the pixel's bit in planes 0 and 3.
            for (int plane = 0; plane < 4; ++plane)
                SetBit(row.output + plane * (planes.rowBytes / 4), i, color >> plane & 1);
        }
    });
}

// `errors` holds what the row above left for each column, and has a spare entry at both ends.
void DiffuseChannel(const DitherRow& row, int channel, std::vector<int>& errors) {
    // Odd rows run from right to left, so that the error does not always drift the same way. The
    // parity comes from the phase, not from the row's place in the block.
    const int direction = row.place.phase.v & 1 ? -1 : 1;
    int ahead = 0;
    int aheadBelow = 0;
    for (int n = 0, i = direction > 0 ? 0 : row.columns - 1; n < row.columns; ++n, i += direction) {
        // Shifted by one for the spare entry at the front. It holds the error from the row above
        // until this pixel has read it, and then the error for the row below.
        int* const below = &errors[i + 1];
        const int value = row.Sample(i)[1 + channel] + *below + ahead;
        // Rounds to the nearest multiple of 51: 25 gives level 0, 26 gives 1, and 255 gives 280 /
        // 51 = 5.
        const int level = (std::clamp(value, 0, 255) + 25) / kCubeSpacing;
        // Adds to the index, so the row must start at kFirstCubeIndex and take each channel once.
        row.output[i] += level * kCubeWeights[channel];

        // Taken from the unclamped value, so what lies beyond 0 or 255 is passed on too.
        const int error = value - level * kCubeSpacing;
        // About 7/16 goes to the next pixel, 5/16 below, 1/16 below the next, and the rest below
        // the previous one. An error of 20 splits into 8, 6, 1 and 5; as the last share is a
        // remainder, rounding loses nothing.
        ahead = error * 7 >> 4;
        *below = (error * 5 >> 4) + aheadBelow;
        // Held back until the next pixel, whose entry still has the error of the row above and
        // must be read first.
        aheadBelow = error >> 4;
        // The previous pixel has already rewritten this entry, so this adds to it. At the first
        // pixel of a row it falls into a spare entry, which no pixel reads.
        below[-direction] += error - ahead - (error * 5 >> 4) - aheadBelow;
    }
}

}  // namespace

namespace DisplaySuite::builtin {

// Packs bytes 1 to 3 of a pixel into five bits each, the first of them highest, with bit 15 clear.
// A sample of 128 becomes 15 where the threshold is below 3, else 16: (4 * 131 + 4) / 33 = 16.
void DitherTo15Bit(ConstBlock pixels, Block words, DitherPlace place) {
    ForEachDitherRow(pixels, 4, words, place, [](const DitherRow& row) {
        for (int i = 0; i < row.columns; ++i) {
            uint16_t word = 0;
            for (int byte = 1; byte < 4; ++byte)
                word = word * 32 + (4 * (row.Sample(i)[byte] + row.Threshold(kFiveBitMatrix, i)) + 4) / 33;
            std::memcpy(row.output + 2 * i, &word, sizeof word);
        }
    });
}

// All three channels share one threshold, so a gray pixel gets three equal levels. With threshold
// 20, (255, 100, 0) gives levels 5, 2 and 0, and index 10 + 180 + 12 = 202.
void DitherToColorCube(ConstBlock pixels, Block indexes, DitherPlace place) {
    ForEachDitherRow(pixels, 4, indexes, place, [](const DitherRow& row) {
        for (int i = 0; i < row.columns; ++i) {
            const int threshold = row.Threshold(kCubeMatrix, i);
            int index = kFirstCubeIndex;
            for (int channel = 0; channel < 3; ++channel)
                index += (row.Sample(i)[1 + channel] + threshold) / kCubeSpacing * kCubeWeights[channel];
            row.output[i] = uint8_t(index);
        }
    });
}

void DiffuseRGBToIndexes(ConstBlock pixels, Block indexes, DitherPlace place) {
    // One row of errors for each channel, zero at the start of every call: nothing is carried over
    // from an earlier block.
    std::vector<std::vector<int>> errors(3, std::vector<int>(pixels.columns * place.zoom + 2));
    ForEachDitherRow(pixels, 4, indexes, place, [&](const DitherRow& row) {
        std::fill_n(row.output, row.columns, kFirstCubeIndex);
        for (int channel = 0; channel < 3; ++channel) DiffuseChannel(row, channel, errors[channel]);
    });
}

// Planes 0 to 2 take red, green and blue, and plane 3 the intensity. With threshold 98, (200, 100,
// 0) is bright and only red reaches 256, so the colour is 1 | 8 = 9.
void DitherRGBToPlanes(ConstBlock pixels, Block planes, DitherPlace place) {
    constexpr int kIntensity = 8;
    DitherToPlanes(pixels, 4, planes, place, [](const DitherRow& row, int i) {
        const uint8_t* const rgb = row.Sample(i) + 1;
        const bool bright = std::max({rgb[0], rgb[1], rgb[2]}) >= 85;
        const int threshold = row.Threshold(bright ? kBitDitherMatrix : kDarkColorMatrix, i);
        int color = 0;
        for (int channel = 0; channel < 3; ++channel) color |= (rgb[channel] + threshold) >> 8 << channel;
        // A bright pixel with no channel set stays 0, because 8 alone is a gray of its own, as in
        // DitherGrayToPlanes.
        return bright && color != 0 ? color | kIntensity : color;
    });
}

// A gray of 100 gives 140 / 85 = 1, colour 7, with threshold 40, and 170 / 85 = 2, colour 8, with
// 70.
void DitherGrayToPlanes(ConstBlock gray, Block planes, DitherPlace place) {
    DitherToPlanes(gray, 1, planes, place, [](const DitherRow& row, int i) {
        constexpr int kGrays[] = {0, 7, 8, 15};
        return kGrays[(*row.Sample(i) + row.Threshold(kFourLevelMatrix, i)) / 85];
    });
}

// Writes one byte per pixel, not packed nibbles. A gray of 100 becomes 5 with thresholds 0 and 1,
// and 6 with higher ones.
void DitherGrayTo16Levels(ConstBlock gray, Block levels, DitherPlace place) {
    ForEachDitherRow(gray, 1, levels, place, [](const DitherRow& row) {
        for (int i = 0; i < row.columns; ++i)
            row.output[i] = uint8_t((*row.Sample(i) + row.Threshold(kSixteenLevelMatrix, i)) / 17);
    });
}

// The thresholds run from 3 to 252, so grays up to 3 set no bit and grays from 253 set every one.
void DitherGrayToBits(ConstBlock gray, Block bits, DitherPlace place) {
    ForEachDitherRow(gray, 1, bits, place, [](const DitherRow& row) {
        std::fill_n(row.output, BytesForPixels(row.columns, 1), 0);
        for (int i = 0; i < row.columns; ++i)
            SetBit(row.output, i, *row.Sample(i) + row.Threshold(kBitDitherMatrix, i) >= 256);
    });
}

}  // namespace DisplaySuite::builtin
}  // namespace kv
