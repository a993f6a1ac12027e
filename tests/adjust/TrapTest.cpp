// Image > Trap on a CMYK image.
#include "support/Scenario.h"

namespace kv {
namespace {

// An uncompressed CMYK TIFF, the pixels' four inks together, 255 for no ink.
std::string CMYKTIFF(int width, int height, const std::function<std::array<uint8_t, 4>(int x, int y)>& inks) {
    std::string file = "II*";
    const auto put = [&](uint32_t value, int bytes) {
        for (int byte = 0; byte < bytes; ++byte) file += char(value >> 8 * byte);
    };
    const uint32_t pixelBytes = uint32_t(width * height * 4);
    const std::vector<std::array<uint32_t, 3>> entries{{256, 4, uint32_t(width)},
                                                       {257, 4, uint32_t(height)},
                                                       {258, 3, 8},
                                                       {259, 3, 1},
                                                       {262, 3, 5},
                                                       {273, 4, 0},
                                                       {277, 3, 4},
                                                       {278, 4, uint32_t(height)},
                                                       {279, 4, pixelBytes},
                                                       {284, 3, 1}};
    const uint32_t pixelsAt = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    put(0, 1);
    put(8, 4);
    put(uint32_t(entries.size()), 2);
    for (const auto& [tag, type, value] : entries) {
        put(tag, 2);
        put(type, 2);
        put(1, 4);
        put(tag == 273 ? pixelsAt : value, 4);
    }
    put(0, 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (const uint8_t ink : inks(x, y)) file += char(255 - ink);  // TIFF counts ink up from 0
    return file;
}

TEST(Trap, CarriesTheLighterInkUnderTheDarkerByTheWholeWidthAndUndoes) {
    Scenario scenario;
    // Full black on the left, full cyan on the right, as stored: 255 is no ink.
    WriteWholeFile(scenario.Path("edge.tif"), CMYKTIFF(20, 6, [](int x, int) {
                       return x < 10 ? std::array<uint8_t, 4>{255, 255, 255, 0}
                                     : std::array<uint8_t, 4>{0, 255, 255, 255};
                   }));
    ASSERT_TRUE(
        scenario.Run("open edge.tif \n dump before \n menu Trap \n set widT 2 \n press ok \n dump after \n "
                     "menu 101 \n dump undone"));
    const PamImage before = scenario.Dump("before"), after = scenario.Dump("after");
    ASSERT_EQ(before.depth, 4);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(after.At(x, y, 0), x >= 8 ? 0 : 255) << x << ", " << y;
            for (int ink = 1; ink < 4; ++ink) EXPECT_EQ(after.At(x, y, ink), before.At(x, y, ink));
        }
    }
    EXPECT_EQ(scenario.Dump("undone"), before);
}

// Strips of cyan, magenta, yellow and black, six pixels each. Of cyan and magenta each goes under the other,
// by half the width, magenta rounded up; yellow goes under magenta and under black by the whole width.
TEST(Trap, GivesEachPairOfInksItsOwnWidth) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("strips.tif"), CMYKTIFF(24, 3, [](int x, int) {
                       std::array<uint8_t, 4> inks{255, 255, 255, 255};
                       inks[size_t(x / 6)] = 0;
                       return inks;
                   }));
    for (const int width : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        ASSERT_TRUE(scenario.Run("open strips.tif \n menu Trap \n set widT " + std::to_string(width) +
                                 " \n press ok \n dump trapped"));
        const PamImage trapped = scenario.Dump("trapped");
        // The pixels that each ink covers, from its own strip and from the traps.
        const std::pair<int, int> covered[] = {
            {0, 6 + width / 2}, {6 - (width + 1) / 2, 12}, {12 - width, 18 + width}, {18, 24}};
        for (int ink = 0; ink < 4; ++ink) {
            for (int x = 0; x < 24; ++x) {
                const bool inked = x >= covered[ink].first && x < covered[ink].second;
                EXPECT_EQ(trapped.At(x, 1, ink), inked ? 0 : 255) << "ink " << ink << " at " << x;
            }
        }
    }
}

// Most pixels of a narrow selection across the edge are trapped, so the usual amount there is the whole ink;
// giving that back must not take the cyan off the pixels that had it.
TEST(Trap, TakesNoInkFromPixelsThatGetLessThanTheUsualAmount) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("edge.tif"), CMYKTIFF(40, 30, [](int x, int) {
                       return x < 20 ? std::array<uint8_t, 4>{255, 255, 255, 0}
                                     : std::array<uint8_t, 4>{0, 255, 255, 255};
                   }));
    ASSERT_TRUE(scenario.Run(
        "open edge.tif \n dump before \n tool 0 \n drag 17 5 21 20 \n menu Trap \n set widT 3 \n press ok \n "
        "dump after"));
    const PamImage before = scenario.Dump("before"), after = scenario.Dump("after");
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            for (int ink = 0; ink < 4; ++ink)
                EXPECT_LE(after.At(x, y, ink), before.At(x, y, ink)) << x << ", " << y << ", ink " << ink;
}

}  // namespace
}  // namespace kv
