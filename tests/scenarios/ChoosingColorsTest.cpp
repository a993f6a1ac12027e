// The colours palette and the colour picker, as a user goes about them.
#include <array>
#include <fstream>
#include <sstream>

#include "support/Scenario.h"

namespace kv {
namespace {

const std::string kShowPalette = "menu 1046\n";
const std::string kEyedropper = "tool 10\n";
const std::string kPencil = "tool 12\n";
const std::string kOpenPicker = "press frbk 8 8\n";

std::string SetRGB(int red, int green, int blue) {
    return "set ramt " + std::to_string(red) + "\n set gamt " + std::to_string(green) + "\n set bamt " +
           std::to_string(blue) + "\n";
}

// What the three sliders show, in whatever model.
std::string ExpectSliders(int first, int second, int third) {
    return "expect item ramt " + std::to_string(first) + "\n expect item gamt " + std::to_string(second) +
           "\n expect item bamt " + std::to_string(third) + "\n";
}

// What the four ink sliders show.
std::string ExpectInks(int cyan, int magenta, int yellow, int black) {
    std::string lines;
    for (const auto& [field, value] :
         {std::pair{"camt", cyan}, {"mamt", magenta}, {"yamt", yellow}, {"kamt", black}})
        lines += "expect item " + std::string(field) + " " + std::to_string(value) + "\n";
    return lines;
}

std::string ClickSwatch(int index, const std::string& modifiers = {}) {
    return "press list " + std::to_string(index % 20 * 13 + 6) + " " + std::to_string(index / 20 * 13 + 6) +
           " " + modifiers + "\n";
}

// An uncompressed TIFF of one row: RGB with three samples a pixel, else CMYK (0 is no ink) printed between
// the dots of dotRange.
void WriteRowTIFF(const std::string& path, int channels, const std::vector<uint8_t>& samples,
                  std::pair<int, int> dotRange = {}) {
    const int size = int(samples.size());
    std::vector<std::array<int, 3>> tags{
        {256, 1, size / channels},       {257, 1, 1}, {258, 1, 8},        {259, 1, 1},
        {262, 1, channels == 3 ? 2 : 5}, {273, 1, 8}, {277, 1, channels}, {279, 1, size}};
    if (dotRange.second) tags.push_back({336, 2, dotRange.first});
    std::ofstream file(path, std::ios::binary);
    const auto words = [&](std::initializer_list<int> values) {
        for (const int value : values) file.put(char(value >> 8)).put(char(value));
    };
    words({0x4D4D, 42, 0, 8 + size});
    file.write(reinterpret_cast<const char*>(samples.data()), size);
    words({int(tags.size())});
    for (const auto& [tag, count, value] : tags)
        words({tag, 3, 0, count, value, count == 2 ? dotRange.second : 0});
    words({0, 0});
}

// The mode is an item of the New dialog's popup. The image has the background colour.
std::string NewImage(int mode) {
    return "menu New \n set colU 1 \n set rowU 1 \n set cols 60 \n set rows 40 \n set fill 2 \n set mode " +
           std::to_string(mode) + "\n press ok \n";
}

// The script runs, but the line after it cannot.
void ExpectRefused(const std::string& script, const std::string& line) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(script));
    EXPECT_FALSE(scenario.Run(script + line)) << line;
    EXPECT_EQ(scenario.status, 1);
}

TEST(ChoosingColors, SlidersSetTheActiveColorInEachModel) {
    EXPECT_TRUE(Scenario().Run(kShowPalette + "press rsld 5 5 400 5 \n" + ExpectSliders(255, 0, 0) +
                               "menu HSB Sliders \n" + ExpectSliders(0, 100, 100) + R"(
        set ramt 120
        press rmp3 90 5 400 5
        menu RGB Sliders
    )" + ExpectSliders(0, 255, 0) +
                               R"(
        press frbk 38 38
    )" + ExpectSliders(255, 255, 255) +
                               R"(
        menu CMYK Sliders
        set camt 100
        set kamt 150
        expect item mamt 0
        set kamt 20
    )" + NewImage(4) + R"(
        expect pixel 3 3 0 255 255 204
        menu Lab Sliders
    )" + SetRGB(40, -128, 20) + NewImage(5) +
                               "expect pixel 3 3 102 0 148"));
}

TEST(ChoosingColors, TheToolsPaletteSwapsAndResetsThem) {
    EXPECT_TRUE(Scenario().Run(kOpenPicker + "set red 90 \n press ok \n press swap \n" + NewImage(3) +
                               "expect pixel 0 0 90 0 0 \n press rese \n" + NewImage(3) +
                               "expect pixel 0 0 255 255 255 \n" + kShowPalette + ExpectSliders(0, 0, 0)));
}

TEST(ChoosingColors, AGrayscaleImageHasOnlyTheGraySlider) {
    const std::string script = kShowPalette + "press frbk 38 38 \n menu HSB Sliders \n" + NewImage(2) +
                               "expect item ramt 0 \n set ramt 20 \n";
    ExpectRefused(script, "menu RGB Sliders");
    // The other two sliders stay in their place, grayed and empty.
    ExpectRefused(script + "expect item gamt '' \n expect item bamt '' \n", "set gamt 5");
    EXPECT_TRUE(
        Scenario().Run(script + NewImage(3) + "expect pixel 0 0 204 204 204 \n" + ExpectSliders(0, 0, 80)));
}

TEST(ChoosingColors, ThePickerFollowsFieldsSquareAndStrip) {
    EXPECT_TRUE(Scenario().Run(kShowPalette + kOpenPicker + R"(
        press xsct 100 100 300 -20
        expect item red 255
        expect item satu 100
        press core 10 171
        expect item hue 120
        set clst 4
        press xsct 61 226
        press cor2 5 60
        expect item red 200
        press ok
    )" + ExpectSliders(200, 30, 60) +
                               kOpenPicker + R"(
        expect item clst Red:
        set hue 240
        expect item blue 199
        press pikt 10 60
        expect item blue 60
        set cyan 150
        press ok
        expect alert 100
        answer ok
        set cyan 10
        press cncl
    )" + ExpectSliders(200, 30, 60)));
}

// Typing goes digit by digit, so a number beyond the slider leaves the colour at the digits before it, and a
// fraction is rounded. Once the field is left it shows that colour again, as it does when left blank.
TEST(ChoosingColors, AFieldLeftWithANumberItsSliderRefusesShowsTheColorInUse) {
    struct Case {
        const char *model, *field, *typed, *shown, *other;  // a field to click, so as to leave the first
    };
    for (const Case& c :
         {Case{"RGB", "ramt", "300", "30", "bamt"}, Case{"RGB", "gamt", "abc", "0", "ramt"},
          Case{"RGB", "gamt", "''", "0", "ramt"}, Case{"HSB", "ramt", "400", "40", "bamt"},
          Case{"CMYK", "kamt", "250", "25", "camt"}, Case{"Lab", "gamt", "-300", "-30", "ramt"},
          Case{"RGB", "ramt", "12.5", "13", "bamt"}, Case{"RGB", "ramt", "200", "200", "bamt"}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(Scenario().Run(kShowPalette + "menu '" + c.model + " Sliders' \n set " + c.field + " " +
                                   c.typed + "\n press " + c.other + "\n expect item " + c.field + " " +
                                   c.shown));
    }
}

// The squares of the tools palette, as the page set-up's background, offer the colour books.
TEST(ChoosingColors, TheForegroundAndBackgroundPickersBothOfferTheBooks) {
    for (const char* square : {"8 8", "36 36"}) {
        SCOPED_TRACE(square);
        EXPECT_TRUE(Scenario().Run("press frbk " + std::string(square) + R"(
            press cust
            expect title "Color Books"
            press cncl
        )"));
    }
}

// Seven colours to a page; the book ends with its grays, 400 to 406.
TEST(ChoosingColors, TheArrowKeysStepThroughABookAndOKKeepsTheColorReached) {
    const std::pair<const char*, const char*> cases[] = {{"up", "184"},       {"down", "186"},
                                                         {"up shift", "175"}, {"down shift", "195"},
                                                         {"up alt", "100"},   {"down alt", "406"}};
    for (const auto& [keys, reached] : cases) {
        SCOPED_TRACE(keys);
        EXPECT_TRUE(Scenario().Run(kOpenPicker + "press cust \n set book 1 \n set 'key ' 185 \n key " + keys +
                                   "\n expect item 'key ' " + reached + "\n press ok \n" + kOpenPicker +
                                   "expect item 'key ' " + reached));
    }
}

// 154 is on the page that begins with 150; the page after it begins with 160. Typing the key of the colour
// picked brings its page back as typing any other key does.
TEST(ChoosingColors, TypingAKeyShowsItsPageAlsoWhenItsColorIsPickedAlready) {
    for (const char* typed : {"155", "154"}) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(Scenario().Run(kOpenPicker +
                                   "press cust \n set book 1 \n set 'key ' 154 \n press ccdn \n" +
                                   "set 'key ' " + typed + "\n press clrs 80 10 \n expect item 'key ' 150"));
    }
}

// The strip of the book's 25 pages gives each a band of 10 or 11 rows, inside a frame: the second page's band
// begins at row 10 and the last one's at row 246. The top swatch of the page shown then tells which it is.
TEST(ChoosingColors, APressOnABooksStripShowsThePageOfTheBandUnderIt) {
    const std::pair<int, const char*> cases[] = {{9, "100"}, {10, "110"}, {246, "400"}, {255, "400"}};
    for (const auto& [row, first] : cases) {
        SCOPED_TRACE(row);
        EXPECT_TRUE(Scenario().Run(kOpenPicker + "press cust \n set book 1 \n press core 10 " +
                                   std::to_string(row + 1) + "\n press clrs 80 10 \n expect item 'key ' " +
                                   first));
    }
}

TEST(ChoosingColors, TheGamutWarningOffersAPrintableColor) {
    const std::string green = kShowPalette + SetRGB(0, 255, 0);
    ExpectRefused(green + "press gwrn \n", "press gswt");
    ExpectRefused(green + kOpenPicker + "press gswt \n press ok \n", "press gwrn");
}

TEST(ChoosingColors, SwatchesArePickedEditedSavedAndLoaded) {
    Scenario scenario;
    std::ofstream(scenario.Path("two.kct")) << "abcdef";
    std::ofstream(scenario.Path("bad.ksw")) << "abcdef";
    EXPECT_TRUE(scenario.Run(
        kShowPalette + "press list 6 6 19 6 32 6 \n" + ExpectSliders(0, 255, 0) +   //
        ClickSwatch(60, "shift") + "expect item mamt 100 \n menu RGB Sliders \n" +  //
        "menu Load Swatches \n file two.kct \n" + ClickSwatch(1) + ExpectSliders(100, 101, 102) +
        SetRGB(1, 1, 1) + ClickSwatch(30) +              // at the end
        SetRGB(2, 2, 2) + ClickSwatch(1, "shift alt") +  // before the second
        SetRGB(3, 3, 3) + ClickSwatch(2, "alt") +        // in place of the third
        ClickSwatch(0, "ctrl") + "menu Save Swatches \n file mine.ksw \n" +
        "menu Load Swatches \n file bad.ksw \n expect alert 'load the swatches' \n answer ok \n" +
        "menu Append Swatches \n file mine.ksw \n" +  //
        ClickSwatch(0) + ExpectSliders(2, 2, 2) + ClickSwatch(4) + ExpectSliders(3, 3, 3) + ClickSwatch(5) +
        ExpectSliders(1, 1, 1)));
}

// Inks beyond 0 to 100 % make a colour of their own space, which has the CMYK sliders.
TEST(ChoosingColors, ShiftClickOnASwatchOfInksInPercentShowsTheInkSliders) {
    EXPECT_TRUE(Scenario().Run(kShowPalette + "menu CMYK Sliders \n set kamt 150 \n" + ClickSwatch(0, "alt") +
                               "menu RGB Sliders \n" + ClickSwatch(0, "shift") + "expect item kamt 150"));
}

TEST(ChoosingColors, TheEyedropperSetsTheActiveColorAndWithAltTheOther) {
    const std::string toBackground = "press frbk 38 38 \n";
    EXPECT_TRUE(Scenario().Run(kShowPalette + toBackground + SetRGB(10, 20, 30) + NewImage(3) +  //
                               SetRGB(1, 1, 1) + kEyedropper + "drag 5 5 20 20 \n" +
                               ExpectSliders(10, 20, 30) + SetRGB(2, 2, 2) + "click 5 5 alt \n" +
                               ExpectSliders(2, 2, 2) + "press frbk 8 8 \n" + ExpectSliders(10, 20, 30) +
                               // Without the palette it is the foreground, whichever square was active.
                               SetRGB(3, 3, 3) + toBackground + "menu 1046 \n click 5 5 \n" + kShowPalette +
                               ExpectSliders(2, 2, 2) + "press frbk 8 8 \n" + ExpectSliders(10, 20, 30)));
}

// Zoomed out, the eyedropper takes the mean of the pixels under the pointer also while an adjustment
// previews, though the preview is then drawn from a reduced copy of the image: Brightness at 0 changes no
// colour that the dialog is handed.
TEST(ChoosingColors, TheEyedropperTakesTheSameMeanUnderAPreviewOfAReducedImage) {
    Scenario s;
    WriteRowTIFF(s.Path("row.tif"), 3, {0, 0, 0, 200, 100, 50, 90, 90, 90, 30, 60, 90});
    const std::string sample = kEyedropper + "click 0 0 \n" + ExpectSliders(100, 50, 25) + "click 2 0 \n" +
                               ExpectSliders(60, 75, 90);
    EXPECT_TRUE(s.Run("open row.tif \n menu \"Zoom Out\" \n expect title 1:2 \n" + kShowPalette + sample +
                      SetRGB(1, 2, 3) + "menu 1803 \n set btxt 0 \n set prev 1 \n" + sample +
                      "press cncl \n"));
}

// A CMYK pixel reads as its inks, measured between the dots of the file's range, and what the eyedropper
// takes from it the pencil puts down unchanged. A colour the inks cannot print carries the mark in its ink
// readout.
TEST(ChoosingColors, TheInfoPaletteReadsInksThroughTheDotRangeAndMarksWhatCannotBePrinted) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {10, 240, 125, 255, 0, 33, 171, 200, 0, 0, 0, 0}, {10, 240});
    WriteRowTIFF(s.Path("rgb.tif"), 3, {0, 255, 0, 128, 128, 128});
    EXPECT_TRUE(s.Run(R"(
        open inks.tif
        menu 1055
        hover 0 0
        expect info "C:0% M:100% Y:50% K:107% "
        hover 1 0
        expect info "C:-4% M:10% Y:70% K:83% "
    )" + kEyedropper + "click 1 0 \n" +
                      kPencil + R"(
        click 2 0
        expect pixel 2 0 255 222 84 55
        open rgb.tif
        menu "Info Options"
        set mod1 5
        press ok
        hover 0 0
        expect info "C:60! M:0! Y:89! K:0! "
        hover 1 0
        expect info "C:51% M:41% Y:42% K:14% "
    )"));
}

// A green that coated paper prints and newsprint does not: the readout of the pixel under a resting pointer
// follows the inks as the choice is undone and redone by keys. (Pressing OK moved the pointer, which is
// brought back before it rests.)
TEST(ChoosingColors, TheInkReadoutUnderARestingPointerFollowsTheInks) {
    const std::string coated = "expect info \"C:71% M:0% Y:100% K:0% \" \n";
    const std::string newsprint = "expect info \"C:60! M:4! Y:100! K:0! \" \n";
    EXPECT_TRUE(Scenario().Run(kShowPalette + "press frbk 38 38 \n" + SetRGB(40, 170, 40) + NewImage(3) +
                               "menu \"Show Info\" \n hover 1 1 \n" + coated +
                               "menu Printing Inks Setup \n set inks 6 \n press ok \n hover 1 1 \n" +
                               newsprint + "key z ctrl \n" + coated + "key z ctrl \n" + newsprint));
}

// While Levels is open, the eyedropper shows the inks that the pixel will have once the dialog is closed with
// OK, also when the file's dot range puts an ink of the pixel beyond 0 to 100 %, here its black, and also
// when Levels works on one ink.
TEST(ChoosingColors, AnAdjustmentShowsWhatBecomesOfInksMeasuredThroughTheDotRange) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {60, 100, 150, 200, 200, 60, 30, 20}, {40, 240});
    const std::string sample = kEyedropper + "click 0 0 \n" + ExpectInks(30, 63, 104, 108) + "click 1 0 \n" +
                               ExpectInks(108, 30, 5, -3);
    EXPECT_TRUE(s.Run(kShowPalette + "menu CMYK Sliders \n open inks.tif \n menu 1801 \n set lev0 100 \n" +
                      "press lev1 \n" + sample + "press ok \n" + sample))
        << s.errors;
    // The black alone, whose sample is a gray.
    const std::string black = kEyedropper + "click 0 0 \n expect item ramt 94 \n";
    EXPECT_TRUE(s.Run(kShowPalette + "menu Grayscale Slider \n open inks.tif \n key 4 ctrl \n menu 1801 \n" +
                      "set lev0 30 \n press lev1 \n" + black + "press ok \n" + black))
        << s.errors;
}

// The black eyedropper on the black of a CMYK image takes the level of the pixel, whatever inks the file's
// dot range gives it, and the pixel becomes solid black: with the black chosen in the dialog, or alone in the
// image.
TEST(ChoosingColors, TheBlackEyedropperTakesTheLevelOfAPixelThatTheDotRangeMeasures) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {60, 100, 150, 200}, {40, 240});
    for (const std::string dialog : {"menu Levels \n", "menu Curves \n"}) {
        for (const std::string& black : {dialog + "key 4 ctrl \n", "key 4 ctrl \n" + dialog}) {
            EXPECT_TRUE(s.Run("open inks.tif \n expect pixel 0 0 195 155 105 55 \n" + black +
                              "press sltA \n click 0 0 \n press ok \n expect pixel 0 0 195 155 105 0"))
                << black << s.errors;
        }
    }
}

// The eyedropper in Curves marks on one ink's curve the level of the pixel, whatever inks the file's dot
// range gives it.
TEST(ChoosingColors, CurvesMarksTheLevelOfAPixelThatTheDotRangeMeasures) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {60, 100, 150, 200}, {40, 240});
    EXPECT_TRUE(
        s.Run("open inks.tif \n menu Curves \n key 1 ctrl \n click 0 0 \n expect item \"inp \" 195 \n"
              "key 4 ctrl \n click 0 0 \n expect item \"inp \" 55"))
        << s.errors;
}

// A pattern taken from a CMYK image fills another of the standard range with the inks it had, and comes
// back unchanged into one of its own range.
TEST(ChoosingColors, APatternKeepsItsInksInAnImageOfAnotherDotRange) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {60, 100, 150, 200, 200, 60, 30, 20}, {40, 240});
    WriteRowTIFF(s.Path("blank.tif"), 4, std::vector<uint8_t>(8));
    WriteRowTIFF(s.Path("blank-range.tif"), 4, std::vector<uint8_t>(8), {40, 240});
    const std::string fill = "menu All \n menu Fill \n set src 2 \n press ok \n";
    EXPECT_TRUE(s.Run("open inks.tif \n menu All \n menu \"Define Pattern\" \n open blank.tif \n" + fill +
                      "expect pixel 0 0 230 179 115 51 \n expect pixel 1 0 51 230 255 255 \n"
                      "open blank-range.tif \n" +
                      fill + "expect pixel 0 0 195 155 105 55"))
        << s.errors;
}

// The rubber stamp clones the inks of a CMYK image with a dot range into one of the standard range as they
// were, into one of its own range unchanged, and into a grayscale image as the gray of those inks, which an
// image of the standard range with the same inks gives too.
TEST(ChoosingColors, TheStampClonesTheInksOfAnImageOfAnotherDotRange) {
    Scenario s;
    const auto row = [](std::vector<uint8_t> pixel) {
        std::vector<uint8_t> samples;
        for (int column = 0; column < 8; ++column) samples.insert(samples.end(), pixel.begin(), pixel.end());
        return samples;
    };
    WriteRowTIFF(s.Path("inks.tif"), 4, row({60, 100, 150, 200}), {40, 240});
    WriteRowTIFF(s.Path("standard.tif"), 4, row({25, 76, 140, 204}));
    WriteRowTIFF(s.Path("blank.tif"), 4, row({0, 0, 0, 0}));
    WriteRowTIFF(s.Path("blank-range.tif"), 4, row({0, 0, 0, 0}), {40, 240});
    const std::string setUp = R"(
        open inks.tif
        open standard.tif
        open blank.tif
        open blank-range.tif
        menu New
        set colU 1
        set rowU 1
        set cols 8
        set rows 1
        set mode 2
        press ok
        tool 15
        menu New Brush
        set dcls 9
        set hcls 100
        press ok
    )";
    // Pixel 3 of one window, numbered as in the Window menu, into another, which then holds these levels
    // there.
    const auto clone = [](int from, int into, const std::string& levels) {
        return "menu " + std::to_string(8447 + from) + "\n click 3 0 alt \n menu " +
               std::to_string(8447 + into) + "\n drag 2 0 4 0 \n expect pixel 3 0 " + levels + "\n";
    };
    EXPECT_TRUE(s.Run(setUp + clone(1, 3, "230 179 115 51") + clone(1, 4, "195 155 105 55") +
                      clone(1, 5, "37") + "menu Invert \n" + clone(2, 5, "37")))
        << s.errors;
}

// The sample patch of Hue/Saturation shows the colour that the adjustment gives the pixel in the image, also
// when the file's dot range puts the pixel's cyan beyond 100 %. The smoother composites show the image as the
// patch is shown.
TEST(ChoosingColors, TheHueSaturationSampleShowsInksBeyondFullAsTheImageDoes) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {250, 0, 0, 0}, {40, 240});
    EXPECT_TRUE(
        s.Run("menu General \n set cmyk 2 \n press ok \n open inks.tif \n menu Hue/Saturation \n"
              "set ltxt 60 \n wait 300 \n click 0 0 \n expect screen 0 0 184 222 243 \n"
              "expect shown samp 184 222 243"))
        << s.errors;
}

// The gray eyedropper of Levels gives a CMYK pixel the balance of the gray target, magenta and yellow alike
// and cyan a quarter more, whatever inks the file's dot range gives the pixel.
TEST(ChoosingColors, TheGrayEyedropperGivesTheBalanceOfTheGrayTargetWhateverTheDotRange) {
    Scenario s;
    const std::pair<std::pair<int, int>, std::string> cases[] = {{{0, 0}, ExpectInks(45, 36, 36, 78)},
                                                                 {{40, 240}, ExpectInks(35, 27, 28, 80)}};
    for (const auto& [dotRange, balanced] : cases) {
        WriteRowTIFF(s.Path("inks.tif"), 4, {60, 100, 150, 200}, dotRange);
        EXPECT_TRUE(s.Run(kShowPalette +
                          "menu CMYK Sliders \n open inks.tif \n menu Levels \n press sltB \n" +
                          "click 0 0 \n press ok \n" + kEyedropper + "click 0 0 \n" + balanced))
            << dotRange.first << s.errors;
    }
}

// Multichannel leaves the levels as they are, and the dot range that tells their inks goes along, so that
// back in CMYK the same pixels print, read and show the same inks.
TEST(ChoosingColors, TheDotRangeGoesThroughMultichannelAndBack) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {100, 50, 20, 10}, {10, 240});
    const std::string inks = "hover 0 0 \n expect info \"C:39% M:17% Y:4% K:0% \" \n";
    const std::string shown = "expect screen 0 0 162 188 217 \n";
    EXPECT_TRUE(s.Run("open inks.tif \n menu 1055 \n" + inks + shown + "menu 1014 \n menu 1011 \n" + inks +
                      shown + "menu 101 \n menu 1011 \n" + inks + shown))
        << s.errors;
}

// The grayscale images of a split keep the range for the merge that puts the inks together again.
TEST(ChoosingColors, TheDotRangeGoesThroughSplitAndMerge) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {100, 50, 20, 10}, {10, 240});
    const std::string inks = "hover 0 0 \n expect info \"C:39% M:17% Y:4% K:0% \" \n";
    EXPECT_TRUE(
        s.Run("open inks.tif \n menu 1055 \n menu 1021 \n menu 'Split Channels' \n"
              "menu 'Merge Channels' \n expect item mode 'CMYK Color' \n press ok \n press ok \n" +
              inks + "expect screen 0 0 162 188 217 \n"))
        << s.errors;
}

// The range goes into the file of the multichannel image too, and comes back with it.
TEST(ChoosingColors, TheDotRangeOfAMultichannelImageIsSavedWithIt) {
    Scenario s;
    WriteRowTIFF(s.Path("inks.tif"), 4, {100, 50, 20, 10}, {10, 240});
    const std::string inks = "hover 0 0 \n expect info \"C:39% M:17% Y:4% K:0% \" \n";
    EXPECT_TRUE(
        s.Run("open inks.tif \n menu 1055 \n menu 1014 \n menu 'Save As' \n file inks.kvd \n"
              "menu Close \n open inks.kvd \n menu 1011 \n" +
              inks + "expect screen 0 0 162 188 217 \n"))
        << s.errors;
}

TEST(ChoosingColors, TheScratchPadIsPaintedSampledUndoneAndKept) {
    Scenario scenario;
    const std::vector<std::string> settings{"--config", "settings"};
    const auto paint = [](const std::string& where) { return kPencil + "press iscr " + where + "\n"; };
    const auto sample = [](const std::string& where) { return kEyedropper + "press iscr " + where + "\n"; };
    ASSERT_TRUE(scenario.Run(kShowPalette + SetRGB(10, 20, 30) + paint("20 20 40 20") + paint("20 50 40 50") +
                                 "menu 101 \n" + sample("30 50") + ExpectSliders(255, 255, 255) + "menu Quit",
                             settings));
    EXPECT_TRUE(scenario.Run(sample("30 20") + ExpectSliders(10, 20, 30), settings));
}

// Its selection goes when the palette is hidden, and Undo still takes back the last edit of the image; a
// selection moved there stays where it was put.
TEST(ChoosingColors, HidingThePaletteDropsTheScratchPadSelectionAndKeepsUndo) {
    const std::string select = "tool 0 \n press iscr 10 10 50 30 \n";
    const std::string edit = NewImage(3) + kPencil + "drag 5 5 30 5 \n expect pixel 10 5 10 20 30 \n";
    EXPECT_TRUE(Scenario().Run(kShowPalette + SetRGB(10, 20, 30) + select + edit + kShowPalette +
                               "menu 101 \n expect pixel 10 5 255 255 255 \n" + kShowPalette + kEyedropper +
                               "press iscr 30 20 \n" + ExpectSliders(255, 255, 255)));
    EXPECT_TRUE(Scenario().Run(kShowPalette + SetRGB(10, 20, 30) + kPencil + "press iscr 20 20 40 20 \n" +
                               select + "press iscr 30 20 30 50 \n" + edit + kShowPalette +
                               "menu 101 \n expect pixel 10 5 255 255 255 \n" + kShowPalette + kEyedropper +
                               "press iscr 30 50 \n" + ExpectSliders(10, 20, 30)));
}

// On a screen of 256 colours the scratch pad follows the diffusion dither at once, as the images do: it
// looks as it does when the program starts with the dither on, where it kept the standard colours.
TEST(ChoosingColors, TheScratchPadFollowsTheDisplayPreferences) {
    Scenario scenario;
    const std::vector<std::string> settings{"--config", "settings", "--depth", "8"};
    std::string strokes;
    for (int row = 10; row < 16; ++row)
        strokes += "press iscr 10 " + std::to_string(row) + " 60 " + std::to_string(row) + "\n";
    ASSERT_TRUE(scenario.Run(kShowPalette + SetRGB(40, 170, 90) + kPencil + strokes +
                                 "shot plain.png \n menu General \n set diff 1 \n press ok \n"
                                 "shot toggled.png \n menu Quit",
                             settings));
    ASSERT_TRUE(scenario.Run("shot started.png", settings));
    const auto shot = [&](const char* name) {
        return (std::ostringstream() << std::ifstream(scenario.Path(name)).rdbuf()).str();
    };
    EXPECT_FALSE(shot("plain.png") == shot("started.png"));
    EXPECT_TRUE(shot("toggled.png") == shot("started.png"));
}

TEST(ChoosingColors, ThePaletteComesBackWhereItWasLeft) {
    Scenario scenario;
    const std::vector<std::string> settings{"--config", "settings"};
    ASSERT_TRUE(scenario.Run(
        kShowPalette + "shot first.png \n screen 1420 645 1000 300 \n" + "shot moved.png \n menu Quit",
        settings));
    ASSERT_TRUE(scenario.Run("shot again.png", settings));
    const auto shot = [&](const char* name) {
        return (std::ostringstream() << std::ifstream(scenario.Path(name)).rdbuf()).str();
    };
    EXPECT_FALSE(shot("moved.png") == shot("first.png"));
    EXPECT_TRUE(shot("moved.png") == shot("again.png"));
}

TEST(ChoosingColors, ColorsSwatchesAndChoicesSurviveARestart) {
    Scenario scenario;
    const std::vector<std::string> settings{"--config", "settings"};
    ASSERT_TRUE(
        scenario.Run(kShowPalette + SetRGB(10, 20, 30) + ClickSwatch(0, "alt") + kOpenPicker +
                         "set clst 5 \n set red 11 \n press ok \n press frbk 38 38 \n menu HSB Sliders \n" +
                         SetRGB(200, 50, 60) + "menu Quit",
                     settings));
    EXPECT_TRUE(scenario.Run(ExpectSliders(200, 50, 60) + "menu RGB Sliders \n" + ClickSwatch(0) +
                                 ExpectSliders(10, 20, 30) + "press frbk 8 8 \n" + ExpectSliders(11, 20, 30) +
                                 kOpenPicker + "expect item clst Green:",
                             settings));
}

}  // namespace
}  // namespace kv
