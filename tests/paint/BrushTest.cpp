/*
 * Checks the tips that brushes prepare and the file format of a brush list. The tip tests prepare
 * a dab and look at its bounds, at single weights or at the center of weight of its slices. The
 * file tests turn a list into bytes with FileOf and read bytes back with Load, comparing the
 * result byte for byte, by size or by error code.
 */
#include <gtest/gtest.h>

#include "engine/suites/PaintingSuite.h"
#include "framework/core/Streams.h"
#include "paint/brushes/BrushList.h"
#include "support/TileStore.h"

namespace kv {
namespace {

Bytes FileOf(const BrushList& list) {
    return WriteToBlock([&](TWriteStream& stream) { WriteBrushFile(list, stream); });
}

ErrorCode Load(BrushList& list, const Bytes& file, bool append = false) {
    return CatchFailure([&] { ReadBrushFile(list, *MakeHandleReadStream(file), append); })
        .value_or(Failure{})
        .code;
}

BrushList ListOf(Owned<TBrush> brush) {
    BrushList list;
    // The id is part of the written record, so a fixed one lets files from separate lists be
    // compared whole.
    brush->id = 7;
    list.push_back(std::move(brush));
    return list;
}

// Of a slice's weights, in pixels from the middle of the one under the pointer.
std::pair<double, double> CenterOfWeight(Dab& dab, int slice) {
    const Rect& bounds = dab.Bounds();
    Bytes weights(size_t(bounds.Area()));
    dab.Install();
    PaintingSuite::CopyFromSlice(slice, {}, PackedBlock(weights.data(), bounds.Size()));
    double total = 0, down = 0, across = 0;
    for (int index = 0; index < std::ssize(weights); ++index) {
        total += weights[index];
        // Weights run row by row. With bounds 9 wide that start at -4, index 13 is row 1, column
        // 4, which lies at -3 down and 0 across.
        down += weights[index] * (bounds.top + index / bounds.Width());
        across += weights[index] * (bounds.left + index % bounds.Width());
    }
    // A slice without weight gives 0 / 0, and the NaN fails the caller's EXPECT_NEAR.
    return {down / total, across / total};
}

TEST(Brush, HardTipsHaveTheirDiameter) {
    for (const int diameter : {1, 2, 5, 18, 999}) {
        const Rect bounds = NewDefaultBrush(diameter, 100)->PrepareDab({}).Bounds();
        // The division rounds toward zero, so an odd tip has the pointer's pixel in its middle: 5
        // spans -2 to 3, while 2 spans -1 to 1.
        EXPECT_EQ(bounds, Rect::At({-diameter / 2, -diameter / 2}, {diameter, diameter}));
    }
}

TEST(Brush, TheLongAxisTurnsCounterclockwise) {
    Dab dab =
        NewComputedBrush(25, {.diameter = 41, .roundness = 20, .angle = 45, .hardness = 100})->PrepareDab({});
    const auto weight = [&](Point offset) { return *dab.TipSlice().At(offset - dab.Bounds().TopLeft()); };
    // Points are down, then across, so this one is up and to the right, about 11 pixels out along
    // the long axis. The next is as far out across it, where the tip reaches only about 4.
    EXPECT_EQ(weight({-8, 8}), 255);
    EXPECT_EQ(weight({8, 8}), 0);
}

TEST(Brush, PhasesLieAQuarterPixelApart) {
    // Both tips are an odd number of pixels wide, so their middle is a pixel's center. The sample
    // starts at 5, 5, which must not shift its tip.
    const Owned<TBrush> brushes[] = {NewDefaultBrush(9, 0),
                                     NewSampledBrush(NewConstantVMArray({5, 5, 12, 12}, 8, 255))};
    for (const Owned<TBrush>& brush : brushes) {
        Dab dab = brush->PrepareDab(
            {.margin = {0, 0, 2, 2}, .sliceCount = kPhaseCount, .phases = true, .soft = true});
        for (int slice = 0; slice < kPhaseCount; ++slice) {
            const auto [down, across] = CenterOfWeight(dab, slice);
            // The row of phases moves the tip down and the column moves it across, from -1/4 to
            // 1/2. Slice 5 is centered; slice 6 lies 1/4 to the right.
            EXPECT_NEAR(down, (slice / 4 - 1) / 4.0, 0.03) << slice;
            EXPECT_NEAR(across, (slice % 4 - 1) / 4.0, 0.03) << slice;
        }
    }
}

TEST(BrushFile, HasItsLayoutAndIsReadByTheLengthsOfItsRecords) {
    const Bytes record{0, 1, 0, 0, 0, 14, 0, 0, 0, 7, 0, 30, 1, 44, 0, 50, 0xFF, 0xA6, 0, 80};
    Bytes file{0, 1, 0, 1};
    std::ranges::copy(record, std::back_inserter(file));
    // Numbers are stored high byte first: 1, 44 is 300 and 0xFF, 0xA6 is -90. The length, 14,
    // counts only what follows it.
    EXPECT_EQ(FileOf(ListOf(NewComputedBrush(30, {300, 50, -90, 80}))), file);

    // A longer body, a kind that is not known, and the record again.
    file[3] = 3;
    file[9] = 18;
    file.insert(file.end(), {9, 9, 9, 9, 0, 3, 0, 0, 0, 2, 9, 9});
    file.insert(file.end(), record.begin(), record.end());
    BrushList list;
    ASSERT_EQ(Load(list, file), kNoError);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(static_cast<TComputedBrush&>(*list[1]).shape, (BrushShape{300, 50, -90, 80}));
    // Both records carry id 7, so the ids in the list cannot both come from the file.
    EXPECT_LT(list[0]->id, list[1]->id);
}

TEST(BrushFile, KeepsSamplesAndTakesNoMoreThanFit) {
    const Bytes file = FileOf(ListOf(NewSampledBrush(NewNoiseArray({3, 4, 43, 24}, 8, 1))));
    BrushList list;
    ASSERT_EQ(Load(list, file), kNoError);
    EXPECT_EQ(FileOf(ListOf(std::move(list[0]))), file);

    list.clear();
    while (list.size() < 300) list.push_back(NewDefaultBrush(1, 0));
    // The file offers 300 more to a list of 300; the surplus is dropped without an error.
    ASSERT_EQ(Load(list, FileOf(list), true), kNoError);
    EXPECT_EQ(std::ssize(list), kMaxBrushes);
}

TEST(BrushFile, ADamagedOneChangesNothing) {
    const Bytes computed = FileOf(ListOf(NewDefaultBrush(9, 0)));
    const Bytes sampled = FileOf(ListOf(NewSampledBrush(NewNoiseArray({0, 0, 8, 8}, 8, 1))));
    const struct {
        const Bytes& file;
        size_t offset;
        uint8_t value;
        ErrorCode code;
    } cases[] = {{computed, 1, 2, kErrBadData},
                 {computed, 3, 2, kErrEndOfFile},
                 {computed, 6, 0xFF, kErrEndOfFile},
                 {computed, 9, 4, kErrBadData},
                 {computed, 14, 4, kErrValueOutOfRange},
                 {computed, 17, 0, kErrValueOutOfRange},
                 {sampled, 21, 0x7F, kErrValueOutOfRange},
                 {sampled, 24, 0, kErrValueOutOfRange},
                 {sampled, 24, 9, kErrBadData}};
    BrushList list = ListOf(NewDefaultBrush(3, 100));
    const Bytes before = FileOf(list);
    for (const auto& [file, offset, value, code] : cases) {
        // Each case changes one byte of a fresh copy, but the list is shared, so a change that one
        // case let through would show in the next as well.
        Bytes damaged = file;
        damaged[offset] = value;
        EXPECT_EQ(Load(list, damaged), code) << offset;
        EXPECT_EQ(FileOf(list), before);
    }
}

}  // namespace
}  // namespace kv
