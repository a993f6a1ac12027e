/*
 * Checks the arithmetic behind the colour conversions: powers and curves, the monitor model, the
 * ink model and separation, the gamut, and the ink table kept in the preferences. The tests set a
 * monitor or an ink set through the shared fixture, push colours through the model and hold the
 * results against formulas, known colours or a round trip. Those set-ups are global, so a value
 * that is to be compared across two of them has to be taken before the next one is applied. Random
 * input comes from a generator with its default seed, so a failure repeats on the next run.
 */
#include <cmath>
#include <random>

#include "ColorFixture.h"
#include "color/model/ColorGrids.h"
#include "color/model/Gamut.h"
#include "color/model/InkModel.h"
#include "color/model/SystemPalette.h"
#include "color/setup/CustomInksDialog.h"
#include "engine/suites/ConversionSuite.h"
#include "framework/core/Module.h"
#include "framework/core/Streams.h"

namespace kv {

CModule& UInkColors();

namespace {

ColorBytes Gray(int level) {
    return {uint8_t(level), uint8_t(level), uint8_t(level)};
}

// Gammas are in hundredths and the model's full scale is 4096: gamma 220 takes level 128 to about
// 899, which is 4096 times 0.502 to the power 2.2. GammaCompress goes back, with the inverse
// power.
TEST(Powers, FollowTheRealOnesAndKeepBothEnds) {
    for (const int gamma : {40, 84, 100, 220, 300}) {
        for (int level = 0; level < 256; ++level) {
            ASSERT_NEAR(GammaExpand(gamma, level), 4096 * std::pow(level / 255.0, gamma / 100.0), 1.25)
                << gamma;
            // Equal gammas must cancel exactly, without even a rounding step.
            ASSERT_EQ(PowerLevel8(level, gamma, gamma), level);
        }
        for (int value = 0; value <= 4096; ++value)
            ASSERT_NEAR(GammaCompress(gamma, value), 255 * std::pow(value / 4096.0, 100.0 / gamma), 1.25)
                << gamma;
    }
}

TEST(Curves, PassThroughTheirPointsAndAreFlatBeyond) {
    // A point is written output first, then input: {200, 128} sends level 128 to 200. Below the
    // first input, 32, the table stays at 0, and above the last, 224, it stays at 255.
    const LookUpTable table = BuildCurveTable({{{0, 32}, {200, 128}, {255, 224}}});
    // The natural spline's values halfway are 113.6 and 241.1.
    for (const auto& [in, out] : {std::pair{0, 0}, {32, 0}, {80, 114}, {128, 200}, {176, 241}, {250, 255}})
        EXPECT_EQ(table[in], out) << in;
    // Both points have input 10, and the slope between them would be a division by zero.
    EXPECT_NE(CheckCurveRecord({{{0, 10}, {255, 10}}}), kNoError) << "a segment without width";

    // As many points as a curve can hold, unevenly spaced, so that every row of the slopes' system differs.
    const int inputs[] = {0, 9, 20, 33, 50, 64, 80, 99, 118, 140, 160, 181, 200, 222, 240, 255};
    const int outputs[] = {0, 40, 15, 70, 52, 110, 90, 150, 128, 190, 170, 225, 205, 250, 236, 255};
    CurveRecord most{{}};
    for (int point = 0; point < CurveRecord::kMaxPoints; ++point)
        most.points.push_back({.v = outputs[point], .h = inputs[point]});
    const LookUpTable mostTable = BuildCurveTable(most);
    // Halfway along each segment, from the spline's own formulas.
    const int halfway[] = {25, 29, 36, 64, 80, 103, 116, 142, 158, 181, 195, 217, 226, 245, 241};
    for (int segment = 0; segment < CurveRecord::kMaxPoints - 1; ++segment) {
        // The table has whole levels only, so a middle that falls between two is rounded down: the
        // segment from 0 to 9 is read at 4.
        const int level = (inputs[segment] + inputs[segment + 1]) / 2;
        EXPECT_EQ(mostTable[level], halfway[segment]) << level;
    }
}

TEST_F(ColorTest, TheMonitorGivesThePublishedColors) {
    ApplyMonitorSettings({.values = monitor.values, .ambient = AmbientLight::low});
    // 0.2126 is the share of red in the luminance of the sRGB primaries. The 1.0891 below is (1 -
    // x - y) / y for a white at x 0.3127 and y 0.3290, its Z when Y is 1.
    EXPECT_NEAR(MonitorTables().forwardReal[1][0], 0.2126, 0.0001);
    EXPECT_NEAR(FIX2X(MonitorTables().colorantTable[2]), 1.0891, 0.0001);
    // L 53, a 80, b 67.
    EXPECT_EQ(LabToBytes(ModelToLab(RGBBytesToModel({255, 0, 0}))), (ColorBytes{136, 208, 195}));

    // Coordinates are in ten-thousandths. A white at y 0.65 lies outside the triangle of the
    // phosphors, and with green placed on red the triangle has no area, so no matrix can be solved
    // from it.
    MonitorValues greenWhite = monitor.values, inLine = monitor.values;
    greenWhite.whiteY = 6500;
    inLine.greenX = inLine.redX;
    inLine.greenY = inLine.redY;
    EXPECT_FALSE(TryMonitorValues(greenWhite));
    EXPECT_FALSE(TryMonitorValues(inLine));
}

// The grid that Lab images are shown through holds each node's own colour, in every part of it.
TEST_F(ColorTest, TheLabDisplayGridHoldsEachNodeConverted) {
    ApplyMonitorSettings({.values = monitor.values, .ambient = AmbientLight::high});
    for (int node = 0; node < kGrid33Nodes; ++node) {
        const ColorBytes lab = GridNodeLevels(node);
        // The grid works on pixels of four bytes whose first is not a colour, so the levels start
        // at index 1 and the result replaces them in place.
        uint8_t shown[] = {0, lab[0], lab[1], lab[2]};
        ConversionSuite::MapPixelsThroughGrid(shown, 1);
        ColorBytes rgb = lab;
        // Wraps one byte of rgb as a plane of a single pixel. The same planes are source and
        // target, so rgb starts as the Lab levels and ends as the colour they convert to.
        const auto plane = [&](int axis) { return PackedBlock(&rgb[axis], {1, 1}); };
        ConversionSuite::LabPlanesToRGB({plane(0), plane(1), plane(2)}, {plane(0), plane(1), plane(2)});
        ASSERT_EQ((ColorBytes{shown[1], shown[2], shown[3]}), rgb) << node;
    }
}

TEST_F(ColorTest, EachInksCurvesFollowItsOwnBalance) {
    const auto curvesOf = [&](std::array<int, 4> balances) {
        InkValues values = inks.values;
        values.grayBalance = balances;
        Use({"", values}, separation);
        return CurrentInkCurves().inks;
    };
    const auto even = curvesOf({100, 100, 100, 100}), uneven = curvesOf({100, 100, 95, 100});
    // The two results must be equal for every ink but number 2, the one whose balance went from
    // 100 to 95. A balance that leaked into another ink's curves would fail here, and so would one
    // that had no effect.
    for (int ink = 0; ink < 4; ++ink)
        EXPECT_EQ(even[ink].expand == uneven[ink].expand && even[ink].compress == uneven[ink].compress,
                  ink != 2)
            << ink;
}

TEST_F(ColorTest, EveryMonitorKeepsGraysGray) {
    for (const ResourceNode* preset : GetResourcesOfType(kMonitorPresets)) {
        for (const AmbientLight ambient : {AmbientLight::high, AmbientLight::medium, AmbientLight::low}) {
            ApplyMonitorSettings({.values = MonitorValuesOfPreset(*preset), .ambient = ambient});
            // White must be exact, as an error here would tint or darken every blank area.
            EXPECT_EQ(RGBBytesToModel(Gray(255)), kModelWhite);
            for (int level = 0; level < 256; ++level) {
                const Lab12 lab = ModelToLab(RGBBytesToModel(Gray(level)));
                // No tolerance here: a and b must be exactly 0 for each of the 256 grays. Only the
                // way back to bytes may be off, by one level.
                ASSERT_EQ(std::pair(lab.a, lab.b), std::pair(0, 0)) << preset->Name();
                ASSERT_LE(LargestDifference(ModelToRGBBytes(LabToModel(lab)), Gray(level)), 1)
                    << preset->Name();
            }
        }
    }
}

TEST_F(ColorTest, EveryInkSetPrintsNeutralGraysOnWhitePaper) {
    for (const ResourceNode* preset : GetResourcesOfType(kInkPresets)) {
        for (const CurveRecord& curve : BlackGenerationPresets()) {
            SCOPED_TRACE(preset->Name() + ", black from " + std::to_string(curve.points.back().h));
            Use({"", InkValuesOfPreset(*preset)}, {.blackGeneration = curve});
            EXPECT_EQ(TotalInk(SeparateRGBBytes(Gray(255)).inks), 0);
            for (int level = 0; level < 256; level += 5) {
                // The gray is separated and then printed by the ink model, so this is a round trip
                // through both directions.
                const ColorBytes printed =
                    ModelToRGBBytes(CMYKBytesToModel(SeparateRGBBytes(Gray(level)).inks));
                // Neutrality is judged against the printed green, not the level asked for, so a
                // gray that comes out too light passes as long as it has no cast.
                ASSERT_LE(LargestDifference(printed, Gray(printed[1])), 6) << level;
                // The other curves cannot reach every shadow.
                if (curve == separation.blackGeneration) {
                    ASSERT_LE(LargestDifference(printed, Gray(level)), 3) << level;
                }
            }
        }
    }
}

TEST_F(ColorTest, WhatTheInksPrintIsInsideTheirGamutAndIsFoundAgain) {
    std::minstd_rand random;
    // The remainder by 4097 takes in both ends of the model's scale, 0 and 4096.
    const auto value = [&] { return int(random() % 4097); };
    for (int i = 0; i < 2000; ++i) {
        const CornerTriple printed = CMYKToModel({value(), value(), value(), kModelOne});
        ASSERT_LE(LargestDifference(ClipToPrintableGamut(printed), printed), 2);
        // The printed colours are compared, not the amounts of ink, since the aim is to reach the
        // same colour again.
        ASSERT_LE(LargestDifference(CMYKToModel(ModelToCMY(true, printed)), printed), 8);
    }
    EXPECT_TRUE(SeparateRGBBytes({224, 172, 140}).printable);
    EXPECT_FALSE(SeparateRGBBytes({0, 255, 0}).printable);
}

TEST_F(ColorTest, NoColorExceedsTheInkLimits) {
    for (const SeparationKind kind : {SeparationKind::GCR, SeparationKind::UCR}) {
        // Total, black and addition, in percent. The set-up below takes black before total.
        for (const auto& [total, black, addition] : {std::tuple{300, 100, 0}, {200, 60, 0}, {260, 90, 100}}) {
            Use(inks, {kind, separation.blackGeneration, black, total, addition});
            int mostInk = 0, mostBlack = 0;
            for (int i = 0; i < 4096; ++i) {
                // Each group of four bits is one gun, and times 17 spreads 0 to 15 over 0 to 255:
                // i = 0xF80 gives {255, 136, 0}. The 4096 steps make a 16 by 16 by 16 grid of
                // colours.
                const ColorBytes rgb{uint8_t((i >> 8) * 17), uint8_t((i >> 4 & 15) * 17),
                                     uint8_t((i & 15) * 17)};
                const CMYKBytes result = SeparateRGBBytes(rgb).inks;
                mostInk = std::max(mostInk, TotalInk(result));
                mostBlack = std::max(mostBlack, 255 - result[kBlackInk]);
            }
            // The percentage is turned into bytes with rounding: 300 gives 765. The lower bound,
            // 720 in that case, shows that the limit is really approached and not met by printing
            // too little.
            EXPECT_LE(mostInk, (total * 255 + 50) / 100);
            EXPECT_GE(mostInk, total * 240 / 100);
            EXPECT_NEAR(mostBlack, black * 2.55, 1);
        }
    }
}

// For the sanitizers: files and the dialog can hold any inks at all.
TEST_F(ColorTest, SenselessInksStillSeparateWithinTheLimit) {
    std::minstd_rand random;
    // Both ends are included. The braced lists below evaluate their calls from left to right, so
    // the same numbers reach the same fields on each run.
    const auto between = [&](int least, int most) { return least + int(random() % (most - least + 1)); };
    for (int round = 0; round < 20; ++round) {
        InkValues values{.dotGain = between(kMinDotGain, kMaxDotGain)};
        // The y coordinate starts at 1 because going from chromaticity to XYZ divides by it.
        for (InkColor& color : values.colors)
            color = {between(0, 10000), between(1, 10000), between(0, 20000)};
        // Black without any luminance is tried in fifteen of the twenty rounds; rounds 0, 4, 8, 12
        // and 16 keep a random one.
        if (round % 4 != 0) values.colors[kPatchBlack].luminance = 0;
        for (int& balance : values.grayBalance) balance = between(kMinGrayBalance, kMaxGrayBalance);
        // Odd and even rounds take different kinds of separation. No ink limit is given, so the
        // default holds, and 765 is 300 percent of 255.
        Use({"", values, true}, {SeparationKind(round & 1), separation.blackGeneration});
        for (int i = 0; i < 300; ++i)
            ASSERT_LE(
                TotalInk(SeparateModelColor({between(0, 4096), between(0, 4096), between(0, 4096)}).inks),
                765);
    }
}

TEST_F(ColorTest, AnInkPatchPickedAsShownKeepsItsColor) {
    for (int patch = 0; patch < kPatchPaper; ++patch) {
        // A new fit for each patch, so nothing found for the one before can help. The patch is
        // shown first, and the colour shown is then picked with the same fit.
        InkPatchFit fit;
        const InkColors& colors = inks.values.colors;
        const InkColor picked = fit.PickInkPatchColor(colors, fit.ShowInkPatch(colors, patch));
        // 40 is 0.004 in x and y; the shown colour has been rounded on the way, so an exact match
        // cannot be asked for.
        EXPECT_NEAR(picked.x, colors[patch].x, 40) << patch;
        EXPECT_NEAR(picked.y, colors[patch].y, 40) << patch;
        EXPECT_NEAR(picked.luminance, colors[patch].luminance, 40) << patch;
    }
}

TEST(SystemPalette, RunsFromWhiteToBlack) {
    const DisplayColorTable palette = LoadSystemPalette();
    EXPECT_EQ((std::vector<int>{palette.red[0], palette.blue[1], palette.green[254], palette.green[255]}),
              (std::vector{255, 204, 8, 0}));
}

// The preferences hold the ink table that came from a file. A record cut short in it is damaged, and leaves
// the inks' own table in use rather than one that is not there.
TEST_F(ColorTest, AnInkTableCutShortInThePreferencesIsNotUsed) {
    CModule& record = UInkColors();
    InkTableState().fromFile = true;
    InkTableState().tableName = "table";
    // One value throughout, so a colour looked up in this table would not follow the inks at all
    // and could be told from the model's.
    InkTableState().store.assign(kCMYKToLabGridBytes, 128);
    const Bytes whole = WriteToBlock([&](TWriteStream& out) { record.WriteSettings(out); });
    record.ReadSettings(nullptr);
    // Drops half the length of the table from the end, so the settings ahead of it can still be
    // read and the failure comes inside the table.
    const Bytes cut(whole.begin(), whole.end() - kCMYKToLabGridBytes / 2);
    EXPECT_TRUE(CatchFailure([&] { record.ReadSettings(MakeHandleReadStream(cut).get()); }));
    EXPECT_FALSE(InkTableState().fromFile);
    const CMYKBytes inks{40, 80, 120, 200};
    // With no table in use, the display path must give just what the ink model gives.
    EXPECT_EQ(CMYKBytesToModelForDisplay(inks), CMYKBytesToModel(inks));
    // Read whole, it is used.
    record.ReadSettings(MakeHandleReadStream(whole).get());
    EXPECT_TRUE(InkTableState().fromFile);
    EXPECT_EQ(InkTableState().store.size(), size_t(kCMYKToLabGridBytes));
    record.ReadSettings(nullptr);
}

}  // namespace
}  // namespace kv
