// The Histogram command as a user reads it.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "support/Scenario.h"
#include "support/TileStore.h"

namespace kv {
namespace {

std::string Hundredths(double value) {
    const long long scaled = std::llround(value * 100);
    return std::to_string(scaled / 100) + "." + (scaled % 100 < 10 ? "0" : "") + std::to_string(scaled % 100);
}

class HistogramDialog : public testing::Test {
protected:
    // Gray levels from 40 to 167, and an RGB picture whose green is those levels too.
    HistogramDialog() {
        pixels = RandomBytes(300 * 200, 9);
        for (uint8_t& level : pixels) level = uint8_t(40 + level / 2);
        std::string rgb;
        for (const uint8_t level : pixels) rgb += {char(255 - level), char(level), char(level / 2)};
        WriteWholeFile(scenario.Path("gray.pgm"),
                       "P5 300 200 255\n" + std::string(pixels.begin(), pixels.end()));
        WriteWholeFile(scenario.Path("color.ppm"), "P6 300 200 255\n" + rgb);
        for (const char* name : {"gray", "color"}) {
            const std::string from = scenario.Path(std::string(name) + (name[0] == 'g' ? ".pgm" : ".ppm"));
            EXPECT_EQ(std::system(("ppm2tiff " + ShellWord(from) + " " +
                                   ShellWord(scenario.Path(std::string(name) + ".tif")))
                                      .c_str()),
                      0);
        }
    }

    Bytes pixels;
    Scenario scenario;
};

TEST_F(HistogramDialog, ShowsTheStatisticsOfTheChosenChannelAndTheLevelUnderThePointer) {
    std::array<int64_t, 256> counts{};
    double sum = 0, squares = 0;
    for (const uint8_t level : pixels) ++counts[level], sum += level, squares += level * level;
    const double n = double(pixels.size());
    int median = 0;
    for (int64_t below = counts[0]; below < (int64_t(pixels.size()) + 1) / 2; below += counts[++median]) {
    }
    const int64_t upTo100 = std::accumulate(counts.begin(), counts.begin() + 101, int64_t{0});
    const std::string statistics = "expect item mean " + Hundredths(sum / n) + "\n expect item stdv " +
                                   Hundredths(std::sqrt((squares - sum * sum / n) / (n - 1))) +
                                   "\n expect item medi " + std::to_string(median) +
                                   "\n expect item pixl 60000";
    const std::string pointer = "press hist 101 50 \n expect item levl 100 \n expect item coun " +
                                std::to_string(counts[100]) + "\n expect item perc " +
                                Hundredths(100.0 * double(upTo100) / n);

    EXPECT_TRUE(scenario.Run("open gray.tif \n menu Histogram \n expect item chan 'Channel: Black' \n" +
                             statistics + "\n" + pointer + "\n press ok"));
    EXPECT_TRUE(scenario.Run(
        "open color.tif \n menu Histogram \n expect item band Luminosity \n key 2 ctrl \n "
        "expect item band Green \n" +
        statistics + "\n" + pointer + "\n key 0 ctrl \n expect item band Luminosity \n press cncl"));
}

TEST_F(HistogramDialog, CountsOnlyTheSelectionAndOnlyInEightBitImages) {
    EXPECT_TRUE(
        scenario.Run("open gray.tif \n tool 0 \n drag 10 10 30 20 \n menu Histogram \n expect item pixl 231 "
                     "\n press ok"));
    EXPECT_TRUE(
        scenario.Run("open gray.tif \n menu 1017 \n key delete \n menu Histogram \n "
                     "expect item pixl 60000 \n expect item medi 255 \n expect item stdv 0.00 \n press ok"));
}

// A screen of two colours would show the dark gray of the bars as a dither, which leaves white dots in every
// bar and most of a bar one pixel wide out; there the bars are drawn in the pen's colour. The bars are found
// on a screen of full colour, where the dialog stands in the same place.
TEST_F(HistogramDialog, OnAScreenOfTwoColorsTheBarsAreWhole) {
    const auto shot = [&](const std::vector<std::string>& options) {
        if (!scenario.Run("open gray.tif \n menu Histogram \n shot graph.png \n press ok", options))
            return Bytes{};
        const std::string command =
            "cd " + ShellWord(scenario.Path("")) +
            " && vips colourspace graph.png graph.v b-w && vips rawsave graph.v graph.raw";
        if (std::system(command.c_str()) != 0) return Bytes{};
        const std::string read = ReadWholeFile(scenario.Path("graph.raw"));
        return Bytes(read.begin(), read.end());
    };
    const Bytes deep = shot({}), twoColors = shot({"--depth", "1"});
    ASSERT_EQ(deep.size(), twoColors.size()) << scenario.errors;
    // The bars stand on the row that holds most of their gray, which also smooths the letters of the dialog.
    constexpr size_t kWidth = 1600;
    std::vector<int> grayInRow(deep.size() / kWidth);
    for (size_t pixel = 0; pixel < deep.size(); ++pixel) grayInRow[pixel / kWidth] += deep[pixel] == 56;
    const size_t bottom = size_t(std::ranges::max_element(grayInRow) - grayInRow.begin());
    ASSERT_GT(grayInRow[bottom], 100) << "the bars are found";
    size_t left = kWidth, right = 0;
    for (size_t column = 0; column < kWidth; ++column)
        if (deep[bottom * kWidth + column] == 56) left = std::min(left, column), right = column;
    int bar = 0, barNotBlack = 0;
    for (size_t row = bottom - 100; row <= bottom; ++row)
        for (size_t pixel = row * kWidth + left; pixel <= row * kWidth + right; ++pixel)
            if (deep[pixel] == 56) {
                ++bar;
                barNotBlack += twoColors[pixel] != 0;
            }
    ASSERT_GT(bar, 1000);
    EXPECT_EQ(barNotBlack, 0);
}

}  // namespace
}  // namespace kv
