/*
 * Strokes the edge of a rectangular selection on a white 60 by 80 image and reads rows back as
 * strings, with # for a level below 128. Rectangles are given as top, left, bottom, right, and
 * points as row, then column. The tests check on which side of the edge the band falls, and what
 * undo takes back after a stroke that had nothing to paint.
 */
#include "paint/edge/StrokeCommand.h"

#include "support/TestImages.h"

namespace kv {
namespace {

// Along the row through the middle, which pixels are black.
std::string Painted(const TImageDocument& document, int row, int from, int to) {
    std::string marks;
    for (int h = from; h < to; ++h) marks += PixelAt(document, {row, h})[0] < 128 ? '#' : '.';
    return marks;
}

TEST_F(ImageTest, AStrokeLiesInsideAcrossOrOutsideTheEdge) {
    using enum StrokeLocation;
    // The left edge is at column 30 and the string starts at column 24, so index 6 is the first
    // selected pixel. Five pixels centred on the edge split into two outside (28, 29) and three
    // inside (30 to 32).
    const struct {
        StrokeLocation location;
        std::string left;  // from 6 pixels left of the edge to 5 inside it
    } cases[] = {{inside, "......#####."}, {center, "....#####..."}, {outside, ".#####......"}};
    for (const auto& [location, left] : cases) {
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {60, 80}, {255}));
        TImageDocument& document = view.Document();
        SelectRectangle(document, {20, 30, 40, 60});
        ExpectUndoable(document, MakeStrokeCommand(view, {.width = 5, .location = location}));
        EXPECT_EQ(Painted(document, 30, 24, 36), left) << int(location);
    }
}

TEST_F(ImageTest, AStrokeInsideASelectionAtTheImageEdgeRunsAlongThatEdgeToo) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {60, 80}, {255}));
    TImageDocument& document = view.Document();
    SelectRectangle(document, {0, 0, 30, 40});
    Perform(MakeStrokeCommand(view, {.width = 2, .location = StrokeLocation::inside}));
    EXPECT_EQ(Painted(document, 15, 0, 6), "##....");
    // The selection ends before column 40, so the band on that side is columns 38 and 39.
    EXPECT_EQ(Painted(document, 15, 36, 42), "..##..");
}

// A band that would lie wholly beyond the image makes no command, so the command before it can still be
// undone.
TEST_F(ImageTest, AStrokeWithNothingToPaintLeavesTheCommandBeforeItToUndo) {
    for (const VRect selected : {VRect{0, 0, 60, 80}, VRect{-10, 0, 60, 90}}) {
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {60, 80}, {255}));
        TImageDocument& document = view.Document();
        SelectRectangle(document, selected);
        const ImageState before(document);
        Perform(MakeStrokeCommand(view, {.width = 2, .location = StrokeLocation::inside}));
        const ImageState stroked(document);
        ASSERT_NE(stroked, before);
        // Had the empty band become a command, the undo below would take back that one and leave
        // the first stroke in place.
        CatchFailure(
            [&] { Perform(MakeStrokeCommand(view, {.width = 3, .location = StrokeLocation::outside})); });
        EXPECT_EQ(ImageState(document), stroked);
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), before) << selected.top;
    }
}

}  // namespace
}  // namespace kv
