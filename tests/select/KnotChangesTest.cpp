// Knot edits: their lists applied both ways, the room they need, what they redraw, and the commands that keep
// them for undo.
#include "platform/base/Commands.h"
#include "select/paths/PathCommands.h"
#include "select/paths/tools/KnotChanges.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {
namespace {

VPoint P(int v, int h) {
    return {v * 32, h * 32};
}

Owned<TSubPath> KnotRun(int count, bool closed) {
    Owned<TSubPath> subPath = New<TSubPath>(closed);
    subPath->Reserve(count);
    for (int i = 0; i < count; ++i) subPath->AppendKnot(MakeKnot(P(0, i * 10), P(0, i * 10), P(0, i * 10)));
    return subPath;
}

std::vector<Knot> KnotsOf(const TSubPath& subPath) {
    return subPath.Knots();
}

bool SameKnots(const std::vector<Knot>& a, const std::vector<Knot>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Knot& x, const Knot& y) { return KnotsEqual(x, y) && x.flags == y.flags; });
}

TPath& WorkPathWith(TImageView& view, Owned<TSubPath> subPath) {
    view.workPath->InsertSubPath(std::move(subPath));
    view.SetViewPath(view.workPath.get());
    return *view.workPath;
}

TEST_F(ImageTest, KnotEditsUndoAndRedoExactly) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = WorkPathWith(view, KnotRun(3, false));
    TSubPath& subPath = *path.NonEmptySubPaths().front();
    const std::vector<Knot> before = KnotsOf(subPath);

    Owned<TKnotChangeListCommand> command = NewKnotChangeListCommand(view, path);
    command->changes.reserve(3);
    AddKnotChange(command->changes, subPath, 1).SetAllNewPoints({P(5, 5), P(5, 10), P(5, 15)});
    AddInsertedKnot(command->changes, subPath, 3).newPoints = {P(9, 30), P(9, 30), P(9, 30)};
    AddInsertedKnot(command->changes, subPath, 4).newPoints = {P(9, 40), P(9, 40), P(9, 40)};
    Perform(std::move(command));
    ASSERT_EQ(subPath.Count(), 5);
    EXPECT_EQ(subPath.At(1).anchor, P(5, 10));
    EXPECT_EQ(subPath.At(4).anchor, P(9, 40));
    // A knot that the user adds arrives selected, with both handles shown.
    EXPECT_EQ(subPath.At(3).flags & 0x3F, 0x3F);
    const std::vector<Knot> after = KnotsOf(subPath);

    UndoOrRedo();
    EXPECT_TRUE(SameKnots(KnotsOf(subPath), before));
    UndoOrRedo();
    EXPECT_TRUE(SameKnots(KnotsOf(subPath), after));
}

TEST_F(ImageTest, AnInsertBeyondTheKnotLimitChangesNothing) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = WorkPathWith(view, KnotRun(kMaxKnots - 1, false));
    TSubPath& subPath = *path.NonEmptySubPaths().front();
    const std::vector<Knot> before = KnotsOf(subPath);

    KnotChangeList changes;
    AddKnotChange(changes, subPath, 0).SetAllNewPoints({P(1, 1), P(1, 1), P(1, 1)});
    AddInsertedKnot(changes, subPath, 1);
    AddInsertedKnot(changes, subPath, 2);
    EXPECT_EQ(FailureOf([&] { ApplyKnotChangesForward(changes); }), kErrRegionTooLarge);
    EXPECT_TRUE(SameKnots(KnotsOf(subPath), before));

    // A deletion earlier in the list makes room for both.
    KnotChangeList roomy;
    AddDeletedKnot(roomy, subPath, 5);
    AddInsertedKnot(roomy, subPath, 1);
    AddInsertedKnot(roomy, subPath, 2);
    ApplyKnotChangesForward(roomy);
    EXPECT_EQ(subPath.Count(), kMaxKnots);
    ApplyKnotChangesBackward(roomy);
    EXPECT_TRUE(SameKnots(KnotsOf(subPath), before));
}

TEST(KnotChanges, APointLeftUnchangedKeepsItsValueWhenApplied) {
    Owned<TSubPath> subPath = KnotRun(2, false);
    KnotChangeList changes;
    KnotChange& change = AddKnotChange(changes, *subPath, 1);
    change.newPoints.after = P(3, 3);
    change.changeAfter = true;
    // Moved after the change was recorded: the anchor and the other handle stay where they are now.
    SetKnotPoints(subPath->Change(1), P(7, 7), P(8, 8), P(9, 9));
    ApplyKnotChange(true, change);
    EXPECT_EQ(PointsOf(subPath->At(1)).before, P(7, 7));
    EXPECT_EQ(subPath->At(1).anchor, P(8, 8));
    EXPECT_EQ(subPath->At(1).after, P(3, 3));
}

TEST(KnotChanges, TheRedrawnAreaTakesInTheNeighbouringSegments) {
    for (const bool closed : {false, true}) {
        Owned<TSubPath> subPath = KnotRun(4, closed);
        KnotChangeList changes;
        KnotChange& change = AddKnotChange(changes, *subPath, 0);
        change.newPoints.before = P(0, -2);
        change.changeBefore = true;
        VRect bounds;
        ASSERT_TRUE(GetKnotChangesBounds(bounds, true, changes));
        // Only a closed subpath has a segment from its last knot, 30 pixels along, into the first.
        EXPECT_EQ(bounds.right >= P(0, 30).h, closed) << closed;
        EXPECT_LE(bounds.left, P(0, -2).h);
    }
    KnotChangeList none;
    VRect bounds;
    EXPECT_FALSE(GetKnotChangesBounds(bounds, true, none));
}

TEST_F(ImageTest, TheHitCacheAnswersOnlyTheSameQuestion) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = WorkPathWith(view, KnotRun(2, false));
    PathHit hit;
    // Four pixels from the knot at (0, 10).
    EXPECT_FALSE(HitTestPathCached(path, P(4, 10), 64, hit));
    EXPECT_TRUE(HitTestPathCached(path, P(4, 10), 160, hit));
    EXPECT_EQ(hit.knotIndex, 1);
    // The path changes under the cache: after the tools say so, it asks again.
    SetKnotPoints(path.NonEmptySubPaths().front()->Change(1), P(50, 50), P(50, 50), P(50, 50));
    InvalidatePathHitCache();
    EXPECT_FALSE(HitTestPathCached(path, P(4, 10), 160, hit) && hit.knotIndex == 1);
}

TEST_F(ImageTest, TheHitCacheForgetsTheSubpathsOfAnEmptiedPath) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = WorkPathWith(view, KnotRun(2, false));
    PathHit hit;
    ASSERT_TRUE(HitTestPathCached(path, P(4, 10), 160, hit));
    // Showing no path and then the work path again empties it when the first command is committed.
    Perform(NewSetPathCommand(view, nullptr));
    Perform(NewSetPathCommand(view, &path));
    ASSERT_TRUE(path.IsEmpty());
    EXPECT_FALSE(HitTestPathCached(path, P(4, 10), 160, hit));
    // Taking out a single subpath forgets it as well.
    TPath& other =
        WorkPathWith(OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255})), KnotRun(2, false));
    ASSERT_TRUE(HitTestPathCached(other, P(4, 10), 160, hit));
    Owned<TSubPath> taken = other.UnlinkSubPath(*hit.subPath);
    EXPECT_FALSE(HitTestPathCached(other, P(4, 10), 160, hit));
}

TEST_F(ImageTest, ThePensSubpathGoesWithItsViewAndComesBackWithUndo) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = WorkPathWith(view, KnotRun(2, false));
    TSubPath* subPath = path.NonEmptySubPaths().front();
    ClearCurrentSubPath();
    Perform(NewSetCurrentSubPathCommand(view, &path, subPath));
    EXPECT_EQ(CurrentSubPath().subPath, subPath);
    UndoOrRedo();
    EXPECT_EQ(CurrentSubPath().subPath, nullptr);
    UndoOrRedo();
    EXPECT_EQ(CurrentSubPath().view.get(), &view);
    ForgetCurrentSubPath(*subPath);
    EXPECT_EQ(CurrentSubPath().path, nullptr);
}

TEST_F(ImageTest, UndoDoesNotBringBackTheSubpathOfAClosedView) {
    TImageView& other = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& otherPath = WorkPathWith(other, KnotRun(2, false));
    ClearCurrentSubPath();
    Perform(NewSetCurrentSubPathCommand(other, &otherPath, otherPath.NonEmptySubPaths().front()));
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 100}, {255}));
    TPath& path = WorkPathWith(view, KnotRun(2, false));
    // It remembers the other view's subpath, to give it back on undo. Closing a window commits the last
    // command, so this one is kept aside meanwhile.
    Owned<TImageCommand> command = NewSetCurrentSubPathCommand(view, &path, path.NonEmptySubPaths().front());
    command->DoFirstTime();
    other.workPath->RemoveAllSubPaths();
    PerformMenuCommand(other, kCmdClose);
    ASSERT_EQ(CurrentSubPath().view.get(), &view);
    command->Undo();
    EXPECT_EQ(CurrentSubPath().view.get(), nullptr);
    EXPECT_EQ(CurrentSubPath().path, nullptr);
    EXPECT_EQ(CurrentSubPath().subPath, nullptr);
    command->Redo();
    EXPECT_EQ(CurrentSubPath().view.get(), &view);
}

}  // namespace
}  // namespace kv
