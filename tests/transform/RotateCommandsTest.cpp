/*
 * Checks flips and rotations of whole images, selections and paths by working out where each pixel
 * or anchor should land and comparing that with what the command left. The table kMoves pairs
 * every exact move with a function from the new place back to the old one, and the whole-image and
 * selection tests both run through it. The expected pixels come from copies taken before a command
 * runs. Later checks read the changed document, so they rely on ExpectUndoable leaving the command
 * applied. Points and sizes are written vertical first: {67, 150} is 67 rows by 150 columns.
 */
#include "transform/RotateCommands.h"

#include "engine/geometry/SubPixel.h"
#include "framework/application/Application.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "select/paths/Path.h"
#include "select/paths/PathList.h"
#include "support/PlainImage.h"
#include "support/TestImages.h"
#include "transform/CropCommand.h"

namespace kv {
namespace {

using RotateCommands = ImageTest;

// Where each pixel of a rows x columns image lands, as a function from the new place to the old one.
using Permutation = Point (*)(Point p, Point size);

struct Move {
    const char* name;
    std::function<Owned<TImageCommand>(TImageView&)> make;
    // True for the quarter turns, whose result has its rows and columns swapped.
    bool turns;
    // Takes the size before the move. Going from new to old gives every new pixel exactly one
    // source, so an expected image can be filled place by place.
    Permutation from;
};

// Angles are in hundredths of a degree and positive ones turn clockwise, so 27000 is a quarter
// turn the other way and -18000 ends where 18000 does.
const Move kMoves[] = {
    {"flip horizontal", [](TImageView& v) { return MakeFlipCommand(v, true, false); }, false,
     [](Point p, Point s) {
         return Point{p.v, s.h - 1 - p.h};
     }},
    {"flip vertical", [](TImageView& v) { return MakeFlipCommand(v, false, true); }, false,
     [](Point p, Point s) {
         return Point{s.v - 1 - p.v, p.h};
     }},
    {"half turn", [](TImageView& v) { return MakeRotateCommand(v, -18000); }, false,
     [](Point p, Point s) {
         return Point{s.v - 1 - p.v, s.h - 1 - p.h};
     }},
    {"clockwise", [](TImageView& v) { return MakeRotateCommand(v, 9000); }, true,
     [](Point p, Point s) {
         // With 67 rows, the new corner (0, 0) comes from (66, 0), the old bottom left.
         return Point{s.v - 1 - p.h, p.v};
     }},
    {"counter-clockwise", [](TImageView& v) { return MakeRotateCommand(v, 27000); }, true,
     [](Point p, Point s) {
         // With 150 columns, the new corner (0, 0) comes from (0, 149), the old top right.
         return Point{p.h, s.h - 1 - p.v};
     }},
};

TEST_F(RotateCommands, WholeImagesMoveEveryPixelInEveryModeAndUndo) {
    const Point size{67, 150};
    for (const ImageMode mode : {kModeBitmap, kModeGrayscale, kModeIndexed, kModeRGB, kModeCMYK, kModeLab}) {
        for (const Move& move : kMoves) {
            TImageView& view = OpenImage(NewNoiseImage(mode, size, mode == kModeBitmap ? 0 : 1));
            TImageDocument& document = view.Document();
            // Copies of the planes, because the command changes the document they are read from.
            std::vector<PlainImage> old;
            for (int channel = 0; channel < document.ChannelCount(); ++channel)
                old.push_back(PlainImage::Of(*document.GetDocumentPlane(channel)));

            ExpectUndoable(document, move.make(view));
            const Point turned = move.turns ? Point{size.h, size.v} : size;
            ASSERT_EQ(document.GetImageBounds(), VRect::At({}, turned)) << move.name;
            for (int channel = 0; channel < document.ChannelCount(); ++channel) {
                const PlainImage expected(Rect::At({}, turned),
                                          [&](Point p) { return old[channel](move.from(p, size)); });
                EXPECT_EQ(PlainImage::Of(*document.GetDocumentPlane(channel)), expected)
                    << move.name << ", mode " << mode << ", channel " << channel;
            }
        }
    }
}

TEST_F(RotateCommands, AnyAngleGrowsTheCanvasAndFillsTheCornersWithTheBackground) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {100, 200}));
    TImageDocument& document = view.Document();
    ExpectUndoable(document, MakeRotateCommand(view, 3000));
    // RotatedSize takes the width first but returns the height first. Here the height is about 100
    // cos 30 + 200 sin 30 = 186.6 and the width 200 cos 30 + 100 sin 30 = 223.2, so row 185 and
    // column 222 lie at the far edges, outside the turned image.
    EXPECT_EQ(document.GetImageBounds(), VRect::At({}, RotatedSize(200, 100, 3000)));
    const std::vector<int> background{view.GetBackgroundLevel(0), view.GetBackgroundLevel(1),
                                      view.GetBackgroundLevel(2)};
    for (const VPoint corner : {VPoint{0, 0}, VPoint{0, 222}, VPoint{185, 0}, VPoint{185, 222}})
        EXPECT_EQ(PixelAt(document, corner), background) << corner.v << ", " << corner.h;
}

TEST_F(RotateCommands, ASelectionTurnsInPlaceAndTheRestStays) {
    TImageView& view = OpenImage(NewNoiseImage(kModeGrayscale, {120, 160}));
    TImageDocument& document = view.Document();
    const PlainImage old = PlainImage::Of(*document.GetDocumentPlane(0));
    const VRect area{20, 30, 60, 90};  // 40 x 60, centred on (40, 60)
    for (const Move& move : kMoves) {
        SelectRectangle(document, area);
        ExpectUndoable(document, move.make(view));
        const Point size = area.Size(), turned = move.turns ? Point{size.h, size.v} : size;
        // The centre stays at (40, 60). A quarter turn makes the area 60 x 40, so it lands on rows
        // 10 to 69 and columns 40 to 79.
        const VRect landed = VRect::At({40 - turned.v / 2, 60 - turned.h / 2}, turned);
        EXPECT_EQ(document.GetSelection().bounds, landed) << move.name;
        const PlainImage now = PlainImage::Of(*document.GetDocumentPlane(0));
        for (int v = 0; v < 120; ++v) {
            for (int h = 0; h < 160; ++h) {
                const Point p{v, h};
                // A pixel of the landed area is taken back to a place inside the selection, turned
                // back, and moved to where the selection was: clockwise, (10, 40) becomes (0, 0),
                // then (39, 0), then (59, 30). What the selection left uncovered, such as (20,
                // 30), has the background level.
                const int expected = landed.Contains(p)
                                         ? old(move.from(p - landed.TopLeft(), size) + area.TopLeft())
                                     : area.Contains(p) ? view.GetBackgroundLevel(0)
                                                        : old(p);
                ASSERT_EQ(now(p), expected) << move.name << " at " << v << ", " << h;
            }
        }
        // Undo, redo and undo again. The count has to be odd, so that the next move starts from
        // the pixels in old, which were read only once.
        UndoOrRedo();
        UndoOrRedo();
        UndoOrRedo();
        document.DropSelection();
    }
}

// A soft mask shows whether the pixels under the lifted selection are kept apart through undo and redo.
TEST_F(RotateCommands, SoftSelectionsUndoAndRedoExactly) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {120, 160}, 1));
    // One exact quarter turn, and two angles that leave a remainder to interpolate.
    for (const Angle angle : {9000, 1234, -4400}) {
        SelectNoise(view.Document(), {20, 30, 70, 90});
        ExpectUndoable(view.Document(), MakeRotateCommand(view, angle));
        // The selection is not dropped in between, so the flip works on what the rotation left.
        ExpectUndoable(view.Document(), MakeFlipCommand(view, true, false));
        view.Document().DropSelection();
    }
}

TEST_F(RotateCommands, BitmapsOfferOnlyTheExactMoves) {
    for (const auto& [mode, arbitrary] : {std::pair(kModeBitmap, false), std::pair(kModeGrayscale, true)}) {
        OpenImage(NewNoiseImage(mode, {10, 10}));
        // The menus are set up again for each image, because the enabled state depends on the one
        // just opened.
        Application().SetUpMenus();
        EXPECT_TRUE(IsCommandEnabled(kCmdFlipHorizontal));
        EXPECT_TRUE(IsCommandEnabled(kCmdRotateCounterClockwise));
        EXPECT_EQ(IsCommandEnabled(kCmdRotateArbitrary), arbitrary);
    }
}

// The anchors of the image's first saved path, in pixels.
std::vector<VPoint> PathAnchors(const TImageDocument& document) {
    std::vector<VPoint> anchors;
    // Knots are kept in units of 1/32 pixel, and the integer division drops any fraction.
    for (const TSubPath* subPath : PathListOf(document).At(0).NonEmptySubPaths())
        for (const Knot& knot : subPath->Knots()) anchors.push_back({knot.anchor.v / 32, knot.anchor.h / 32});
    return anchors;
}

TEST_F(RotateCommands, PathsFollowTheWholeImageAndComeBackOnUndo) {
    TImageView& view = OpenImage(NewNoiseImage(kModeGrayscale, {50, 80}));
    TImageDocument& document = view.Document();
    Owned<TSubPath> subPath = New<TSubPath>(false);
    // The three points of each knot coincide, so the path has straight sides.
    for (const VPoint p : {VPoint{10, 10}, VPoint{20, 30}})
        subPath->AppendKnot(MakeKnot(PixelToSubPixel(p), PixelToSubPixel(p), PixelToSubPixel(p)));
    Owned<TPath> path = NewPath("A");
    path->InsertSubPath(std::move(subPath));
    PathListOf(document).Add(std::move(path));
    const std::vector<VPoint> before = PathAnchors(document);

    // The top left, top right and bottom left corners of an upright 40 x 70 area, so this crop
    // only takes 5 from both coordinates.
    const CropOutline outline{{5, 5}, {5, 75}, {45, 5}};
    // Anchors lie on the grid between pixels, so a flip of 80 columns takes 10 to 70, not to 69 as
    // for a pixel. Clockwise, (10, 10) goes to (10, 50 - 10). The commands are wrapped in
    // functions so that each is made only after the one before it was undone.
    const std::pair<std::function<Owned<TImageCommand>()>, std::vector<VPoint>> cases[] = {
        {[&] { return MakeFlipCommand(view, true, false); }, {{10, 70}, {20, 50}}},
        {[&] { return MakeRotateCommand(view, 9000); }, {{10, 40}, {30, 30}}},
        {[&] {
             return MakeCropCommand(view, outline, {40, 70}, {});
         },
         {{5, 5}, {15, 25}}},
    };
    for (const auto& [make, anchors] : cases) {
        Perform(make());
        EXPECT_EQ(PathAnchors(document), anchors);
        UndoOrRedo();
        EXPECT_EQ(PathAnchors(document), before);
    }
}

}  // namespace
}  // namespace kv
