// Reshaping paths with the path tools, pressed with the host's own input: handle drags of smooth and corner
// knots, converting, adding and deleting knots, bending segments, and Escape in the middle of a drag.
#include "document/info/InfoPalette.h"
#include "framework/application/Preferences.h"
#include "framework/views/Window.h"
#include "host/Automation.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/PointerRing.h"
#include "platform/toolbox/Input.h"
#include "select/PathTools.h"
#include "select/paths/tools/PathTool.h"
#include "select/paths/tools/SegmentTrackers.h"
#include "support/TestImages.h"

namespace kv {
namespace {

// Takes whole pixels, vertical first, and gives the 1/32 pixel units that knots are stored in:
// P(50, 70) is {1600, 2240}. The points given to Drag and MapImagePointToView are plain pixels and
// must not go through P.
VPoint P(int v, int h) {
    return {v * 32, h * 32};
}

// Differs from Corner only in kKnotLinked. The points are taken as given, so a caller who wants
// handles in line and of equal length has to pass them that way.
Knot Smooth(VPoint before, VPoint anchor, VPoint after) {
    return MakeKnot(before, anchor, after, kKnotShown | kKnotLinked);
}

Knot Corner(VPoint before, VPoint anchor, VPoint after) {
    return MakeKnot(before, anchor, after, kKnotShown);
}

// Knots are appended in the order of the list, so a knot's place in it is its index for At,
// SelectKnot and Segment.
Owned<TSubPath> SubPathOf(std::initializer_list<Knot> knots, bool closed = false) {
    Owned<TSubPath> subPath = New<TSubPath>(closed);
    for (const Knot& knot : knots) subPath->AppendKnot(knot);
    subPath->SetHandlesShown(true);
    return subPath;
}

// Returns the knots by value, so a list taken before an edit still holds the old points after it.
std::vector<Knot> KnotsOf(const TSubPath& subPath) {
    return subPath.Knots();
}

// The form of std::equal with both ends also compares the lengths, so a knot too many or too few
// counts as a difference and is not read past the end.
bool SamePoints(const std::vector<Knot>& a, const std::vector<Knot>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Knot& x, const Knot& y) { return KnotsEqual(x, y); });
}

// Within a unit of rounding, per coordinate.
void ExpectNear(VPoint actual, VPoint expected) {
    // The tolerance of 2 is in units of 1/32 pixel, thus a sixteenth of a pixel: 1600 is matched
    // by 1598 to 1602.
    EXPECT_NEAR(actual.v, expected.v, 2) << "vertical";
    EXPECT_NEAR(actual.h, expected.h, 2) << "horizontal";
}

// Holds a view on a flat 200 by 200 image. Tests put subpaths into its work path with Show, work
// on them with Drag, and then read the knots through the reference that Show returned.
class KnotReshapingTest : public ImageTest {
protected:
    KnotReshapingTest() : view(OpenImage(NewFlatImage(kModeGrayscale, {200, 200}, {255}))) {}

    TSubPath& Show(Owned<TSubPath> made) {
        // The reference is taken before the move, which leaves made empty. It stays of use only
        // while the work path keeps this subpath, so tests that call RemoveAllSubPaths show a new
        // one and take its reference.
        TSubPath& subPath = *made;
        view.workPath->InsertSubPath(std::move(made));
        view.SetViewPath(view.workPath.get());
        // The path was changed directly and not by a tool, so what the hit cache knew of the
        // earlier path must not decide what the next press meets.
        InvalidatePathHitCache();
        return subPath;
    }

    // Presses at the first pixel, moves through the others and releases; Escape after the last move.
    void Drag(TTool& tool, const std::vector<VPoint>& pixels, unsigned modifiers = 0, bool escape = false) {
        const DeferredDeletion deferred;
        host::automation::Gesture gesture{{}, modifiers, view.GetWindow()->ViewHandle(), 1, -1};
        // Each pixel goes from image to view to screen to host coordinates, so the press arrives
        // as a real one would; ScreenToLocal below takes the last part of that way back.
        for (const VPoint pixel : pixels)
            gesture.path.push_back(ToHost(view.LocalToScreen(view.MapImagePointToView(pixel))));
        host::automation::Drag(gesture);
        if (escape) host::automation::Interrupt();

        ToolboxEventRecord record;
        // The whole gesture, and Escape if asked for, has been sent before the tool is called.
        // This loop takes the press out of the queue, as MouseDownInImage needs its record, and
        // does not end until a press arrives.
        while (!TakeMouseEvent(kMouseDownMask, record)) {
        }
        // Runs on leaving Drag, after ProcessQueuedEvents. A tool that stopped at Escape may
        // return before the release has come in, so this waits for the button to read as up and
        // then drops the messages left over, which would otherwise reach the next Drag.
        const OnExit letGo([] {
            while (IsLeftButtonDown()) {
            }
            FlushInputMessages();
        });
        tool.MouseDownInImage(view, view.ScreenToLocal(record.where), *MakeToolboxEventFromRecord(record));
        ProcessQueuedEvents();
    }

    TImageView& view;
};

TEST_F(KnotReshapingTest, EachToolHandsThePointerToTheToolThatActsThere) {
    // Both handles of each knot lie on its anchor, so the segment is a straight horizontal line
    // and {20, 70} is its middle, 50 pixels from either anchor.
    Show(SubPathOf({Corner(P(20, 20), P(20, 20), P(20, 20)), Corner(P(20, 120), P(20, 120), P(20, 120))}));
    const VPoint anchor = view.MapImagePointToView({20, 20});
    const VPoint segment = view.MapImagePointToView({20, 70});
    TPathTool& arrow = GetPathArrowTool();
    // The results are dropped. The calls tell each tool that no modifier is held before
    // ToolAtPoint is asked.
    for (TPathTool* tool : {&arrow, &GetAddKnotTool(), &GetDeleteKnotTool(), &GetConvertKnotTool()})
        tool->ToolForModifiers({});
    // The add tool acts on segments and the delete tool on anchors; each gives way to the arrow
    // where the other would act. The combined tool never acts itself here but picks one of the
    // two.
    EXPECT_EQ(&GetAddKnotTool().ToolAtPoint(view, anchor), &arrow);
    EXPECT_EQ(&GetAddKnotTool().ToolAtPoint(view, segment), &GetAddKnotTool());
    EXPECT_EQ(&GetDeleteKnotTool().ToolAtPoint(view, anchor), &GetDeleteKnotTool());
    EXPECT_EQ(&GetDeleteKnotTool().ToolAtPoint(view, segment), &arrow);
    EXPECT_EQ(&GetConvertKnotTool().ToolAtPoint(view, segment), &arrow);
    EXPECT_EQ(&GetAddDeleteKnotTool().ToolAtPoint(view, anchor), &GetDeleteKnotTool());
    EXPECT_EQ(&GetAddDeleteKnotTool().ToolAtPoint(view, segment), &GetAddKnotTool());

    EXPECT_EQ(&arrow.ToolForModifiers({.alt = true, .control = true}), &GetAddDeleteKnotTool());
    EXPECT_EQ(&arrow.ToolForModifiers({.control = true}), &arrow);
    EXPECT_EQ(&GetAddKnotTool().ToolForModifiers({.alt = true}), &GetDeleteKnotTool());
    EXPECT_EQ(&GetDeleteKnotTool().ToolForModifiers({.alt = true}), &GetAddKnotTool());
    EXPECT_EQ(&GetConvertKnotTool().ToolForModifiers({.control = true}), &arrow);
    EXPECT_TRUE(GetConvertKnotTool().IsPathTool());
    EXPECT_FALSE(GetAddDeleteKnotTool().IsPathTool());

    // Without a path, over the selection: the move tool.
    view.workPath->RemoveAllSubPaths();
    // Show is not called after this removal, so the cache has to be dropped here, or the old
    // segment might still be found.
    InvalidatePathHitCache();
    SelectRectangle(view.Document(), {50, 50, 150, 150});
    GetAddKnotTool().ToolForModifiers({});
    EXPECT_EQ(&GetAddKnotTool().ToolAtPoint(view, view.MapImagePointToView({100, 100})), &MoveTool());
}

// Runs the same drag on a linked and an unlinked knot with equal points, so the flag alone
// accounts for the different before handle.
TEST_F(KnotReshapingTest, AHandleOfASmoothKnotTurnsTheOtherOneAndACornerKeepsIt) {
    for (const bool linked : {true, false}) {
        view.workPath->RemoveAllSubPaths();
        const Knot middle =
            linked ? Smooth(P(50, 30), P(50, 50), P(50, 70)) : Corner(P(50, 30), P(50, 50), P(50, 70));
        TSubPath& subPath = Show(SubPathOf(
            {Corner(P(20, 20), P(20, 20), P(20, 20)), middle, Corner(P(80, 80), P(80, 80), P(80, 80))}));
        subPath.SelectKnot(1, true);
        const std::vector<Knot> before = KnotsOf(subPath);

        // The after handle goes from pointing right to pointing down: a quarter turn.
        Drag(GetPathArrowTool(), {{50, 70}, {60, 70}, {70, 50}});
        const Knot& knot = subPath.At(1);
        EXPECT_EQ(knot.after, P(70, 50));
        EXPECT_EQ(knot.anchor, P(50, 50));
        // Seen from the anchor, the after handle goes from (0, 20) to (20, 0). The same turn takes
        // the before handle from (0, -20) to (-20, 0), which is P(30, 50). Turning involves
        // rounding, hence the tolerance; the corner's handle is not touched and must match
        // exactly.
        if (linked)
            ExpectNear(knot.before, P(30, 50));
        else
            EXPECT_EQ(knot.before, P(50, 30));
        const std::vector<Knot> after = KnotsOf(subPath);

        // UndoOrRedo toggles the last edit: the first call takes it back and the second applies it
        // again. Both work on the knots of the same subpath, so the reference stays good.
        UndoOrRedo();
        EXPECT_TRUE(SamePoints(KnotsOf(subPath), before));
        UndoOrRedo();
        EXPECT_TRUE(SamePoints(KnotsOf(subPath), after));
    }
}

TEST_F(KnotReshapingTest, TheConvertToolMakesCornersOfSmoothKnotsAndTheOtherWay) {
    TSubPath& subPath =
        Show(SubPathOf({Corner(P(20, 20), P(20, 20), P(20, 20)), Smooth(P(50, 30), P(50, 50), P(50, 70)),
                        Corner(P(80, 60), P(80, 80), P(80, 100))}));
    const std::vector<Knot> before = KnotsOf(subPath);

    // A click on the smooth knot's anchor draws both handles in.
    Drag(GetConvertKnotTool(), {{50, 50}});
    // A Drag with a single pixel is a click: a press and a release with no move between.
    EXPECT_EQ(subPath.At(1).before, P(50, 50));
    EXPECT_EQ(subPath.At(1).after, P(50, 50));
    EXPECT_FALSE(subPath.At(1).Has(kKnotLinked));
    EXPECT_TRUE(subPath.At(1).Has(kKnotSelected));
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(subPath), before));
    // The link is asked for apart from the points, because the click removed it and undo has to
    // restore both.
    EXPECT_TRUE(subPath.At(1).Has(kKnotLinked));

    // A drag from it pulls the after handle out under the mouse, the before handle mirrored.
    Drag(GetConvertKnotTool(), {{50, 50}, {55, 60}, {60, 70}});
    EXPECT_EQ(subPath.At(1).after, P(60, 70));
    // The after handle ends (10, 20) from the anchor at (50, 50), so its mirror image is (-10,
    // -20) from it, at (40, 30).
    EXPECT_EQ(subPath.At(1).before, P(40, 30));
    EXPECT_TRUE(subPath.At(1).Has(kKnotLinked));

    // A handle of the corner: mirrored at once, and smooth.
    subPath.SelectKnot(2, true);
    Drag(GetConvertKnotTool(), {{80, 100}, {85, 100}, {90, 100}});
    EXPECT_EQ(subPath.At(2).after, P(90, 100));
    // Mirrored about the anchor at (80, 80): the after handle is now at (10, 20) from it, so the
    // before handle moves from (80, 60) to (70, 60).
    EXPECT_EQ(subPath.At(2).before, P(70, 60));
    EXPECT_TRUE(subPath.At(2).Has(kKnotLinked));
}

TEST_F(KnotReshapingTest, AnAddedKnotSplitsTheCurveWithoutChangingIt) {
    // A symmetric S.
    TSubPath& subPath = Show(SubPathOf(
        {Corner(P(100, 20), P(100, 20), P(40, 60)), Corner(P(160, 120), P(100, 160), P(100, 160))}));
    // Copied before the click, because afterwards Segment(0) is only the first half. The middle of
    // this curve is (100 + 3 * 40 + 3 * 160 + 100) / 8 = 100 down and (20 + 3 * 60 + 3 * 120 +
    // 160) / 8 = 90 across, which is where the click goes.
    const Cubic curve = subPath.Segment(0);
    const std::vector<Knot> before = KnotsOf(subPath);

    Drag(GetAddKnotTool(), {{100, 90}});
    ASSERT_EQ(subPath.Count(), 3);
    // Refers into the subpath's knots, so it is not to be used after the undo below, which removes
    // this knot.
    const Knot& added = subPath.At(1);
    ExpectNear(added.anchor, P(100, 90));
    EXPECT_TRUE(added.Has(kKnotLinked));
    EXPECT_EQ(added.flags & 0x3F, 0x3F);
    // Both halves lie on the old curve.
    for (const int segment : {0, 1}) {
        for (const Fract t : {kFractOne / 4, kFractOne / 2, 3 * (kFractOne / 4)}) {
            // Splitting a cubic at t gives two curves, and the last point of the first, [0][3], is
            // the point at t. Each half is sampled at a quarter, a half and three quarters, and
            // each sample is compared with the point of the old curve nearest to it, since t
            // differs between a half and the whole.
            const VPoint on = SplitCubicAt(subPath.Segment(segment), t)[0][3];
            const VPoint nearest = SplitCubicAt(curve, NearestPointOnCurve(curve, on))[0][3];
            ExpectNear(on, nearest);
        }
    }
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(subPath), before));
}

TEST_F(KnotReshapingTest, AKnotAddedToAClosedSubpathOfOneKnotFollowsIt) {
    TSubPath& subPath = Show(SubPathOf({Corner(P(60, 40), P(100, 100), P(60, 160))}, true));
    const std::vector<Knot> before = KnotsOf(subPath);
    // The loop from the knot to itself is farthest from it at its middle.
    const VPoint middle = SegmentMiddle(PointsOf(subPath.At(0)), PointsOf(subPath.At(0)));
    // The middle comes in 1/32 pixel and Drag wants pixels. Here it is at (70, 100): (100 + 3 * 60
    // + 3 * 60 + 100) / 8 = 70 down and, by symmetry, 100 across, so the division loses nothing.
    Drag(GetAddKnotTool(), {{middle.v / 32, middle.h / 32}});
    ASSERT_EQ(subPath.Count(), 2);
    EXPECT_TRUE(subPath.closed);
    ExpectNear(subPath.At(1).anchor, middle);
    EXPECT_EQ(subPath.At(0).anchor, P(100, 100));
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(subPath), before));
}

TEST_F(KnotReshapingTest, DeletingKnotsKeepsTheCurveNearWhereTheyStood) {
    TSubPath& subPath =
        Show(SubPathOf({Corner(P(100, 20), P(100, 20), P(60, 40)), Smooth(P(50, 80), P(50, 100), P(50, 120)),
                        Corner(P(60, 160), P(100, 180), P(100, 180))}));
    const std::vector<Knot> before = KnotsOf(subPath);

    // An inner knot: one segment is left, whose middle lies on the deleted anchor.
    Drag(GetDeleteKnotTool(), {{50, 100}});
    // Stops the test here if the count is wrong, as At(1) is read next.
    ASSERT_EQ(subPath.Count(), 2);
    ExpectNear(SegmentMiddle(PointsOf(subPath.At(0)), PointsOf(subPath.At(1))), P(50, 100));
    EXPECT_EQ(subPath.At(0).anchor, P(100, 20));
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(subPath), before));

    // The last knot of the open subpath goes at once, and its neighbour keeps its points.
    Drag(GetDeleteKnotTool(), {{100, 180}});
    ASSERT_EQ(subPath.Count(), 2);
    // All the points of the neighbour are compared, including its after handle, which no longer
    // shapes a segment now that the knot is the last.
    EXPECT_TRUE(KnotsEqual(subPath.At(1), before[1]));
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(subPath), before));

    // Of a closed subpath of two knots, one is left, and its loop passes where the other stood.
    view.workPath->RemoveAllSubPaths();
    TSubPath& pair = Show(SubPathOf(
        {Smooth(P(60, 20), P(40, 40), P(60, 60)), Corner(P(100, 60), P(100, 40), P(100, 20))}, true));
    const std::vector<Knot> both = KnotsOf(pair);
    Drag(GetDeleteKnotTool(), {{100, 40}});
    // With one knot left and the subpath still closed, the remaining segment runs from the knot to
    // itself, so the same knot is passed for both ends below.
    ASSERT_EQ(pair.Count(), 1);
    EXPECT_TRUE(pair.closed);
    ExpectNear(SegmentMiddle(PointsOf(pair.At(0)), PointsOf(pair.At(0))), P(100, 40));
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(pair), both));

    // The only knot of a subpath takes the subpath with it.
    view.workPath->RemoveAllSubPaths();
    Show(SubPathOf({Corner(P(30, 30), P(30, 30), P(30, 30))}));
    Drag(GetDeleteKnotTool(), {{30, 30}});
    EXPECT_TRUE(view.workPath->NonEmptySubPaths().empty());
    UndoOrRedo();
    EXPECT_EQ(view.workPath->NonEmptySubPaths().size(), 1u);
}

TEST_F(KnotReshapingTest, ACurvedSegmentBendsThroughTheMouseAndAStraightOneMoves) {
    TSubPath& curved = Show(
        SubPathOf({Corner(P(100, 20), P(100, 20), P(60, 40)), Corner(P(60, 140), P(100, 160), P(100, 160))}));
    const VPoint middle = SegmentMiddle(PointsOf(curved.At(0)), PointsOf(curved.At(1)));
    const VPoint grabbed = {middle.v / 32, middle.h / 32};
    Drag(GetPathArrowTool(), {grabbed, grabbed + VPoint{10, 0}, grabbed + VPoint{20, 0}});
    // The drag goes 20 pixels down, and the middle with it, from (70, 90) to (90, 90). Only the
    // handles may change to achieve this, so both anchors are checked to have stayed.
    ExpectNear(SegmentMiddle(PointsOf(curved.At(0)), PointsOf(curved.At(1))), middle + P(20, 0));
    EXPECT_EQ(curved.At(0).anchor, P(100, 20));
    EXPECT_EQ(curved.At(1).anchor, P(100, 160));

    view.workPath->RemoveAllSubPaths();
    TSubPath& straight = Show(
        SubPathOf({Corner(P(50, 20), P(50, 20), P(50, 20)), Corner(P(50, 120), P(50, 120), P(50, 120))}));
    // With the handles on the anchors there is no curve to bend, so the segment moves as a whole.
    // The mouse goes by (30, 5), which takes the anchors from (50, 20) and (50, 120) to (80, 25)
    // and (80, 125).
    Drag(GetPathArrowTool(), {{50, 70}, {60, 70}, {80, 75}});
    EXPECT_EQ(straight.At(0).anchor, P(80, 25));
    EXPECT_EQ(straight.At(1).anchor, P(80, 125));
    UndoOrRedo();
    EXPECT_EQ(straight.At(0).anchor, P(50, 20));
    EXPECT_EQ(straight.At(1).anchor, P(50, 120));
}

// A handle a sixteenth of a pixel long has to grow tens of thousands of times to carry a long drag.
TEST(SegmentReshaping, AShortHandleGrowsAsFarAsTheDragTakesTheMiddle) {
    // The points are in the order before, anchor, after, in 1/32 pixel. The first knot's handle
    // points along the segment and is 2 units long; the second's stands at a right angle to it, 32
    // units long.
    KnotPoints first{{0, 0}, {0, 0}, {0, 2}};
    KnotPoints second{{-32, 64000}, {0, 64000}, {0, 64000}};
    const VPoint middle = SegmentMiddle(first, second);
    // The last argument is the distance to move the middle, not its target. A handle counts for
    // 3/8 at the middle of a cubic, so the first has to grow by 32000 * 8 / 3, about 85333 units,
    // from a length of 2. The move has no part along the second handle, which therefore stays as
    // it was.
    ReshapeSegmentMiddle(first, second, {0, 32000});
    ExpectNear(SegmentMiddle(first, second), middle + VPoint{0, 32000});
    EXPECT_EQ(first.anchor, VPoint{});
    EXPECT_EQ(second.before, (VPoint{-32, 64000}));
}

TEST_F(KnotReshapingTest, DragsOfTheSameSelectionAreUndoneTogether) {
    TSubPath& subPath =
        Show(SubPathOf({Corner(P(20, 20), P(20, 20), P(20, 20)), Corner(P(20, 60), P(20, 60), P(20, 60)),
                        Corner(P(20, 100), P(20, 100), P(20, 100))}));
    // With false, a knot joins those already selected; both anchors are expected to move below
    // although only one is pressed.
    subPath.SelectKnot(0, false);
    subPath.SelectKnot(1, false);
    const std::vector<Knot> before = KnotsOf(subPath);
    Drag(GetPathArrowTool(), {{20, 60}, {30, 60}, {40, 60}});
    Drag(GetPathArrowTool(), {{40, 60}, {50, 60}, {60, 65}});
    // The two drags add up: (20, 0) and then (20, 5) make (40, 5), which takes (20, 20) to (60,
    // 25). One undo must go back past both, to the points before the first drag.
    EXPECT_EQ(subPath.At(0).anchor, P(60, 25));
    EXPECT_EQ(subPath.At(1).anchor, P(60, 65));
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(subPath), before));
    UndoOrRedo();
    EXPECT_EQ(subPath.At(1).anchor, P(60, 65));

    // With one more knot selected, the next drag is an edit of its own.
    subPath.SelectKnot(2, false);
    // Taken after the first two drags, so the undo below passes only if it stops here and does not
    // go on to the points in before.
    const std::vector<Knot> moved = KnotsOf(subPath);
    Drag(GetPathArrowTool(), {{60, 65}, {70, 65}, {80, 65}});
    EXPECT_EQ(subPath.At(2).anchor, P(40, 100));
    UndoOrRedo();
    EXPECT_TRUE(SamePoints(KnotsOf(subPath), moved));
}

// Nudges of every knot of a path of many subpaths, such as one traced from a selection of noise, go on with
// the same change, which one undo takes back whole.
TEST_F(KnotReshapingTest, NudgesOfAPathOfManySubpathsAreUndoneTogether) {
    constexpr int kSquares = 16000;
    for (int index = 0; index < kSquares; ++index) {
        // Lays the subpaths out 150 to a column, each a line one pixel long: index 151 starts at
        // (3, 3). The last starts in column 108, so all of them stay inside the image even after
        // the nudges.
        const int v = 2 + index % 150, h = 2 + index / 150;
        Owned<TSubPath> corner =
            SubPathOf({Corner(P(v, h), P(v, h), P(v, h)), Corner(P(v, h + 1), P(v, h + 1), P(v, h + 1))});
        corner->SelectAllKnots();
        view.workPath->InsertSubPath(std::move(corner));
    }
    // Set once after all the insertions, where Show would do it for each of the 16000 subpaths.
    view.SetViewPath(view.workPath.get());
    // Reads the anchors from the path at each call, in the order of its subpaths, so that lists
    // from before and after an edit can be compared index by index.
    const auto anchors = [&] {
        std::vector<VPoint> all;
        for (const TSubPath* subPath : view.workPath->NonEmptySubPaths())
            for (const Knot& knot : subPath->Knots()) all.push_back(knot.anchor);
        return all;
    };
    const std::vector<VPoint> before = anchors();
    for (int step = 0; step < 3; ++step) {
        // One pixel to the right each time, so three steps give the 96 units expected below.
        // Queued events are processed in between, so the nudges must join even when the program
        // has had its turn.
        ASSERT_TRUE(NudgeSelectedKnots(view, *view.workPath, {0, 32}));
        ProcessQueuedEvents();
    }
    const std::vector<VPoint> after = anchors();
    // The sizes must agree first, because the loop uses one index for both lists.
    ASSERT_EQ(after.size(), before.size());
    for (size_t index = 0; index < after.size(); ++index)
        ASSERT_EQ(after[index], (before[index] + VPoint{0, 96})) << index;
    UndoOrRedo();
    EXPECT_EQ(anchors(), before);
}

TEST_F(KnotReshapingTest, AnAltDragCopiesTheSubpathAndUndoTakesTheCopyAway) {
    Show(SubPathOf({Corner(P(20, 20), P(20, 20), P(20, 20)), Corner(P(20, 80), P(20, 80), P(20, 80))}));
    // A click moves nothing, and copies nothing.
    Drag(GetPathArrowTool(), {{20, 50}}, host::FALT);
    ASSERT_EQ(view.workPath->NonEmptySubPaths().size(), 1u);

    Drag(GetPathArrowTool(), {{20, 50}, {30, 50}, {50, 60}}, host::FALT);
    // The drag moved by (30, 10), so the copy's anchors are expected at (50, 30) and (50, 90). The
    // pointers in this list are not used after the undo; the list is asked for anew.
    const std::vector<TSubPath*> subPaths = view.workPath->NonEmptySubPaths();
    ASSERT_EQ(subPaths.size(), 2u);
    // The copy goes in front, where it was dropped, selected; the original stays.
    EXPECT_EQ(subPaths[0]->At(0).anchor, P(50, 30));
    EXPECT_EQ(subPaths[0]->At(1).anchor, P(50, 90));
    EXPECT_TRUE(subPaths[0]->AllKnotsSelected());
    EXPECT_EQ(subPaths[1]->At(0).anchor, P(20, 20));
    EXPECT_FALSE(subPaths[1]->HasSelection());
    UndoOrRedo();
    EXPECT_EQ(view.workPath->NonEmptySubPaths().size(), 1u);
    UndoOrRedo();
    ASSERT_EQ(view.workPath->NonEmptySubPaths().size(), 2u);
    EXPECT_EQ(view.workPath->NonEmptySubPaths()[0]->At(1).anchor, P(50, 90));
}

// While the arrow drags, the info palette measures the drag, and the pointer alone does not put that out: a
// rectangle from the corner where it began, anchors by how far they went, a handle from its anchor.
TEST_F(KnotReshapingTest, TheInfoPaletteMeasuresTheArrowsDrags) {
    const InfoOptions before = GetInfoOptions();
    PerformMenuCommand(view, kCmdInfoPalette);
    // The menu command toggles the palette, so giving it again closes what was opened above. As a
    // scope guard this also happens when a check ends the test early.
    const OnExit restore([&] {
        SetInfoOptions(before);
        PerformMenuCommand(view, kCmdInfoPalette);
    });
    // Both regular readouts are turned off, so the text holds nothing but the measures of the
    // drag, and pixels keep the numbers comparable with the points dragged.
    SetInfoOptions({.showReadout = {false, false}, .unit = kRulerPixels});
    const auto shown = [] {
        std::string text;
        for (const InfoGroup& group : ShownInfoDisplay())
            for (const InfoLine& line : group.lines) text += line.label + line.value + " ";
        return text;
    };

    Drag(GetPathArrowTool(), {{40, 30}, {50, 50}, {90, 110}});
    // X is horizontal and Y vertical, the reverse of the order in VPoint. First comes the point
    // reached, then the start, then the size: 110 - 30 = 80 wide and 90 - 40 = 50 high. The next
    // drag goes up and to the left, and its size is still positive.
    EXPECT_EQ(shown(), "X:110 Y:90 X:30 Y:40 W:80 H:50 ");
    Drag(GetPathArrowTool(), {{40, 30}, {30, 20}, {10, 5}});
    EXPECT_EQ(shown(), "X:5 Y:10 X:30 Y:40 W:25 H:30 ");

    TSubPath& subPath =
        Show(SubPathOf({Corner(P(20, 20), P(20, 20), P(20, 20)), Corner(P(50, 30), P(50, 50), P(50, 70))}));
    subPath.SelectKnot(0, false);
    Drag(GetPathArrowTool(), {{20, 20}, {30, 25}, {50, 60}});
    // The anchor went 40 across and 30 down, a distance of 50. The angle is negative because
    // downward counts as below the horizontal: the arctangent of 30 / 40 is 36.9 degrees.
    EXPECT_EQ(shown(), "X:60 Y:50 ΔX:40 ΔY:30 A:-36.9° D:50.00 ");
    subPath.SelectKnot(1, true);
    Drag(GetPathArrowTool(), {{50, 70}, {60, 70}, {70, 50}});
    // Measured from the anchor at (50, 50), not from the press at (50, 70): the handle ends
    // straight below it, 20 pixels away. From the press, ΔX would be -20.
    EXPECT_EQ(shown(), "X:50 Y:70 ΔX:0 ΔY:20 A:-90.0° D:20.00 ");
}

TEST_F(KnotReshapingTest, EscapeDuringADragLeavesThePathAsItWas) {
    TSubPath& subPath =
        Show(SubPathOf({Corner(P(100, 20), P(100, 20), P(60, 40)), Smooth(P(50, 80), P(50, 100), P(50, 120)),
                        Corner(P(60, 160), P(100, 180), P(100, 180))}));
    subPath.SelectKnot(1, true);
    const std::vector<Knot> before = KnotsOf(subPath);
    // Kept only to compare addresses: if the same command is still the last one, the broken-off
    // drag has left nothing to undo.
    const TCommand* const last = GetLastCommand();
    // A handle, an anchor, a segment.
    for (const VPoint press : {VPoint{50, 120}, VPoint{50, 100}, VPoint{75, 35}}) {
        // Each press relies on the one before having restored the path, since the three places are
        // given for the original points. Escape follows the last move, when the drag has already
        // gone 20 down and 10 across.
        Drag(GetPathArrowTool(), {press, press + VPoint{10, 5}, press + VPoint{20, 10}}, 0, true);
        EXPECT_TRUE(SamePoints(KnotsOf(subPath), before)) << press.v << ", " << press.h;
        EXPECT_EQ(GetLastCommand(), last);
    }
}

}  // namespace
}  // namespace kv
