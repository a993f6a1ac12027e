// The Histogram command as a user reads it.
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

}  // namespace
}  // namespace kv
