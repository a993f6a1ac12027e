/*
 * Renders brush tips and paints with them, mixing values into a destination according to weights.
 * The brush memory is a stack of equally large 8-bit slices which SetBrushArray must set before a
 * routine that takes a slice number is used. Slice turns such a number into a block, and the
 * stamps, copies and filters work on that block or on a part of it. Soft stamps go through
 * ForEachDithered, which draws bytes from a shared noise table, so their exact pixels depend on
 * what drew noise before them. The routines ending in 3 or 4 repeat a single-plane routine for
 * each plane.
 */
#include "engine/suites/PaintingSuite.h"

#include <cstdlib>

#include "engine/suites/ConversionSuite.h"
#include "engine/suites/Magnitude.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/SharedTables.h"

namespace kv {

KV_SUITE_TABLE(PaintingSuite);

namespace PaintingSuite {
namespace {

constexpr int kOutline = 65536;  // the distance of a tip's edge from its centre

// Shared by the slice routines in this namespace. It only points to the caller's memory, which has
// to stay valid for as long as slices are used.
constinit Block firstSlice;

Block Slice(int slice) {
    // The hook runs before firstSlice is read, and once for each slice that is looked up.
    PaintingSuite::BrushSliceHook(slice, 1);
    // Slices follow one another downwards, so with 64 rows each, slice 2 starts 128 rows below the
    // first. The number isn't checked against the size of the array.
    return firstSlice.Rows(slice * firstSlice.rows, firstSlice.rows);
}

Block Slice(int slice, Point at, Point size) {
    return Slice(slice).Part(Rect::At(at, size));
}

// A block that holds one value everywhere.
class FlatBlock {
public:
    // Holds a single row, as wide as the area it will be used for. Just the low eight bits of the
    // value are kept.
    FlatBlock(int value, int columns) : row(columns, uint8_t(value)) {}
    // The row step of 0 makes each row of the block the same bytes. The block points into this
    // object, so it is good only while the object lives; a temporary passed as an argument lasts
    // until the call returns.
    operator ConstBlock() const { return {row.data(), 0, int(row.size()), 0}; }

private:
    Bytes row;
};

// The next stretch of the shared noise, in one piece although the table is a ring.
const uint8_t* NextNoise(int count, Bytes& memory) {
    NoiseCursor cursor = TakeNoise(count);
    // If the stretch fits before the ring's end, the table itself is used and nothing is copied.
    // With a wrapLength of 1000, 10 bytes from position 995 would run past it, so they are
    // gathered in `memory` instead. The result is valid only until that buffer is used again.
    if (cursor.position + count <= cursor.wrapLength) return cursor.table + cursor.position;
    memory.resize(count);
    for (uint8_t& byte : memory) byte = cursor.Next();
    return memory.data();
}

// Like ForEachPixel over three blocks, with a pointer to the pixel's noise bytes.
template <int noisePerPixel, class Pixel>
void ForEachDithered(Pixel pixel, Block destination, ConstBlock first, ConstBlock second) {
    // Kept outside the row function so that the rows share one buffer.
    Bytes memory;
    ForEachRow(
        [&, columns = destination.columns](uint8_t* to, const uint8_t* a, const uint8_t* b) {
            // Noise is taken once for a whole row, in row order, with noisePerPixel bytes for each
            // pixel.
            const uint8_t* noise = NextNoise(noisePerPixel * columns, memory);
            for (int x = 0; x < columns; ++x)
                to[x] = uint8_t(pixel(to[x], a[x], b[x], noise + noisePerPixel * x));
        },
        destination, first, second);
}

// weight x distance / 255, the fraction decided by the noise, so that faint paint still builds up.
int DitheredProduct(int weight, int distance, int noise) {
    // The factor 257 and the two small terms make division by 255 exact at the ends: a weight of
    // 255 gives the distance itself and a weight of 0 gives 0, whatever the noise. Between them
    // the noise decides. Weight 10 at distance 10 is 0.39 of a level, and the step is 1 for noise
    // from 156 up, 100 of the 256 bytes.
    const int product = 257 * weight * distance;
    return (product + (product >> 16) + 1 + 256 * noise) >> 16;
}

// The step must not exceed the distance, or the level would pass the value. DitheredProduct keeps
// to that for weights up to 255.
int MoveToward(int level, int value, int step) {
    return value >= level ? level + step : level - step;
}

int SoftMove(int level, int value, int weight, int noise) {
    return MoveToward(level, value, DitheredProduct(weight, std::abs(value - level), noise));
}

void Stamp(ConstBlock weights, ConstBlock values, Block destination) {
    ForEachDithered<1>([](int level, int weight, int value,
                          const uint8_t* noise) { return SoftMove(level, value, weight, *noise); },
                       destination, weights, values);
}

void StampWithOpacity(ConstBlock weights, ConstBlock values, Block destination, int opacity) {
    ForEachDithered<2>(
        [=](int level, int weight, int value, const uint8_t* noise) {
            // The weight and the opacity are applied one after the other, each with a noise byte
            // of its own, so that the rounding of the second doesn't follow that of the first.
            const int step = DitheredProduct(weight, std::abs(value - level), noise[0]);
            return MoveToward(level, value, DitheredProduct(step, opacity, noise[1]));
        },
        destination, weights, values);
}

// Moves a tip by a fraction of a pixel, mixing each pixel with its neighbour in quarters given by
// the phase. The neighbours of the source's last row or column lie just outside it, so that memory
// must be readable.
void ShiftToward(ConstBlock source, Point neighbor, Block destination, int phase) {
    ForEachDithered<1>(
        [=](int, int own, int next, const uint8_t* noise) {
            // The two low noise bits decide the fraction that the shift drops. Own 10 and next 13
            // at phase 1 make 43, which becomes 10 for one of the four noise values and 11 for the
            // other three, 10.75 on average. Phase 0 returns the pixel unchanged.
            return ((4 - phase) * own + phase * next + (*noise & 3)) >> 2;
        },
        destination, source, source.Part(Rect::At(neighbor, source.Size())));
}

// A bell curve from 255 to the height of half a level, in 1/256, whose last stretch runs straight to nothing.
int Falloff(int index) {
    // Built on the first call. The bell would still be half a level high at index 1024, so from
    // 942 on a straight line replaces it, starting at 333 where the bell has come down to about
    // 338, and ending at 4.
    static const std::array<uint16_t, 1024> curve = [] {
        constexpr int kStraightFrom = 942;
        std::array<uint16_t, 1024> heights;
        for (int i = 0; i < 1024; ++i)
            heights[i] = uint16_t(i < kStraightFrom
                                      ? std::lround(65280 * std::pow(510.0, -double(i * i) / (1024 * 1024)))
                                      : 4 + (1023 - i) * 256 / 63);
        return heights;
    }();
    // The index must lie between 0 and 1023.
    return curve[index];
}

// The place is in sixteenths of a pixel from the centre.
int TipWeight(const TipGeometry& tip, int64_t y, int64_t x, int noise) {
    // Turns the place into the tip's own axes. Both are made positive, since the tip is symmetric
    // about its centre.
    const int64_t across = std::abs(y * tip.cosine + x * tip.sine),
                  along = std::abs(x * tip.cosine - y * tip.sine);
    // Leaves out places beyond the box around the tip. It also protects the divisions below: a
    // radius of 0 returns here, and the quotients stay under 65,536, the value of the outline.
    if (across >> 16 >= tip.radiusAcross || along >> 16 >= tip.radiusAlong) return 0;
    // Dividing each side by its radius turns the ellipse into a circle, so one length tells how
    // far the place is inside the outline.
    const int64_t inside =
        kOutline - (ScaledMagnitude(int(across / tip.radiusAcross), int(along / tip.radiusAlong)) >> 14);
    if (inside <= 0) return 0;
    // A softness of 0 ends here for each place inside the outline, so the division in the next
    // step never sees it.
    if (inside >= tip.softness) return 255;
    // How far the place lies through the soft rim, from the full core outwards. With a softness of
    // 32,768 and 16,384 inside, it is 32,768, half way.
    const int fallen = uint16_t(kOutline - inside * kOutline / tip.softness);
    // The linear rim uses no noise: half way through it, 255 - 32,767 / 257 gives 128.
    if (tip.linear) return fallen == 0 ? 255 : 255 - (fallen - 1) / 257;
    // The curve has 1024 entries, hence the division by 64. Half way is entry 512, about 53.7
    // levels, which the noise turns into 53 or 54.
    return (Falloff(fallen / 64) + noise) >> 8;
}

// Fills the one-pixel border that FilterSlices reads. An edge that is set has no neighbour there,
// so the area's outermost line is repeated outwards. For the others the slice must already hold
// the neighbour's pixels.
void SupplyBorder(Block slice, Rect area, SliceEdges edges) {
    const auto repeat = [&](Rect line, Point toward) {
        MemorySuite::CopyBlock(slice.Part(line), slice.Part(line + toward));
        // The area grows with each line, so the sides worked out below include the rows just
        // added.
        area = ComputeRectUnion(area, line + toward);
    };
    // The rows take the border's corners along, where a neighbouring tile supplied them.
    const int left = area.left - !edges.left, right = area.right + !edges.right;
    if (edges.top) repeat({area.top, left, area.top + 1, right}, {-1, 0});
    if (edges.bottom) repeat({area.bottom - 1, left, area.bottom, right}, {1, 0});
    // Computed only after the rows are done. The columns then span the area and both border rows,
    // which fills the corners that no neighbour supplied.
    const int top = area.top - !edges.top, bottom = area.bottom + !edges.bottom;
    if (edges.left) repeat({top, area.left, bottom, area.left + 1}, {0, -1});
    if (edges.right) repeat({top, area.right - 1, bottom, area.right}, {0, 1});
}

// Calls result(centre, sum of the sides, sum of the corners). Storing up and to the left lets it work in
// place.
template <class Result>
void FilterSlices(int first, int count, const Rect& area, SliceEdges edges, Result result) {
    for (int index = first; index < first + count; ++index) {
        const Block slice = Slice(index);
        // The border has to be complete before the first row is filtered, as the area's outer
        // pixels read it on all four sides.
        SupplyBorder(slice, area, edges);
        ForEachRow(
            [&](uint8_t* row) {
                uint8_t *above = row - slice.rowBytes, *below = row + slice.rowBytes;
                // The result goes to the pixel above and to the left, which no later pixel reads
                // again. The filtered picture therefore ends up one row higher and one column
                // further left than the area, and callers have to fetch it there. The area needs
                // at least one pixel of slice around it.
                for (int x = 0; x < area.Width(); ++x)
                    above[x - 1] =
                        ClampLevel(result(row[x], above[x] + below[x] + row[x - 1] + row[x + 1],
                                          above[x - 1] + above[x + 1] + below[x - 1] + below[x + 1]));
            },
            slice.Part(area));
    }
}

}  // namespace

void builtin::RenderBrushTip(Block destination, const TipGeometry& tip) {
    Bytes memory;
    for (int row = 0; row < destination.rows; ++row) {
        const uint8_t* noise = NextNoise(destination.columns, memory);
        // The centre is in quarter pixels and the place in sixteenths, with 8 added to reach the
        // middle of the pixel. A centre of 10 is 2.5 pixels, and row 2 gives 32 + 8 - 40 = 0,
        // right on it.
        for (int column = 0; column < destination.columns; ++column)
            destination.Row(row)[column] = uint8_t(TipWeight(
                tip, 16 * row + 8 - 4 * tip.center.v, 16 * column + 8 - 4 * tip.center.h, noise[column]));
    }
}

// Mixes with the pixel to the right, as points are given as vertical, then horizontal.
void builtin::ShiftBrushAlongRows(ConstBlock source, Block destination, int phase) {
    ShiftToward(source, {0, 1}, destination, phase);
}

void builtin::ShiftBrushAlongColumns(ConstBlock source, Block destination, int phase) {
    ShiftToward(source, {1, 0}, destination, phase);
}

// Stores only the address and the size of one slice; nothing is copied, and the number of slices
// isn't recorded.
void builtin::SetBrushArray(uint8_t* slices, Point sliceSize) {
    firstSlice = PackedBlock(slices, sliceSize);
}

void builtin::ReleaseBrushHook() {}

// Slice calls this for each lookup; the built-in version does nothing with the slice number.
void builtin::BrushSliceHook(int, int) {}

int builtin::AnswerZero() {
    return 0;
}

// `at` is the place in the slice that falls on the destination's top-left pixel, and the
// destination's size decides how much of the slice is used.
KV_PIXEL_LOOP void builtin::StampSoft(int slice, Point at, Block destination, int value) {
    Stamp(Slice(slice, at, destination.Size()), FlatBlock(value, destination.columns), destination);
}

KV_PIXEL_LOOP void builtin::StampSoftLighten(int slice, Point at, Block destination, int value) {
    ForEachDithered<1>(
        [](int level, int weight, int target, const uint8_t* noise) {
            // Where the target is darker than the pixel, the maximum is the pixel's own level. The
            // distance is then 0, and so is the step for any noise.
            return SoftMove(level, std::max(level, target), weight, *noise);
        },
        destination, Slice(slice, at, destination.Size()), FlatBlock(value, destination.columns));
}

KV_PIXEL_LOOP void builtin::StampSoftWithOpacity(int slice, Point at, Block destination, int value,
                                                 int opacity) {
    StampWithOpacity(Slice(slice, at, destination.Size()), FlatBlock(value, destination.columns), destination,
                     opacity);
}

// Weights and values come from the same place in two slices, so the paint can differ from pixel to
// pixel.
KV_PIXEL_LOOP void builtin::StampSlice(int weightSlice, int valueSlice, Point at, Block destination) {
    Stamp(Slice(weightSlice, at, destination.Size()), Slice(valueSlice, at, destination.Size()), destination);
}

KV_PIXEL_LOOP void builtin::StampSliceWithOpacity(int weightSlice, int valueSlice, Point at,
                                                  Block destination, int opacity) {
    StampWithOpacity(Slice(weightSlice, at, destination.Size()), Slice(valueSlice, at, destination.Size()),
                     destination, opacity);
}

KV_PIXEL_LOOP void builtin::StampHard(int slice, int threshold, Point at, Block destination, int value) {
    // Pixels are either replaced or kept, without noise. A weight equal to the threshold counts as
    // covered.
    ForEachPixel([=](uint8_t& to, uint8_t weight) { to = weight >= threshold ? uint8_t(value) : +to; },
                 destination, Slice(slice, at, destination.Size()));
}

KV_PIXEL_LOOP void builtin::StampHardLighten(int slice, int threshold, Point at, Block destination,
                                             int value) {
    ForEachPixel(
        [=](uint8_t& to, uint8_t weight) { to = std::max(to, uint8_t(weight >= threshold ? value : 0)); },
        destination, Slice(slice, at, destination.Size()));
}

void builtin::StampHardBits(int slice, int threshold, Point at, Block bits, bool set) {
    ForEachRow(
        [&](uint8_t* to, const uint8_t* weights) {
            // Touches only the covered bits; the others keep their value whether bits are being
            // set or cleared.
            for (int x = 0; x < bits.columns; ++x)
                if (weights[x] >= threshold) SetBit(to, bits.bitOffset + x, set);
        },
        bits, Slice(slice, at, bits.Size()));
}

// The source's size decides the part of the slice that is overwritten; in the copy the other way
// it is the destination's.
void builtin::CopyIntoSlice(int slice, Point at, ConstBlock source) {
    MemorySuite::CopyBlock(source, Slice(slice, at, source.Size()));
}

void builtin::CopyFromSlice(int slice, Point at, Block destination) {
    MemorySuite::CopyBlock(Slice(slice, at, destination.Size()), destination);
}

void builtin::GrayIntoSlice(int slice, Point at, const ConstPlanes<3>& source) {
    ConversionSuite::RGBPlanesToGrayWeighted(source, Slice(slice, at, source[0].Size()));
}

void builtin::MaskedGrayIntoSlice(int slice, Point at, const ConstPlanes<4>& source) {
    ConversionSuite::RGBPlanesToGrayMasked(source, Slice(slice, at, source[0].Size()));
}

void builtin::BitsIntoSlice(int slice, Point at, ConstBlock bits) {
    MemorySuite::BitsToBytes(bits, Slice(slice, at, bits.Size()));
}

void builtin::SliceToBits(int slice, Point at, Block bits) {
    MemorySuite::BytesToBits(Slice(slice, at, bits.Size()), bits);
}

// Works on whole slices and writes source - amount, held to the range of a level, so the two
// slices may also be the same one.
void builtin::SubtractFromSlice(int sourceSlice, int destinationSlice, int amount) {
    ForEachPixel([=](uint8_t& to, uint8_t from) { to = ClampLevel(from - amount); }, Slice(destinationSlice),
                 Slice(sourceSlice));
}

void builtin::FillSlice(int slice, int value) {
    MemorySuite::FillBlock(Slice(slice), value);
}

// Here the flat block supplies the weights: each target pixel moves weight / 255 of the way to the
// source slice's pixel.
KV_PIXEL_LOOP void builtin::MixSliceIntoSlice(int sourceSlice, int targetSlice, int count, const Rect& area,
                                              int weight) {
    // Pairs are done in ascending order, so if the two ranges overlap, a slice may have been
    // changed as a target before it serves as a source.
    for (int index = 0; index < count; ++index)
        Stamp(FlatBlock(weight, area.Width()), Slice(sourceSlice + index).Part(area),
              Slice(targetSlice + index).Part(area));
}

void builtin::BlurSlices(int first, int count, const Rect& area, SliceEdges edges) {
    // The weights 4, 2 and 1 add up to 16 over the nine pixels, so a flat area keeps its level:
    // 100 gives 1600 >> 4 = 100.
    FilterSlices(first, count, area, edges,
                 [](int center, int sides, int corners) { return (4 * center + 2 * sides + corners) >> 4; });
}

void builtin::SharpenSlices(int first, int count, const Rect& area, SliceEdges edges) {
    // The weights again add up to 16. A pixel of 110 among neighbours of 100 becomes (2640 - 800)
    // >> 4 = 115. Strong contrast can leave the range of a level in either direction, which
    // FilterSlices clamps.
    FilterSlices(first, count, area, edges,
                 [](int center, int sides, int corners) { return (24 * center - sides - corners) >> 4; });
}

// Several planes, one after the other

void builtin::StampHard3(int slice, int threshold, Point at, const Planes<3>& planes, Levels<3> color) {
    for (int i = 0; i < 3; ++i) PaintingSuite::StampHard(slice, threshold, at, planes[i], color[i]);
}

void builtin::StampHard4(int slice, int threshold, Point at, const Planes<4>& planes, Levels<4> color) {
    for (int i = 0; i < 4; ++i) PaintingSuite::StampHard(slice, threshold, at, planes[i], color[i]);
}

// The planes are stamped separately and draw fresh noise each time, so their roundings are
// independent of one another.
void builtin::StampSoft3(int slice, Point at, const Planes<3>& planes, Levels<3> color) {
    for (int i = 0; i < 3; ++i) PaintingSuite::StampSoft(slice, at, planes[i], color[i]);
}

void builtin::StampSoft4(int slice, Point at, const Planes<4>& planes, Levels<4> color) {
    for (int i = 0; i < 4; ++i) PaintingSuite::StampSoft(slice, at, planes[i], color[i]);
}

void builtin::StampSoftWithOpacity3(int slice, Point at, const Planes<3>& planes, Levels<3> color,
                                    int opacity) {
    for (int i = 0; i < 3; ++i) PaintingSuite::StampSoftWithOpacity(slice, at, planes[i], color[i], opacity);
}

void builtin::StampSoftWithOpacity4(int slice, Point at, const Planes<4>& planes, Levels<4> color,
                                    int opacity) {
    for (int i = 0; i < 4; ++i) PaintingSuite::StampSoftWithOpacity(slice, at, planes[i], color[i], opacity);
}

// Plane i belongs to slice first + i, so the slices of one picture must lie next to each other.
void builtin::CopyIntoSlice3(int first, Point at, const ConstPlanes<3>& planes) {
    for (int i = 0; i < 3; ++i) PaintingSuite::CopyIntoSlice(first + i, at, planes[i]);
}

void builtin::CopyIntoSlice4(int first, Point at, const ConstPlanes<4>& planes) {
    for (int i = 0; i < 4; ++i) PaintingSuite::CopyIntoSlice(first + i, at, planes[i]);
}

void builtin::CopyFromSlice3(int first, Point at, const Planes<3>& planes) {
    for (int i = 0; i < 3; ++i) PaintingSuite::CopyFromSlice(first + i, at, planes[i]);
}

void builtin::CopyFromSlice4(int first, Point at, const Planes<4>& planes) {
    for (int i = 0; i < 4; ++i) PaintingSuite::CopyFromSlice(first + i, at, planes[i]);
}

// One slice of weights serves all three planes, while the values come from three slices in a row
// starting at `first`.
void builtin::StampSlice3(int weights, int first, Point at, const Planes<3>& planes) {
    for (int i = 0; i < 3; ++i) PaintingSuite::StampSlice(weights, first + i, at, planes[i]);
}

void builtin::StampSlice4(int weights, int first, Point at, const Planes<4>& planes) {
    for (int i = 0; i < 4; ++i) PaintingSuite::StampSlice(weights, first + i, at, planes[i]);
}

void builtin::StampSliceWithOpacity3(int weights, int first, Point at, const Planes<3>& planes, int opacity) {
    for (int i = 0; i < 3; ++i)
        PaintingSuite::StampSliceWithOpacity(weights, first + i, at, planes[i], opacity);
}

void builtin::StampSliceWithOpacity4(int weights, int first, Point at, const Planes<4>& planes, int opacity) {
    for (int i = 0; i < 4; ++i)
        PaintingSuite::StampSliceWithOpacity(weights, first + i, at, planes[i], opacity);
}

}  // namespace PaintingSuite
}  // namespace kv
