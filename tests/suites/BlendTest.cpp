/*
 * Checks the blending, dissolve and brush routines against integer formulas written out here for
 * one pixel at a time. In the formula tests a routine works in place on a copy of the destination
 * picture, while the expected levels are worked out from the untouched copy, often by ByRule,
 * which calls a lambda for each position. The formulas give the result at full strength, and
 * Toward then applies the mask, so one formula serves several variants of a mode. Smaller tests
 * use hand-made pixels or count pixels where noise decides. Tables and brush arrays are handed
 * over by separate calls that must precede the routines relying on them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

#include "engine/suites/BlendSuite.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/Luminosity.h"
#include "engine/suites/PaintingSuite.h"
#include "engine/suites/ToneCurves.h"
#include "suites/Picture.h"

namespace kv {
namespace {

using namespace BlendSuite;

// Both sides are odd, so a routine that takes pixels in groups of 2, 4, 8 or 16 is left with a
// remainder in each row and also over the whole area.
constexpr Point kSize{37, 67};

// Multiplies two levels as fractions of 255 and rounds to the nearest; 255 is odd, so there are no
// ties. Times(255, x) is x and Times(0, x) is 0. Adding 127 rounds this way only for products that
// are not negative, so signed differences have to be split by the caller.
int Times(int a, int b) {
    return (a * b + 127) / 255;
}

// Moves d toward v by m parts of 255: 0 keeps d, 255 gives v. The two branches keep the difference
// from going negative, so steps down round like steps up. Toward(100, 200, 128) and Toward(200,
// 100, 128) both give 150, whereas passing -12800 through the rounding of Times would yield -49
// and so 151.
int Toward(int d, int v, int m) {
    return v >= d ? d + Times(m, v - d) : d - Times(m, d - v);
}

TEST(Blend, EachModeAgreesWithItsFormulaForPixelsAndForOneColor) {
    // Both routines share one formula: the first takes s from a picture, the second uses a single
    // s for the whole area. The formula knows nothing of the mask.
    struct Mode {
        Stub<ThroughMask> pixels;
        Stub<ColorThroughMask> color;
        int (*formula)(int s, int d);
    };
    // Overlay chooses its half by d, hard light by s; otherwise they are the same rule with the
    // roles exchanged. Doubling below 128, or doubling the distance to 255 from 128 on, gives at
    // most 254, so both factors of Times stay levels. Overlay with s = 100 gives Times(100, 100) =
    // 39 for d = 50, and 255 - Times(155, 110) = 188 for d = 200.
    const Mode modes[] = {
        {BlendThroughMask, PaintColorThroughMask, [](int s, int) { return s; }},
        {DarkenThroughMask, DarkenColorThroughMask, [](int s, int d) { return std::min(s, d); }},
        {LightenThroughMask, LightenColorThroughMask, [](int s, int d) { return std::max(s, d); }},
        {MultiplyThroughMask, MultiplyColorThroughMask, Times},
        {ScreenThroughMask, ScreenColorThroughMask,
         [](int s, int d) { return 255 - Times(255 - s, 255 - d); }},
        {OverlayThroughMask, OverlayColorThroughMask,
         [](int s, int d) { return d < 128 ? Times(s, 2 * d) : 255 - Times(255 - s, 2 * (255 - d)); }},
        {HardLightThroughMask, HardLightColorThroughMask,
         [](int s, int d) { return s < 128 ? Times(2 * s, d) : 255 - Times(2 * (255 - s), 255 - d); }},
    };
    Picture source(kSize, 1), before(kSize, 2), mask(kSize, 3);
    for (const Mode& mode : modes) {
        // The loop binds by reference, so this difference is the index of the mode, which is
        // printed with a failure.
        SCOPED_TRACE(&mode - modes);
        Picture result = before;
        mode.pixels(source, result, mask);
        EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                      return Toward(before(v, h), mode.formula(source(v, h), before(v, h)), mask(v, h));
                  }));
        result = before;
        mode.color(200, result, mask);
        EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                      return Toward(before(v, h), mode.formula(200, before(v, h)), mask(v, h));
                  }));
    }
}

TEST(Blend, BlocksWithoutAMaskAgreeWithTheirFormulas) {
    const struct {
        Stub<Unmasked> routine;
        int (*formula)(int s, int d);
    } cases[] = {
        {MultiplyBlock, Times},
        {ScreenBlock, [](int s, int d) { return 255 - Times(255 - s, 255 - d); }},
        {OverlayBlock,
         [](int s, int d) { return d < 128 ? Times(s, 2 * d) : 255 - Times(255 - s, 2 * (255 - d)); }},
        {HardLightBlock,
         [](int s, int d) { return s < 128 ? Times(2 * s, d) : 255 - Times(2 * (255 - s), 255 - d); }},
        {MaxBlock, [](int s, int d) { return std::max(s, d); }},
        {MinBlock, [](int s, int d) { return std::min(s, d); }},
        {DifferenceBlock, [](int s, int d) { return std::abs(s - d); }},
        {XorBlock, [](int s, int d) { return s ^ d; }},
    };
    Picture source(kSize, 1), before(kSize, 2);
    for (const auto& [routine, formula] : cases) {
        SCOPED_TRACE(&routine - &cases[0].routine);
        Picture result = before;
        routine(source, result);
        EXPECT_EQ(result.bytes,
                  ByRule(kSize, [&](int v, int h) { return formula(source(v, h), before(v, h)); }));
    }

    const auto clamped = [](int value) { return std::clamp(value, 0, 255); };
    // The wrappers give routines with different extra arguments one signature. The scale of
    // AddBlock and SubtractBlock is a divisor in thousandths, applied before the offset, and
    // clamping comes last: adding 200 and 100 with 1900 and 3 gives 157 + 3 = 160, and subtracting
    // 200 from 100 with 700 and 128 gives -142 + 128, clamped to 0. Cross-fading rounds its two
    // products separately, so s = 1, d = 3 at 200 gives 1 + 1 = 2, where rounding the sum once
    // would give 1.
    const struct {
        void (*routine)(Picture& source, Picture& destination);
        // A std::function is needed here because some formulas capture clamped; the wrappers
        // capture nothing and fit a plain function pointer.
        std::function<int(int s, int d)> formula;
    } scaled[] = {
        {[](Picture&, Picture& d) { ScaleBlock(d, 77); }, [](int, int d) { return Times(77, d); }},
        {[](Picture& s, Picture& d) { CrossFadeBlock(s, d, 200); },
         [](int s, int d) { return Times(200, s) + Times(55, d); }},
        {[](Picture& s, Picture& d) { CrossFadeBlock(s, d, 255); }, [](int s, int) { return s; }},
        {[](Picture& s, Picture& d) { AddBlock(s, d, 1000, -20); },
         [&](int s, int d) { return clamped(s + d - 20); }},
        {[](Picture& s, Picture& d) { AddBlock(s, d, 1900, 3); },
         [&](int s, int d) { return clamped((s + d) * 1000 / 1900 + 3); }},
        {[](Picture& s, Picture& d) { SubtractBlock(s, d, 1000, 0); },
         [&](int s, int d) { return clamped(d - s); }},
        {[](Picture& s, Picture& d) { SubtractBlock(s, d, 700, 128); },
         [&](int s, int d) { return clamped((d - s) * 1000 / 700 + 128); }},
    };
    for (const auto& [routine, formula] : scaled) {
        SCOPED_TRACE(&routine - &scaled[0].routine);
        Picture result = before;
        routine(source, result);
        EXPECT_EQ(result.bytes,
                  ByRule(kSize, [&](int v, int h) { return formula(source(v, h), before(v, h)); }));
    }
    EXPECT_EQ(LimitRowLength(), 1024);
}

TEST(Blend, WeightsAndThresholdsAgreeWithTheirFormulas) {
    Picture source(kSize, 4), before(kSize, 5), weights(kSize, 6);
    for (uint8_t& weight : weights.bytes)
        if (weight < 40) weight = 0;  // so that weights of 0 occur
    // The multipliers are fixed point with 32768 standing for 1, and the quotient is cut off, not
    // rounded. Darkening is lightening applied to 255 - d. The multiplier rules treat weight 0 as
    // a case of its own that keeps d; the curve rules need no such case, because Times(0, x) is 0.
    const struct {
        Stub<ByWeights> routine;
        int (*formula)(int d, int w);
    } byWeights[] = {
        {LightenByMultiplier,
         [](int d, int w) { return w ? std::min(255, d * kMultipliers[w] / 32768) : d; }},
        {DarkenByMultiplier,
         [](int d, int w) { return w ? 255 - std::min(255, (255 - d) * kMultipliers[w] / 32768) : d; }},
        {LightenByCurve, [](int d, int w) { return d + Times(w, kLightenCurve[d]); }},
        {DarkenByCurve, [](int d, int w) { return d - Times(w, kDarkenCurve[d]); }},
    };
    for (const auto& [routine, formula] : byWeights) {
        SCOPED_TRACE(&routine - &byWeights[0].routine);
        Picture result = before;
        routine(result, weights);
        EXPECT_EQ(result.bytes,
                  ByRule(kSize, [&](int v, int h) { return formula(before(v, h), weights(v, h)); }));
    }
    // Fixed numbers that do not depend on the table as the test sees it. 100 must become 199 and
    // not 200, so the multiplier for weight 255 lies just under 2 and the fraction is dropped.
    // Weight 0 leaves the 7 alone.
    Picture hundred(Bytes{100, 128, 7}, 3), full{255, 255, 0};
    LightenByMultiplier(hundred, full);
    EXPECT_EQ(hundred.bytes, (Bytes{199, 255, 7}));

    // Here the weight is a switch and not a share: from 128 on the pixel is replaced outright,
    // below that it is kept, with no mixing in between.
    Picture result = before;
    CopyWhereMask(source, result, weights);
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                  return weights(v, h) >= 128 ? source(v, h) : before(v, h);
              }));
    result = before;
    FillWhereMask(9, result, weights);
    EXPECT_EQ(result.bytes,
              ByRule(kSize, [&](int v, int h) { return weights(v, h) >= 128 ? 9 : before(v, h); }));

    LookUpTable range;
    // Since 7 is odd, the table holds each level exactly once but out of order (36 gives 252, 37
    // gives 3), so a lookup with a slightly wrong index tends to give a clearly different factor.
    for (int i = 0; i < 256; ++i) range[i] = uint8_t(i * 7 % 256);
    result = before;
    MultiplyByRange(source, result, range);
    EXPECT_EQ(result.bytes,
              ByRule(kSize, [&](int v, int h) { return Times(range[source(v, h)], before(v, h)); }));
    Picture green(kSize, 7), blue(kSize, 8);
    result = before;
    MultiplyByLuminosityRange({source, green, blue}, result, range);
    const auto lum = [&](int v, int h) { return Luminosity(source(v, h), green(v, h), blue(v, h)); };
    EXPECT_EQ(result.bytes,
              ByRule(kSize, [&](int v, int h) { return Times(range[lum(v, h)], before(v, h)); }));
    result = before;
    // The mask scales the luminosity before the lookup, not the effect after it. A mask of 0
    // therefore reads range[0], which is 0 in this table, and turns the pixel to 0 instead of
    // leaving it unchanged.
    MultiplyByMaskedLuminosityRange({source, green, blue, weights}, result, range);
    EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                  return Times(range[Times(lum(v, h), weights(v, h))], before(v, h));
              }));
}

TEST(Blend, CompositingOverAgreesWithItsFormulas) {
    Picture source(kSize, 9), before(kSize, 10), alpha(kSize, 11), mask(kSize, 12);
    // Alphas of 0 to 14 become 0 and those of 15 to 29 become 255, so that the fully transparent
    // and fully opaque cases both turn up among the partial ones.
    for (uint8_t& level : alpha.bytes)
        if (level < 30) level = level < 15 ? 0 : 255;
    // The source is taken as already multiplied by its alpha, so only the destination is scaled,
    // by 255 - a. Nothing here keeps s within a, hence the limits: s = 200, a = 155, d = 200 gives
    // 200 + 78, cut to 255. The inverted rule does the same with distances from 255, the centered
    // one with distances from 128. Alpha 0 keeps d whatever s holds.
    const struct {
        Stub<Composite> routine;
        int (*formula)(int s, int d, int a);
    } cases[] = {
        {CompositeOverThroughMask,
         [](int s, int d, int a) { return a ? std::min(255, s + Times(255 - a, d)) : d; }},
        {CompositeOverInvertedThroughMask,
         [](int s, int d, int a) { return a ? std::max(0, s - Times(255 - a, 255 - d)) : d; }},
        {CompositeOverCenteredThroughMask,
         [](int s, int d, int a) {
             if (a == 0) return d;
             // As in Toward, the side of 128 is chosen first so that Times never gets a negative
             // factor.
             return d >= 128 ? std::min(255, s + Times(255 - a, d - 128))
                             : std::max(0, s - Times(255 - a, 128 - d));
         }},
    };
    for (const auto& [routine, formula] : cases) {
        SCOPED_TRACE(&routine - &cases[0].routine);
        Picture result = before;
        routine(source, result, alpha, mask);
        EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                      return Toward(before(v, h), formula(source(v, h), before(v, h), alpha(v, h)),
                                    mask(v, h));
                  }));
    }
}

// The modes of several planes, as the arithmetic is laid down: three comparisons, quotients toward zero.
using Rgb = std::array<int, 3>;

int Lum(const Rgb& c) {
    return Luminosity(c[0], c[1], c[2]);
}

// Pulls components back into range by shrinking their distances from l, which keeps their order.
// It needs l within 0 to 255, so that neither divisor can be 0. With l = 100, {-50, 100, 200} has
// n = -50 and becomes {0, 100, 166}. The extreme is read before the loop, as the loop overwrites
// the components.
Rgb Clip(Rgb c, int l) {
    if (const int n = std::min({c[0], c[1], c[2]}); n < 0)
        for (int& x : c) x = l + (x - l) * l / (l - n);
    // Looks at the components as the first step left them. With l = 150 and a maximum of 300, the
    // largest becomes 150 + 150 * 105 / 150 = 255.
    if (const int x = std::max({c[0], c[1], c[2]}); x > 255)
        for (int& y : c) y = l + (y - l) * (255 - l) / (x - l);
    return c;
}

int Sat(const Rgb& c) {
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// Stretches the components so that the smallest becomes 0 and the largest s, with the middle one
// in proportion: {10, 60, 110} with s = 200 becomes {0, 100, 200}. Pointers are sorted instead of
// values, so each result lands in its own component.
Rgb SetSat(Rgb c, int s) {
    int* order[] = {&c[0], &c[1], &c[2]};
    if (*order[0] > *order[1]) std::swap(order[0], order[1]);
    if (*order[1] > *order[2]) std::swap(order[1], order[2]);
    if (*order[0] > *order[1]) std::swap(order[0], order[1]);
    int &low = *order[0], &middle = *order[1], &high = *order[2];
    // A grey has no spread to stretch, and the division below would be by zero.
    if (high == low) return {0, 0, 0};
    // This has to come first, as it needs the old low and high.
    middle = (middle - low) * s / (high - low);
    high = s;
    low = 0;
    return c;
}

// Shifting all three components equally keeps their differences, and thus Sat, until Clip has to
// squeeze them around l.
Rgb AddLum(Rgb c, int l) {
    const int shift = l - Lum(c);
    for (int& x : c) x += shift;
    return Clip(c, l);
}

TEST(Blend, ColorModesAgreeWithTheirFormulas) {
    using Rule = Rgb (*)(const Rgb& s, const Rgb& d);
    const Rule color = [](const Rgb& s, const Rgb& d) { return AddLum(s, Lum(d)); };
    const Rule hue = [](const Rgb& s, const Rgb& d) { return AddLum(SetSat(s, Sat(d)), Lum(d)); };
    const Rule luminosity = [](const Rgb& s, const Rgb& d) { return AddLum(d, Lum(s)); };
    const Rule saturation = [](const Rgb& s, const Rgb& d) { return AddLum(SetSat(d, Sat(s)), Lum(d)); };
    // An empty optional marks a variant that is not checked for that mode; the loop below skips
    // it.
    const struct {
        Stub<PlanesThroughMask<3>> pixels;
        std::optional<Stub<PlanesColorThroughMask<3>>> color;
        std::optional<Stub<PlanesUnmasked<3>>> unmasked;
        Rule rule;
    } modes[] = {
        {ColorModeThroughMask, ColorModeColorThroughMask, ColorModePlanes, color},
        {HueModeThroughMask, HueModeColorThroughMask, HueModePlanes, hue},
        {LuminosityModeThroughMask, LuminosityModeColorThroughMask, LuminosityModePlanes, luminosity},
        {SaturationModeThroughMask, std::nullopt, std::nullopt, saturation},
    };
    Picture source[] = {{kSize, 13}, {kSize, 14}, {kSize, 15}},
            before[] = {{kSize, 16}, {kSize, 17}, {kSize, 18}};
    Picture mask(kSize, 19);
    const Levels<3> constant{250, 30, 90};
    // Compares three planes with a rule given as a function of position. Without a mask m is 255,
    // for which Toward returns the rule's value itself. The case m == 0 merely spares evaluating
    // the rule, since Toward would return d as well.
    const auto expect = [&](Picture(&result)[3], auto sourceAt, bool masked) {
        for (int v = 0; v < kSize.v; ++v) {
            for (int h = 0; h < kSize.h; ++h) {
                const Rgb d{before[0](v, h), before[1](v, h), before[2](v, h)};
                const int m = masked ? mask(v, h) : 255;
                for (int plane = 0; plane < 3; ++plane) {
                    const int wanted = m == 0 ? d[plane] : Toward(d[plane], sourceAt(v, h)[plane], m);
                    // A failed ASSERT_EQ leaves only this lambda, so the caller carries on with
                    // the next variant or mode.
                    ASSERT_EQ(result[plane](v, h), wanted) << v << "," << h << " plane " << plane;
                }
            }
        }
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(&mode - modes);
        const auto ofPixels = [&](int v, int h) {
            return mode.rule({source[0](v, h), source[1](v, h), source[2](v, h)},
                             {before[0](v, h), before[1](v, h), before[2](v, h)});
        };
        Picture result[] = {before[0], before[1], before[2]};
        mode.pixels({source[0], source[1], source[2]}, {result[0], result[1], result[2]}, mask);
        expect(result, ofPixels, true);
        if (mode.color) {
            std::ranges::copy(before, result);
            (*mode.color)(constant, {result[0], result[1], result[2]}, mask);
            expect(
                result,
                [&](int v, int h) {
                    return mode.rule({250, 30, 90}, {before[0](v, h), before[1](v, h), before[2](v, h)});
                },
                true);
        }
        if (mode.unmasked) {
            std::ranges::copy(before, result);
            (*mode.unmasked)({source[0], source[1], source[2]}, {result[0], result[1], result[2]});
            expect(result, ofPixels, false);
        }
    }

    // One colour on three or four planes.
    Picture result[] = {before[0], before[1], before[2]};
    PaintColorThroughMask3(constant, {result[0], result[1], result[2]}, mask);
    expect(
        result,
        [&](int, int) {
            return Rgb{250, 30, 90};
        },
        true);
    // The fourth plane starts out as a copy of the mask, so its old level and its mask level are
    // equal at each position; the second copy keeps the old levels for the comparison.
    Picture fourth = mask, fourthBefore = mask;
    std::ranges::copy(before, result);
    PaintColorThroughMask4({250, 30, 90, 1}, {result[0], result[1], result[2], fourth}, mask);
    expect(
        result,
        [&](int, int) {
            return Rgb{250, 30, 90};
        },
        true);
    EXPECT_EQ(fourth.bytes,
              ByRule(kSize, [&](int v, int h) { return Toward(fourthBefore(v, h), 1, mask(v, h)); }));
}

TEST(Blend, CentredHueOfOneColourAndWithoutAMask) {
    Picture a(kSize, 20), b(kSize, 21), sourceA(kSize, 22), sourceB(kSize, 23);
    // Works on signed distances from 128. The source pair gives the direction and is scaled so
    // that its larger distance equals that of the destination pair.
    const auto hue = [](int sa, int sb, int da, int db) {
        sa -= 128, sb -= 128, da -= 128, db -= 128;
        const int es = std::max(std::abs(sa), std::abs(sb)), ed = std::max(std::abs(da), std::abs(db));
        // A source pair at 128, 128 has no direction, so the result is neutral, and the division
        // by es is avoided.
        if (es == 0) return std::pair(128, 128);
        // The clamp matters at the upper end: with ed = 128 the larger component can reach 128 +
        // 128 = 256.
        return std::pair(std::clamp(sa * ed / es + 128, 0, 255), std::clamp(sb * ed / es + 128, 0, 255));
    };
    Picture resultA = a, resultB = b;
    CenteredHuePlanes({sourceA, sourceB}, {resultA, resultB});
    for (int v = 0; v < kSize.v; ++v)
        for (int h = 0; h < kSize.h; ++h)
            ASSERT_EQ(std::pair(resultA(v, h), resultB(v, h)),
                      hue(sourceA(v, h), sourceB(v, h), a(v, h), b(v, h)));
    Picture mask(kSize, 24);
    resultA = a, resultB = b;
    CenteredHueColorThroughMask({90, 200}, {resultA, resultB}, mask);
    for (int v = 0; v < kSize.v; ++v) {
        for (int h = 0; h < kSize.h; ++h) {
            const auto [ra, rb] = hue(90, 200, a(v, h), b(v, h));
            ASSERT_EQ(std::pair(resultA(v, h), resultB(v, h)),
                      std::pair(Toward(a(v, h), ra, mask(v, h)), Toward(b(v, h), rb, mask(v, h))));
        }
    }
}

TEST(Blend, TransferredBlendsMixLightAndNotLevels) {
    // One table leads from 256 levels to light on a scale of 0 to 4096, the other back. The second
    // has 4097 entries because 4096 itself is an index.
    std::array<uint16_t, 256> linear;
    std::array<uint8_t, 4097> output;
    for (int i = 0; i < 256; ++i) linear[i] = uint16_t(std::lround(4096 * std::pow(i / 255.0, 1.8)));
    for (int i = 0; i <= 4096; ++i) output[i] = uint8_t(std::lround(255 * std::pow(i / 4096.0, 1 / 1.8)));
    // The routines get the very tables that mixLight reads, and get them before the first blend,
    // so the expected bytes can match exactly.
    ConversionSuite::SetLinearTables(linear.data(), output.data());
    // Mixes in light and converts back to a level. The ends 0 and 255 bypass the tables because a
    // round trip can lose a level: level 1 has a light of 0.19, stored as 0, and would come back
    // as 0.
    const auto mixLight = [&](int d, int v, int m) {
        if (m == 0) return d;
        if (m == 255) return v;
        return int(output[linear[d] + (linear[v] - linear[d]) * m / 255]);
    };
    Picture source(kSize, 25), before(kSize, 26), alpha(kSize, 27), mask(kSize, 28);
    // Plants mask and alpha extremes among the other levels, with alpha one position further on so
    // that the two do not fall on the same pixel. The write to i + 1 relies on the number of
    // pixels not being one more than a multiple of 5; 37 * 67 = 2479 leaves 4.
    for (size_t i = 0; i < mask.bytes.size(); i += 5)
        mask.bytes[i] = i % 2 ? 0 : 255, alpha.bytes[i + 1] = i % 3 ? 255 : 0;
    Picture result = before;
    BlendTransferredThroughMask(source, result, mask);
    EXPECT_EQ(result.bytes,
              ByRule(kSize, [&](int v, int h) { return mixLight(before(v, h), source(v, h), mask(v, h)); }));
    result = before;
    BlendTransferredColorThroughMask(99, result, mask);
    EXPECT_EQ(result.bytes,
              ByRule(kSize, [&](int v, int h) { return mixLight(before(v, h), 99, mask(v, h)); }));
    for (const bool inverted : {false, true}) {
        result = before;
        (inverted ? CompositeTransferredInvertedThroughMask : CompositeTransferredThroughMask)(source, result,
                                                                                               alpha, mask);
        EXPECT_EQ(result.bytes, ByRule(kSize, [&](int v, int h) {
                      const int a = alpha(v, h), m = mask(v, h), s = source(v, h), d = before(v, h);
                      if (a == 0 || m == 0) return d;
                      if (a == 255) return mixLight(d, s, m);
                      // Undoes the multiplication by alpha, since light has to be mixed from the
                      // plain level, and lets alpha act through the weight instead. With s = 60, a
                      // = 120 and a full mask, level 127 is mixed in with weight 120. The limit
                      // covers sources larger than their alpha, and a is not 0 here.
                      const int u =
                          inverted ? 255 - std::min(255, (255 - s) * 255 / a) : std::min(255, s * 255 / a);
                      return mixLight(d, u, Times(m, a));
                  }));
    }
}

TEST(Blend, ColorModesKeepTheLuminosityTheyShould) {
    Picture r(kSize, 1), g(kSize, 2), b(kSize, 3), x(kSize, 4), y(kSize, 5), z(kSize, 6);
    for (const auto& [routine, ofSource] :
         {std::pair(ColorModePlanes, false), {HueModePlanes, false}, {LuminosityModePlanes, true}}) {
        Picture first = x, second = y, third = z;
        routine({r, g, b}, {first, second, third});
        for (size_t i = 0; i < r.bytes.size(); ++i) {
            const int wanted = ofSource ? Luminosity(r.bytes[i], g.bytes[i], b.bytes[i])
                                        : Luminosity(x.bytes[i], y.bytes[i], z.bytes[i]);
            // The tolerance of 2 makes room for quotients cut to whole levels, as in Clip, which
            // shift the luminosity slightly.
            ASSERT_NEAR(Luminosity(first.bytes[i], second.bytes[i], third.bytes[i]), wanted, 2);
        }
    }
}

TEST(Blend, CentredModesTakeDirectionFromOneSideAndExtentFromTheOther) {
    Picture sourceA{138, 128}, sourceB{123, 128}, full{255, 255};
    Picture a{128, 200}, b{168, 10};
    // The first source pixel lies 10 and -5 from 128, the first destination pixel 0 and 40.
    // Scaling the source by 40 / 10 gives 40 and -20, hence 168 and 108. The second source pixel
    // is neutral, so the result is 128 in both planes whatever was there.
    CenteredHueThroughMask({sourceA, sourceB}, {a, b}, full);
    EXPECT_EQ(std::pair(a.bytes, b.bytes), std::pair(Bytes{168, 128}, Bytes{108, 128}));
    // Continues from the result above, now with the roles exchanged: the destination's 40 and -20
    // are scaled to the source's extent of 10, giving 10 and -5, or 138 and 123.
    CenteredSaturationThroughMask({sourceA, sourceB}, {a, b}, full);
    EXPECT_EQ(std::pair(a.bytes, b.bytes), std::pair(Bytes{138, 128}, Bytes{123, 128}));
}

TEST(Blend, BitsChangeOnlyUnderTheMaskAndAtTheirOwnOffsets) {
    const uint8_t source[] = {0b0001'0100};
    Picture mask{255, 128, 127, 255};
    // Four source bits from offset 3, 1010, meet four destination bits from offset 1, 0101,
    // counted from the highest bit. The mask admits the first, second and fourth, as 127 falls
    // below the threshold. Blending copies them, darkening joins them with OR and lightening with
    // AND, so a set bit counts as dark. The other destination bits must survive.
    for (const auto& [routine, expected] : {std::pair(BlendBitsThroughMask, 0b1100'0001),
                                            {DarkenBitsThroughMask, 0b1110'1001},
                                            {LightenBitsThroughMask, 0b1000'0001}}) {
        uint8_t bits[] = {0b1010'1001};
        routine({source, 1, 4, 1, 1, 3}, {bits, 1, 4, 1, 1, 1}, mask);
        EXPECT_EQ(bits[0], expected);
    }
}

TEST(Blend, DissolveStaysFixedToTheImage) {
    Picture whole(Bytes(200 * 4, 100), 200), part(Bytes(50 * 2, 100), 50);
    DissolveMask(whole, {-1, -20});
    DissolveMask(part, {1, 100});
    // The point passed to DissolveMask places the mask's first pixel in the image. That of part
    // lies at row 1, column 100, which is row 2, column 120 of whole, as whole begins at row -1,
    // column -20.
    EXPECT_EQ(part.bytes, ByRule(part.size, [&](int v, int h) { return whole(v + 2, h + 120); }));
    // A weight of 100 should keep about 100 of 256 pixels, here 312 of 800; the margin is for the
    // noise.
    EXPECT_NEAR(std::ranges::count(whole.bytes, 255), 800 * 100 / 256, 60);
}

// The noise holds 255 too, and a stroke at full opacity came out with a hole in every 256 pixels or so.
TEST(Blend, DissolveKeepsEveryPixelOfAFullWeightAndNoneOfAnEmptyOne) {
    for (const uint8_t weight : {0, 255}) {
        Picture mask(Bytes(128 * 128, weight), 128);
        DissolveMask(mask, {0, 0});
        // Without the cast a uint8_t would be printed as a character.
        EXPECT_EQ(std::ranges::count(mask.bytes, weight), 128 * 128) << int(weight);
    }
}

TEST(Painting, ATipIsAnEllipseWithAnEdgeAsSoftAsAsked) {
    // The numbers agree with quarters of a pixel: 42 is the middle of pixel 10, and the radii are
    // 9.5 and 4.75 pixels, with the long one along h. Doubling the distance in v turns the ellipse
    // into a circle of 9.5 squared = 90.25, and as the sum is whole, the rule below can compare
    // with 90.
    TipGeometry tip{.center = {42, 42}, .radiusAlong = 38, .radiusAcross = 19, .cosine = 16384};
    Picture hard({21, 21}, 0), soft = hard;
    PaintingSuite::RenderBrushTip(hard, tip);
    EXPECT_EQ(hard.bytes, ByRule(hard.size, [](int v, int h) {
                  return 4 * (v - 10) * (v - 10) + (h - 10) * (h - 10) <= 90 ? 255 : 0;
              }));
    tip.softness = 65535;
    PaintingSuite::RenderBrushTip(soft, tip);
    EXPECT_EQ(soft(10, 10), 255);
    // Five pixels out of 9.5, a straight slope would still give about 121; the expected 45 shows
    // that the soft edge falls off faster.
    EXPECT_NEAR(soft(10, 15), 45, 1);
}

TEST(Painting, SoftStampsHitTheirMeanAndNeverOvershootAlsoWhereTheNoiseWraps) {
    constexpr Point kLarge{150, 150};
    Picture slices(Bytes(2 * 150 * 150), 150);
    // Has to come first: the calls that follow name a slice only by its index within this array.
    // Slice 0 stays at zero and must leave no trace, slice 1 is filled and must replace the plane
    // entirely.
    PaintingSuite::SetBrushArray(slices.bytes.data(), kLarge);
    PaintingSuite::FillSlice(1, 255);
    Picture plane(kLarge, 1), before = plane;
    PaintingSuite::StampSoft(0, {}, plane, 77);
    EXPECT_EQ(plane.bytes, before.bytes);
    PaintingSuite::StampSoft(1, {}, plane, 77);
    EXPECT_EQ(plane.bytes, Bytes(150 * 150, 77));

    // A step of a quarter of a level moves a quarter of the pixels.
    PaintingSuite::StampSoftWithOpacity(1, {}, plane, 78, 64);
    // Plain rounding as in Toward would move no pixel at all, since Times(64, 1) is 0. About 5625
    // of the 22500 pixels are expected to change, with 400 allowed for the noise.
    EXPECT_NEAR(std::ranges::count(plane.bytes, 78), 150 * 150 / 4, 400);
}

TEST(Painting, BlurringASliceRepeatsItsEdgesAndLeavesTheResultUpAndLeft) {
    Picture slice(Bytes{9, 9, 9, 9, 9, 160, 0, 9, 9, 0, 0, 9, 9, 9, 9, 9}, 4);
    PaintingSuite::SetBrushArray(slice.bytes.data(), slice.size);
    // Only the inner 2 by 2 pixels are blurred, with weights 1, 2, 1 over 4 in each direction.
    // Repeating the edge gives the corner 160 a share of 3/4 per direction, so it becomes 90, its
    // neighbours 160 * 3/16 = 30 and the opposite corner 160 / 16 = 10. The surrounding 9s would
    // show up in these sums if they were read. The result is found from row 0, column 0 on, one
    // pixel up and left.
    PaintingSuite::BlurSlices(0, 1, {1, 1, 3, 3}, {true, true, true, true});
    EXPECT_EQ(ByRule({2, 2}, slice), (Bytes{90, 30, 30, 10}));
}

}  // namespace
}  // namespace kv
