/*
 * Checks the tables, end points, files and counts behind the tone dialogs by direct calls, without
 * running a dialog. Expected values are worked out from small inputs, so they fix the rounding,
 * the limits and the byte layouts. The file tests write to a block of memory, read it back and
 * then damage or shorten the bytes to see which error code results. Only the histogram test opens
 * images in a view.
 */
#include <gtest/gtest.h>

#include "adjust/AutoRange.h"
#include "adjust/Histogram.h"
#include "adjust/curves/Curves.h"
#include "adjust/levels/Levels.h"
#include "framework/core/Streams.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using ToneTest = ImageTest;

TEST_F(ToneTest, LevelTablesRoundAwayFromTheirStartAndNeverFall) {
    // Input 101 is 1 / 50 of the way from 100 to 150, so it gives 5.1, rounded to 5. Input 125
    // gives 127.5, rounded up to 128.
    const LookUpTable stretched = MakeLevelsTable({100, 150});
    EXPECT_EQ((std::array<int, 4>{stretched[99], stretched[101], stretched[125], stretched[151]}),
              (std::array{0, 5, 128, 255}));
    // With the output ends swapped the start is 255, and the half step is again rounded away from
    // it: 255 - 128 = 127.
    EXPECT_EQ(MakeLevelsTable({100, 150, 255, 0})[125], 127);
    // Equal input ends make a threshold, with the level itself already white. No division by the
    // zero width may happen.
    EXPECT_EQ(MakeLevelsTable({7, 7})[7], 255);

    const LookUpTable lighter = BuildGammaTable(200);
    EXPECT_EQ(lighter[1], 4);  // the pure curve would give 16
    EXPECT_NEAR(lighter[64], 128, 1);
    // Gammas are in hundredths. Every allowed one must keep both ends of the table and its order.
    for (int gamma = kMinGamma; gamma <= kMaxGamma; ++gamma) {
        const LookUpTable table = BuildGammaTable(gamma);
        ASSERT_TRUE(std::ranges::is_sorted(table) && table.front() == 0 && table.back() == 255) << gamma;
    }
}

TEST_F(ToneTest, AutoRangeClipsItsShareAndAimsAtTheTargets) {
    LevelCounts counts{};
    counts[3] = counts[250] = 4'000'000;  // under half a percent
    counts[40] = counts[200] = 5'000'000'000;
    AutoRangeSettings settings;
    // Each end point is the output level followed by the input level, so this maps 40 to 0 and 200
    // to 255.
    EXPECT_EQ(AutoRangeGray(counts, 2, settings), (EndPoints{{0, 40}, {255, 200}}));

    settings.blackTarget = RGBColorValue(95, 95, 95);  // a slope of 1 from there
    // Input 40 goes to 95, and going back to input 0 at a slope of 1 gives 95 - 40 = 55.
    EXPECT_EQ(AutoRangeGray(counts, 2, settings), (EndPoints{{55, 0}, {255, 200}}));

    LevelCounts white{};
    white[255] = 9;
    // All pixels are at 255, so the ends would coincide; the second argument keeps them 16 levels
    // apart, and 255 - 16 = 239.
    EXPECT_EQ(AutoRangeGray(white, 16, {}), (EndPoints{{0, 239}, {255, 255}}));

    // A channel may clip as many pixels as the one that needs most.
    std::array<LevelCounts, 3> channels{};
    for (LevelCounts& channel : channels) channel[100] = channel[200] = 1000;
    channels[0][10] = 300;
    // The running count here is 120, 240, 360, and it passes the 300 pixels of channel 0 at level
    // 30.
    channels[1][10] = channels[1][20] = channels[1][30] = 120;
    const ColorEndPoints points = AutoRangeColor(channels, 16, {});
    EXPECT_EQ((std::array{points[0].black.h, points[1].black.h, points[2].black.h}),
              (std::array{10, 30, 100}));
}

TEST_F(ToneTest, TheGrayPointKeepsItsGammasInRange) {
    AutoRangeSettings settings;
    // The dark red of 64 gets a gamma of 1.98 and is lightened, the bright blue of 180 gets 0.50
    // and is darkened, and green stays close to 1.
    EXPECT_EQ(SetGrayPointFromSample(kModeRGB, {}, RGBColorValue(64, 127, 180), settings),
              (std::array{198, 101, 50}));
    settings.grayTarget = RGBColorValue(1, 254, 254);
    // No gamma moves a sample of 0 or 255, so the results stop at the limits, 10 and 999.
    EXPECT_EQ(SetGrayPointFromSample(kModeRGB, {}, RGBColorValue(255, 0, 0), settings),
              (std::array{10, 999, 999}));
}

TEST_F(ToneTest, LevelsFilesMoveASingleChannelToTheMasterAndAreCheckedWhole) {
    LevelsSet records;
    records[2] = {10, 200, 5, 250, 300};
    const Bytes file = WriteToBlock([&](TWriteStream& stream) { WriteLevelsFile(stream, records, 2); });
    // A version of two bytes and 19 records of ten bytes each.
    ASSERT_EQ(file.size(), 192u);
    // The version has its high byte first, but the record fields have the low byte first: 44, 1 is
    // 44 + 256 = 300.
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 12), (Bytes{0, 2, 10, 0, 200, 0, 5, 0, 250, 0, 44, 1}));
    const auto read = [](const Bytes& bytes, std::optional<int> tone) {
        return ReadLevelsFile(*MakeHandleReadStream(bytes), tone);
    };
    EXPECT_EQ(read(file, 2), records);
    EXPECT_EQ(read(file, {})[kMasterTone], records[2]);
    // A version 1 file has a count and a different record layout; the bytes set to 9 must have no
    // effect on the result.
    EXPECT_EQ(read({0, 1, 0, 1, 10, 0, 9, 9, 200, 0, 5, 0, 250, 0, 44, 1, 9, 9, 9, 9}, 2), records);

    const struct {
        size_t offset;
        uint8_t value;
        ErrorCode code;
    } damage[] = {{1, 3, kErrBadData}, {2, 200, kErrValueOutOfRange}, {73, 0x7F, kErrValueOutOfRange}};
    for (const auto& [offset, value, code] : damage) {
        Bytes bad = file;
        bad[offset] = value;
        EXPECT_EQ(FailureOf([&] { read(bad, 2); }), code) << offset;
    }
    // The first record is complete in these 100 bytes, but a file cut short is still refused.
    EXPECT_EQ(FailureOf([&] { read({file.begin(), file.begin() + 100}, 2); }), kErrEndOfFile);
}

TEST_F(ToneTest, CurvesFilesDropUnchangedCurvesAtTheEnd) {
    // The count written covers the last changed curve and may go past it, as with curve 2, where
    // five are written. Curves left out are read back as unchanged.
    for (const auto& [tone, written] : {std::pair{2, 5}, {6, 8}, {18, 19}}) {
        CurveSettings settings;
        settings.SetCurve(tone, {{{0, 0}, {160, 100}, {255, 255}}});
        const Bytes file = WriteToBlock([&](TWriteStream& stream) { SaveCurvesFile(stream, settings, {}); });
        EXPECT_EQ(file[3], written);
        EXPECT_EQ(LoadCurvesFile(*MakeHandleReadStream(file), {}), settings);
    }
    // Points are stored as output, then input. Both points here have input 9, so the curve would
    // be vertical and is refused.
    const Bytes standing{0, 1, 0, 1, 0, 2, 0, 0, 0, 9, 0, 255, 0, 9};
    EXPECT_EQ(FailureOf([&] { LoadCurvesFile(*MakeHandleReadStream(standing), {}); }), kErrBadData);
}

TEST_F(ToneTest, TableFilesAndTransfersBecomeCurves) {
    CurveSettings settings;
    const LookUpTable negative = MakeLevelsTable({0, 255, 255, 0});
    for (int tone = 1; tone <= 3; ++tone) settings.SetTable(tone, negative);
    const Bytes file =
        WriteToBlock([&](TWriteStream& stream) { WriteCurveTablesFile(stream, settings, {}, true); });
    // Three tables of 256 bytes, with no header; the size alone tells how many there are.
    ASSERT_EQ(file.size(), 768u);
    EXPECT_EQ(ReadCurveTablesFile(*MakeHandleReadStream(file), {}), settings);
    EXPECT_EQ(ReadCurveTablesFile(*MakeHandleReadStream(file), 4).Tables()[4], negative);
    // The sizes stand for a table cut short, an empty file and 20 tables, which are too many.
    for (const auto& [size, code] :
         {std::pair{300, kErrEndOfFile}, {0, kErrEndOfFile}, {20 * 256, kErrBadData}})
        EXPECT_EQ(FailureOf([&] { ReadCurveTablesFile(*MakeHandleReadStream(Bytes(size)), {}); }), code);

    TransferRecord transfer;
    // Transfer values are tenths of a percent of ink: 60% leaves 255 * 0.4 = 102 as the output for
    // the midpoint, input 127.
    transfer.points[6] = 600;
    EXPECT_EQ(LoadTransferAsCurve(transfer, 1).Curves()[1], (CurveRecord{{{0, 0}, {102, 127}, {255, 255}}}));
}

TEST_F(ToneTest, SmoothingKeepsLinesAndEnds) {
    EXPECT_EQ(SmoothCurveTable(kIdentityLevels, 50, 3), kIdentityLevels);
    const LookUpTable step = SmoothCurveTable(MakeLevelsTable({128, 128}), 5, 1);
    // The average covers five entries on each side, eleven in all. Around 123 only one of them is
    // 255, and 255 / 11 gives 23; around 128 there are six, and 1530 / 11 gives 139. The ends stay
    // at 0 and 255.
    EXPECT_EQ((std::array<int, 4>{step[0], step[123], step[128], step[255]}), (std::array{0, 23, 139, 255}));
}

TEST_F(ToneTest, HistogramsCountTheSelectedPixelsIntoTheirSlots) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {300, 400}, {255, 0, 9}));
    // The luminosity is about 0.30 * 255 + 0.11 * 9 = 77.5, counted at 78 for all 300 * 400
    // pixels.
    EXPECT_EQ(CountHistogram(view, 7, {.preferLuminosity = true, .sumComposite = true})[0][78], 120000);
    SelectNoise(view.Document(), {-10, 20, 250, 390});
    int64_t selected = 0;
    const Bytes mask = BytesOfArray(*view.Document().selectionMask);
    // The selection starts ten rows above the image and its mask is 370 wide, so the first 10 *
    // 370 entries have no pixels under them. A pixel counts as selected from 128 up.
    for (size_t index = 10 * 370; index < mask.size(); ++index) selected += mask[index] > 127;
    // The second argument has one bit for each channel, and 5 takes red and blue. The zeros of
    // green are therefore missing from the sum, and blue moves up to slot 2.
    const Histograms sum = CountHistogram(view, 5, {.sumComposite = true});
    EXPECT_EQ((std::array{sum[0][255], sum[0][9], sum[0][0], sum[2][9]}),
              (std::array<int64_t, 4>{selected, selected, 0, selected}));
    EXPECT_EQ(CountHistogram(view, 4, {})[0][9], selected);

    TImageView& indexed = OpenImage(NewFlatImage(kModeIndexed, {10, 10}, {3, 200}));
    DisplayColorTable& palette = indexed.Document().colorTable;
    palette.red[3] = 255, palette.green[3] = 0, palette.blue[3] = 9;
    const Histograms colors = CountHistogram(indexed, 3, {});
    // An indexed image is counted by its palette colours: slot 0 has the luminosity, the next
    // three red, green and blue, and slot 4 the extra channel.
    EXPECT_EQ((std::array{colors[0][78], colors[1][255], colors[3][9], colors[4][200]}),
              (std::array<int64_t, 4>{100, 100, 100, 100}));

    LevelCounts counts{};
    counts[0] = 1, counts[1] = 1'000'000;
    // A level with a single pixel keeps a bar of height 1, although its share of the highest bar
    // rounds to 0; empty levels stay at 0.
    EXPECT_EQ(ScaleHistogramBars(counts, 100), (std::array<int, 256>{1, 100}));
}

}  // namespace
}  // namespace kv
