// The commands on paths and on the path list, with their undo; the work path made from a selection; strokes,
// the clip and the clipboard's forms.
#include "engine/ArrayOperations.h"
#include "engine/geometry/SubPixel.h"
#include "framework/core/Streams.h"
#include "paint/PaintingTools.h"
#include "platform/base/Commands.h"
#include "platform/shell/MessageLoop.h"
#include "print/postscript/Writer.h"
#include "select/PathCommands.h"
#include "select/paths/MakePath.h"
#include "select/paths/PathClipboard.h"
#include "select/paths/PathCommands.h"
#include "select/paths/PathList.h"
#include "select/paths/PathText.h"
#include "select/paths/tools/KnotChanges.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {
namespace {

// Performs the commands on paths, on the path list and on strokes against a small image, then
// compares what the live path, list or pixels hold before and after. The helpers take whole
// pixels, which P turns into the stored units of 1/32 pixel, so P(10, 20) is {320, 640}, vertical
// first. UndoOrRedo is a toggle: after Perform the first call undoes, the next redoes, so the
// order of the calls decides which state a check sees. Tests that set a clipping path end with
// SetClipDefaults, since the defaults are shared between documents and would carry over into later
// tests.
VPoint P(int v, int h) {
    return {v * 32, h * 32};
}

// Both handles of each knot lie on its anchor, so every segment is straight and an expected shape
// can be given by its anchors alone.
Owned<TSubPath> Polygon(std::initializer_list<VPoint> pixels, bool closed) {
    Owned<TSubPath> subPath = New<TSubPath>(closed);
    for (const VPoint p : pixels) subPath->AppendKnot(MakeKnot(P(p.v, p.h), P(p.v, p.h), P(p.v, p.h)));
    return subPath;
}

// Handles, flags and closedness are dropped, so two subpaths compare equal here as soon as their
// anchors match in position and order. Tests that care about the rest check it separately.
std::vector<VPoint> Anchors(const TSubPath& subPath) {
    std::vector<VPoint> anchors;
    for (const Knot& knot : subPath.Knots()) anchors.push_back(knot.anchor);
    return anchors;
}

// Subpaths are sorted by their number of knots, so that an expected value need not follow the
// chain order. The sort is not stable: two subpaths with equally many knots could come out either
// way round, so give the subpaths of one path different counts when comparing like this.
std::vector<std::vector<VPoint>> AnchorsOf(const TPath& path) {
    std::vector<std::vector<VPoint>> all;
    for (const TSubPath* subPath : path.NonEmptySubPaths()) all.push_back(Anchors(*subPath));
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.size() < b.size(); });
    return all;
}

// The subpath is added to whatever the work path already holds, and the work path becomes the one
// the view shows. The view keeps ownership, so the reference returned is good only as long as the
// view's work path is.
TPath& WorkPathWith(TImageView& view, Owned<TSubPath> subPath) {
    view.workPath->InsertSubPath(std::move(subPath));
    view.SetViewPath(view.workPath.get());
    return *view.workPath;
}

TEST(PathPieces, DeletingKeepsWhatIsNotSelected) {
    // The middle knot of an open run: two lone knots are left, each selected.
    Owned<TSubPath> run = Polygon({{0, 0}, {0, 10}, {0, 20}}, false);
    // A selection counts only while the handles are shown, so this has to be on before the pieces
    // are asked for.
    run->SetHandlesShown(true);
    run->SelectKnot(1, true);
    const std::vector<Owned<TSubPath>> ends = UnselectedPieces(*run);
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(Anchors(*ends[0]), std::vector{P(0, 0)});
    EXPECT_EQ(Anchors(*ends[1]), std::vector{P(0, 20)});
    // The knots left over were not selected in the run, yet they come back selected in the pieces.
    EXPECT_TRUE(ends[0]->AllKnotsSelected() && ends[1]->AllKnotsSelected());

    // One segment of a ring: the rest runs from its second knot round to its first.
    Owned<TSubPath> ring = Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    ring->SetHandlesShown(true);
    // Segment 1 joins knots 1 and 2, that is (0, 10) and (10, 10). Taking it out removes no knot:
    // the ring is opened there and read on from knot 2 through 3 and 0 to 1, which gives the order
    // expected below.
    ring->SelectSegment(1);
    const std::vector<Owned<TSubPath>> rest = UnselectedPieces(*ring);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_FALSE(rest[0]->closed);
    EXPECT_EQ(Anchors(*rest[0]), (std::vector{P(10, 10), P(10, 0), P(0, 0), P(0, 10)}));
}

TEST(PathPieces, CopyingTakesWhatIsSelected) {
    Owned<TSubPath> run = Polygon({{0, 0}, {0, 10}, {0, 20}, {0, 30}, {0, 40}}, false);
    run->SetHandlesShown(true);
    // Segment 0 brings both its end knots, 0 and 1, while knots 3 and 4 are selected themselves.
    // Knot 2 belongs to neither group, so it splits the copy into two pieces of two knots.
    run->SelectSegment(0);
    run->SelectKnot(3, true);
    run->SelectKnot(4, true);
    const std::vector<Owned<TSubPath>> pieces = SelectedPieces(*run);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(Anchors(*pieces[0]), (std::vector{P(0, 0), P(0, 10)}));
    EXPECT_EQ(Anchors(*pieces[1]), (std::vector{P(0, 30), P(0, 40)}));

    Owned<TSubPath> all = Polygon({{0, 0}, {0, 10}, {5, 5}}, true);
    all->SelectAllKnots();
    const std::vector<Owned<TSubPath>> whole = SelectedPieces(*all);
    ASSERT_EQ(whole.size(), 1u);
    // A ring that is selected as a whole is copied as a ring, not cut open into a run.
    EXPECT_TRUE(whole[0]->closed);
    EXPECT_EQ(whole[0]->Count(), 3);
}

TEST_F(ImageTest, PathEditsUndoAndRedoExactly) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    Owned<TSubPath> ring = Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    ring->SetHandlesShown(true);
    // Knot 2 is (10, 10). Deleting it opens the ring and leaves knots 3, 0, 1 in that order: (10,
    // 0), (0, 0), (0, 10).
    ring->SelectKnot(2, true);
    TPath& path = WorkPathWith(view, std::move(ring));
    // Nothing is selected in this second subpath, so the delete must leave it as it is.
    path.InsertSubPath(Polygon({{50, 50}, {60, 60}}, false));
    const auto before = AnchorsOf(path);

    Perform(NewDeleteFromPathCommand(kCmdClear, view, path, false));
    const auto after = AnchorsOf(path);
    EXPECT_EQ(after,
              (std::vector<std::vector<VPoint>>{{P(50, 50), P(60, 60)}, {P(10, 0), P(0, 0), P(0, 10)}}));
    UndoOrRedo();
    EXPECT_EQ(AnchorsOf(path), before);
    UndoOrRedo();
    EXPECT_EQ(AnchorsOf(path), after);

    // Reversing twice gives the knots back in their order.
    TSubPath& piece = *path.NonEmptySubPaths().back();
    // InsertSubPath puts a subpath at the head of the chain, so the one inserted first, now the
    // opened ring, is at the back. It must be selected, because reversing works on the selection.
    piece.SelectAllKnots();
    const auto selected = AnchorsOf(path);
    Perform(NewReverseSubPathsCommand(view, path));
    Perform(NewReverseSubPathsCommand(view, path));
    EXPECT_EQ(AnchorsOf(path), selected);

    path.Deselect();
    // With nothing selected the command fails while it is being made, before Perform could record
    // it. That is why the lambda only creates it.
    EXPECT_EQ(FailureOf([&] { NewReverseSubPathsCommand(view, path); }), kErrSilent);
}

// Undone, a delete of every other subpath of a long chain puts each back at its place, and the chain's own
// order is what Redo and Undo give again.
TEST_F(ImageTest, UndoingADeleteFromALongChainKeepsItsOrder) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = *view.workPath;
    view.SetViewPath(&path);
    constexpr int kSubPaths = 60000;
    for (int index = 0; index < kSubPaths; ++index) {
        // The position encodes the index: 59,999 gives row 59 and column 666. No two subpaths
        // start at the same anchor, so a list of first anchors shows the order of the chain
        // without doubt, even though most of them lie outside the image.
        Owned<TSubPath> run = Polygon({{index % 90, index / 90}, {index % 90 + 1, index / 90}}, false);
        // Only the even indices are shown and selected, so the delete takes exactly every other
        // subpath and has to restore 30,000 separate places.
        run->SetHandlesShown(index % 2 == 0);
        if (index % 2 == 0) run->SelectAllKnots();
        path.InsertSubPath(std::move(run));
    }
    const auto chain = [&] {
        std::vector<VPoint> firsts;
        for (const TSubPath* subPath : path.NonEmptySubPaths()) firsts.push_back(subPath->At(0).anchor);
        return firsts;
    };
    const std::vector<VPoint> before = chain();
    Perform(NewDeleteFromPathCommand(kCmdClear, view, path, false));
    const std::vector<VPoint> after = chain();
    std::vector<VPoint> expected;
    // The chain runs from the last subpath inserted to the first, so position 0 holds index
    // 59,999, which is odd and stays, and position 1 holds 59,998, which is even and goes.
    for (size_t index = 0; index < before.size(); ++index)
        if ((kSubPaths - 1 - index) % 2 != 0) expected.push_back(before[index]);
    EXPECT_EQ(after, expected);
    UndoOrRedo();
    EXPECT_EQ(chain(), before);
    UndoOrRedo();
    EXPECT_EQ(chain(), after);
    // A second undo after the redo shows that the redo left what is needed to put every subpath
    // back again.
    UndoOrRedo();
    EXPECT_EQ(chain(), before);
}

// Deleting from the pen's subpath, or turning it round, lets go of it; undone, the pen has it back.
TEST_F(ImageTest, UndoingAnEditOfThePensSubpathGivesItBackToThePen) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = WorkPathWith(view, Polygon({{0, 0}, {0, 10}, {10, 10}}, false));
    // This reference is kept across the edit and its undo. It stays usable because the undo brings
    // back the same object and not a copy, which the Holds check below relies on.
    TSubPath& drawn = *path.NonEmptySubPaths().front();
    // The unary plus turns each lambda, which captures nothing, into a plain function pointer.
    // Without it the two would have different types and could not share one braced list.
    const auto edits = {
        +[](TImageView& view, TPath& path) { return NewDeleteFromPathCommand(kCmdClear, view, path, false); },
        +[](TImageView& view, TPath& path) { return NewReverseSubPathsCommand(view, path); }};
    for (const auto edit : edits) {
        // The edit of the round before made the pen let go and its undo gave the subpath back;
        // setting it anew makes each round start from the same state.
        Perform(NewSetCurrentSubPathCommand(view, &path, &drawn));
        drawn.SetHandlesShown(true);
        drawn.SelectKnot(2, true);
        Perform(edit(view, path));
        EXPECT_EQ(CurrentSubPath().subPath, nullptr);
        UndoOrRedo();
        EXPECT_TRUE(path.Holds(drawn));
        EXPECT_EQ(CurrentSubPath().subPath, &drawn);
        EXPECT_EQ(CurrentSubPath().path, &path);
        // Both rounds work on the same subpath, so the selection is cleared to keep the first
        // round from deciding what the second one edits.
        drawn.Deselect();
    }
}

TEST_F(ImageTest, MakingAWorkPathTracesTheSelection) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {60, 80}, {255}));
    TImageDocument& document = view.Document();
    // Making a work path replaces what was there. This open run is the old content that Undo must
    // bring back.
    view.workPath->InsertSubPath(Polygon({{1, 1}, {2, 2}}, false));

    SelectRectangle(document, {10, 20, 30, 50});
    Perform(MakePathFromSelection(view, 20));
    // The command uses up the selection, so Undo has two things to restore: the selection and the
    // former work path.
    EXPECT_FALSE(document.HasSelection());
    ASSERT_EQ(view.workPath->NonEmptySubPaths().size(), 1u);
    const TSubPath& corners = *view.workPath->NonEmptySubPaths()[0];
    EXPECT_TRUE(corners.closed);
    EXPECT_FALSE(corners.handlesShown);
    // The rectangle is given as top, left, bottom, right. The outline starts at its top left
    // corner and runs along the top edge first, with one knot at each corner.
    EXPECT_EQ(Anchors(corners), (std::vector{P(10, 20), P(10, 50), P(30, 50), P(30, 20)}));
    UndoOrRedo();
    EXPECT_TRUE(document.HasSelection());
    EXPECT_EQ(AnchorsOf(*view.workPath), (std::vector<std::vector<VPoint>>{{P(1, 1), P(2, 2)}}));
    // Redone, so that the second half starts with a traced work path and without a selection.
    UndoOrRedo();

    // A square with a hole of one pixel, two squares that touch at a corner, and a lone pixel.
    Owned<TVMArray> mask = NewVMArray(document.GetImageBounds(), 8);
    mask->FillPagesWithValue(0);
    FillArrayRect(*mask, {5, 5, 25, 25}, 255);
    // The hole is a single pixel, too small to give an outline of its own; the square around it
    // still counts as one outline.
    FillArrayRect(*mask, {14, 14, 15, 15}, 0);
    FillArrayRect(*mask, {40, 40, 42, 42}, 200);
    // This square meets the one before it only at the corner (42, 42). They must be traced as two
    // outlines and not joined through that point.
    FillArrayRect(*mask, {42, 42, 44, 44}, 200);
    FillArrayRect(*mask, {50, 70, 51, 71}, 255);
    FillArrayRect(*mask, {2, 60, 20, 75}, 100);  // not selected: below the threshold
    document.SetSelectionMask(std::move(mask), false, true);
    Perform(MakePathFromSelection(view, 5));
    const std::vector<TSubPath*> outlines = view.workPath->NonEmptySubPaths();
    // Three are left of the shapes drawn: the large square and the two small ones. The hole, the
    // lone pixel and the rectangle of value 100 add none.
    ASSERT_EQ(outlines.size(), 3u);
    std::vector<VRect> bounds;
    for (const TSubPath* subPath : outlines) bounds.push_back(SubPixelRectToPixels(subPath->GetBounds()));
    std::sort(bounds.begin(), bounds.end(), [](const VRect& a, const VRect& b) { return a.top < b.top; });
    // In whole pixels the bounds of an outline reach one pixel further on each side than the
    // shape, so they are inset by one before they are compared.
    EXPECT_EQ(bounds[0].Inset(1), (VRect{5, 5, 25, 25}));
    EXPECT_EQ(bounds[1].Inset(1), (VRect{40, 40, 42, 42}));
    EXPECT_EQ(bounds[2].Inset(1), (VRect{42, 42, 44, 44}));
}

TEST_F(ImageTest, TheListSavesReplacesAndDeletesWithItsClippingPath) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {50, 50}, {255}));
    TPathList& list = PathListOf(view.Document());
    TPath& work = WorkPathWith(view, Polygon({{1, 1}, {9, 9}, {1, 9}}, true));

    // The last argument names the path to be replaced; null adds a new entry. The command takes
    // ownership of the copy, while the work path itself stays in the view.
    Perform(NewSaveDeletePathCommand(kCmdSavePath, view, work.Copy("A"), nullptr));
    ASSERT_EQ(list.Count(), 1);
    TPath& saved = list.At(0);
    EXPECT_EQ(view.shownPath.get(), &saved);
    // Flatness is a fixed-point number with 16 bits of fraction, so 3 << 16 is 3.0.
    Perform(NewSetClippingPathCommand(view, &saved, 3 << 16, kClipWinding));
    EXPECT_TRUE(work.IsEmpty());  // once nothing can bring it back

    // Deleting the clipping path takes the clipping choice with it, and Undo brings both back.
    Perform(NewSaveDeletePathCommand(kCmdDeletePath, view, nullptr, &saved));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ClippingPath(), nullptr);
    UndoOrRedo();
    ASSERT_EQ(list.Count(), 1);
    // The path is looked up in the list again, as the clipping choice must point to the entry that
    // is there after the undo.
    EXPECT_EQ(list.ClippingPath(), &list.At(0));
    EXPECT_EQ(list.ClipFlatness(), 3 << 16);

    // A full list still lets a path be replaced, and refuses one more before anything changes.
    while (list.Count() < kMaxSavedPaths) list.Add(NewPath("p" + std::to_string(list.Count())));
    Owned<TPath> replacement = list.At(0).Copy(list.At(0).Name());
    // The replacement bears the name of the path it replaces. One goes and one comes, so the limit
    // is not exceeded and the count stays the same.
    Perform(NewSaveDeletePathCommand(kCmdSavePath, view, std::move(replacement), list.FindByName("A")));
    EXPECT_EQ(list.Count(), kMaxSavedPaths);
    // Remembered before the save that is refused, to show that the failure leaves the view's
    // choice alone as well as the list.
    TPath* shown = view.shownPath.get();
    EXPECT_EQ(
        FailureOf([&] { Perform(NewSaveDeletePathCommand(kCmdSavePath, view, NewPath("new"), nullptr)); }),
        kErrPathListFull);
    EXPECT_EQ(list.Count(), kMaxSavedPaths);
    EXPECT_EQ(view.shownPath.get(), shown);
    // Choosing a clipping path also changed the shared defaults; they are put back for the tests
    // that follow.
    SetClipDefaults(0, kClipEvenOdd);
}

// A path saved over the clipping path under its name stays the clipping path, with its flatness and rule, as
// it would when the file is read again; Undo gives the choice back to the path it replaced.
TEST_F(ImageTest, APathSavedOverTheClippingPathTakesItsPlace) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {50, 50}, {255}));
    TPathList& list = PathListOf(view.Document());
    TPath& work = WorkPathWith(view, Polygon({{1, 1}, {9, 9}, {1, 9}}, true));
    Perform(NewSaveDeletePathCommand(kCmdSavePath, view, work.Copy("A"), nullptr));
    TPath* const old = &list.At(0);
    Perform(NewSetClippingPathCommand(view, old, 3 << 16, kClipWinding));

    Perform(NewSaveDeletePathCommand(kCmdSavePath, view, old->Copy("A"), old));
    ASSERT_EQ(list.Count(), 1);
    // The entry is a new object in the old one's place, so the clipping choice has to be moved to
    // it and cannot simply be kept as a pointer.
    EXPECT_NE(&list.At(0), old);
    EXPECT_EQ(list.ClippingPath(), &list.At(0));
    EXPECT_EQ(list.ClipFlatness(), 3 << 16);
    EXPECT_EQ(list.ClipFillRule(), kClipWinding);
    UndoOrRedo();
    // Undo must put the replaced object itself back, so its address can be compared with the
    // pointer taken before.
    EXPECT_EQ(list.ClippingPath(), old);
    UndoOrRedo();
    EXPECT_EQ(list.ClippingPath(), &list.At(0));
    EXPECT_NE(&list.At(0), old);
    SetClipDefaults(0, kClipEvenOdd);
}

TEST_F(ImageTest, PathsFollowTheImageThroughATransform) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {50, 50}, {255}));
    TPathList& list = PathListOf(view.Document());
    Owned<TPath> saved = NewPath("A");
    saved->InsertSubPath(Polygon({{10, 10}, {20, 30}}, false));
    list.Add(std::move(saved));
    WorkPathWith(view, Polygon({{5, 5}}, false));

    // MakeScaling takes the horizontal factor first: (10, 10) goes to row 30 and column 20. The
    // new bounds agree, 50 * 3 = 150 high and 50 * 2 = 100 wide. Saved paths and the work path
    // move together.
    Perform(NewTransformPathListCommand(kCmdImageSize, view, MakeScaling(2, 3), {0, 0, 150, 100}));
    EXPECT_EQ(AnchorsOf(list.At(0)), (std::vector<std::vector<VPoint>>{{P(30, 20), P(60, 60)}}));
    EXPECT_EQ(AnchorsOf(*view.workPath), (std::vector<std::vector<VPoint>>{{P(15, 10)}}));
    UndoOrRedo();
    EXPECT_EQ(AnchorsOf(list.At(0)), (std::vector<std::vector<VPoint>>{{P(10, 10), P(20, 30)}}));
    UndoOrRedo();
    EXPECT_EQ(AnchorsOf(*view.workPath), (std::vector<std::vector<VPoint>>{{P(15, 10)}}));
}

TEST_F(ImageTest, StrokingSpacesDabsAlongThePath) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {60, 160}, {255}));
    TPath& path = WorkPathWith(view, Polygon({{30, 20}, {30, 120}}, false));
    PencilTool().StrokePath(kCmdStrokeWholePath, view, path);
    ProcessQueuedEvents();
    // A pencil of one pixel leaves a line with no gaps, from end to end.
    for (int h = 20; h <= 120; ++h) EXPECT_EQ(PixelAt(view.Document(), {30, h}), std::vector{0}) << h;
    // One pixel beyond the end and one row below stay white, so the line neither overshoots nor is
    // wider than a pixel.
    EXPECT_EQ(PixelAt(view.Document(), {30, 121}), std::vector{255});
    EXPECT_EQ(PixelAt(view.Document(), {31, 50}), std::vector{255});
    UndoOrRedo();
    EXPECT_EQ(PixelAt(view.Document(), {30, 60}), std::vector{255});
}

// A path that lies wholly beyond the image, as one left there by a crop, leaves no pixel for the stroke to
// reach, so the command before it can still be undone.
TEST_F(ImageTest, StrokingAPathWhollyOffTheImageLeavesTheCommandBeforeItToUndo) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {60, 160}, {255}));
    TPath& onImage = WorkPathWith(view, Polygon({{30, 20}, {30, 120}}, false));
    const ImageState before(view.Document());
    PaintbrushTool().StrokePath(kCmdStrokeWholePath, view, onImage);
    ProcessQueuedEvents();
    const ImageState stroked(view.Document());
    // If the first stroke painted nothing, the comparisons below would hold without showing
    // anything, so the test stops here.
    ASSERT_NE(stroked, before);
    const Owned<TPath> offImage = NewPath("A");
    // The columns 1300 and 1400 lie far to the right of an image 160 pixels wide.
    offImage->InsertSubPath(Polygon({{30, 1300}, {50, 1400}}, false));
    PencilTool().StrokePath(kCmdStrokeWholePath, view, *offImage);
    ProcessQueuedEvents();
    EXPECT_EQ(ImageState(view.Document()), stroked);
    // One undo must reach the paintbrush stroke. Had the stroke outside the image been recorded as
    // a command, this call would undo that one and the image would still be painted.
    UndoOrRedo();
    EXPECT_EQ(ImageState(view.Document()), before);
}

// The callback gets no stream: what it writes goes to the output object, which has to be alive
// while it runs. The result is the text as it would stand in the file.
std::string Text(const std::function<void()>& write) {
    const Bytes bytes = WriteToBlock([&](TWriteStream& stream) {
        const PostScriptOutput output(stream, true);
        write();
    });
    return {bytes.begin(), bytes.end()};
}

TEST_F(ImageTest, TheClipIsWrittenInTheUnitSquare) {
    Owned<TImageDocument> document = NewFlatImage(kModeGrayscale, {200, 100}, {255});
    TPathList& list = PathListOf(*document);
    // Without a clipping path nothing at all is written, not even an empty clip.
    EXPECT_EQ(Text([&] { WriteClipForRect(document->GetImageBounds(), list); }), "");
    Owned<TPath> edge = NewPath("edge");
    edge->InsertSubPath(Polygon({{0, 0}, {0, 100}, {200, 100}}, true));
    list.Add(std::move(edge));
    list.SetClippingPath(&list.At(0), 0, kClipEvenOdd);
    const std::string clip = Text([&] { WriteClipForRect(document->GetImageBounds(), list); });
    // Coordinates are fractions of the image with the vertical axis pointing up, so the top left
    // anchor (0, 0) becomes 0 1, and the bottom right one (200, 100) becomes 1 0.
    EXPECT_NE(clip.find("newpath\r\n0.000000 1.000000 m\r\n"), std::string::npos) << clip;
    EXPECT_NE(clip.find("1.000000 0.000000 c\r\n"), std::string::npos) << clip;
    EXPECT_EQ(clip.find("setflat\r\nnewpath\r\n0"), std::string::npos);  // no flatness of its own
    EXPECT_NE(clip.find("{ flattenpath eoclip } stopped"), std::string::npos);
    // 3 << 15 is 1.5 in fixed point, written as a decimal number. The winding rule also changes
    // the operator from eoclip to clip.
    list.SetClippingPath(&list.At(0), 3 << 15, kClipWinding);
    const std::string winding = Text([&] { WriteClipForRect(document->GetImageBounds(), list); });
    EXPECT_NE(winding.find("1.5 setflat\r\n"), std::string::npos) << winding;
    EXPECT_NE(winding.find("\r\nclip\r\nsetflat\r\n"), std::string::npos);

    const Owned<TVMArray> mask = MakeClippingPathMask(*document, 20, 10);
    ASSERT_TRUE(mask);
    // The mask is a tenth of the image, 20 rows by 10 columns. In row 2 the diagonal is at column
    // 1, so column 8 is inside the triangle; in row 18 it is at column 9, so column 1 is outside.
    EXPECT_EQ(mask->GetArrayPixel({2, 8}), 255);  // above the diagonal from the top-left corner
    EXPECT_EQ(mask->GetArrayPixel({18, 1}), 0);
    SetClipDefaults(0, kClipEvenOdd);
}

TEST_F(ImageTest, TheClipboardTextHasThePointSizeOfTheImage) {
    Owned<TImageDocument> document = NewFlatImage(kModeGrayscale, {200, 300}, {255});
    // At 72 pixels an inch one pixel is one point, so the bounding box shows the image size
    // directly, width before height.
    document->pageSetup.resolution = 72 << 16;
    Owned<TPath> path = NewPath("frame");
    path->InsertSubPath(Polygon({{0, 0}, {0, 300}, {200, 300}}, true));
    const Owned<TPathClipboard> whole = MakePathClipboard(*document, *path, true);
    const std::string text = whole->VectorText();
    EXPECT_EQ(text.substr(0, text.find("%%EndComments")),
              "%!PS-Adobe-3.0 EPSF-3.0\r\n%%BoundingBox: 0 0 300 200\r\n%%HiResBoundingBox: 0 0 300 200\r\n");
    // The vertical axis starts at the bottom: the top left anchor of an image 200 points high is
    // written as 0 200.
    EXPECT_NE(text.find("%%EndSetup\r\n0.0000 200.0000 m\r\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("n\r\n%%Trailer\r\n%%EOF\r\n"));

    // Parts at twice the resolution take half the points.
    document->pageSetup.resolution = 144 << 16;
    // The last argument, false, takes only the selected parts, so the subpath must be selected. At
    // 144 pixels an inch, 300 by 200 pixels are 150 by 100 points.
    path->SubPaths()[0]->SelectAllKnots();
    const std::string parts = MakePathClipboard(*document, *path, false)->VectorText();
    EXPECT_NE(parts.find("%%BoundingBox: 0 0 150 100\r\n"), std::string::npos) << parts;

    // The private form was made from the first clipboard, so the frame and the anchors are
    // expected to return exactly.
    Owned<TPathClipboard> back = ImportPathScrap(whole->PrivateForm());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame.frame, document->GetImageBounds());
    EXPECT_EQ(AnchorsOf(*back->heldPath), AnchorsOf(*path));
}

}  // namespace
}  // namespace kv
