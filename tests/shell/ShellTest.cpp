/*
 * Tests the shell's helpers by calling them directly and comparing what they return, without
 * opening a window. They cover the command line, file names and types, the texts of the status
 * bar, pointer samples, region pieces and the placing of windows. The tests share no fixture and
 * no state, so their order doesn't matter. Rectangles are written top, left, bottom, right, and
 * points and sizes vertical first.
 */
#include <gtest/gtest.h>

#include <set>

#include "document/Tool.h"
#include "platform/base/Resources.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/FileNames.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/PointerRing.h"
#include "platform/shell/Program.h"
#include "platform/shell/RegionPieces.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "resources/transform.h"

namespace kv {
namespace {

// The switch is matched whole and by case: "-T" and a name that merely contains "-t" both remain
// files.
TEST(CommandLine, OnlyAWholeArgumentIsTheSwitch) {
    const CommandLine files = ParseCommandLine(std::vector<std::string>{"picture-t.tif", "-T"});
    EXPECT_FALSE(files.tabletMode);
    EXPECT_EQ(files.files, (std::vector<std::string>{"picture-t.tif", "-T"}));
    EXPECT_TRUE(ParseCommandLine(std::vector<std::string>{"a.tif", "-t"}).tabletMode);
}

TEST(FileNames, SuffixesLeaveTheRestOfTheNameWhole) {
    EXPECT_EQ(MakeSuffixedName("/v1.2/Long Portrait.TIF", "1"), "/v1.2/Long Portrait_1.TIF");
    // The dot belongs to the folder, so the name has no extension and the suffix goes to the very
    // end.
    EXPECT_EQ(MakeSuffixedName("/v1.2/ABCDEFGH", "12"), "/v1.2/ABCDEFGH_12");
    // Only the last extension is replaced, and ".v2" stays. Plates count from 0: plate 1 is marked
    // by a letter, while plate 4 gets its number counted from 1, which is 5.
    EXPECT_EQ(MakePlateFileName("/p/Cover.v2.EPS", 1), "/p/Cover.v2_M.eps");
    EXPECT_EQ(MakePlateFileName("Cover", 4), "Cover_5.eps");

    const std::pair<std::string, std::string> removals[] = {
        {"Name_C.eps", "Name.eps"}, {"NamexC.eps", "NamexC.eps"}, {"/a_/C", "/a_/C"}, {"", ""}};
    // The name is changed in place and the result tells whether it was. In "/a_/C" the underscore
    // belongs to the folder, so nothing is removed.
    for (const auto& [before, after] : removals) {
        std::string name = before;
        EXPECT_EQ(RemoveUnderscoreSuffix(name), before != after);
        EXPECT_EQ(name, after);
    }
}

TEST(FileTypes, EachHasAnExtensionOfItsOwn) {
    std::set<std::string> extensions;
    for (const ResourceNode* type : GetResourcesOfType("filetype")) {
        const FileFilter filter = FilterForFileType(CountedStringToCode(type->Word(2)));
        // A second type with the same first extension fails to insert. Further extensions of a
        // type aren't compared, and a type with none makes at() throw.
        EXPECT_TRUE(extensions.insert(filter.extensions.at(0)).second) << filter.name;
    }
    EXPECT_TRUE(FilterForFileType("Q4LS"_cc).Holds(".KLV"));
}

TEST(InfoBox, SizesRoundUpToKilobytesAndThenToHundredthsOfAMegabyte) {
    // One byte already counts as 1K. 1048575 bytes round up to 1024K and so pass into megabytes as
    // 1.00M; 1058816 bytes are 1034K, or 1.0098M, shown as 1.01M. The 5 GB case needs more than 32
    // bits, and a negative size gives no text.
    const std::pair<int64_t, const char*> sizes[] = {{0, "0K"},
                                                     {1, "1K"},
                                                     {1024, "1K"},
                                                     {1048575, "1.00M"},
                                                     {1058816, "1.01M"},
                                                     {int64_t{5} << 30, "5120.00M"},
                                                     {-1, ""}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(InfoBoxSizeText(bytes), text);
}

// The tools of the tools palette, and the outlines of a crop or an effect in progress, which belong to no
// tool of their own, each tell in the status bar what the pointer will do.
TEST(InfoBox, EveryToolAndEveryOutlineInProgressHasAHint) {
    constexpr int kToolsPaletteTools = 22;
    for (int number = 0; number < kToolsPaletteTools; ++number)
        EXPECT_FALSE(PlainToolHint(number).empty()) << number;
    // Without a tool the cursor alone selects the hint.
    for (const int cursor : {kCursorEffect, kCursorEffectCorner, kCursorEffectCommit, kCursorEffectCancel,
                             kCursorCropInside, kCursorCropOutside})
        EXPECT_FALSE(ToolHint({.toolNumber = kNoToolNumber, .cursorId = cursor}).empty()) << cursor;
    // The plain arrow without a tool has nothing to tell, and a cursor without a hint of its own
    // falls back on the tool's.
    EXPECT_EQ(ToolHint({.toolNumber = kNoToolNumber, .cursorId = kArrowCursor}), "");
    EXPECT_EQ(ToolHint({.toolNumber = 0, .cursorId = kCrosshairCursor}), PlainToolHint(0));
}

// Shift draws a straight line from the last stroke with every tool that paints with a brush. A tool's hints
// are seven strings from 1000 on, the second for Shift.
TEST(InfoBox, EveryPaintingToolSaysWhatShiftDoes) {
    // For tool 11 this is string 1000 + 77 + 1 = 1078.
    for (const int number : {11, 12, 13, 14, 15, 16, 17, 18, 20, 21})
        EXPECT_NE(LoadString({1000 + number * 7 + 1}), "") << number;
}

TEST(PointerRing, AFullRingDropsItsOldestSamples) {
    PointerEventRing ring;
    for (uint32_t time = 0; time < 3000; ++time) ring.Add({time, {}, 0});
    // The ring holds one sample less than its size. The test stops here on a wrong count, because
    // the index below is derived from it.
    ASSERT_EQ(ring.Count(), PointerEventRing::kSize - 1);
    EXPECT_EQ(ring[ring.Count() - 1].time, 2999u);
    // The times run without gaps up to 2999, so the oldest of the n samples kept has time 3000 -
    // n.
    EXPECT_EQ(ring.Take().time, 3000u - (PointerEventRing::kSize - 1));
}

TEST(PointerRing, PressureRisesBetweenItsBounds) {
    // The upper bound comes first. Entries below 50 are 0, and from 50 to 200 they climb from 1 to
    // 255 in 150 steps of about 1.7, which puts 253 just before the end.
    const auto narrow = BuildPressureTable(200, 50).entries;
    EXPECT_EQ((std::array{narrow[49], narrow[50], narrow[199], narrow[200]}), (std::array{0, 1, 253, 255}));
    // Bounds outside the table act like its ends, so full pressure still reaches 255.
    const auto wide = BuildPressureTable(300, -5).entries;
    EXPECT_EQ((std::array{wide[254], wide[255]}), (std::array{254, 255}));
}

TEST(RegionPieces, CoverTheRegionWithoutOverlapAndWithLittleToSpare) {
    const Region ring = Region(Rect{0, 0, 300, 500}) - Rect{7, 7, 293, 493};
    Region covered;
    int64_t area = 0;
    ForEachRegionPiece(ring, [&](const Rect& piece) {
        EXPECT_TRUE((covered & piece).IsEmpty());
        covered |= piece;
        area += piece.Area();
    });
    EXPECT_TRUE((ring - covered).IsEmpty());
    // The ring's own area is 150000 - 138996 = 11004. The limit of 18750 lets pieces spill over a
    // little, but rules out covering the hole as well.
    EXPECT_LT(area, 300 * 500 / 8);
}

TEST(WindowHelpers, AClampedWindowKeepsItsCaptionInReach) {
    const Rect screen{0, 0, 600, 800};
    const auto clamp = [&](Point place) {
        return ClampRectToArea(screen, Rect::At(place, {100, 200}), {18, 18}).TopLeft();
    };
    // The margin of 18 is what must stay in sight: 600 - 18 = 582 and 800 - 18 = 782. On the left
    // 200 - 182 = 18 remain, but the top may not go above the area at all, as the caption is
    // there.
    EXPECT_EQ(clamp({50, 60}), (Point{50, 60}));
    EXPECT_EQ(clamp({590, 790}), (Point{582, 782}));
    EXPECT_EQ(clamp({-30, -190}), (Point{0, -182}));
}

TEST(WindowHelpers, AWindowPlacedClearOfOthersMovesTheLeastWay) {
    const Rect screen{0, 0, 497, 853};  // 1280 x 800 at 150%
    const Rect tools{0, 3, 448, 76};
    const Rect brushes{260, 5, 396, 297};
    struct Case {
        const char* what;
        Rect area, rect;
        std::vector<Rect> placed;
        Point expected;
    };
    // A window that moves keeps a gap of 8: beside the tools at 76 + 8 = 84, below the second
    // window at 400 + 8 = 408. One that only touches another, as at 396, counts as clear and
    // stays. With no clear place in the area, the window's own place is returned.
    const Case cases[] = {
        {"alone", screen, brushes, {}, brushes.TopLeft()},
        {"clear", {0, 0, 1000, 1600}, brushes + Point{500, 0}, {tools}, brushes.TopLeft() + Point{500, 0}},
        {"touching", screen, brushes, {{0, 297, 100, 400}, {396, 0, 497, 100}}, brushes.TopLeft()},
        {"beside the one covered", screen, brushes, {tools}, {260, 84}},
        {"below when that is nearer", screen, {30, 5, 80, 100}, {{0, 0, 40, 853}}, {48, 5}},
        {"around a second", screen, brushes, {tools, {100, 90, 497, 400}}, {260, 408}},
        {"nowhere", {0, 0, 330, 640}, brushes - Point{100, 0}, {tools, {0, 300, 330, 640}}, {160, 5}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(PlaceClearOf(test.area, test.rect, test.placed), test.expected) << test.what;
}

// Two captions above and one below leave a window no place clear of all three: it moves to the nearest place
// that covers one, where it covered two.
TEST(WindowHelpers, AWindowWithNoPlaceClearCoversTheFewest) {
    const Rect area{0, 0, 100, 300};
    const Rect rect = Rect::At({0, 100}, {60, 100});
    const std::vector<Rect> captions{{0, 0, 10, 150}, {0, 150, 10, 300}, {70, 0, 80, 300}};
    // The space between the captions is 70 - 10 = 60, just the window's height, which leaves
    // nothing for the gap of 8.
    EXPECT_EQ(PlaceClearOf(area, rect, captions), rect.TopLeft());
    // At 10 + 8 = 18 the window covers only the lower caption.
    EXPECT_EQ(PlaceCoveringFewest(area, rect, captions), (Point{18, 100}));
    EXPECT_EQ(PlaceCoveringFewest(area, rect, std::vector<Rect>{captions[2]}), rect.TopLeft());
    // The window starts at 50 and covers the caption at 70, so it moves up to 70 - 8 - 60 = 2.
    EXPECT_EQ(PlaceCoveringFewest(area, rect + Point{50, 0}, std::vector<Rect>{captions[2]}),
              (Point{2, 100}));
}

}  // namespace
}  // namespace kv
