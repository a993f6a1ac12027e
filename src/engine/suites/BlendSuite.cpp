/*
 * Computes blend modes on 8-bit planes and one-bit rows and writes the result over the
 * destination. Small functions take a source and a destination level, or all planes of a pixel,
 * and return the blended value. The loop templates Blend, BlendBits and BlendPlanes apply such a
 * function to a block and let a mask decide how much of its result replaces the old level. The
 * builtin entries mostly pair one mode with one of these loops, for a source of pixels or of one
 * colour, with or without a mask. Others composite floats with alpha, mix in linear light, or
 * scale a block through tables. The destination is an input too, so each pixel is read before it
 * is overwritten.
 */
#include "engine/suites/BlendSuite.h"

#include <cstdlib>

#include "engine/suites/ConversionSuite.h"
#include "engine/suites/Luminosity.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/ToneCurves.h"

namespace kv {

KV_SUITE_TABLE(BlendSuite);

namespace BlendSuite {
namespace {

// Serves as the neutral level of a centered chroma plane and also as the threshold from which a
// mask counts as set where no partial weight is possible.
constexpr int kHalf = 128;

// The modes of one plane

uint8_t Normal(uint8_t source, uint8_t) {
    return source;
}

uint8_t Darken(uint8_t source, uint8_t destination) {
    return std::min(source, destination);
}

uint8_t Lighten(uint8_t source, uint8_t destination) {
    return std::max(source, destination);
}

// Subtracting the smaller level from the larger keeps the result within a byte whichever of the
// two is brighter.
uint8_t Difference(uint8_t source, uint8_t destination) {
    return Lighten(source, destination) - Darken(source, destination);
}

uint8_t Multiply(uint8_t source, uint8_t destination) {
    return Product(source, destination);
}

uint8_t Screen(uint8_t source, uint8_t destination) {
    return 255 - Product(255 - source, 255 - destination);
}

// Doubling the source fits a byte in both branches: 127 multiplies by 254, 128 screens with 1 and
// 255 screens with 255.
uint8_t HardLight(uint8_t source, uint8_t destination) {
    return source < kHalf ? Multiply(2 * source, destination) : Screen(2 * source - 255, destination);
}

// Swapping the arguments lets the destination, and not the source, choose between multiplying and
// screening.
uint8_t Overlay(uint8_t source, uint8_t destination) {
    return HardLight(destination, source);
}

// The mode is a template argument, so it is known at compile time in each loop and the lambda need
// not capture it. The mode sees the old destination level, and the weight then mixes its result
// with that same level.
template <auto mode>
void Blend(ConstBlock source, Block destination, ConstBlock mask) {
    ForEachPixel([](uint8_t& to, uint8_t from, uint8_t weight) { to = Mix(to, mode(from, to), weight); },
                 destination, source, mask);
}

// The colour is cut to its low eight bits once, before the loop, so callers should pass 0 to 255.
template <auto mode>
void Blend(int value, Block destination, ConstBlock mask) {
    ForEachPixel(
        [from = uint8_t(value)](uint8_t& to, uint8_t weight) { to = Mix(to, mode(from, to), weight); },
        destination, mask);
}

template <auto mode>
void Blend(ConstBlock source, Block destination) {
    ForEachPixel([](uint8_t& to, uint8_t from) { to = mode(from, to); }, destination, source);
}

// Source and destination hold one bit per pixel, each starting at its own bit offset, while the
// mask holds one byte per pixel. With a destination offset of 3, column 6 is bit 9 of the row but
// still byte 6 of the mask.
template <class Mode>
void BlendBits(ConstBlock source, Block destination, ConstBlock mask, Mode mode) {
    ForEachRow(
        [&](uint8_t* to, const uint8_t* from, const uint8_t* weights) {
            for (int column = 0; column < destination.columns; ++column) {
                const int bit = destination.bitOffset + column;
                // A bit cannot be mixed, so a weight of 127 leaves it alone and 128 takes the
                // whole result of the mode.
                if (weights[column] >= kHalf)
                    SetBit(to, bit, mode(TestBit(from, source.bitOffset + column), TestBit(to, bit)));
            }
        },
        destination, source, mask);
}

// The modes of several planes

using Color = std::array<int, 3>;
using Chroma = std::array<int, 2>;

int LuminosityOf(const Color& color) {
    return Luminosity(color[0], color[1], color[2]);
}

int Smallest(const Color& color) {
    return std::min({color[0], color[1], color[2]});
}

int Largest(const Color& color) {
    return std::max({color[0], color[1], color[2]});
}

// Draws the components toward the gray until all fit a byte.
Color ClipColorToRange(Color color, int gray) {
    // The lowest component lands on 0 and the others move toward the gray in proportion: with gray
    // 100 and low -50, that component becomes 100 - 150 * 100 / 150 = 0. The gray must lie within
    // 0 to 255, which also keeps the divisor above zero.
    if (const int low = Smallest(color); low < 0)
        for (int& component : color) component = gray + (component - gray) * gray / (gray - low);
    // Measured after the first step, which may already have drawn the highest component in. With
    // gray 200 and high 310 it becomes 200 + 110 * 55 / 110 = 255. Components below the gray only
    // rise here, so none drops under 0 again.
    if (const int high = Largest(color); high > 255)
        for (int& component : color) component = gray + (component - gray) * (255 - gray) / (high - gray);
    return color;
}

// Adding the same shift to all components keeps their differences, and so the hue. If the colour
// has luminosity 90 and the model 120, each component rises by 30, which can leave the byte range
// until the clipping draws it back.
Color WithLuminosityOf(Color color, const Color& model) {
    const int gray = LuminosityOf(model), shift = gray - LuminosityOf(color);
    for (int& component : color) component += shift;
    return ClipColorToRange(color, gray);
}

// Stretches the components so that the lowest becomes 0 and the highest the spread of the model:
// (50, 100, 150) with a model spread of 60 becomes (0, 30, 60). A gray has no spread to stretch
// and becomes all zeros, which also avoids dividing by zero. The luminosity is lost, so callers
// have to set it afterwards.
Color WithSaturationOf(Color color, const Color& model) {
    const int low = Smallest(color), range = Largest(color) - low;
    const int saturation = Largest(model) - Smallest(model);
    for (int& component : color) component = range == 0 ? 0 : (component - low) * saturation / range;
    return color;
}

// Hue and saturation come from the source, and only the luminosity of the destination survives.
Color ColorMode(const Color& source, const Color& destination) {
    return WithLuminosityOf(source, destination);
}

// The same operation as ColorMode with the roles of the two colours exchanged.
Color LuminosityMode(const Color& source, const Color& destination) {
    return WithLuminosityOf(destination, source);
}

// The saturation has to be set first, because that step moves the lowest component to 0 and would
// undo a luminosity set before it.
Color HueMode(const Color& source, const Color& destination) {
    return WithLuminosityOf(WithSaturationOf(source, destination), destination);
}

// A gray destination has no hue to saturate: its components become zeros and are then shifted
// alike, so it stays gray whatever the source is.
Color SaturationMode(const Color& source, const Color& destination) {
    return WithLuminosityOf(WithSaturationOf(destination, source), destination);
}

// Measures the distance from neutral by the larger of the two offsets, so (100, 140) has an extent
// of 28. It ranges from 0 to 128, as level 0 lies one step further out than 255.
int ExtentOf(const Chroma& chroma) {
    return std::max(std::abs(chroma[0] - kHalf), std::abs(chroma[1] - kHalf));
}

// The direction of the source, as far from neutral as the destination.
Chroma CenteredHue(const Chroma& source, const Chroma& destination) {
    // Both offsets are scaled by to / from. Source (148, 118) has extent 20 and destination (168,
    // 128) has 40, so the offsets 20 and -10 double and give (168, 108).
    const int from = ExtentOf(source), to = ExtentOf(destination);
    // A neutral source has no direction, so the result is neutral, and the division below never
    // sees a zero.
    if (from == 0) return {kHalf, kHalf};
    // The clamp is needed because an extent of 128, which only level 0 reaches, would give 256
    // when applied on the upper side.
    return {ClampLevel((source[0] - kHalf) * to / from + kHalf),
            ClampLevel((source[1] - kHalf) * to / from + kHalf)};
}

// Keeps the direction of the destination and takes the extent of the source. A neutral destination
// therefore stays neutral.
Chroma CenteredSaturation(const Chroma& source, const Chroma& destination) {
    return CenteredHue(destination, source);
}

// Ignores the position, so that BlendPlanes can read a constant colour with the same expression as
// a plane.
int LevelAt(uint8_t level, Point) {
    return level;
}

int LevelAt(ConstBlock block, Point at) {
    return block.Row(at.v)[at.h];
}

// The source is planes or one colour. A mask without data gives the whole result everywhere.
template <class Mode, class Source, size_t count>
void BlendPlanes(Mode mode, const Source& source, const Planes<count>& destination, ConstBlock mask) {
    CoreSuite::LoopHook();
    // The first destination plane sets the bounds for all of them, so the other planes, the source
    // and the mask must cover at least as many rows and columns.
    for (Point at; at.v < destination[0].rows; ++at.v) {
        for (at.h = 0; at.h < destination[0].columns; ++at.h) {
            const int weight = mask.data ? LevelAt(mask, at) : 255;
            // Pixels outside the mask are left untouched and are spared the cost of the mode.
            if (weight == 0) continue;
            // Every plane of the pixel is read before any is written, since each result depends on
            // the old levels of all planes.
            std::array<int, count> from, to;
            for (size_t plane = 0; plane < count; ++plane) {
                from[plane] = LevelAt(source[plane], at);
                to[plane] = LevelAt(destination[plane], at);
            }
            const std::array<int, count> result = mode(from, to);
            for (size_t plane = 0; plane < count; ++plane)
                destination[plane].Row(at.v)[at.h] = Mix(to[plane], result[plane], weight);
        }
    }
}

// Mixes in linear light: both levels go through the linear table, are interpolated there, and the
// sum is looked up in the output table. With weight 51 the result lies a fifth of the way from
// destination to value. The interpolated index never leaves the span between the two linear
// values.
uint8_t MixLight(int destination, int value, int weight) {
    // The two end weights skip the tables, so no rounding in them can alter an untouched or a
    // fully covered pixel.
    if (weight == 0 || weight == 255) return uint8_t(weight == 0 ? destination : value);
    const ConversionState& tables = ConversionTables();
    const int from = tables.linear[destination];
    return tables.output[from + (tables.linear[value] - from) * weight / 255];
}

// Alpha must not be 0, which callers check first. A level of 64 at alpha 128 gives 127; a level
// above its alpha would exceed a byte and is held at 255.
int Unpremultiply(int level, int alpha) {
    return std::min(255, level * 255 / alpha);
}

// The multipliers are fixed-point numbers with 15 fraction bits, so 32768 stands for one. An entry
// of 49152 would turn level 100 into 150, and whatever passes 255 is held there.
uint8_t Multiplied(int level, int weight) {
    return uint8_t(std::min(255, level * kMultipliers[weight] >> 15));
}

// The destination's level comes first: a subtraction takes the source from it, at every scale.
void AddScaled(ConstBlock source, Block destination, int sign, int scale, int offset) {
    // The scale is in thousandths and divides, so it must not be 0; the offset is added after the
    // division. Levels 100 and 50 added at scale 2000 with offset 10 give 150 * 1000 / 2000 + 10 =
    // 85. The sum is clamped only at the end, so a negative difference can still be lifted by the
    // offset.
    ForEachPixel(
        [=](uint8_t& to, uint8_t from) { to = ClampLevel((to + sign * from) * 1000 / scale + offset); },
        destination, source);
}

}  // namespace

int builtin::LimitRowLength() {
    return 1024;
}

KV_PIXEL_LOOP void builtin::ScaleBlock(Block destination, int weight) {
    ForEachPixel([=](uint8_t& to) { to = Product(uint8_t(weight), to); }, destination);
}

KV_PIXEL_LOOP void builtin::BlendThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    Blend<Normal>(source, destination, mask);
}

KV_PIXEL_LOOP void builtin::PaintColorThroughMask(int value, Block destination, ConstBlock mask) {
    Blend<Normal>(value, destination, mask);
}

KV_PIXEL_LOOP void builtin::DarkenThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    Blend<Darken>(source, destination, mask);
}

KV_PIXEL_LOOP void builtin::DarkenColorThroughMask(int value, Block destination, ConstBlock mask) {
    Blend<Darken>(value, destination, mask);
}

KV_PIXEL_LOOP void builtin::MinBlock(ConstBlock source, Block destination) {
    Blend<Darken>(source, destination);
}

KV_PIXEL_LOOP void builtin::LightenThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    Blend<Lighten>(source, destination, mask);
}

KV_PIXEL_LOOP void builtin::LightenColorThroughMask(int value, Block destination, ConstBlock mask) {
    Blend<Lighten>(value, destination, mask);
}

KV_PIXEL_LOOP void builtin::MaxBlock(ConstBlock source, Block destination) {
    Blend<Lighten>(source, destination);
}

KV_PIXEL_LOOP void builtin::MultiplyThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    Blend<Multiply>(source, destination, mask);
}

KV_PIXEL_LOOP void builtin::MultiplyColorThroughMask(int value, Block destination, ConstBlock mask) {
    Blend<Multiply>(value, destination, mask);
}

KV_PIXEL_LOOP void builtin::MultiplyBlock(ConstBlock source, Block destination) {
    Blend<Multiply>(source, destination);
}

KV_PIXEL_LOOP void builtin::ScreenThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    Blend<Screen>(source, destination, mask);
}

KV_PIXEL_LOOP void builtin::ScreenColorThroughMask(int value, Block destination, ConstBlock mask) {
    Blend<Screen>(value, destination, mask);
}

KV_PIXEL_LOOP void builtin::ScreenBlock(ConstBlock source, Block destination) {
    Blend<Screen>(source, destination);
}

KV_PIXEL_LOOP void builtin::OverlayThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    Blend<Overlay>(source, destination, mask);
}

// Although the colour is constant, the choice between multiplying and screening still changes from
// pixel to pixel, as the destination makes it.
KV_PIXEL_LOOP void builtin::OverlayColorThroughMask(int value, Block destination, ConstBlock mask) {
    Blend<Overlay>(value, destination, mask);
}

KV_PIXEL_LOOP void builtin::OverlayBlock(ConstBlock source, Block destination) {
    Blend<Overlay>(source, destination);
}

KV_PIXEL_LOOP void builtin::HardLightThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    Blend<HardLight>(source, destination, mask);
}

// Here the colour itself makes that choice, so the whole block is either multiplied or screened.
KV_PIXEL_LOOP void builtin::HardLightColorThroughMask(int value, Block destination, ConstBlock mask) {
    Blend<HardLight>(value, destination, mask);
}

KV_PIXEL_LOOP void builtin::HardLightBlock(ConstBlock source, Block destination) {
    Blend<HardLight>(source, destination);
}

KV_PIXEL_LOOP void builtin::DifferenceBlock(ConstBlock source, Block destination) {
    Blend<Difference>(source, destination);
}

// The planes must come in the order red, green, blue, because the luminosity weighs them by
// position.
void builtin::ColorModeThroughMask(const ConstPlanes<3>& source, const Planes<3>& destination,
                                   ConstBlock mask) {
    BlendPlanes(ColorMode, source, destination, mask);
}

void builtin::ColorModeColorThroughMask(Levels<3> color, const Planes<3>& destination, ConstBlock mask) {
    BlendPlanes(ColorMode, color, destination, mask);
}

// The empty mask makes BlendPlanes use weight 255 at every pixel.
void builtin::ColorModePlanes(const ConstPlanes<3>& source, const Planes<3>& destination) {
    BlendPlanes(ColorMode, source, destination, ConstBlock{});
}

void builtin::HueModeThroughMask(const ConstPlanes<3>& source, const Planes<3>& destination,
                                 ConstBlock mask) {
    BlendPlanes(HueMode, source, destination, mask);
}

void builtin::HueModeColorThroughMask(Levels<3> color, const Planes<3>& destination, ConstBlock mask) {
    BlendPlanes(HueMode, color, destination, mask);
}

void builtin::HueModePlanes(const ConstPlanes<3>& source, const Planes<3>& destination) {
    BlendPlanes(HueMode, source, destination, ConstBlock{});
}

void builtin::LuminosityModeThroughMask(const ConstPlanes<3>& source, const Planes<3>& destination,
                                        ConstBlock mask) {
    BlendPlanes(LuminosityMode, source, destination, mask);
}

void builtin::LuminosityModeColorThroughMask(Levels<3> color, const Planes<3>& destination, ConstBlock mask) {
    BlendPlanes(LuminosityMode, color, destination, mask);
}

void builtin::LuminosityModePlanes(const ConstPlanes<3>& source, const Planes<3>& destination) {
    BlendPlanes(LuminosityMode, source, destination, ConstBlock{});
}

void builtin::SaturationModeThroughMask(const ConstPlanes<3>& source, const Planes<3>& destination,
                                        ConstBlock mask) {
    BlendPlanes(SaturationMode, source, destination, mask);
}

// Works on two chroma planes centered on 128. Any lightness plane is not passed in and so keeps
// its levels.
void builtin::CenteredHueThroughMask(const ConstPlanes<2>& source, const Planes<2>& destination,
                                     ConstBlock mask) {
    BlendPlanes(CenteredHue, source, destination, mask);
}

void builtin::CenteredHueColorThroughMask(Levels<2> color, const Planes<2>& destination, ConstBlock mask) {
    BlendPlanes(CenteredHue, color, destination, mask);
}

void builtin::CenteredHuePlanes(const ConstPlanes<2>& source, const Planes<2>& destination) {
    BlendPlanes(CenteredHue, source, destination, ConstBlock{});
}

void builtin::CenteredSaturationThroughMask(const ConstPlanes<2>& source, const Planes<2>& destination,
                                            ConstBlock mask) {
    BlendPlanes(CenteredSaturation, source, destination, mask);
}

// In this mode no plane depends on another, so each is painted separately with its own component
// and the same mask. The call names the suite's entry and not the builtin one.
void builtin::PaintColorThroughMask3(Levels<3> color, const Planes<3>& destination, ConstBlock mask) {
    for (size_t plane = 0; plane < color.size(); ++plane)
        BlendSuite::PaintColorThroughMask(color[plane], destination[plane], mask);
}

void builtin::PaintColorThroughMask4(Levels<4> color, const Planes<4>& destination, ConstBlock mask) {
    for (size_t plane = 0; plane < color.size(); ++plane)
        BlendSuite::PaintColorThroughMask(color[plane], destination[plane], mask);
}

void builtin::BlendBitsThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    BlendBits(source, destination, mask, [](bool from, bool) { return from; });
}

// A set bit is the dark one, so darkening joins the bits of both sides, and lightening below keeps
// only those set in both.
void builtin::DarkenBitsThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    BlendBits(source, destination, mask, [](bool from, bool to) { return from || to; });
}

void builtin::LightenBitsThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    BlendBits(source, destination, mask, [](bool from, bool to) { return from && to; });
}

// The source already holds its colour multiplied by alpha, so only the destination is scaled, by
// what the alpha leaves uncovered. With alpha 128, source 64 and destination 200, about 100 of the
// destination shows through and the result is about 164.
KV_PIXEL_LOOP void builtin::CompositeOverThroughMask(ConstBlock source, Block destination, ConstBlock alpha,
                                                     ConstBlock mask) {
    ForEachPixel(
        [](uint8_t& to, uint8_t from, uint8_t cover, uint8_t weight) {
            // A cover of 0 turns the weight to 0, so that stray levels under transparent pixels
            // are not added to the destination.
            to = Mix(to, ClampLevel(from + Product(255 - cover, to)), cover ? weight : 0);
        },
        destination, source, alpha, mask);
}

// The same compositing measured down from 255, for a source that was multiplied against white.
// With alpha 128, source 191 and destination 55, the destination lies 200 below white, about 100
// of that shows through, and the result is about 91.
KV_PIXEL_LOOP void builtin::CompositeOverInvertedThroughMask(ConstBlock source, Block destination,
                                                             ConstBlock alpha, ConstBlock mask) {
    ForEachPixel(
        [](uint8_t& to, uint8_t from, uint8_t cover, uint8_t weight) {
            to = Mix(to, ClampLevel(from - Product(255 - cover, 255 - to)), cover ? weight : 0);
        },
        destination, source, alpha, mask);
}

// The same compositing measured from 128, for a source multiplied around neutral. With alpha 128
// and source 138, a destination of 168 adds about 20 and one of 88 takes about 20 away.
KV_PIXEL_LOOP void builtin::CompositeOverCenteredThroughMask(ConstBlock source, Block destination,
                                                             ConstBlock alpha, ConstBlock mask) {
    ForEachPixel(
        [](uint8_t& to, uint8_t from, uint8_t cover, uint8_t weight) {
            // Where the float is wholly transparent its pixels say nothing, as in the other two forms.
            const int showing = Product(255 - cover, std::abs(to - kHalf));
            // The distance from neutral was taken without its sign, so the side on which the
            // destination lies decides whether it is added or subtracted.
            to = Mix(to, ClampLevel(to >= kHalf ? from + showing : from - showing), cover ? weight : 0);
        },
        destination, source, alpha, mask);
}

void builtin::BlendTransferredThroughMask(ConstBlock source, Block destination, ConstBlock mask) {
    ForEachPixel([](uint8_t& to, uint8_t from, uint8_t weight) { to = MixLight(to, from, weight); },
                 destination, source, mask);
}

void builtin::BlendTransferredColorThroughMask(int value, Block destination, ConstBlock mask) {
    ForEachPixel([=](uint8_t& to, uint8_t weight) { to = MixLight(to, value, weight); }, destination, mask);
}

// The linear mix needs the plain colour, so the alpha is divided out of the source and moved into
// the weight instead. Source 64 with alpha 128 becomes colour 127 mixed at about half weight.
// Transparent pixels are skipped, which also keeps the division from a zero alpha.
void builtin::CompositeTransferredThroughMask(ConstBlock source, Block destination, ConstBlock alpha,
                                              ConstBlock mask) {
    ForEachPixel(
        [](uint8_t& to, uint8_t from, uint8_t cover, uint8_t weight) {
            if (cover) to = MixLight(to, Unpremultiply(from, cover), Product(weight, cover));
        },
        destination, source, alpha, mask);
}

// Here the alpha is divided out of the distance from white: source 191 at alpha 128 is 64 below
// white, which becomes 127 and gives colour 128.
void builtin::CompositeTransferredInvertedThroughMask(ConstBlock source, Block destination, ConstBlock alpha,
                                                      ConstBlock mask) {
    ForEachPixel(
        [](uint8_t& to, uint8_t from, uint8_t cover, uint8_t weight) {
            if (cover) to = MixLight(to, 255 - Unpremultiply(255 - from, cover), Product(weight, cover));
        },
        destination, source, alpha, mask);
}

// The table turns each source level into a factor for the destination. Since the old destination
// is multiplied, calls with different sources narrow the same block step by step.
void builtin::MultiplyByRange(ConstBlock source, Block destination, const LookUpTable& range) {
    ForEachPixel([&](uint8_t& to, uint8_t from) { to = Product(range[from], to); }, destination, source);
}

void builtin::MultiplyByLuminosityRange(const ConstPlanes<3>& source, Block destination,
                                        const LookUpTable& range) {
    ForEachPixel([&](uint8_t& to, uint8_t red, uint8_t green,
                     uint8_t blue) { to = Product(range[Luminosity(red, green, blue)], to); },
                 destination, source[0], source[1], source[2]);
}

// The fourth plane scales the luminosity before the look-up, so a pixel whose black level is 0 is
// looked up as the darkest one whatever its colour planes hold.
void builtin::MultiplyByMaskedLuminosityRange(const ConstPlanes<4>& source, Block destination,
                                              const LookUpTable& range) {
    ForEachPixel(
        [&](uint8_t& to, uint8_t red, uint8_t green, uint8_t blue, uint8_t black) {
            to = Product(range[Product(Luminosity(red, green, blue), black)], to);
        },
        destination, source[0], source[1], source[2], source[3]);
}

KV_PIXEL_LOOP void builtin::CopyWhereMask(ConstBlock source, Block destination, ConstBlock mask) {
    // The plus sign makes the conditional yield a value instead of a reference to one of the two
    // bytes. Nothing is mixed: weight 127 keeps the pixel and 128 replaces it.
    ForEachPixel([](uint8_t& to, uint8_t from, uint8_t weight) { to = weight >= kHalf ? from : +to; },
                 destination, source, mask);
}

KV_PIXEL_LOOP void builtin::FillWhereMask(int value, Block destination, ConstBlock mask) {
    ForEachPixel([=](uint8_t& to, uint8_t weight) { to = weight >= kHalf ? uint8_t(value) : +to; },
                 destination, mask);
}

// A weight p keeps its pixel where the noise lies below it, so p of every 256 pixels; a full weight keeps
// every pixel, where the noise's own 255 would leave holes in a stroke at full opacity.
void builtin::DissolveMask(Block mask, Point placeInImage) {
    // The noise is a square of 128 by 128 thresholds, stored row by row. The side must stay a
    // power of two, as the masks below rely on it to wrap.
    constexpr int kSide = 128;
    const uint8_t* noise = NoiseTable();
    // Starting from the place in the image ties the pattern to the image and not to the block, so
    // neighbouring blocks join without a seam.
    int row = placeInImage.v;
    ForEachRow(
        [&](uint8_t* weights) {
            // The row advances once per call, so the rows have to be visited from top to bottom.
            // Masking with 127 repeats the square and also handles places left of or above the
            // origin: 130 becomes 2 and -1 becomes 127.
            const uint8_t* thresholds = noise + (row++ & (kSide - 1)) * kSide;
            for (int column = 0; column < mask.columns; ++column)
                weights[column] =
                    weights[column] == 255 ||
                            thresholds[(placeInImage.h + column) & (kSide - 1)] < weights[column]
                        ? 255
                        : 0;
        },
        mask);
}

void builtin::LightenByMultiplier(Block destination, ConstBlock weights) {
    ForEachPixel([](uint8_t& to, uint8_t weight) { to = Multiplied(to, weight); }, destination, weights);
}

// Multiplies the distance from white instead of the level. With a factor of one and a half, level
// 155 goes from 100 below white to 150 below it, which is 105.
void builtin::DarkenByMultiplier(Block destination, ConstBlock weights) {
    ForEachPixel([](uint8_t& to, uint8_t weight) { to = 255 - Multiplied(255 - to, weight); }, destination,
                 weights);
}

// The curve is read at the old level and gives the rise at full weight. Nothing clamps the sum, so
// it stays within a byte only while the curve at a level is no larger than 255 minus that level.
void builtin::LightenByCurve(Block destination, ConstBlock weights) {
    ForEachPixel([](uint8_t& to, uint8_t weight) { to += Product(weight, kLightenCurve[to]); }, destination,
                 weights);
}

// The mirror of the rule above: the curve at a level must not exceed the level itself, or the byte
// would wrap around.
void builtin::DarkenByCurve(Block destination, ConstBlock weights) {
    ForEachPixel([](uint8_t& to, uint8_t weight) { to -= Product(weight, kDarkenCurve[to]); }, destination,
                 weights);
}

// The two weights add up to 255. With a source weight of 51, source 200 and destination 100 give
// 40 + 80 = 120.
KV_PIXEL_LOOP void builtin::CrossFadeBlock(ConstBlock source, Block destination, int sourceWeight) {
    ForEachPixel([weight = uint8_t(sourceWeight)](
                     uint8_t& to, uint8_t from) { to = Product(weight, from) + Product(255 - weight, to); },
                 destination, source);
}

void builtin::AddBlock(ConstBlock source, Block destination, int scale, int offset) {
    AddScaled(source, destination, 1, scale, offset);
}

// The offset can keep negative differences visible: destination 100 less source 160 at scale 1000
// with offset 128 gives 68, where offset 0 would give 0.
void builtin::SubtractBlock(ConstBlock source, Block destination, int scale, int offset) {
    AddScaled(source, destination, -1, scale, offset);
}

// Works on whole bytes, whatever pixels their bits stand for. A second run with the same source
// restores the destination.
KV_PIXEL_LOOP void builtin::XorBlock(ConstBlock source, Block destination) {
    ForEachPixel([](uint8_t& to, uint8_t from) { to ^= from; }, destination.AsBytes(), source);
}

}  // namespace BlendSuite
}  // namespace kv
