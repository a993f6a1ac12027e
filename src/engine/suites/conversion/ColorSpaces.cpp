// The conversion suite: its tables, and the routines between colour spaces.
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/Luminosity.h"
#include "engine/suites/PixelLoop.h"

#include <limits>

namespace kv {

KV_SUITE_TABLE(ConversionSuite);

namespace {

// Shared by the routines below and filled by the setters. Most setters keep just the pointer they
// are given, so those tables must outlive their use, and a converter may run only after the
// setters for the tables it reads.
constinit ConversionState state;

}  // namespace

const ConversionState& ConversionTables() {
    return state;
}

std::array<int, 3> ClipLinearRGB(std::array<int, 3> rgb) {
    const int low = std::min({rgb[0], rgb[1], rgb[2]}), high = std::max({rgb[0], rgb[1], rgb[2]});
    if (low >= 0 && high <= kLinearOne) return rgb;
    // The extremes were taken before the loop, so changing the values in place does not disturb
    // the later ones.
    for (int& light : rgb) {
        // With all three on or beyond the same limit there is no spread left to keep. This case
        // also catches three equal values out of range, so that the divisions below cannot divide
        // by zero.
        if (high <= 0 || low >= kLinearOne) {
            light = std::clamp(light, 0, kLinearOne);
        } else if (low >= 0) {
            // The lowest stays and the highest comes down to the limit. In units of kLinearOne,
            // 0.5, 1 and 1.5 become 0.5, 0.75 and 1.
            light = low + (light - low) * (kLinearOne - low) / (high - low);
        } else if (high <= kLinearOne) {
            // The highest stays and the lowest comes up to zero: -0.5, 0 and 0.5 become 0, 0.25
            // and 0.5.
            light = high + (light - high) * high / (high - low);
        } else {
            // Out of range at both ends, so the whole spread is fitted from zero to kLinearOne.
            light = (light - low) * kLinearOne / (high - low);
        }
    }
    return rgb;
}

namespace ConversionSuite {
namespace {

using Triple = std::array<int, 3>;

// Converts packed pixels in place; a run of equal pixels is converted once.
template <class Convert>
void ConvertPacked(uint8_t* pixels, int64_t count, Convert convert) {
    CoreSuite::LoopHook();
    Levels<4> previous{}, result{};
    for (int64_t index = 0; index < count; ++index, pixels += 4) {
        // The first pixel is converted whatever it holds. Otherwise a leading pixel of four zeros
        // would match the empty `previous` and get the empty result, although zeros may convert to
        // something else.
        if (index == 0 || std::memcmp(pixels, previous.data(), 4) != 0) {
            std::memcpy(previous.data(), pixels, 4);
            const Triple color = convert(previous);
            // The converter sees all four bytes, but its colour goes to the last three and the
            // first becomes zero. The values are cut to bytes without clamping, so a converter
            // must stay within 0 to 255.
            result = {0, uint8_t(color[0]), uint8_t(color[1]), uint8_t(color[2])};
        }
        std::memcpy(pixels, result.data(), 4);
    }
}

template <class Convert>
void ConvertPlanes(const ConstPlanes<3>& source, const Planes<3>& destination, Convert convert) {
    ForEachPixel(
        [=](uint8_t& first, uint8_t& second, uint8_t& third, uint8_t a, uint8_t b, uint8_t c) {
            const Triple color = convert(a, b, c);
            first = uint8_t(color[0]);
            second = uint8_t(color[1]);
            third = uint8_t(color[2]);
        },
        destination[0], destination[1], destination[2], source[0], source[1], source[2]);
}

// Grids

// From one node toward the next, halves rounded away from the first.
template <int spacing>
uint8_t Between(uint8_t from, uint8_t to, uint8_t fraction) {
    const uint8_t distance = std::max(from, to) - std::min(from, to);
    // From 10 to 13 at 4 of 8, the step is (12 + 4) / 8 = 2 and gives 12; from 13 to 10 it gives
    // 11. The fraction may equal the spacing, which reaches the second node exactly.
    const uint8_t step = uint8_t(uint16_t(distance * fraction + spacing / 2) / spacing);
    return uint8_t(to >= from ? from + step : from - step);
}

// Between<8> for levels and a fraction of at most 8, without the distance: a step toward a lower node rounds
// its half the other way, which the sign of the difference, as -1, takes off before the shift.
inline int16_t Toward8(int16_t from, int16_t to, int16_t fraction) {
    const int16_t difference = int16_t(to - from);
    // From 13 to 10 at 4 of 8, -12 + 4 - 1 = -9 shifts to -2 and gives 11, as Between does.
    // Without the extra -1 it would be 12. The largest product, 255 * 8, fits easily in 16 bits.
    return int16_t(from + (int16_t(difference * fraction + 4 + (difference >> 15)) >> 3));
}

// The last node of a 33-grid stands for 255, not for 256. Falling short of it would tint white paper.
constexpr int StretchToLastNode(int level) {
    return level + (level == 255);
}

// Where three levels lie in a grid with so many nodes a side.
template <int side, int spacing>
struct GridPlace {
    GridPlace(int first, int second, int third) {
        const Triple levels{first, second, third};
        for (int axis = 0; axis < 3; ++axis) {
            const int place = spacing == 8 ? StretchToLastNode(levels[axis]) : levels[axis];
            // The cell stops one short of the last node, because interpolation reads the node
            // after it. Level 255 in a 16-grid lands in cell 14 with fraction 17, which is the
            // last node in full; in a 33-grid it is cell 31 with fraction 8.
            const int cell = std::min(place / spacing, side - 2);
            // The first level ends up as the slowest index: one step along it moves side * side
            // nodes, one along the third moves a single node.
            node = node * side + cell;
            fraction[axis] = uint8_t(place - cell * spacing);
        }
    }

    // Narrows eight corners to four along the third axis, then to two along the second, then to
    // one along the first. Each step rounds to a byte, so another order of axes could change the
    // result by a level. Stretch33 keeps the same order for that reason.
    int Interpolate(const uint8_t* grid) const {
        const auto line = [&](const uint8_t* at) { return Between<spacing>(at[0], at[1], fraction[2]); };
        const auto plane = [&](const uint8_t* at) {
            return Between<spacing>(line(at), line(at + side), fraction[1]);
        };
        return Between<spacing>(plane(grid + node), plane(grid + node + side * side), fraction[0]);
    }

    int node = 0;
    Levels<3> fraction{};
};

using Place16 = GridPlace<16, 17>;
using Place33 = GridPlace<33, 8>;

// The places of a stretch of pixels in a 33-grid. Fetching the nodes of all of them first leaves the
// interpolation, which is most of the work, to a loop that vectorises.
class Stretch33 {
public:
    static constexpr int kLength = 256;

    Stretch33(const uint8_t* first, const uint8_t* second, const uint8_t* third, int count) : count(count) {
        for (int i = 0; i < count; ++i) {
            // A level shifted by 3 is at most 31, so the next node along each axis exists without
            // a clamp. The largest index is 31 * 1089 + 31 * 33 + 31 = 34813, which fits in 16
            // bits. The count must not exceed kLength.
            nodes[i] = uint16_t((first[i] >> 3) * kPlane + (second[i] >> 3) * kLine + (third[i] >> 3));
            fractions[0][i] = FractionOf(first[i]);
            fractions[1][i] = FractionOf(second[i]);
            fractions[2][i] = FractionOf(third[i]);
        }
    }

    void Interpolate(const uint8_t* grid, uint8_t* destination) const {
        uint8_t pairs[4][kLength][2];
        for (int i = 0; i < count; ++i) {
            const uint8_t* at = grid + nodes[i];
            // Two bytes take a node and its neighbour along the third axis. Pairs 0 and 1 differ
            // by a step along the second axis, and pairs 0 and 2 by a step along the first, which
            // is the order that `plane` relies on.
            std::memcpy(pairs[0][i], at, 2);
            std::memcpy(pairs[1][i], at + kLine, 2);
            std::memcpy(pairs[2][i], at + kPlane, 2);
            std::memcpy(pairs[3][i], at + kPlane + kLine, 2);
        }
        // The bound is a local because bytes written through the destination could, as far as the
        // language knows, change the member, which would then have to be read again for each
        // pixel.
        for (int i = 0, end = count; i < end; ++i) {
            const auto line = [&](int k) {
                return Between<8>(pairs[k][i][0], pairs[k][i][1], fractions[2][i]);
            };
            const auto plane = [&](int k) { return Between<8>(line(k), line(k + 1), fractions[1][i]); };
            destination[i] = Between<8>(plane(0), plane(2), fractions[0][i]);
        }
    }

    // The four inks at once, from nodes that hold one byte of each, the first ink lowest: the eight
    // corners of a pixel take eight loads for all four. The steps are those of Between, in the 16-bit
    // lanes that vectorise best.
    void InterpolateInks(const uint32_t* grid, const std::array<uint8_t*, 4>& destination) const {
        uint32_t near[4][kLength], far[4][kLength];
        for (int i = 0; i < count; ++i) {
            const uint32_t* at = grid + nodes[i];
            for (int k = 0; k < 4; ++k) {
                // kCorners lists the corners in the same order as the pairs in Interpolate. The
                // second value is the neighbour along the third axis.
                near[k][i] = at[kCorners[k]];
                far[k][i] = at[kCorners[k] + 1];
            }
        }
        for (int ink = 0; ink < 4; ++ink) {
            const int shift = 8 * ink;
            uint8_t* const out = destination[ink];
            for (int i = 0, end = count; i < end; ++i) {
                const auto line = [&](int k) {
                    return Toward8(int16_t(near[k][i] >> shift & 255), int16_t(far[k][i] >> shift & 255),
                                   fractions[2][i]);
                };
                const auto plane = [&](int k) { return Toward8(line(k), line(k + 1), fractions[1][i]); };
                out[i] = uint8_t(Toward8(plane(0), plane(2), fractions[0][i]));
            }
        }
    }

private:
    static constexpr int kLine = 33;
    static constexpr int kPlane = 33 * 33;
    static constexpr int kCorners[4] = {0, kLine, kPlane, kPlane + kLine};

    // The distance from the start of the cell, 0 to 7, except that 255 gives 256 - 248 = 8 and so
    // reaches the last node in full.
    static uint8_t FractionOf(uint8_t level) { return uint8_t(StretchToLastNode(level) - (level & ~7)); }

    int count;
    uint16_t nodes[kLength];
    uint8_t fractions[3][kLength];
};

// The four ink grids, node by node.
constinit std::array<uint32_t, kGrid33Nodes> inkNodes{};

Triple UnderBlack(const Triple& color, int black) {
    // Behind the three colour planes of the 16-grid lies a table indexed by the level of black.
    // Its entry dims the three guns alike.
    const uint8_t factor = state.grid16[3 * kGrid16Nodes + black];
    return {Product(factor, color[0]), Product(factor, color[1]), Product(factor, color[2])};
}

// Hue

// How much of a gun a hue holds, for a gun whose own hue is 0.
constexpr LookUpTable kHueShape = [] {
    constexpr int kFirstFalling = 44;
    constexpr uint8_t kFalling[] = {244, 237, 231, 224, 218, 211, 205, 199, 193, 187, 182, 176, 170, 165,
                                    159, 153, 148, 142, 137, 132, 126, 121, 115, 110, 104, 99,  93,  88,
                                    82,  76,  71,  65,  59,  53,  47,  40,  34,  28,  21,  14,  7};
    // Filled from both ends at once, since a hue and its negative, as bytes, are equally far from
    // the gun's own: 1 shares its entry with 255, and 84 with 172. From 85 to 171 the gun stays at
    // zero.
    LookUpTable shape{};
    for (int hue = 0; hue < kFirstFalling + std::ssize(kFalling); ++hue)
        shape[hue] = shape[uint8_t(-hue)] = hue < kFirstFalling ? 255 : kFalling[hue - kFirstFalling];
    return shape;
}();

Triple ColorOfHue(int hue, int chroma, int base) {
    // The byte cast wraps the difference round the circle. Hue 43 is 43 from red and 42 from
    // green, so both get the whole chroma, while blue, 128 away, gets just the base. The base and
    // the chroma together must not exceed 255.
    const auto gun = [&](int ownHue) { return base + Product(chroma, kHueShape[uint8_t(hue - ownHue)]); };
    return {gun(0), gun(85), gun(171)};
}

// Lab

int RoundShift(int64_t value, int bits) {
    // Halves go up, for negative values too: -3 shifted by 1 gives -1. At least one bit is needed.
    return int((value + (1 << (bits - 1))) >> bits);
}

Triple Transform(const ColorMatrix& matrix, const Triple& color, int bits) {
    Triple result;
    for (int row = 0; row < 3; ++row) {
        int64_t sum = 0;
        for (int column = 0; column < 3; ++column) sum += int64_t{matrix[3 * row + column]} * color[column];
        result[row] = RoundShift(sum, bits);
    }
    return result;
}

int ClampLight(int light) {
    return std::clamp(light, 0, kLinearOne);
}

Triple ScaleByWhite(Triple xyz, const int32_t* scales) {
    // The factor is looked up from the unscaled second value, before the loop changes it. Using
    // one factor for the three keeps their proportions.
    const int64_t scale = scales[ClampLight(xyz[1])];
    for (int& light : xyz) light = RoundShift(light * scale, 14);
    return xyz;
}

Triple LightOf(int red, int green, int blue) {
    return Transform(*state.matrix, {state.linear[red], state.linear[green], state.linear[blue]}, 14);
}

Triple EncodeLab(const Triple& xyz) {
    // Out-of-range light is clamped because it serves as an index here. The table answers in
    // sixteenths of a lightness level, which the shift by 4 below takes away again.
    const int x = state.f[ClampLight(xyz[0])], y = state.f[ClampLight(xyz[1])],
              z = state.f[ClampLight(xyz[2])];
    return {ClampLevel(RoundShift(y, 4)), ClampLevel(RoundShift((x - y) * 27694 >> 16, 2) + 128),
            ClampLevel(RoundShift((y - z) * 22156 >> 16, 3) + 128)};
}

Triple DecodeLab(int lightness, int a, int b, int lastIndex) {
    const int y = 16 * lightness;
    // Undoes the scaling in EncodeLab. An a of 138 puts x 95 above y; on the way back 95 becomes
    // 40, then 10, and so 138 again. The clamp keeps the index within the part of the table that
    // the caller allows.
    const int x = std::clamp(y + RoundShift((a - 128) * 19386, 11), 0, lastIndex);
    const int z = std::clamp(y - RoundShift((b - 128) * 24232, 10), 0, lastIndex);
    return {state.inverseF[x], state.inverseF[y], state.inverseF[z]};
}

Triple LabToRGB(int lightness, int a, int b) {
    Triple xyz = DecodeLab(lightness, a, b, kLastInverseF);
    // An x or z beyond kLinearOne brings all three down by the same ratio, which keeps their
    // proportions where clamping one alone would shift the colour.
    if (const int most = std::max(xyz[0], xyz[2]); most > kLinearOne)
        for (int& light : xyz) light = light * kLinearOne / most;
    Triple rgb =
        ClipLinearRGB(Transform(*state.inverseMatrix, ScaleByWhite(xyz, state.inverseWhiteScale), 12));
    // The values are indices into the output table, so this has to follow the clipping above.
    for (int& light : rgb) light = state.output[light];
    return rgb;
}

// Black ink scales the light of the three others by that of its own lightness.
Triple AddBlack(const Triple& lab, int black) {
    const int lightness = state.blackLightness[black];
    // Black that takes no light away leaves the colour exactly as it was, without the rounding of
    // a trip through light and back.
    if (lightness == 255) return lab;
    Triple xyz = DecodeLab(lab[0], lab[1], lab[2], 16 * 255);
    for (int& light : xyz) light = RoundShift(light * state.inverseF[16 * lightness], 12);
    return EncodeLab(xyz);
}

// The light of red, green and blue fits in 32 bits on the way to Lab, unless the matrix or the white
// scale is beyond any real monitor's.
bool LabFitsIn32Bits() {
    constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
    const int64_t mostLinear = *std::max_element(state.linear, state.linear + 256);
    int64_t mostSum = 0;
    for (int row = 0; row < 3; ++row) {
        int64_t sum = 0;
        // Adding magnitudes gives the worst case whatever the signs, and covers the partial sums
        // as well.
        for (int column = 0; column < 3; ++column)
            sum += std::abs(int64_t{(*state.matrix)[3 * row + column]});
        mostSum = std::max(mostSum, sum * mostLinear + (1 << 13));
    }
    int64_t mostScale = 0;
    for (int light = 0; light <= kLinearOne; ++light)
        mostScale = std::max(mostScale, std::abs(int64_t{state.whiteScale[light]}));
    // Both products of the 32-bit path are tested, with their rounding terms. The extra 1 is for
    // negative sums, which the shift rounds away from zero. The test itself is done in 64 bits, so
    // it cannot overflow where the loop would.
    return mostSum <= kMost && ((mostSum >> 14) + 1) * mostScale + (1 << 13) <= kMost;
}

// RGBPlanesToLab in steps over a stretch of a row, so that the arithmetic between the look-ups vectorises.
// The result is the same to the bit.
void RGBStretchToLab(const uint8_t* red, const uint8_t* green, const uint8_t* blue, uint8_t* lightness,
                     uint8_t* a, uint8_t* b, int count) {
    constexpr int kLength = 256;
    const ColorMatrix& m = *state.matrix;
    // Scratch space for one stretch, so the count may be at most 256.
    int32_t first[kLength], second[kLength], third[kLength], x[kLength], y[kLength], z[kLength];
    for (int i = 0; i < count; ++i) {
        first[i] = state.linear[red[i]];
        second[i] = state.linear[green[i]];
        third[i] = state.linear[blue[i]];
    }
    for (int i = 0; i < count; ++i) {
        x[i] = (m[0] * first[i] + m[1] * second[i] + m[2] * third[i] + (1 << 13)) >> 14;
        y[i] = (m[3] * first[i] + m[4] * second[i] + m[5] * third[i] + (1 << 13)) >> 14;
        z[i] = (m[6] * first[i] + m[7] * second[i] + m[8] * third[i] + (1 << 13)) >> 14;
    }
    // From here `first` holds the white scale instead of a gun's light. It is read from y before
    // the next loop scales y, as in ScaleByWhite.
    for (int i = 0; i < count; ++i) first[i] = state.whiteScale[ClampLight(y[i])];
    for (int i = 0; i < count; ++i) {
        // Clamped here because the next loop uses the results as indices.
        x[i] = ClampLight((x[i] * first[i] + (1 << 13)) >> 14);
        y[i] = ClampLight((y[i] * first[i] + (1 << 13)) >> 14);
        z[i] = ClampLight((z[i] * first[i] + (1 << 13)) >> 14);
    }
    // EncodeLab, with its look-ups apart from its arithmetic.
    for (int i = 0; i < count; ++i) {
        x[i] = state.f[x[i]];
        y[i] = state.f[y[i]];
        z[i] = state.f[z[i]];
    }
    for (int i = 0; i < count; ++i) {
        // The added 8, 2 and 4 are the halves that RoundShift adds before shifts of 4, 2 and 3.
        lightness[i] = uint8_t(ClampLevel((y[i] + 8) >> 4));
        a[i] = uint8_t(ClampLevel(((((x[i] - y[i]) * 27694 >> 16) + 2) >> 2) + 128));
        b[i] = uint8_t(ClampLevel(((((y[i] - z[i]) * 22156 >> 16) + 4) >> 3) + 128));
    }
}

// With one plane, just the lightness.
template <size_t axes>
void InksToLab(const ConstPlanes<4>& inks, const Planes<axes> destination, bool mapInks) {
    constexpr int kLength = Stretch33::kLength;
    CoreSuite::LoopHook();
    // The identity table stands in when no mapping is wanted, so that one loop serves both cases.
    const uint8_t* values = mapInks ? state.inkValues : IdentityByteTable.data();
    for (Point at; at.v < destination[0].rows; ++at.v) {
        for (at.h = 0; at.h < destination[0].columns; at.h += kLength) {
            const int count = std::min(kLength, destination[0].columns - at.h);
            uint8_t levels[4][kLength], ofThree[axes][kLength];
            for (int ink = 0; ink < 4; ++ink)
                std::transform(inks[ink].At(at), inks[ink].At(at) + count, levels[ink],
                               [=](uint8_t level) { return values[level]; });
            // Three inks go through the grids; the fourth is applied afterwards by AddBlack, which
            // keeps the grids to three dimensions.
            const Stretch33 stretch(levels[0], levels[1], levels[2], count);
            for (size_t axis = 0; axis < axes; ++axis)
                stretch.Interpolate(state.labGrids[axis], ofThree[axis]);
            for (int i = 0; i < count; ++i) {
                // When just the lightness is wanted, a and b stay neutral. That does not alter the
                // answer, because the lightness passes through AddBlack without depending on them.
                Triple lab{0, 128, 128};
                for (size_t axis = 0; axis < axes; ++axis) lab[axis] = ofThree[axis][i];
                lab = AddBlack(lab, levels[3][i]);
                for (size_t axis = 0; axis < axes; ++axis) destination[axis].At(at)[i] = uint8_t(lab[axis]);
            }
        }
    }
}

}  // namespace

void builtin::SetLinearTables(const uint16_t* linear, const uint8_t* output) {
    state.linear = linear;
    state.output = output;
}

void builtin::SetGrid16(const uint8_t* grid) {
    state.grid16 = grid;
}

void builtin::SetMatrixTables(const ColorMatrix* matrix, const ColorMatrix* inverse,
                              const int32_t* whiteScale, const int32_t* inverseWhiteScale) {
    state.matrix = matrix;
    state.inverseMatrix = inverse;
    state.whiteScale = whiteScale;
    state.inverseWhiteScale = inverseWhiteScale;
}

void builtin::SetLabTables(const uint16_t* inverseF, const uint16_t* f) {
    state.inverseF = inverseF;
    state.f = f;
}

void builtin::SetInkValueTable(const uint8_t* values) {
    state.inkValues = values;
}

void builtin::SetGrid33Tables(std::array<const uint8_t*, 4> grids) {
    state.inkGrids = grids;
    // Packs the four grids into words, so that InterpolateInks loads the four inks of a corner
    // together. This is a copy: bytes changed later in the grids do not reach PlanesThroughGrid33
    // until this is called again. The last ink is widened first, so that its shift cannot run into
    // a sign bit.
    for (int node = 0; node < kGrid33Nodes; ++node)
        inkNodes[node] = uint32_t(grids[0][node] | grids[1][node] << 8 | grids[2][node] << 16 |
                                  uint32_t{grids[3][node]} << 24);
}

void builtin::SetInkLabGrids(std::array<const uint8_t*, 3> grids, const uint8_t* blackLightness) {
    state.labGrids = grids;
    state.blackLightness = blackLightness;
}

void builtin::SetDisplayGrid(std::array<const uint8_t*, 3> grids) {
    state.displayGrids = grids;
}

void builtin::SetCoarseCMYKTables(const uint8_t* tables) {
    state.coarseCMYK = tables;
}

void builtin::SetPixelByteTable(const LookUpTable& bytes) {
    state.pixelBytes = bytes;
}

void builtin::SetScreenTables(const uint8_t* tables) {
    // The tables lie one after another and are copied, so the caller need not keep them.
    for (LookUpTable& gun : SharedDisplayLookUps().screen) {
        std::copy_n(tables, gun.size(), gun.begin());
        tables += gun.size();
    }
}

void builtin::SetGrayDisplayTables(const uint8_t* screenToGray, const uint8_t* grayToScreen) {
    // The first table is kept by pointer and must stay alive, while the second is copied.
    state.screenToGray = screenToGray;
    std::copy_n(grayToScreen, 256, SharedDisplayLookUps().grayToScreen.begin());
}

void builtin::CMYKPixelsToRGB(uint8_t* pixels, int64_t count) {
    ConvertPacked(pixels, count, [](const Levels<4>& inks) {
        const Place16 place(inks[0], inks[1], inks[2]);
        const auto gun = [&](int plane) { return place.Interpolate(state.grid16 + plane * kGrid16Nodes); };
        return UnderBlack({gun(0), gun(1), gun(2)}, inks[3]);
    });
}

void builtin::CMYKPixelsToRGBCoarse(uint8_t* pixels, int64_t count) {
    constexpr int kPlaneBytes = 64 * 64 * 32;
    ConvertPacked(pixels, count, [](const Levels<4>& inks) {
        // Takes the nearest lower node without interpolating: 6 bits of the first ink, 6 of the
        // second and 5 of the third. Three full inks give 131071, the last node of a plane. Black
        // still comes from the 16-grid's table, so SetGrid16 is needed too.
        const uint8_t* node = state.coarseCMYK + (inks[0] >> 2 << 11 | inks[1] >> 2 << 5 | inks[2] >> 3);
        return UnderBlack({node[0], node[kPlaneBytes], node[2 * kPlaneBytes]}, inks[3]);
    });
}

void builtin::RGBPixelsToGray(const uint8_t* pixels, uint8_t* destination, int64_t count) {
    CoreSuite::LoopHook();
    for (; count > 0; --count, pixels += 4) *destination++ = Luminosity(pixels[1], pixels[2], pixels[3]);
}

void builtin::HSBPixelsToRGB(uint8_t* pixels, int64_t count) {
    ConvertPacked(pixels, count, [](const Levels<4>& hsb) {
        // The brightness is the strongest gun and the chroma its distance from the weakest.
        // Saturation 128 at brightness 255 gives a chroma of 128 over a base of 127.
        const int chroma = Product(hsb[2], hsb[3]);
        return ColorOfHue(hsb[1], chroma, hsb[3] - chroma);
    });
}

void builtin::HSLPixelsToRGB(uint8_t* pixels, int64_t count) {
    ConvertPacked(pixels, count, [](const Levels<4>& hsl) {
        // The chroma peaks at 255 for full saturation at lightness 127 or 128. At 128 the base
        // would be 128 - 127 = 1, and 1 + 255 would wrap to 0 in a byte; taking 127 instead makes
        // the base 0.
        const int chroma = hsl[2] * 2 * std::min<int>(hsl[3], 255 - hsl[3]) / 254;
        return ColorOfHue(hsl[1], chroma, (chroma == 255 ? 127 : hsl[3]) - chroma / 2);
    });
}

void builtin::MapPixelsThroughGrid(uint8_t* pixels, int64_t count) {
    ConvertPacked(pixels, count, [](const Levels<4>& pixel) {
        const Place33 place(pixel[1], pixel[2], pixel[3]);
        const auto gun = [&](int plane) { return place.Interpolate(state.displayGrids[plane]); };
        return Triple{gun(0), gun(1), gun(2)};
    });
}

void builtin::MapPixelBytes(uint8_t* pixels, int64_t count) {
    CoreSuite::LoopHook();
    // Maps the four bytes of a pixel alike, unlike MapPixelsThroughTables, which leaves the first
    // as it is.
    for (uint8_t& byte : std::span(pixels, 4 * count)) byte = state.pixelBytes[byte];
}

void builtin::MapPixelsThroughTables(uint8_t* pixels, int64_t count) {
    CoreSuite::LoopHook();
    for (const auto& screen = SharedDisplayLookUps().screen; count > 0; --count, pixels += 4)
        for (int gun = 0; gun < 3; ++gun) pixels[gun + 1] = screen[gun][pixels[gun + 1]];
}

void builtin::MultiplyPixelsByFourth(uint8_t* pixels, int64_t count) {
    ConvertPacked(pixels, count, [](const Levels<4>& pixel) {
        // The colour moves along by one byte: it is read from the first three places and written
        // to the last three, with zero in the first.
        return Triple{Product(pixel[3], pixel[0]), Product(pixel[3], pixel[1]), Product(pixel[3], pixel[2])};
    });
}

void builtin::RGBPlanesToGray(const ConstPlanes<3>& source, Block destination) {
    ForEachPixel(
        [](uint8_t& gray, uint8_t red, uint8_t green, uint8_t blue) {
            // Just the second of the three light values counts. It is encoded as a screen level
            // and then turned into gray, so the linear, matrix and gray display tables must all be
            // set.
            gray = state.screenToGray[state.output[ClampLight(LightOf(red, green, blue)[1])]];
        },
        destination, source[0], source[1], source[2]);
}

void builtin::RGBPlanesToGrayWeighted(const ConstPlanes<3>& source, Block destination) {
    ForEachPixel(
        [](uint8_t& gray, uint8_t red, uint8_t green, uint8_t blue) { gray = Luminosity(red, green, blue); },
        destination, source[0], source[1], source[2]);
}

void builtin::RGBPlanesToGrayMasked(const ConstPlanes<4>& source, Block destination) {
    ForEachPixel([](uint8_t& gray, uint8_t red, uint8_t green, uint8_t blue,
                    uint8_t mask) { gray = Product(Luminosity(red, green, blue), mask); },
                 destination, source[0], source[1], source[2], source[3]);
}

KV_PIXEL_LOOP void builtin::RGBPlanesToLab(const ConstPlanes<3>& source, const Planes<3>& destination) {
    // Decided once per call from the tables in use. The slower path below does its sums in 64
    // bits, for matrices or scales too large for the stretches.
    if (LabFitsIn32Bits()) {
        CoreSuite::LoopHook();
        constexpr int kLength = 256;
        for (Point at; at.v < destination[0].rows; ++at.v) {
            for (at.h = 0; at.h < destination[0].columns; at.h += kLength) {
                RGBStretchToLab(source[0].At(at), source[1].At(at), source[2].At(at), destination[0].At(at),
                                destination[1].At(at), destination[2].At(at),
                                std::min(kLength, destination[0].columns - at.h));
            }
        }
        return;
    }
    ConvertPlanes(source, destination, [](int red, int green, int blue) {
        return EncodeLab(ScaleByWhite(LightOf(red, green, blue), state.whiteScale));
    });
}

KV_PIXEL_LOOP void builtin::LabPlanesToRGB(const ConstPlanes<3>& source, const Planes<3>& destination) {
    ConvertPlanes(source, destination, [](int lightness, int a, int b) { return LabToRGB(lightness, a, b); });
}

KV_PIXEL_LOOP void builtin::PlanesThroughGrid33(const ConstPlanes<3>& source, const Planes<4>& inks,
                                                bool mapInks) {
    CoreSuite::LoopHook();
    for (Point at; at.v < inks[0].rows; ++at.v) {
        for (at.h = 0; at.h < inks[0].columns; at.h += Stretch33::kLength) {
            const int count = std::min(Stretch33::kLength, inks[0].columns - at.h);
            const Stretch33 stretch(source[0].At(at), source[1].At(at), source[2].At(at), count);
            // Reads the packed copy that SetGrid33Tables makes, not the grids themselves.
            stretch.InterpolateInks(inkNodes.data(),
                                    {inks[0].At(at), inks[1].At(at), inks[2].At(at), inks[3].At(at)});
        }
    }
    if (!mapInks) return;
    // A second pass over the finished inks. The table pointer is captured by value, so the loop
    // need not fetch it from the shared state for each pixel.
    for (Block ink : inks)
        ForEachPixel([values = state.inkValues](uint8_t& level) { level = values[level]; }, ink);
}

KV_PIXEL_LOOP void builtin::CMYKPlanesToLab(const ConstPlanes<4>& inks, const Planes<3>& destination,
                                            bool mapInks) {
    InksToLab(inks, destination, mapInks);
}

KV_PIXEL_LOOP void builtin::CMYKPlanesToLightness(const ConstPlanes<4>& inks, Block destination,
                                                  bool mapInks) {
    InksToLab(inks, Planes<1>{destination}, mapInks);
}

}  // namespace ConversionSuite
}  // namespace kv
