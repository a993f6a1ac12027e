/*
 * Checks print output code in both directions: PostScript text, transfer curves and halftone
 * screens are written or computed and compared with exact bytes or numbers. The file tests write a
 * set to a block, read it back for equality, then overwrite one 16-bit field in a fresh copy and
 * expect kErrBadData. Expected sizes and offsets are literals, so a change of file layout shows up
 * here even when writer and reader still agree. The remaining cases cover which custom spot
 * functions are accepted, how screens are fitted to a resolution, and the tone share of threshold
 * tiles.
 */
#include <gtest/gtest.h>

#include <set>

#include "color/model/CurveRecord.h"
#include "color/model/TransferFunction.h"
#include "engine/VMArray.h"
#include "engine/suites/PrintSuite.h"
#include "framework/core/Streams.h"
#include "print/Screens.h"
#include "print/Transfers.h"
#include "print/postscript/Writer.h"
#include "support/Failures.h"
#include "support/TileStore.h"

namespace kv {
namespace {

TEST(PostScriptWriter, WritesNumbersAndLiterals) {
    const Bytes bytes = WriteToBlock([](TWriteStream& stream) {
        const PostScriptOutput output(stream, false);
        // Numbers keep at most four decimals and drop trailing zeros: 0.00005 rounds up to 0.0001,
        // while -0.00004 becomes 0 without a minus sign. NaN is written as 0 and -1e300 is limited
        // to -100000000000000, so no exponent or word reaches the output.
        WritePostScriptLine(1.5, " ", -0.5, " ", 0.00005, " ", -0.00004, " ", 2160000.0, " ", 100.0, " ", -7,
                            " ", std::numeric_limits<double>::quiet_NaN(), " ", -1e300);
        // The integer is scaled by its count of decimals, 15000 / 10^4, and here the trailing
        // zeros stay: 1.5000.
        WritePostScriptDecimal(15000, 4, false);
        WritePostScriptLine(PostScriptLiteral{"a(b\\\t\xE9\x7F"});
    });
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "1.5 -0.5 0.0001 0 2160000 100 -7 0 -100000000000000\r1.5000(a\\(b\\\\\\011\\351\\177)\r");
}

TEST(Transfers, SampleThroughTheirPoints) {
    TransferRecord record;
    for (int level = 0; const int entry : BuildTransferTable(record)) EXPECT_EQ(entry, level++);
    // Nodes lie 25 apart in thousandths, so node 20 stands at 500. That is where points[6] sits,
    // which is why the next check finds 600 there.
    for (int j = 0; const int node : SampleTransferRecord(record)) EXPECT_EQ(node, 25 * j++);
    record.points[6] = 600;
    EXPECT_EQ(SampleTransferRecord(record)[20], 600);
    // The table runs in light while points count ink: 600 of 1000 ink leaves 0.4 * 255 = 102 near
    // the middle level.
    EXPECT_EQ(BuildTransferTable(record)[127], 102);

    // A curve counts light, and this one overshoots.
    const TransferRecord lighter = CurveToTransferRecord({{{0, 0}, {.v = 250, .h = 102}, {255, 255}}});
    // Light 102 of 255 is 60 percent ink, the place of points[7]. The curve gives light 250 there,
    // so the ink is 5 / 255, or 20 thousandths.
    EXPECT_EQ(lighter.points[7], 20);
    // Light above 255 would turn into negative ink; the result has to stop at 0.
    EXPECT_EQ(std::ranges::min(lighter.points), 0);
}

TEST(Transfers, FilesAreChecked) {
    InkTransferSet set{.overridePrinter = true};
    set.transfers[3].points[2] = 125;
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { WriteTransferFile(stream, set); });
    // Two bytes of version, then 28 bytes for each of four inks.
    ASSERT_EQ(file.size(), 114u);
    EXPECT_TRUE(ReadTransferFile(*MakeHandleReadStream(file)) == set);
    // Offset 0 is the version. Offsets 2 and 26 hold the first and last points of the first ink,
    // where -1 is refused; offset 4 is an inner point, tried just outside its range with -2 and
    // 1001.
    for (const auto& [offset, value] : {std::pair{0, 3}, {4, -2}, {4, 1001}, {2, -1}, {26, -1}}) {
        Bytes damaged = file;
        StoreBigEndian16(&damaged[offset], value);
        EXPECT_EQ(FailureOf([&] { ReadTransferFile(*MakeHandleReadStream(damaged)); }), kErrBadData)
            << offset;
    }
}

TEST(Screens, FilesKeepCustomTextsAfterTheRecords) {
    InkScreenSet set = DefaultInkScreenSet(false);
    set.accurate = true;
    set.screens[0].shape = SpotShape::cross;
    set.screens[1] = {.shape = SpotShape::custom, .customText = "{pop pop 10 2 add 3}"};
    set.screens[3] = {
        .unit = kPerCentimetre, .angle = -180 * kFixedOne, .shape = SpotShape::custom, .customText = "{pop}"};
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { WriteScreensFile(stream, set); });
    // The version takes 2 bytes, four records take 18 each, and the texts of 20 and 5 bytes
    // follow: 2 + 72 + 25 = 99.
    ASSERT_EQ(file.size(), 99u);
    EXPECT_EQ(LoadBigEndian16(&file[12]), 4);
    // A custom shape is stored as the negated length of its text. The second record's shape is at
    // 12 + 18 = 30, and its 20-byte text fills 74 to 93, so the next text starts at 94.
    EXPECT_EQ(int16_t(LoadBigEndian16(&file[30])), -20);
    EXPECT_EQ(file[94], '{');
    EXPECT_TRUE(ReadScreensFile(*MakeHandleReadStream(file)) == set);

    // The version, no frequency, an angle over 180 degrees, an unknown shape.
    for (const auto& [offset, value] : {std::pair{0, 6}, {2, -1}, {8, 181}, {12, 7}}) {
        Bytes damaged = file;
        StoreBigEndian16(&damaged[offset], value);
        EXPECT_EQ(FailureOf([&] { ReadScreensFile(*MakeHandleReadStream(damaged)); }), kErrBadData) << offset;
    }

    // Version 3 has 16-byte records. Only frequency and angle show in the result; the 7 and 5 in
    // the unit and shape places leave those fields at their defaults.
    Bytes old{0, 3};
    for (int ink = 0; ink < 4; ++ink)
        old.insert(old.end(), {0, 60, 0, 0, 0, 7, 0, 15, 0, 0, 0, 5, 0, 0, 0, 0});
    const InkScreenSet read = ReadScreensFile(*MakeHandleReadStream(old));
    EXPECT_TRUE(read.usePrinterDefault);
    EXPECT_TRUE((read.screens[3] == ScreenRecord{.frequency = 60 * kFixedOne, .angle = 15 * kFixedOne}));
}

TEST(Screens, ASpotFunctionFromAFileOnlyComputes) {
    // nullopt means accepted. One bind may follow the procedure, and white space may surround it.
    for (const char* sound : {"{pop}", " {180 mul cos exch 180 mul cos add 2 div} bind\r\n",
                              "{abs exch abs 2 copy add 1 le {dup mul exch dup mul add 1 exch sub}\r"
                              "{1 sub dup mul exch 1 sub dup mul add 1 sub} ifelse}",
                              "{-1.5e+3 .5 1. mul add 2 {pop} repeat 0}"})
        EXPECT_EQ(RefusedPartOfSpotFunction(sound), std::nullopt) << sound;

    // The answer is the first offending token, or an empty string for blank text. An unclosed
    // string runs to the end of the text, and a hex string ends at its first '>'. Bytes that are
    // not valid UTF-8 are shown in hex, but inside a string they become spaces, as line breaks do.
    for (const auto& [text, refused] : std::initializer_list<std::pair<std::string_view, std::string>>{
             {"{(%pipe%lpr) (w) file pop pop}", "(%pipe%lpr)"},
             {"{pop pop 0", "{"},
             {"{pop pop 0}}", "}"},
             {"{pop} {pop}", "{"},
             {"{pop} bind exec", "exec"},
             {"{pop} bind bind", "bind"},
             {"{currentfile deletefile}", "currentfile"},
             {"{pop pop (x run}", "(x run}"},
             {"{pop pop 1 file}", "file"},
             {"{pop pop <</PageSize [9 9]>> setpagedevice 0}", "<</PageSize [9 9]>"},
             {"{pop pop currentdevice 0}", "currentdevice"},
             {"{pop pop systemdict pop 0}", "systemdict"},
             {"{pop pop <66696C65> cvn cvx exec 0}", "<66696C65>"},
             {"{pop pop /file load exec}", "/file"},
             {"{pop pop 16#FF}", "16#FF"},
             {"{pop pop {} loop}", "loop"},
             {"{pop pop 0 \x92}", "<92>"},  // a binary token
             {"{1 −0.5 mul}", "−"},         // a minus sign pasted from a document
             {"{pop pop 0 \xC3}", "<C3>"},
             {"{pop pop (größe) 0}", "(größe)"},
             {"{pop pop (\x92\n) 0}", "(  )"},
             {"{pop pop 0}\n%%EOF\r\n", "%%EOF"},
             {"", ""},
             {" \r\n", ""}})
        EXPECT_EQ(RefusedPartOfSpotFunction(text), refused) << text;
    // A word as long as the field takes is named by its start, as a long string is, and leaves the alert its
    // button on the screen.
    const std::string word(7900, 'x'), start = std::string(40, 'x') + "...";
    EXPECT_EQ(RefusedPartOfSpotFunction("{pop pop " + word + "}"), start);
    EXPECT_EQ(RefusedPartOfSpotFunction("{pop} " + word), start);
    std::string letters;
    for (int letter = 0; letter < 30; ++letter) letters += "é";
    // The limit is 40 bytes, but each é takes two. After the bracket, 38 bytes make 19 whole
    // letters; a 40th byte would split the next one.
    EXPECT_EQ(RefusedPartOfSpotFunction("{pop pop (" + letters + ")}"), "(" + letters.substr(0, 38) + "...");

    // One refused text gives way to the default shape, and the texts after it are still read.
    InkScreenSet set;
    // Writing does not refuse this text, so the reader must. It still has to step over the text's
    // full length, or the fourth screen's text would be read from the wrong place.
    set.screens[1] = {.shape = SpotShape::custom, .customText = "{pop pop currentdevice}"};
    set.screens[3] = {.shape = SpotShape::custom, .customText = "{pop}"};
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { WriteScreensFile(stream, set); });
    const InkScreenSet read = ReadScreensFile(*MakeHandleReadStream(file));
    EXPECT_TRUE(read.screens[1] == ScreenRecord());
    EXPECT_TRUE(read.screens[3] == set.screens[3]);
}

TEST(Screens, AreFittedToTheDevice) {
    const auto expect = [](const ScreenRequest& request, std::array<double, 4> frequencies,
                           std::array<double, 4> angles) {
        const ProcessScreens screens = PrintSuite::ComputeScreen(request);
        for (int ink = 0; ink < 4; ++ink) {
            // The tolerance is needed because 16.16 fixed point cannot hold 47.4 exactly.
            EXPECT_NEAR(FIX2X(screens.frequencies[ink]), frequencies[ink], 1e-4);
            EXPECT_NEAR(FIX2X(screens.angles[ink]), angles[ink], 1e-4);
        }
    };
    // Cells are fitted to whole dots. 300 / 50 gives 6 dots, exact at 90 degrees; a cell side of 2
    // by 6 dots gives 300 / sqrt(40) = 47.4 at 108.4 degrees, and 4 by 4 gives 53 at 45.
    expect({300 << 16, 50 << 16}, {47.4, 47.4, 50, 53}, {108.4, 161.6, 90, 45});
    expect({2400 << 16, 133 << 16, false, true}, {141.4, 126.5, 126.5, 133.3}, {45, 108.4, 161.6, 90});
    // With the third field set, the requested 133 is kept for all inks and the angles are not
    // moved to whole-dot slopes.
    expect({2400 << 16, 133 << 16, true}, {133, 133, 133, 133}, {105, 165, 90, 45});
    for (const auto& [dots, lines] : {std::pair{72, 25}, {300, 53}, {2540, 120}})
        EXPECT_EQ(DefaultScreenRecord(dots << 16).frequency, lines << 16);
}

TEST(Screens, ThresholdArraysGiveEveryToneItsShare) {
    for (int shape = 0; shape <= int(SpotShape::cross); ++shape) {
        for (const auto& [angle, resolution] :
             {std::pair{45, 300}, {0, 300}, {135, 600}, {-165, 1200}, {15, 9000}, {45, 1}}) {
            SCOPED_TRACE(testing::Message() << shape << " at " << angle << ", " << resolution);
            const ScreenRecord screen{.angle = angle << 16, .shape = SpotShape(shape)};
            const Bytes tile = BytesOfArray(*MakeBitmapScreen(screen, resolution << 16));
            EXPECT_EQ(tile, BytesOfArray(*MakeBitmapScreen(screen, resolution << 16)));
            // A dot is black when gray + threshold <= 255, so a threshold of 0 would put black
            // dots into pure white, 255.
            EXPECT_GE(std::ranges::min(tile), 1);
            EXPECT_GE(std::set(tile.begin(), tile.end()).size(), resolution > 1 ? 200u : 64u);
            for (const int gray : {26, 128, 230}) {
                const double black =
                    std::ranges::count_if(tile, [&](int threshold) { return gray + threshold <= 255; });
                // For gray 128, thresholds up to 127 print black, and they must make up about 1 -
                // 128 / 255 = 0.498 of the tile.
                EXPECT_NEAR(black / tile.size(), 1 - gray / 255.0, 0.012);
            }
        }
    }
}

}  // namespace
}  // namespace kv
