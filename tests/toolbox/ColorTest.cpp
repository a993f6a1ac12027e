/*
 * Checks colour conversion, the colour tables and palettes of shallow screens, and the monitor
 * calibration. The table tests feed made-up colour maps or depths and look at the entries that
 * come back. The palette tests need a simulated screen of 8 bits, which lasts for their scope. The
 * calibration tests work through settings that the whole process shares: they write keys, load the
 * calibration, read the result, and then put the defaults back for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/base/Settings.h"
#include "platform/toolbox/Calibration.h"
#include "platform/toolbox/ColorModels.h"
#include "toolbox/Canvas.h"

namespace kv {
namespace {

using Planes = std::array<uint8_t, 768>;

// Lays out 256 colours as three planes, all reds first, then greens, then blues. A COLORREF has
// red in its lowest byte, so the shift is 0, 8 or 16. If color(5) is RGB(5, 20, 30), planes[5] is
// 5, planes[261] is 20 and planes[517] is 30.
Planes PlanesOf(host::COLORREF (*color)(int)) {
    Planes planes;
    for (int i = 0; i < 768; ++i) planes[i] = uint8_t(color(i % 256) >> 8 * (i / 256));
    return planes;
}

TEST(ColorModels, GiveTheKnownValuesAndComeBack) {
    EXPECT_EQ(RGBToHSL({65535, 1, 1}), (HSLColor{0, 65533, 32767}));
    // A gray has no hue of its own, so the one passed in comes back. Black in HSB, two lines on,
    // ignores it and gives all zeros.
    EXPECT_EQ(RGBToHSL({9, 9, 9}, 1234), (HSLColor{1234, 0, 8}));
    EXPECT_EQ(RGBToHSB({9, 9, 9}, 1234), (HSBColor{1234, 0, 9}));
    EXPECT_EQ(RGBToHSB({}, 1234), HSBColor{});
    // Blue lies two thirds round the hue circle: 65535 * 2 / 3 is 43690.
    EXPECT_EQ(RGBToHSB({0, 0, 65535}), (HSBColor{43690, 65535, 65535}));
    EXPECT_EQ(HSBToRGB({0, 65535, 65535}), (RGBColor{65535, 0, 0}));

    const ColorTableRef cube = BuildColorCubeTable(8, false);
    for (const RGBColor& color : cube->entries)
        for (const RGBColor& back : {HSBToRGB(RGBToHSB(color)), HSLToRGB(RGBToHSL(color))}) {
            // Rounding on the way there and back may cost a little: 16 steps of 65535 are allowed.
            ASSERT_NEAR(back.red, color.red, 16);
            ASSERT_NEAR(back.green, color.green, 16);
            ASSERT_NEAR(back.blue, color.blue, 16);
        }
}

// White and black always take the two ends of the table. Five colours therefore make 7 entries,
// while 256 colours would need 258, so two of them must give way; with 255 colours just one must.
TEST(ColorTables, AnIndexedImageGetsEachColorOnceBetweenWhiteAndBlack) {
    const struct {
        host::COLORREF (*color)(int);
        int count;
        int changed;  // indexes that must do with a near colour
    } cases[] = {
        {[](int i) { return i == 0   ? kWhite
                            : i < 16 ? host::RGB(i, 0, 0)
                                     : kBlack; }, 17, 0},
        {[](int i) { return host::RGB(10 + i % 5, 20, 30); }, 7, 0},
        {[](int i) { return host::RGB(i, 20, 30); }, 256, 2},
        {[](int i) { return host::RGB(std::min(i, 254), 20, 30); }, 256, 1},
    };
    for (const auto& [color, count, changed] : cases) {
        LookUpTable map;
        const ColorTableRef table = BuildDisplayColorTable(PlanesOf(color), map);
        ASSERT_EQ(table->Count(), count);
        EXPECT_EQ(table->entries.front(), kWhiteColor);
        EXPECT_EQ(table->entries.back(), kBlackColor);
        int moved = 0;
        for (int i = 0; i < 256; ++i) {
            const host::COLORREF shown = ToColorRef(table->entries[map[i]]);
            // The colours are compared as whole numbers with red in the lowest byte, so a
            // difference of 1 means a neighbour in red. A step in green would already count as
            // 256.
            EXPECT_NEAR(shown, color(i), 1);
            moved += shown != color(i);
        }
        EXPECT_EQ(moved, changed);
    }
}

TEST(ColorTables, EveryDepthAnswersItsSharedTable) {
    const struct {
        int depth;
        bool gray;
        int count;
    } cases[] = {{32, false, 2}, {16, true, 2}, {8, true, 256}, {4, false, 8}, {4, true, 16}, {2, false, 4}};
    for (const auto& [depth, gray, count] : cases) {
        const ColorTableRef table = GetColorTableForDepth(depth, gray);
        ASSERT_TRUE(table) << depth;
        EXPECT_EQ(table->Count(), count) << depth;
        EXPECT_EQ(table, GetColorTableForDepth(depth, gray)) << depth;
    }
    // Above 8 bits the pixels hold their colours themselves, and the table has just two entries.
    EXPECT_EQ(GetColorTableForDepth(32, false), MonochromeColorTable());
    EXPECT_EQ(GetColorTableForDepth(16, false, true), GetColorTableForDepth(1, true, true));
    EXPECT_EQ(GetColorTableForDepth(16, false, true)->displayKind, DisplayKind::onBackground);
}

TEST(Palettes, SpreadOverTheirTableAndKeepTheStaticColors) {
    const SimulatedScreen screen(8);
    for (const auto& [levels, twelfth] : {std::pair{256, 13}, {16, 204}}) {
        const ColorTableRef ramp = MakeRampColorTable(levels, kRedRamp);
        PrepareColorTableForDisplay(DisplayKind::mapped, *ramp);
        const std::vector<host::COLORREF> palette = MakeGdiPalette(BuildPaletteRecord(levels, ramp.get()));
        ASSERT_EQ(palette.size(), 256u);
        // The first 10 of the 256 places belong to the system's static colours, as do the last 10,
        // so the ramp starts at 10. A ramp of 256 levels is squeezed into the 236 places between:
        // 12 * 255 / 235 is 13. A ramp of 16 levels keeps its steps of 17, and 12 * 17 is 204.
        EXPECT_EQ(palette[10 + 12], host::RGB(twelfth, 0, 0));
        EXPECT_EQ(palette.back(), kWhite);
    }
}

TEST(Palettes, AWindowWithGraysTurnsTheScreenGrayUntilItGivesThemUp) {
    const SimulatedScreen screen(8);
    const OwnedPort port = NewDrawPortRecord({});
    port->window = host::HWND{1};
    SetPortPaletteRecord(port.get(), &GetColorTableForDepth(8, true)->entries);
    // Red weighs about 0.3 in the gray, and 0.299 * 255 gives 76.
    EXPECT_EQ(MapColorToDevice(host::RGB(255, 0, 0)), host::RGB(76, 76, 76));
    SetPortPaletteRecord(port.get(), nullptr);
    // Without the grays a colour goes to the nearest of the levels that are multiples of 51: 250
    // to 255, 50 to 51 and 3 to 0.
    EXPECT_EQ(MapColorToDevice(host::RGB(250, 50, 3)), host::RGB(255, 51, 0));
}

TEST(Calibration, CurvesFollowGammaAndLevels) {
    const CorrectionCurves curves =
        BuildCalibrationCurves(180, {{2.5, 2.5, 2.5}, {255, 255, 200}, {0, 20, 0}});
    // The exponent is the target gamma over the gun's, 1.8 / 2.5 = 0.72, and 255 * (128 / 255) ^
    // 0.72 is 155. The other indexes are the ends of the green and blue curves, where the black
    // and white levels show: green starts at 20 and blue stops at 200.
    EXPECT_EQ(curves[128], 155);
    EXPECT_EQ(curves[256], 20);
    EXPECT_EQ(curves[511], 255);
    EXPECT_EQ(curves[767], 200);
}

// Turning a gun down moves white straight away from that gun's primary; with the gun off, white is a mix of
// the other two.
TEST(Calibration, AGunTurnedDownTakesItsShareOutOfWhite) {
    // Zero when the three points lie on one line.
    const auto cross = [](Chromaticity origin, Chromaticity a, Chromaticity b) {
        return (a.x - origin.x) * (b.y - origin.y) - (a.y - origin.y) * (b.x - origin.x);
    };
    const auto distance = [](Chromaticity a, Chromaticity b) { return std::hypot(a.x - b.x, a.y - b.y); };
    const char* const keys[] = {"WPR", "WPG", "WPB"};
    LoadMonitorCalibration();
    const MonitorValues v = DefaultMonitorValues();
    // Chromaticities are stored in ten-thousandths, so 3127 stands for 0.3127.
    const auto real = [](int x, int y) { return Chromaticity{x / 10000.0, y / 10000.0}; };
    const Chromaticity white = real(v.whiteX, v.whiteY);
    const Chromaticity primaries[] = {real(v.redX, v.redY), real(v.greenX, v.greenY), real(v.blueX, v.blueY)};
    for (int gun = 0; gun < 3; ++gun) {
        for (const int level : {128, 0}) {
            SetSettingInt(keys[gun], level);
            LoadMonitorCalibration();
            const Chromaticity adjusted = AdjustedWhiteChromaticity(white);
            // The white has been read by now, so the key can go before the checks, and the next
            // round changes one gun alone.
            DeleteSetting(keys[gun]);
            SCOPED_TRACE(testing::Message() << keys[gun] << " " << level);
            EXPECT_NEAR(cross(white, primaries[gun], adjusted), 0, 1e-12);
            // Lying on the line isn't enough, as an unmoved white does too; it must also have gone
            // away from the primary by a visible amount.
            EXPECT_GT(distance(adjusted, primaries[gun]), distance(white, primaries[gun]) + 0.01);
            if (level == 0) {
                EXPECT_NEAR(cross(primaries[(gun + 1) % 3], primaries[(gun + 2) % 3], adjusted), 0, 1e-12);
            }
        }
    }
    LoadMonitorCalibration();
}

// The monitor set-up allows an x of 0, so the calibration that it stores keeps one.
TEST(Calibration, ReadsBackTheChromaticitiesAtTheEndsOfTheirRange) {
    const std::pair<const char*, int> stored[] = {{"REDX", 10000},   {"REDY", 1},  {"GREENX", 0},
                                                  {"GREENY", 10000}, {"BLUEX", 0}, {"BLUEY", 1}};
    for (const auto& [key, value] : stored) SetSettingInt(key, value);
    LoadMonitorCalibration();
    const MonitorValues read = DefaultMonitorValues();
    // The values are held in read, so the settings are cleared and loaded afresh before the check,
    // and a failure leaves nothing behind. Gamma and white were not stored and keep their
    // defaults.
    for (const auto& [key, value] : stored) DeleteSetting(key);
    LoadMonitorCalibration();
    EXPECT_EQ(read, (MonitorValues{kDefaultTargetGamma, 3127, 3290, 10000, 1, 0, 10000, 0, 1}));
}

TEST(Calibration, IsNeutralUntilStoredAndSurvivesDamagedSettings) {
    SetSettingInt("GAMMAR", 0);
    SetSettingInt("WPG", 70000);
    SetSettingString("WPR", "abc");
    SetSettingString("WPB", "200.5");
    LoadMonitorCalibration();
    const CorrectionCurves curves = ApplyMonitorCalibration();
    // Each bad value is passed over by itself, so the curves map every level to itself.
    for (int i = 0; i < 768; ++i) ASSERT_EQ(curves[i], i % 256);
    EXPECT_EQ(GetAverageGammaPercent(), kDefaultTargetGamma);
    EXPECT_NEAR(AdjustedWhiteChromaticity({0.31, 0.33}).y, 0.33, 1e-9);

    SetGammaPercent(250);
    EXPECT_TRUE(TakeGammaChangedFlag());
    StoreMonitorCalibration();
    // Changes the gamma in memory but not in the settings, so the 250 found after loading must
    // come from what was stored.
    SetGammaPercent(kDefaultTargetGamma);
    LoadMonitorCalibration();
    EXPECT_EQ(GetAverageGammaPercent(), 250);
    // The gamma is 250 already, so setting it again is no change and the flag stays down.
    SetGammaPercent(250);
    EXPECT_FALSE(TakeGammaChangedFlag());

    CalibrationDialogRecord record;
    CalibrationDialogStep(record, CalibrationStep::open);
    record.guns.gamma = {1.8f, 2.2f, 2.5f};
    CalibrationDialogStep(record, CalibrationStep::applyPreview);
    // The average of 1.8, 2.2 and 2.5 is 2.1667, and the percentage is cut off, not rounded: 216.
    // The preview takes effect at once; cancel goes back to the 250 in force when the dialog
    // opened.
    EXPECT_EQ(GetAverageGammaPercent(), 216);
    CalibrationDialogStep(record, CalibrationStep::cancel);
    EXPECT_EQ(GetAverageGammaPercent(), 250);

    // Puts the default gamma back both in memory and in the settings, for later tests in the same
    // process.
    SetGammaPercent(kDefaultTargetGamma);
    StoreMonitorCalibration();
}

}  // namespace
}  // namespace kv
