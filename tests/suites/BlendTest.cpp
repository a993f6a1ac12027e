#include <gtest/gtest.h>

#include "engine/suites/BlendSuite.h"
#include "engine/suites/Luminosity.h"
#include "engine/suites/PaintingSuite.h"
#include "suites/Picture.h"

namespace kv {
namespace {

using namespace BlendSuite;

constexpr Point kSize{37, 67};

int Times(int a, int b) {
    return (a * b + 127) / 255;
}

int Toward(int d, int v, int m) {
    return v >= d ? d + Times(m, v - d) : d - Times(m, d - v);
}

TEST(Blend, EachModeAgreesWithItsFormulaForPixelsAndForOneColor) {
    struct Mode {
        Stub<ThroughMask> pixels;
        Stub<ColorThroughMask> color;
        int (*formula)(int s, int d);
    };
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

TEST(Blend, ColorModesKeepTheLuminosityTheyShould) {
    Picture r(kSize, 1), g(kSize, 2), b(kSize, 3), x(kSize, 4), y(kSize, 5), z(kSize, 6);
    for (const auto& [routine, ofSource] :
         {std::pair(ColorModePlanes, false), {HueModePlanes, false}, {LuminosityModePlanes, true}}) {
        Picture first = x, second = y, third = z;
        routine({r, g, b}, {first, second, third});
        for (size_t i = 0; i < r.bytes.size(); ++i) {
            const int wanted = ofSource ? Luminosity(r.bytes[i], g.bytes[i], b.bytes[i])
                                        : Luminosity(x.bytes[i], y.bytes[i], z.bytes[i]);
            ASSERT_NEAR(Luminosity(first.bytes[i], second.bytes[i], third.bytes[i]), wanted, 2);
        }
    }
}

TEST(Blend, CentredModesTakeDirectionFromOneSideAndExtentFromTheOther) {
    Picture sourceA{138, 128}, sourceB{123, 128}, full{255, 255};
    Picture a{128, 200}, b{168, 10};
    CenteredHueThroughMask({sourceA, sourceB}, {a, b}, full);
    EXPECT_EQ(std::pair(a.bytes, b.bytes), std::pair(Bytes{168, 128}, Bytes{108, 128}));
    CenteredSaturationThroughMask({sourceA, sourceB}, {a, b}, full);
    EXPECT_EQ(std::pair(a.bytes, b.bytes), std::pair(Bytes{138, 128}, Bytes{123, 128}));
}

TEST(Blend, BitsChangeOnlyUnderTheMaskAndAtTheirOwnOffsets) {
    const uint8_t source[] = {0b0001'0100};
    Picture mask{255, 128, 127, 255};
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
    EXPECT_EQ(part.bytes, ByRule(part.size, [&](int v, int h) { return whole(v + 2, h + 120); }));
    EXPECT_NEAR(std::ranges::count(whole.bytes, 255), 800 * 100 / 256, 60);
}

TEST(Painting, ATipIsAnEllipseWithAnEdgeAsSoftAsAsked) {
    TipGeometry tip{.center = {42, 42}, .radiusAlong = 38, .radiusAcross = 19, .cosine = 16384};
    Picture hard({21, 21}, 0), soft = hard;
    PaintingSuite::RenderBrushTip(hard, tip);
    EXPECT_EQ(hard.bytes, ByRule(hard.size, [](int v, int h) {
                  return 4 * (v - 10) * (v - 10) + (h - 10) * (h - 10) <= 90 ? 255 : 0;
              }));
    tip.softness = 65535;
    PaintingSuite::RenderBrushTip(soft, tip);
    EXPECT_EQ(soft(10, 10), 255);
    EXPECT_NEAR(soft(10, 15), 45, 1);
}

TEST(Painting, SoftStampsHitTheirMeanAndNeverOvershootAlsoWhereTheNoiseWraps) {
    constexpr Point kLarge{150, 150};
    Picture slices(Bytes(2 * 150 * 150), 150);
    PaintingSuite::SetBrushArray(slices.bytes.data(), kLarge);
    PaintingSuite::FillSlice(1, 255);
    Picture plane(kLarge, 1), before = plane;
    PaintingSuite::StampSoft(0, {}, plane, 77);
    EXPECT_EQ(plane.bytes, before.bytes);
    PaintingSuite::StampSoft(1, {}, plane, 77);
    EXPECT_EQ(plane.bytes, Bytes(150 * 150, 77));

    // A step of a quarter of a level moves a quarter of the pixels.
    PaintingSuite::StampSoftWithOpacity(1, {}, plane, 78, 64);
    EXPECT_NEAR(std::ranges::count(plane.bytes, 78), 150 * 150 / 4, 400);
}

TEST(Painting, BlurringASliceRepeatsItsEdgesAndLeavesTheResultUpAndLeft) {
    Picture slice(Bytes{9, 9, 9, 9, 9, 160, 0, 9, 9, 0, 0, 9, 9, 9, 9, 9}, 4);
    PaintingSuite::SetBrushArray(slice.bytes.data(), slice.size);
    PaintingSuite::BlurSlices(0, 1, {1, 1, 3, 3}, {true, true, true, true});
    EXPECT_EQ(ByRule({2, 2}, slice), (Bytes{90, 30, 30, 10}));
}

}  // namespace
}  // namespace kv
