// The tracking loop, fed by the host's own input.
#include "document/ImageTracker.h"
#include "document/Zoom.h"
#include "framework/views/Scroller.h"
#include "framework/views/Window.h"
#include "host/Automation.h"
#include "host/Messages.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/PointerRing.h"
#include "platform/shell/ViewEvents.h"
#include "platform/toolbox/Input.h"
#include "support/TestImages.h"

namespace kv {
namespace {

// Lives outside the tracker that writes to it, so a test can still read it after the tracker has
// been freed. A count of shapes back at zero means that each feedback shown was hidden again.
struct Log {
    std::string steps;
    std::vector<TrackingPoint> points;
    int shapes = 0;  // on the screen
};

class TLoggingTracker : public TStandardPinTracker {
public:
    explicit TLoggingTracker(Log& log) : log(log) {}

    TImageTracker* TrackPress(const TrackingPoint&) override { return Note("press "); }
    TImageTracker* TrackFirstMove(const TrackingPoint&, const TrackingPoint&) override {
        return Note("first ");
    }
    // Points are logged only when the pointer has moved, so a click leaves the list empty.
    TImageTracker* TrackMove(const TrackingPoint&, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        if (failsOnMove) RaiseFailure(kErrMemoryFull);
        if (moved) log.points.push_back(current);
        return this;
    }
    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        // Returning the tracker keeps the tracking going with the button up, and null ends it;
        // presses says how many releases that takes.
        Note("release ");
        return --presses > 0 ? this : nullptr;
    }
    void ShowFeedback(const TrackingPoint&, const TrackingPoint&) override { ++log.shapes; }
    void HideFeedback(const TrackingPoint&, const TrackingPoint&) override { --log.shapes; }
    void EndFeedback() override { Note("end"); }

    int presses = 1;
    bool failsOnMove = false;

private:
    TImageTracker* Note(const char* step) {
        log.steps += step;
        return this;
    }

    Log& log;
};

// A test queues gestures first and then makes a tracker from the press at their head, which
// TrackInImage feeds with the rest. The order matters, since taking a press waits until there is
// one.
class TrackerTest : public ImageTest {
protected:
    ~TrackerTest() override {
        // Waits for the button to come up before the queue is emptied, so that the end of a
        // gesture does not reach the next test.
        while (IsLeftButtonDown()) {
        }
        FlushInputMessages();
    }

    void Queue(const std::vector<VPoint>& path, unsigned modifiers = 0, int pressure = -1) {
        host::automation::Gesture gesture{{}, modifiers, view.GetWindow()->ViewHandle(), 1, pressure};
        // Paths are given in view coordinates and turned into screen ones here, so the
        // magnification and scrolling at the time of queuing count.
        for (const VPoint point : path) gesture.path.push_back(ToHost(view.LocalToScreen(point)));
        host::automation::Drag(gesture);
    }

    // Takes the press out of the queue into the one event that the fixture owns; the next call
    // overwrites it.
    TToolboxEvent& TakePress() {
        while (!TakeMouseEvent(kMouseDownMask, press->record)) {
        }
        return *press;
    }

    Owned<TLoggingTracker> NewTracker() {
        Owned<TLoggingTracker> tracker = New<TLoggingTracker>(log);
        tracker->InitImageTrackerAt(view, TakePress(), true);
        return tracker;
    }

    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {300, 400}, {255}));
    Owned<TToolboxEvent> press = New<TToolboxEvent>();
    Log log;
};

TEST_F(TrackerTest, ASmallMoveIsAClick) {
    // A move of 3 pixels both ways stays within the tracker's tolerance, so no first move is
    // reported.
    Queue({{50, 50}, {53, 47}});
    TrackInImage(NewTracker());
    EXPECT_EQ(log.steps, "press release end");
    EXPECT_TRUE(log.points.empty());
}

TEST_F(TrackerTest, ShiftHoldsADragToTheDiagonalUpToItsEnd) {
    Queue({{50, 50}, {80, 90}, {150, 130}}, host::FSHIFT);
    TrackInImage(NewTracker());
    EXPECT_EQ(log.steps, "press first release end");
    // The pointer ends 100 down and 80 across from the press. The shorter distance wins, which
    // gives 50 + 80 both ways.
    EXPECT_EQ(log.points.back().ImagePixel(), (VPoint{130, 130}));
    EXPECT_EQ(log.points.back().pressure, 255);
    EXPECT_EQ(log.shapes, 0);
}

TEST_F(TrackerTest, GoesOnWithTheButtonUpUntilTheNextPress) {
    Queue({{50, 50}});
    Queue({{90, 90}, {90, 120}});
    Owned<TLoggingTracker> tracker = NewTracker();
    // The first release leaves one press to go, so the same tracker takes the second gesture too,
    // and its end is reported once.
    tracker->presses = 2;
    TrackInImage(std::move(tracker));
    EXPECT_EQ(log.steps, "press release press first release end");
    EXPECT_EQ(log.shapes, 0);
}

TEST_F(TrackerTest, APenStrokeIsSmoothedAndKeepsItsPressure) {
    std::vector<VPoint> path;
    for (int h = 20; h <= 220; h += 10) path.push_back({100, h});
    Queue(path, 0, 90);
    Owned<TLoggingTracker> tracker = NewTracker();
    tracker->useSampleRing = true;
    // Without a tolerance the first short step of the pen already counts as a move.
    tracker->hysteresis = {};
    TrackInImage(std::move(tracker));

    ASSERT_GE(log.points.size(), path.size() - 1);
    // The first point lies halfway between the samples at 20 and 30, in units of 32 to a pixel:
    // the stroke is smoothed. Its last point must still reach the end of the path.
    EXPECT_EQ(log.points.front().imagePoint, (VPoint{100 * 32, 25 * 32}));
    EXPECT_TRUE(
        std::ranges::is_sorted(log.points, {}, [](const TrackingPoint& p) { return p.imagePoint.h; }));
    EXPECT_EQ(log.points.back().ImagePixel(), path.back());
    EXPECT_NEAR(log.points.back().pressure, 90, 2);
}

TEST_F(TrackerTest, ScrollsWhileThePointerIsOutside) {
    view.SetMagnification(4, false);
    const VRect visible = view.GetVisibleRect();
    Queue({{50, 50}, {50, visible.right + 30}});
    TrackInImage(NewTracker());
    const VPoint scrolled = view.GetScroller()->Origin();
    // The pointer is beyond the right edge but level with the view, so it scrolls sideways alone,
    // in steps of 30. How many steps depends on the time taken, hence the remainder and not a
    // fixed distance.
    EXPECT_TRUE(scrolled.v == 0 && scrolled.h >= 30 && scrolled.h % 30 == 0) << scrolled.h;
    EXPECT_EQ(log.points.back().viewPoint.h, visible.right + 30 + scrolled.h);
}

TEST_F(TrackerTest, AFailureNamesTheWorkAndFreesTheMouse) {
    constexpr IndexedString kWork{1001, 83};
    Queue({{50, 50}, {90, 90}});
    Owned<TLoggingTracker> tracker = NewTracker();
    tracker->failsOnMove = true;
    tracker->failureMessage = kWork;
    // Taken before the tracker is moved away; it turns null when the tracker is freed, which shows
    // that the failure did not leak it.
    const Ref<TLoggingTracker> watched = tracker.get();

    const std::optional<Failure> failure = CatchFailure([&] { TrackInImage(std::move(tracker)); });
    EXPECT_TRUE(failure && failure->code == kErrMemoryFull && failure->message == kWork);
    EXPECT_FALSE(watched);
    EXPECT_FALSE(ViewHasMouseCapture());
}

TEST_F(TrackerTest, TheZoomAndHandToolsBringAPlaceIntoView) {
    Queue({{100, 100}, {120, 150}, {149, 199}});
    MakeZoomInTracker(view, TakePress());
    ProcessQueuedEvents();
    EXPECT_EQ(view.Magnification(), 4);
    // The drag spans rows 100 to 149 and columns 100 to 199, with its middle near 125, 150; times
    // 4 that is 500, 600.
    EXPECT_EQ(view.GetViewCenter(), (VPoint{500, 600}));

    Queue({{500, 600}, {510, 590}, {540, 560}});
    MakeHandTracker(view, view.ScreenToLocal(TakePress().record.where));
    ProcessQueuedEvents();
    // The image follows the hand 40 down and 40 left, so the centre of the view moves the opposite
    // way.
    EXPECT_EQ(view.GetViewCenter(), (VPoint{460, 640}));

    Queue({{480, 620}});
    MakeZoomOutTracker(view, TakePress());
    ProcessQueuedEvents();
    EXPECT_EQ(view.Magnification(), 2);
    // The clicked place, 480, 620 at magnification 4, becomes the centre at half the scale.
    EXPECT_EQ(view.GetViewCenter(), (VPoint{240, 310}));
}

}  // namespace
}  // namespace kv
