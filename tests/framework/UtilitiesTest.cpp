/*
 * Checks small helpers for channel sets, magnification, channel maps and texts. The pure ones are
 * checked by static_assert while compiling; the rest run as tests, and the one that measures text
 * uses the framework fixture.
 */
#include "FrameworkFixture.h"
#include "framework/utilities/ChannelMaps.h"
#include "framework/utilities/Magnification.h"
#include "framework/utilities/Texts.h"
#include "platform/toolbox/Text.h"

namespace kv {
namespace {

// Channels 0, 1 and 3 without channel 1: the higher one moves down to 2.
static_assert(RemoveChannelFromSet(1, 0b1011) == 0b101);
// The reverse: channel 2 moves up to 3 to make room for a new channel 1.
static_assert(InsertChannelIntoSet(1, true, 0b101) == 0b1011);
// The new channel 0 is not in the set, channel 0 moves to 1, and channel 15 drops off the end.
static_assert(InsertChannelIntoSet(0, false, 0x8001) == 0b10);
// Counting starts at 1, so the second channel of 1 and 3 is 3.
static_assert(NthChannelInSet(2, 0b1010) == 3 && NthChannelInSet(3, 0b1010) == kChannelNone);
static_assert(FirstChannelInSet(0) == kMaxChannels);

// 7 / 2 is 3.5, which is rounded up here.
static_assert(ViewToImagePoint({7, 7}, 2, true) == VPoint{4, 4});
// Rounds outwards: 1 / 2 goes down to 0, and 7 / 2 up to 4.
static_assert(ViewToImageRect({1, 2, 7, 8}, 2) == VRect{0, 1, 4, 4});
// At -4 a view pixel shows one image pixel in four. The last view pixel, 2, shows pixel 8, so the
// end is 9 and not 12.
static_assert(ViewToImageRect({1, 1, 3, 3}, -4) == VRect{4, 4, 9, 9});
// All sides round up: 1 and 4 give 1, 9 and 12 give 3.
static_assert(ImageToViewRect({1, 4, 9, 12}, -4) == VRect{1, 1, 3, 3});
// Left of and above the image, too, a view pixel belongs to the image pixel that it shows.
static_assert(ViewToImagePoint({-1, -4}, 4) == VPoint{-1, -1} &&
              ViewToImagePoint({-5, 3}, 4) == VPoint{-2, 0});
static_assert(ViewToImageRect({-3, -8, 1, 1}, 4) == VRect{-1, -2, 1, 1});
static_assert(ImageToViewRect({-5, -4, 3, 4}, -2) == VRect{-2, -2, 2, 2});

// A single source channel spreads over all the colour targets, missing ones are filled with a
// constant, and channels outside the target set map to none.
TEST(ChannelMaps, MapsBetweenModes) {
    constexpr int none = kChannelNone;
    const struct {
        ImageMode sourceMode;
        ChannelSet sourceChannels;
        ImageMode targetMode;
        ChannelSet targetChannels;
        std::vector<int> map;  // empty when they do not fit
    } cases[] = {
        {kModeRGB, 0b011, kModeRGB, 0b111, {0, 1, kChannelAll0, none}},
        {kModeRGB, 0b010, kModeRGB, 0b111, {1, 1, 1, none}},
        {kModeGrayscale, 0b1, kModeCMYK, 0b1111, {kChannelAll255, kChannelAll255, kChannelAll255, 0, none}},
        {kModeGrayscale, 0b1, kModeLab, 0b111, {0, kChannelAll128, kChannelAll128, none}},
        {kModeIndexed, 0b1, kModeRGB, 0b111, {kChannelIndexedRed, kChannelIndexedGreen, kChannelIndexedBlue}},
        {kModeRGB, 0b10111, kModeRGB, 0b111010, {none, kChannelRGB, none, 4, kChannelAll0, kChannelAll255}},
        {kModeRGB, 0b011, kModeGrayscale, 0b1, {}},
        {kModeCMYK, 0b1111, kModeRGB, 0b111, {}},
        {kModeGrayscale, 0b1, kModeIndexed, 0b1, {}},
    };
    const ChannelMapRules rules{.allowIndexed = true, .incompatibleMode = kErrBadRequest};
    for (const auto& c : cases) {
        SCOPED_TRACE(&c - cases);
        ChannelCodes map{};
        const auto failure = FailureOf([&] {
            map = MapSourceChannels(ListTargetChannelCodes(c.sourceMode, c.sourceChannels),
                                    {c.targetMode, c.targetChannels, {}, ChannelSetOf(4)}, rules);
        });
        EXPECT_EQ(failure == kErrBadRequest, c.map.empty());
        // Compares as many entries as the case lists; the trailing none in some checks that the
        // map stops there.
        EXPECT_EQ(std::vector(map.begin(), map.begin() + c.map.size()), c.map);
    }
}

TEST(ChannelMaps, IndexedImagesMustShareTheirPalette) {
    const Bytes palette(768, 1), otherPalette(768, 2);
    const auto mapInto = [&](const Bytes& target) {
        return FailureOf([&] {
            MapSourceChannels({kModeIndexed, {}, palette}, {kModeIndexed, 1, target},
                              {.paletteMismatch = kErrBadData});
        });
    };
    // A separate copy with equal bytes must pass: contents count, not identity.
    EXPECT_EQ(mapInto(Bytes(palette)), std::nullopt);
    EXPECT_EQ(mapInto(otherPalette), kErrBadData);
}

TEST(Texts, SizesAndExtensions) {
    // Part of a K counts as a whole one. One byte short of a megabyte would thus be 1024K and is
    // given as 1.00M; beyond that, megabytes go on without a larger unit.
    for (const auto& [bytes, text] : {std::pair<int64_t, const char*>{0, "0K"},
                                      {1, "1K"},
                                      {1023 * 1024, "1023K"},
                                      {1048575, "1.00M"},
                                      {15 << 20, "15.0M"},
                                      {int64_t{5} << 30, "5120.0M"}})
        EXPECT_EQ(FormatByteSize(bytes), text);
    // The last extension is taken, in capitals and as three characters, cut or padded with spaces.
    // One with a space in it, or a dot before the last slash, gives blanks.
    for (const auto& [name, extension] :
         {std::pair{"photo.tiff", "TIF"}, {"archive.tar.gz", "GZ "}, {"a.b c", "   "}, {"v1.0/plain", "   "}})
        EXPECT_EQ(ExtensionOfFileName(name), extension);
}

TEST_F(FrameworkTest, TextIsCutBetweenCharactersAndStopsAtNothing) {
    const std::string text = "Grüße aus Köln";
    EXPECT_EQ(TruncateTextToWidth(text, MeasureStringWidth(text)), text);
    // One pixel to spare is too little for another letter, and the two bytes of ü stay together.
    EXPECT_EQ(TruncateTextToWidth(text, MeasureStringWidth("Grü…") + 1), "Grü…");
    EXPECT_EQ(TruncateTextToWidth(text, 0), "…");
}

}  // namespace
}  // namespace kv
