/*
 * Checks that a color set in one space reads back right in the same space or another, and that
 * swatch lists survive being written and read again. The color tests build their values through
 * Made and compare them exactly, except where a muted color is converted there and back, which may
 * cost a few levels. The swatch tests write to a block in memory, read it back, then damage the
 * bytes to see which failure comes out.
 */
#include "color/model/ColorValue.h"

#include "color/picker/Swatches.h"
#include "framework/core/Streams.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {
namespace {

// Conversions need the monitor and the inks of the running program.
using ColorValues = ImageTest;
using Inks = std::array<int, 4>;

// Setters fill a color passed by reference, so this wraps them to give a value that can stand
// inside an expression.
template <class Setter, class... Arguments>
ColorValue Made(Setter set, Arguments... arguments) {
    ColorValue color;
    set(color, arguments...);
    return color;
}

TEST_F(ColorValues, InksKeepTheirAmountsInsideAndOutsideTheUsualRange) {
    // Ink is stored inverted in this space: none is -1, which is 65535 as an unsigned word, and
    // full ink is 0.
    EXPECT_EQ(Made(SetColorValueCMYKHundredths, Inks{0, 0, 0, 10000}),
              (ColorValue{kSpaceCMYK, {-1, -1, -1, 0}}));

    // Amounts outside 0 to 10000 don't fit the inverted form, so the color switches to plain
    // hundredths. Read as whole percents they are held to -99 to 199.
    const ColorValue beyond = Made(SetColorValueCMYKHundredths, Inks{10001, 25000, -12000, 50});
    EXPECT_EQ(beyond, (ColorValue{kSpaceCMYKPercent, {10001, 25000, -12000, 50}}));
    EXPECT_EQ(GetColorValueCMYKPercent(beyond).inks, (Inks{101, 199, -99, 1}));

    for (int level = 0; level < 256; ++level) {
        const std::array<uint8_t, 4> levels{uint8_t(level), uint8_t(255 - level), 0, 255};
        EXPECT_EQ(GetColorValueCMYKBytes(Made(SetColorValueCMYKBytes, levels)).inks, levels);
        EXPECT_EQ(GetColorValueGrayByte(Made(SetColorValueGrayByte, uint8_t(level))), level);
        EXPECT_EQ(GetColorValueLabBytes(Made(SetColorValueLabBytes, levels[0], levels[1], levels[0])),
                  (ColorBytes{levels[0], levels[1], levels[0]}));
    }
}

TEST_F(ColorValues, WholeNumbersComeBackAsTyped) {
    for (int number = 0; number <= 360; ++number) {
        const int percent = number % 101;
        // At number 100 the brightness is 0, yet hue 100 must come back, which it could not by way
        // of RGB, where black has no hue. Hue 360 comes back as 0.
        EXPECT_EQ(
            GetColorValueHSBWhole(Made(SetColorValueHSBWhole, ColorTriple{number, percent, 100 - percent})),
            (ColorTriple{number % 360, percent, 100 - percent}));
        const ColorTriple lab{percent, number % 256 - 128, 127 - number % 256};
        EXPECT_EQ(GetColorValueLabWhole(Made(SetColorValueLabWhole, lab)), lab);
    }
    // Only exactly 0 and 10000 may read as 0 and 100: 49 goes up to 1, and 9950 stays at 99
    // instead of rounding to 100.
    for (const auto& [hundredths, percent] :
         {std::pair{49, 1}, {0, 0}, {-1, -1}, {-150, -1}, {9950, 99}, {10000, 100}, {10049, 101}})
        EXPECT_EQ(RoundHundredthsToPercent(hundredths), percent);
}

TEST_F(ColorValues, WhiteIsWhiteInEverySpace) {
    // A default color is white too. Gray percent counts ink, so 0 is white, while the gray byte
    // counts light and gives 255.
    for (const ColorValue& white :
         {ColorValue{}, RGBColorValue(255, 255, 255), Made(SetColorValueHSBWhole, ColorTriple{200, 0, 100}),
          Made(SetColorValueCMYKPercent, Inks{}), Made(SetColorValueLabWhole, ColorTriple{100, 0, 0}),
          Made(SetColorValueGrayPercent, 0)}) {
        SCOPED_TRACE(white.space);
        EXPECT_EQ(GetColorValueRGBBytes(white), (ColorBytes{255, 255, 255}));
        // The a and b bytes are offset by 128, so neutral is 128.
        EXPECT_EQ(GetColorValueLabBytes(white), (ColorBytes{255, 128, 128}));
        EXPECT_EQ(GetColorValueCMYKPercent(white).inks, Inks{});
        EXPECT_EQ(GetColorValueGrayByte(white), 255);
    }
}

TEST_F(ColorValues, AMutedColorSurvivesTheWayThroughEachSpace) {
    // The color must be one that inks can print, or the way through CMYK would shift it by more
    // than the tolerance.
    const ColorValue tan = RGBColorValue(190, 140, 110);
    const InkAmounts<uint8_t> inks = GetColorValueCMYKBytes(tan);
    EXPECT_TRUE(inks.printable);
    EXPECT_FALSE(GetColorValueCMYKBytes(RGBColorValue(0, 255, 0)).printable);

    for (const ColorValue& same :
         {Made(SetColorValueHSB, GetColorValueHSB(tan)), Made(SetColorValueHSL, GetColorValueHSL(tan)),
          Made(SetColorValueLabWhole, GetColorValueLabWhole(tan)), Made(SetColorValueCMYKBytes, inks.inks),
          Made(SetColorValueFromModel, ColorValueToModel(tan)),
          Made(SetColorValueScreenRGB16, GetColorValueScreenRGB16(tan))})
        for (int gun = 0; gun < 3; ++gun)
            EXPECT_NEAR(GetColorValueRGBBytes(same)[gun], GetColorValueRGBBytes(tan)[gun], 3) << same.space;
}

SwatchList ReadSwatches(const Bytes& file) {
    return ReadSwatchList(*MakeHandleReadStream(file), true);
}

TEST(Swatches, AFileHasTheAgreedBytesAndUnknownColorsAreLeftOut) {
    const ColorValue lab{kSpaceLab, {5000, -100, 258, 0}};
    // Words are stored high byte first: the space, then four components, so 5000 is 0x13 0x88 and
    // -100 is 0xFF 0x9C.
    const Bytes labBytes{0, 7, 0x13, 0x88, 0xFF, 0x9C, 1, 2, 0, 0};
    Bytes file{0, 1, 0, 1};
    file.insert(file.end(), labBytes.begin(), labBytes.end());
    EXPECT_EQ(WriteToBlock([&](TWriteStream& stream) { WriteSwatchList(stream, {lab}, true); }), file);

    const SwatchList mixed{{ColorSpace(12)}, lab, {ColorSpace(5)}, RGBColorValue(1, 2, 3)};
    file = WriteToBlock([&](TWriteStream& stream) { WriteSwatchList(stream, mixed, true); });
    EXPECT_EQ(ReadSwatches(file), (SwatchList{lab, RGBColorValue(1, 2, 3)}));

    file.pop_back();
    EXPECT_EQ(FailureOf([&] { ReadSwatches(file); }), kErrEndOfFile);
    // The file is still a byte short here, so the first word must be checked before the colors are
    // read.
    file[1] = 2;
    EXPECT_EQ(FailureOf([&] { ReadSwatches(file); }), kErrBadData);
}

TEST(Swatches, NoFileGivesMoreThanTheLimit) {
    const SwatchList many(5000, RGBColorValue(1, 2, 3));
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { WriteSwatchList(stream, many, true); });
    EXPECT_EQ(std::ssize(ReadSwatches(file)), kMaxSwatches);

    const auto readTable = [](const Bytes& table) {
        return ReadColorTableSwatches(*MakeHandleReadStream(table));
    };
    // Three bytes make a color, and the seventh, left over, is ignored; a table too short for even
    // one color fails.
    EXPECT_EQ(readTable({1, 2, 3, 4, 5, 6, 7}), (SwatchList{RGBColorValue(1, 2, 3), RGBColorValue(4, 5, 6)}));
    // 13000 bytes would hold 4333 colors.
    EXPECT_EQ(std::ssize(readTable(Bytes(13000))), kMaxSwatches);
    EXPECT_EQ(FailureOf([&] { readTable({1, 2}); }), kErrEndOfFile);
}

}  // namespace
}  // namespace kv
