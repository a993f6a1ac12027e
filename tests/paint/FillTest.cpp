/*
 * Checks pattern tiling and period search on bare arrays, then fills, clears and bucket clicks on
 * open images. Fills are made by MakeFillForSource, while the bucket needs a real mouse press,
 * which the fixture's Stroke sends. UndoOrRedo toggles the last command, so calling it twice leads
 * back to the changed state. The expected levels follow from the fixture's foreground and
 * background colours.
 */
#include "paint/fill/FillCommand.h"

#include "PaintFixture.h"
#include "document/FloatCommands.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "paint/Pattern.h"
#include "platform/base/Commands.h"

namespace kv {
namespace {

constexpr Point kSize{330, 400};
constexpr VRect kSelected{200, 190, 300, 310};
// Lies inside kSelected, whose first row is 200, so that (199, 270) is the pixel just above the
// selection in the same column.
constexpr VPoint kInside{250, 270};

Owned<TVMArray> Tiled(Point cell, const VRect& bounds) {
    Owned<TVMArray> array = NewVMArray(bounds, 8);
    TilePattern(*NewNoiseArray(VRect::At({}, cell), 8, 5), *array, bounds, {});
    return array;
}

TEST(Pattern, TilesFromAnyOrigin) {
    const VRect bounds{-20, -30, 300, 300};
    for (const Point size : {Point{3, 7}, Point{280, 290}}) {
        const Owned<TVMArray> cell = NewNoiseArray(VRect::At({}, size), 8, 1);
        const Owned<TVMArray> tiled = NewVMArray(bounds, 8);
        // The last argument is added to a pixel's position before the remainder is taken. With the
        // 3 by 7 cell, pixel (-20, -30) shows cell row (-20 - 1) mod 3 = 0 and column (-30 + 5)
        // mod 7 = 3. The check adds ten cell sizes because % in C++ gives a negative remainder for
        // a negative left side.
        TilePattern(*cell, *tiled, bounds, {-1, 5});
        for (int v = bounds.top; v < bounds.bottom; v += 11)
            for (int h = bounds.left; h < bounds.right; ++h)
                ASSERT_EQ(
                    tiled->GetArrayPixel({v, h}),
                    cell->GetArrayPixel({(v - 1 + 10 * size.v) % size.v, (h + 5 + 10 * size.h) % size.h}));
    }
}

TEST(Pattern, ThePeriodHoldsOverTheWholeArea) {
    const VRect small{0, 0, 10, 12};
    EXPECT_EQ(FindPeriod(*Tiled({2, 3}, small), small, {1, 1}), (Point{2, 3}));
    // The last argument is a factor that the period must contain: 3 columns are not a multiple of
    // 2, so the answer doubles to 6.
    EXPECT_EQ(FindPeriod(*Tiled({2, 3}, small), small, {1, 2}), (Point{2, 6}));
    // Neither 6 rows in 10 nor 7 columns in 12 fit twice, so the answer is the size of the whole
    // area.
    EXPECT_EQ(FindPeriod(*Tiled({6, 7}, small), small, {1, 1}), (Point{10, 12}));

    const VRect large{0, 0, 700, 700};
    const Owned<TVMArray> dotted = Tiled({4, 4}, large);
    // A spot of 2 by 2 pixels far from the corner breaks the period of 4 both ways. A search that
    // looked only at the first rows and columns would still answer 4 by 4.
    FillArrayRect(*dotted, {500, 400, 502, 402}, 0);
    EXPECT_EQ(FindPeriod(*dotted, large, {1, 1}), large.Size());
}

TEST_F(PaintTest, APatternIsDefinedFromTheSelectionAndFillsOtherModes) {
    TImageView& source = OpenImage(NewNoiseImage(kModeIndexed, kSize));
    TImageDocument& indexed = source.Document();
    // Green runs against the index, so a fill that copied indexes instead of looking up their
    // colours would give other levels.
    for (int index = 0; index < 256; ++index) indexed.colorTable.green[index] = uint8_t(255 - index);
    const TKVPattern* const earlier = CurrentPattern();
    SelectRectangle(indexed, {10, 20, 40, 60});
    ExpectUndoableChange(indexed, [&] { PerformMenuCommand(source, kCmdDefinePattern); });
    EXPECT_FALSE(indexed.HasSelection());
    // Defining a pattern drops the selection and can be undone, yet it does not count as a change
    // to the document.
    EXPECT_EQ(indexed.ChangeCount(), 0);
    UndoOrRedo();
    EXPECT_EQ(CurrentPattern(), earlier);
    // Redoes the definition, since the fill below needs the new pattern to be the current one.
    UndoOrRedo();

    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, kSize));
    ExpectUndoable(view.Document(), MakeFillForSource(kCmdFill, view, kFillPattern, {}));
    // The cell is 30 by 40 pixels and is laid from the image's corner, so pixel (151, 282) falls
    // on cell position (1, 2), which is (11, 22) in the source. Its green is 255 minus the index
    // there.
    EXPECT_EQ(PixelAt(view.Document(), {5 * 30 + 1, 7 * 40 + 2})[1], 255 - PixelAt(indexed, {11, 22})[0]);
}

// A fill whose source cannot give the image its channels is refused before anything is done, so that the
// command before it can still be undone.
TEST_F(PaintTest, AFillFromASourceThatDoesNotSuitTheImageLeavesTheCommandBeforeItToUndo) {
    TImageView& source = OpenImage(NewNoiseImage(kModeRGB, kSize));
    SelectRectangle(source.Document(), {10, 20, 40, 60});
    PerformMenuCommand(source, kCmdDefinePattern);

    const struct {
        FillSource source;
        ErrorCode code;
    } cases[] = {{kFillPattern, kErrPatternMode}, {kFillSaved, kErrSavedSizeDiffers}};
    for (const auto& [fillSource, code] : cases) {
        TImageView& view = OpenImage(NewFlatImage(kModeCMYK, kSize, {0, 0, 0, 0}));
        TImageDocument& image = view.Document();
        image.revertPlanes[0] = NewVMArray({0, 0, 10, 10}, 8);  // of a file since made smaller
        // The saved mode agrees with the image, which leaves the size as the reason for the
        // refusal.
        image.revertMode = kModeCMYK;
        const ImageState before(image);
        Perform(MakeFillForSource(kCmdFill, view, kFillForeground, {}));
        const ImageState filled(image);
        EXPECT_EQ(CodeOf([&] { Perform(MakeFillForSource(kCmdFill, view, fillSource, {})); }), code);
        EXPECT_EQ(ImageState(image), filled);
        UndoOrRedo();
        EXPECT_EQ(ImageState(image), before) << fillSource;
    }
}

TEST_F(PaintTest, FillingBlendsInsideTheSelectionOrTheFloat) {
    for (const bool floating : {false, true}) {
        TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {0, 0, 0}));
        TImageDocument& image = view.Document();
        SelectRectangle(image, kSelected);
        if (floating) Perform(MakeFloatCommand(view, true));
        ExpectUndoable(image, MakeFillForSource(kCmdFill, view, kFillForeground, {.opacity = 50}));
        // Half of the foreground (200, 40, 10) over black.
        EXPECT_EQ(PixelAt(image, kInside), (std::vector{100, 20, 5}));
        EXPECT_EQ(PixelAt(image, {199, 270}), std::vector(3, 0));
        ASSERT_EQ(image.GetFloat() != nullptr, floating);
        if (!floating) continue;

        // What was painted on the float goes with it.
        Stroke(view, PencilTool(), {kInside});
        EXPECT_EQ(PixelAt(image, kInside), foreground);
        ExpectUndoableChange(image, [&] { PerformMenuCommand(view, kCmdClear); });
        // Clearing takes the float away with its fill and its pencil mark. The black that shows
        // again proves that neither had reached the image below.
        EXPECT_EQ(PixelAt(image, kInside), std::vector(3, 0));
        EXPECT_FALSE(image.HasSelection());
    }
}

TEST_F(PaintTest, TheSnapshotFillsOnlyWhatItHolds) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {1, 2, 3}));
    TImageDocument& image = view.Document();
    const auto fill = [&] { Perform(MakeFillForSource(kCmdFill, view, kFillSnapshot, {})); };
    SelectRectangle(image, kSelected);
    // The snapshot is taken of channel 1 alone, and only inside the selection.
    view.SetTargetChannels(ChannelSetOf(1), false);
    PerformMenuCommand(view, kCmdTakeSnapshot);
    view.ResetViewChannels();
    image.DropSelection();
    Perform(MakeFillForSource(kCmdFill, view, kFillForeground, {}));

    // The image is all foreground by now and nothing is selected. Inside the snapshot's area green
    // goes back to 2 while red and blue stay 200 and 10; pixel (10, 10), which the snapshot does
    // not hold, keeps all three.
    ExpectUndoableChange(image, fill);
    EXPECT_EQ(PixelAt(image, kInside), (std::vector{200, 2, 10}));
    EXPECT_EQ(PixelAt(image, {10, 10}), foreground);
}

TEST_F(PaintTest, ClearingFollowsASoftSelection) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {255, 0, 0}));
    TImageDocument& image = view.Document();
    SelectNoise(image, kSelected);
    // Blue goes from 0 towards the background's 255 in proportion to the mask, so the cleared
    // level equals the mask's own value. The noise selection outlives the clear, where the plain
    // rectangle below is dropped by it.
    const int selected = image.selectionMask->GetArrayPixel(kInside);
    ExpectUndoableChange(image, [&] { PerformMenuCommand(view, kCmdClear); });
    EXPECT_EQ(PixelAt(image, kInside)[2], selected);
    EXPECT_TRUE(image.HasSelection());

    SelectRectangle(image, kSelected);
    ExpectUndoable(image, MakeClearCommand(view));
    EXPECT_EQ(PixelAt(image, kInside), background);
    EXPECT_FALSE(image.HasSelection());
}

TEST_F(PaintTest, TheBucketFillsWhatIsAlikeAndConnected) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {100, 100, 100}));
    TImageDocument& image = view.Document();
    // A wall two columns wide over the full height, 150 levels away from the rest in red, stops
    // the fill. The corner patch on the next line differs by only 10 and is filled as alike.
    FillArrayRect(*image.GetDocumentPlane(0), {0, 300, 330, 302}, 250);
    FillArrayRect(*image.GetDocumentPlane(0), {0, 0, 20, 20}, 110);
    ExpectUndoableChange(image, [&] { Stroke(view, BucketTool(), {{100, 100}}); });
    EXPECT_EQ(PixelAt(image, {5, 5}), foreground);
    EXPECT_EQ(PixelAt(image, {320, 290}), foreground);
    EXPECT_EQ(PixelAt(image, {100, 350}), std::vector(3, 100));

    SelectRectangle(image, {50, 320, 150, 360});
    // Pixel (60, 370) has the same colour and is connected to the click, so only the selection's
    // right side at column 360 can have held the fill back.
    ExpectUndoableChange(image, [&] { Stroke(view, BucketTool(), {{100, 350}}); });
    EXPECT_EQ(PixelAt(image, {60, 330}), foreground);
    EXPECT_EQ(PixelAt(image, {60, 370}), std::vector(3, 100));
}

// A click that finds nothing to fill makes no command, so the command before it can still be undone.
TEST_F(PaintTest, ABucketClickOutsideTheSelectionLeavesTheCommandBeforeItToUndo) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, kSize, {100, 100, 100}));
    TImageDocument& image = view.Document();
    SelectRectangle(image, kSelected);
    const ImageState before(image);
    Perform(MakeFillForSource(kCmdFill, view, kFillForeground, {}));
    const ImageState filled(image);
    // The click may fail or simply do nothing. What counts is that the undo below still reaches
    // the foreground fill.
    CatchFailure([&] { Stroke(view, BucketTool(), {{10, 10}}); });
    EXPECT_EQ(ImageState(image), filled);
    UndoOrRedo();
    EXPECT_EQ(ImageState(image), before);
}

}  // namespace
}  // namespace kv
