// The pen's edits as commands: what each does to the path and to the pen's subpath, and that undo and redo
// give back exactly what was there.
#include "document/ImageView.h"
#include "platform/base/Errors.h"
#include "select/paths/tools/PenEdits.h"
#include "support/Failures.h"
#include "support/TestImages.h"

namespace kv {
namespace {

// Path coordinates run 32 units to the pixel, vertical first, so P(5, 10) is {160, 320}.
VPoint P(int v, int h) {
    return {v * 32, h * 32};
}

// Both handles lie on the anchor, so the knot has no handle drawn out.
KnotPoints At(VPoint point) {
    return {point, point, point};
}

// A corner knot every ten pixels along a line, linked or not.
Owned<TSubPath> KnotRun(int count, int row, bool linked = false) {
    Owned<TSubPath> subPath = New<TSubPath>(false);
    subPath->Reserve(count);
    for (int i = 0; i < count; ++i) {
        const VPoint anchor = P(row, i * 10);
        // The handles are of unequal length so that exchanging them shows: knot 1 of row 5 has its
        // anchor at P(5, 10), and its handles at P(5, 8) and P(5, 13).
        subPath->AppendKnot(
            MakeKnot(anchor - P(0, 2), anchor, anchor + P(0, 3), kKnotShown | (linked ? kKnotLinked : 0)));
    }
    return subPath;
}

// What undo restores. It leaves the selection as it is, and the subpaths that it puts back in front.
struct PathState {
    std::vector<std::vector<Knot>> knots;  // of the subpaths, in the order of their first anchors
    std::vector<bool> closed;
    // This and the current subpath are compared by address, so undo has to bring back the same
    // objects and not equal copies.
    const TPath* shown = nullptr;
    CurrentSubPathRecord current;

    bool operator==(const PathState& other) const {
        const auto sameKnots = [](const std::vector<Knot>& a, const std::vector<Knot>& b) {
            // With both ends given, runs of different length compare unequal and neither is read
            // past its end. The linked flag is compared beside KnotsEqual.
            return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Knot& x, const Knot& y) {
                return KnotsEqual(x, y) && x.Has(kKnotLinked) == y.Has(kKnotLinked);
            });
        };
        return std::equal(knots.begin(), knots.end(), other.knots.begin(), other.knots.end(), sameKnots) &&
               closed == other.closed && shown == other.shown && current.path == other.current.path &&
               current.subPath == other.current.subPath;
    }
};

class PenEditsTest : public ImageTest {
protected:
    void SetUp() override {
        ImageTest::SetUp();
        view = &OpenImage(NewFlatImage(kModeGrayscale, {200, 200}, {255}));
        // The pen's subpath is reached through free functions and not through the view, so one
        // that an earlier test set is cleared here.
        ClearCurrentSubPath();
    }

    // Follows the view, so after a test opens another image this is the work path of that one.
    TPath& Path() const { return *view->workPath; }

    TSubPath& AddSubPath(Owned<TSubPath> subPath) {
        // The reference is taken before ownership passes to the path, and holds for as long as the
        // path keeps the subpath.
        TSubPath& added = *subPath;
        Path().InsertSubPath(std::move(subPath));
        view->SetViewPath(&Path());
        return added;
    }

    PathState State() const {
        PathState state{.shown = view->shownPath.get(), .current = CurrentSubPath()};
        std::vector<TSubPath*> subPaths = Path().NonEmptySubPaths();
        // Sorting takes the subpaths' order in the path out of the comparison, since undo may
        // change it. At(0) exists because empty subpaths are left out. Subpaths in one state need
        // different first anchors, or their order here would be open.
        std::ranges::sort(subPaths, {}, [](const TSubPath* subPath) {
            const VPoint first = subPath->At(0).anchor;
            return std::pair(first.v, first.h);
        });
        for (const TSubPath* subPath : subPaths) {
            state.knots.push_back(subPath->Knots());
            state.closed.push_back(subPath->closed);
        }
        return state;
    }

    // Performs it, then undoes and redoes it, and answers the state after it.
    PathState PerformAndCheckUndo(Owned<TImageCommand> command) {
        // UndoOrRedo goes back and forth over the last command, so two calls leave it done. A test
        // that calls this can look at the result and then undo once more.
        const PathState before = State();
        Perform(std::move(command));
        const PathState after = State();
        UndoOrRedo();
        EXPECT_TRUE(State() == before) << "undo";
        UndoOrRedo();
        EXPECT_TRUE(State() == after) << "redo";
        return after;
    }

    TImageView* view = nullptr;
};

TEST_F(PenEditsTest, ANewSubpathGoesToTheFrontAndBecomesThePensSubpath) {
    TSubPath& old = AddSubPath(KnotRun(2, 5));
    Perform(NewSetCurrentSubPathCommand(*view, &Path(), &old));
    // Hiding the path makes the shown path differ before and after the command, so undo has
    // something to restore there.
    view->SetViewPath(nullptr);

    // Taken before the command is made, because making it already shows the path.
    const PathState before = State();
    Owned<TNewSubPathCommand> command = NewNewSubPathCommand(*view, Path());
    // The view shows the path from the press on.
    EXPECT_EQ(view->shownPath.get(), &Path());
    command->SetNewSubPathKnot({P(40, 30), P(50, 40), P(60, 50)});
    // Asked for while the command is still at hand, as Perform takes it over. The pointer is used
    // again after undo and redo, so redo must put back this very subpath.
    TSubPath* const added = command->NewSubPath();
    Perform(std::move(command));
    const PathState after = State();
    UndoOrRedo();
    // Undone, the view shows what it showed before, and the pen goes on with the old subpath.
    EXPECT_TRUE(State() == before);
    EXPECT_EQ(view->shownPath.get(), nullptr);
    EXPECT_EQ(CurrentSubPath().subPath, &old);
    UndoOrRedo();
    EXPECT_TRUE(State() == after);

    ASSERT_EQ(after.knots.size(), 2U);
    // The state is sorted by first anchor and cannot tell which subpath is in front, so the path
    // itself is asked.
    EXPECT_EQ(Path().NonEmptySubPaths().front(), added);
    const Knot& knot = added->At(0);
    EXPECT_EQ(knot.before, P(40, 30));
    EXPECT_EQ(knot.after, P(60, 50));
    // The low seven flag bits are all set, and higher ones are ignored.
    EXPECT_EQ(knot.flags & 0x7F, 0x7F);
    EXPECT_EQ(CurrentSubPath().subPath, added);
}

TEST_F(PenEditsTest, ThePenLetsGoOfASubpathWhosePathEnds) {
    Owned<TPath> saved = NewPath("Saved");
    Owned<TSubPath> subPath = KnotRun(2, 5);
    TSubPath* const drawn = subPath.get();
    saved->InsertSubPath(std::move(subPath));
    Perform(NewSetCurrentSubPathCommand(*view, saved.get(), drawn));
    // Without this check the null at the end would prove nothing, as the pen might never have had
    // the subpath.
    ASSERT_EQ(CurrentSubPath().subPath, drawn);
    saved.reset();
    EXPECT_EQ(CurrentSubPath().subPath, nullptr);
}

TEST_F(PenEditsTest, AnAppendedKnotIsLinkedAndSelectedAndShowsTheHandleBeforeIt) {
    TSubPath& subPath = AddSubPath(KnotRun(2, 5));
    Perform(NewSetCurrentSubPathCommand(*view, &Path(), &subPath));
    Owned<TAppendKnotCommand> command = NewAppendKnotCommand(*view, Path(), subPath);
    command->SetAppendedKnot({P(30, 30), P(30, 40), P(30, 50)});
    PerformAndCheckUndo(std::move(command));

    ASSERT_EQ(subPath.Count(), 3);
    EXPECT_EQ(subPath.At(2).anchor, P(30, 40));
    EXPECT_TRUE(subPath.At(2).Has(kKnotLinked));
    EXPECT_TRUE(subPath.At(2).Has(kKnotSelected));
    EXPECT_TRUE(subPath.At(1).Has(kAfterHandleShown));
    // Showing the handle does not move it: it is still three pixels after the anchor at P(5, 10).
    EXPECT_EQ(PointsOf(subPath.At(1)).after, P(5, 13));
    EXPECT_EQ(CurrentSubPath().subPath, &subPath);
}

TEST_F(PenEditsTest, NoKnotIsAppendedPastTheLimit) {
    TSubPath& subPath = AddSubPath(KnotRun(kMaxKnots, 5));
    Owned<TAppendKnotCommand> command = NewAppendKnotCommand(*view, Path(), subPath);
    command->SetAppendedKnot(At(P(30, 40)));
    const PathState before = State();
    // The limit is expected to stop Perform itself. Making the command and giving it a knot stand
    // outside the lambda, so they have to succeed on a full subpath.
    EXPECT_EQ(FailureOf([&] { Perform(std::move(command)); }), kErrRegionTooLarge);
    EXPECT_TRUE(State() == before);
}

TEST_F(PenEditsTest, ClosingEndsThePensSubpathAndUndoOpensItAgain) {
    // The knots start linked, so that finding the first one unlinked afterwards is the work of the
    // command.
    TSubPath& subPath = AddSubPath(KnotRun(3, 5, true));
    Perform(NewSetCurrentSubPathCommand(*view, &Path(), &subPath));
    PathHit hit{
        .path = &Path(), .subPath = &subPath, .part = PathHit::kAnchor, .knotIndex = 0, .isFirst = true};
    Owned<TCloseSubPathCommand> command = NewCloseSubPathCommand(*view, hit);
    command->SetKnotCommandValue({P(5, 0), P(5, 0), P(9, 4)}, false);
    PerformAndCheckUndo(std::move(command));

    EXPECT_TRUE(subPath.closed);
    // The handle was at P(5, -2) and now lies on the anchor, as the value given to the command has
    // it.
    EXPECT_EQ(subPath.At(0).before, P(5, 0));
    EXPECT_FALSE(subPath.At(0).Has(kKnotLinked));
    // Both neighbours show the handles that face the first knot.
    EXPECT_TRUE(subPath.At(2).Has(kAfterHandleShown));
    EXPECT_TRUE(subPath.At(1).Has(kBeforeHandleShown));
    EXPECT_EQ(CurrentSubPath().subPath, nullptr);
    // The command was left done, so this call undoes it.
    UndoOrRedo();
    EXPECT_FALSE(subPath.closed);
    EXPECT_EQ(CurrentSubPath().subPath, &subPath);
}

TEST_F(PenEditsTest, PickingUpByTheFirstKnotTurnsTheSubpathRound) {
    TSubPath& subPath = AddSubPath(KnotRun(3, 5));
    // A copy, because the command changes the subpath in place.
    const std::vector<Knot> original = subPath.Knots();
    PathHit hit{
        .path = &Path(), .subPath = &subPath, .part = PathHit::kAnchor, .knotIndex = 0, .isFirst = true};
    Owned<TPickUpSubPathCommand> command = NewPickUpSubPathCommand(*view, hit, true);
    // The value is given as the knot stands before the turn, with the handle drawn out as its
    // after handle. Turned, the subpath holds that point as the before handle of its last knot.
    command->SetKnotCommandValue({P(5, 0), P(5, 0), P(5, -6)}, true);
    PerformAndCheckUndo(std::move(command));

    // The knot that was first is now last, its handles exchanged, and the pen goes on from it.
    ASSERT_EQ(subPath.Count(), 3);
    EXPECT_EQ(subPath.At(2).anchor, P(5, 0));
    EXPECT_EQ(subPath.At(2).before, P(5, -6));
    // The anchors at columns 0, 10 and 20 now run 20, 10, 0, and the old last knot leads with its
    // after handle, P(5, 23), in front.
    EXPECT_EQ(subPath.At(0).anchor, original[2].anchor);
    EXPECT_EQ(subPath.At(0).before, original[2].after);
    // No subpath was the pen's before, so it is the command that makes this one current.
    EXPECT_EQ(CurrentSubPath().subPath, &subPath);
    UndoOrRedo();
    EXPECT_TRUE(std::ranges::equal(subPath.Knots(), original, KnotsEqual));
}

TEST_F(PenEditsTest, AWeldReplacesBothSubpathsWithOne) {
    // The other subpath is taken from either end: from its last knot it comes in reversed.
    for (const bool fromLast : {false, true}) {
        SCOPED_TRACE(fromLast);
        view = &OpenImage(NewFlatImage(kModeGrayscale, {200, 200}, {255}));
        TSubPath& other = AddSubPath(KnotRun(3, 20, true));
        TSubPath& current = AddSubPath(KnotRun(2, 5));
        Perform(NewSetCurrentSubPathCommand(*view, &Path(), &current));
        // Kept apart from the state, which sorts the subpaths and so would not notice a changed
        // order.
        const std::vector<TSubPath*> order = Path().NonEmptySubPaths();
        Owned<TWeldSubPathsCommand> command =
            NewWeldSubPathsCommand(*view, Path(), current, other, fromLast, false);
        const int join = command->JoinIndex();
        // The join knot keeps the anchor of the end by which the other subpath is taken: column 20
        // from its last knot, column 0 from its first.
        command->SetJoinKnot({P(20, 25), fromLast ? P(20, 20) : P(20, 0), P(20, 24)});
        TSubPath* const welded = command->NewSubPath();
        const PathState after = PerformAndCheckUndo(std::move(command));

        ASSERT_EQ(after.knots.size(), 1U);
        EXPECT_EQ(Path().NonEmptySubPaths().front(), welded);
        // Two knots and three make five, as no knots are merged. The join is the first knot after
        // the current subpath's two, at index 2.
        ASSERT_EQ(welded->Count(), 5);
        EXPECT_EQ(join, 2);
        EXPECT_EQ(welded->At(2).before, P(20, 25));
        EXPECT_FALSE(welded->At(2).Has(kKnotLinked));
        // The low six flag bits are set though the knot is not linked, so the linked flag lies
        // outside them.
        EXPECT_EQ(welded->At(2).flags & 0x3F, 0x3F);
        EXPECT_TRUE(welded->At(1).Has(kAfterHandleShown));
        EXPECT_TRUE(welded->At(3).Has(kBeforeHandleShown));
        // The far end of the other subpath comes last, which shows whether it was reversed.
        EXPECT_EQ(welded->At(4).anchor, fromLast ? P(20, 0) : P(20, 20));
        EXPECT_EQ(CurrentSubPath().subPath, nullptr);
        UndoOrRedo();
        EXPECT_EQ(CurrentSubPath().subPath, &current);
        // In the order they had, so that the stored path is again the same.
        EXPECT_EQ(Path().NonEmptySubPaths(), order);
    }
}

}  // namespace
}  // namespace kv
