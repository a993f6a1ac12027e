/*
 * Checks how views draw, clip, resize, scroll, track the mouse and carry adorners, inside a window
 * that the fixture opens for each test. A test adds views to it, changes something, and compares
 * pixels, geometry or the areas and steps that TDotView has recorded. Drawing waits for the
 * window's update, which IsRedAt does itself, so recorded areas are read after that call. Two
 * tests close the window from a TDotView callback and then look at the fixture's handle.
 */
#include "FrameworkFixture.h"
#include "framework/documents/PrintHandler.h"
#include "framework/events/Tracker.h"
#include "framework/views/BufferedView.h"
#include "framework/views/FloatPalette.h"
#include "framework/views/Scroller.h"
#include "host/Automation.h"
#include "host/Windows.h"
#include "platform/shell/ViewEvents.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

constexpr RGBColor kRed = MakeRGBColor(255, 0, 0);

// Draws one red dot, and notes what happens to it.
class TDotView : public TDeepBufferedView {
public:
    // Areas add up over calls, so a test that wants only the latest drawing must empty drawnArea
    // first. The callback runs last because it may close the window, and nothing here uses the
    // view after it.
    void Draw(const VRect& area) override {
        drawnArea = CombineAreas(drawnArea, area);
        FillRectWithColor(Rect::At(dot, {1, 1}), kRed);
        if (onDraw) onDraw();
    }
    // Each call flips the flag, so an even number of calls leaves it false: feedback that was
    // shown has been taken away again.
    void DrawTrackingFeedback(const TrackStep&) override { feedbackShows = !feedbackShows; }
    void TrackMouseMovement(TrackStep& step) override {
        steps.push_back(step);
        if (onTrack) onTrack();
    }

    VPoint dot;
    VRect drawnArea;
    bool feedbackShows = false;
    std::vector<TrackStep> steps;
    std::function<void()> onDraw;
    std::function<void()> onTrack;
};

class Views : public FrameworkTest {
protected:
    Views() { window->Open(); }

    bool IsRedAt(Point inWindow) {
        window->UpdateNow();
        // The pixel is read from the current port, so this window must have the focus before the
        // read.
        window->Focus();
        return host::GetPixel(GetCurrentDrawPort().Device(), ToHost(inWindow)) == ToColorRef(kRed);
    }

    Owned<TWindow> window = MakeWindow({.kind = DocWindowOptions::palette});
};

TEST_F(Views, ViewScrolledFarDrawsInPlaceAndRedrawsOnlyWhatIsUncovered) {
    TScroller& scroller = AddView<TScroller>(*window, {10, 20, 110, 120});
    TDotView& content = AddView<TDotView>(scroller, {0, 0, 480000, 480000});
    content.dot = {400050, 300060};
    content.CompleteSetup();
    scroller.SyncScrollBars();
    scroller.ScrollTo({400000, 300000}, true);
    // The dot lies 50 right of and 60 below the scrolled origin, and the scroller sits at 10, 20
    // in the window, which gives 60, 80.
    EXPECT_TRUE(IsRedAt({60, 80}));

    content.drawnArea = {};
    scroller.ScrollTo({7, 0}, true);
    EXPECT_TRUE(IsRedAt({53, 80}));
    EXPECT_FALSE(IsRedAt({60, 80}));
    EXPECT_EQ(content.drawnArea, (VRect{400100, 300000, 400107, 300100}));
}

TEST_F(Views, SuperviewClipsItsSubviews) {
    TView& box = AddView(*window, {10, 10, 30, 30});
    TDotView& inside = AddView<TDotView>(box, {15, 15, 50, 50});
    TDotView& outside = AddView<TDotView>(box, {40, 40, 50, 50});
    inside.dot = {10, 10};
    window->InvalidateView();
    // The dot falls at 10 + 15 + 10 = 35 in the window, inside its own view but past the box,
    // which ends at 30.
    EXPECT_FALSE(IsRedAt({35, 35}));
    // The box is 20 wide and high and this view starts at 15 in it, so 5 by 5 shows; the other
    // starts at 40 and gets nothing to draw.
    EXPECT_EQ(inside.drawnArea, (VRect{0, 0, 5, 5}));
    EXPECT_EQ(outside.drawnArea, VRect{});
}

TEST_F(Views, SizeRulesFollowTheWindow) {
    TView& filling = AddView(*window, {0, 0, 10, 10});
    TView& following = AddView(*window, {5, 5, 25, 45});
    // The first rule governs the height and the second the width: the size expected below keeps
    // its width of 10 and takes the window's height.
    filling.SetSizeRules(SizeRule::fillSuperview, SizeRule::fixed);
    following.SetSizeRules(SizeRule::followSuperview, SizeRule::followSuperview);
    window->SetFrame(VRect::At({90, 80}, {230, 350}), true);
    EXPECT_EQ(window->GetViewFrame(), VRect::At({90, 80}, {230, 350}));
    EXPECT_EQ(filling.Size(), (VPoint{10, 350}));
    EXPECT_EQ(following.GetViewFrame(), (VRect{5, 5, 55, 95}));
}

TEST_F(Views, ScrollersStopAtTheirLimitsAndKeepTheirFollowersInStep) {
    auto& primary = AddView<TPrimaryScroller>(*window, {0, 0, 100, 100});
    auto& ruler = AddView<TSecondaryScroller>(*window, {100, 0, 116, 100});
    TView& content = AddView(primary, {0, 0, 300, 400});
    AddView(ruler, {0, 0, 500, 500});
    primary.SyncScrollBars();
    ruler.SyncScrollBars();
    // The factors are vertical first: the ruler follows the height in full and the width not at
    // all, though its own content would let it move sideways.
    primary.AddSecondaryScroller(ruler, 1, 0);

    primary.ScrollBy({1000, 1000}, true);
    // The limit is the content's size less the scroller's: 300 - 100 and 400 - 100.
    EXPECT_EQ(primary.Origin(), (VPoint{200, 300}));
    EXPECT_EQ(ruler.Origin(), (VPoint{0, 300}));
    // The argument is a position and the result the distance left to go: 190 is 10 back from 200,
    // and 400 is cut to 300, where the scroller already is.
    EXPECT_EQ(primary.ConstrainScroll({190, 400}), (VPoint{-10, 0}));

    primary.SetFrame({0, 0, 100, 150}, true);
    EXPECT_EQ(primary.Origin(), (VPoint{200, 250}));
    content.Resize({50, 200}, true);
    // Content narrower than the scroller gives a limit of 0, not -50; downwards 200 - 150 leaves
    // 50. A shrinking limit pulls the origin back with it.
    EXPECT_EQ(primary.Origin(), (VPoint{0, 50}));
    EXPECT_EQ(ruler.Origin(), (VPoint{0, 50}));
}

TEST_F(Views, AScrollerReachesTheFarEdgeOfAllItsSubviews) {
    auto& scroller = AddView<TScroller>(*window, {0, 0, 100, 100});
    AddView(scroller, {0, 0, 150, 100});
    TView& lower = AddView(scroller, {150, 0, 250, 100});
    scroller.SyncScrollBars();
    EXPECT_EQ(scroller.ScrollLimit(), (VPoint{150, 0}));
    scroller.ScrollTo({1000, 0}, true);
    EXPECT_EQ(scroller.Origin(), (VPoint{150, 0}));

    lower.Resize({50, 300}, true);
    // The lower view now ends at 150 + 50 = 200 across and 300 down, so the limits are 100 and
    // 200.
    EXPECT_EQ(scroller.ScrollLimit(), (VPoint{100, 200}));
    EXPECT_EQ(scroller.Origin(), (VPoint{100, 0}));
}

TEST_F(Views, DragIsTrackedByTheFrontmostEnabledView) {
    TDotView& back = AddView<TDotView>(*window, {0, 0, 100, 100});
    TDotView& middle = AddView<TDotView>(*window, {10, 20, 100, 100});
    TDotView& front = AddView<TDotView>(*window, {0, 0, 100, 100});
    front.SetEnabled(false);
    const auto onScreen = [&](VPoint point) { return ToHost(middle.LocalToScreen(point)); };
    host::automation::Drag({.path = {onScreen({20, 30}), onScreen({25, 40}), onScreen({-50, 60})}});
    // The loop stops after the first dispatch that leaves a step, so that one dispatch must track
    // the whole drag through to its release.
    for (host::MSG message; middle.steps.empty() && host::GetMessage(message);)
        host::DispatchMessage(message);

    EXPECT_TRUE(back.steps.empty() && front.steps.empty());
    ASSERT_GE(middle.steps.size(), 3u);
    EXPECT_EQ(middle.steps[1].previous, (VPoint{20, 30}));
    EXPECT_EQ(middle.steps[1].next, (VPoint{25, 40}));
    EXPECT_EQ(middle.steps.back().phase, TrackPhase::release);
    EXPECT_EQ(middle.steps.back().anchor, (VPoint{20, 30}));
    // The release lies outside the view, which still receives it, in its own coordinates.
    EXPECT_EQ(middle.steps.back().next, (VPoint{-50, 60}));
    EXPECT_FALSE(middle.feedbackShows);
}

TEST_F(Views, WindowMayEndWhileItTracks) {
    AddView<TDotView>(*window, {0, 0, 100, 100}).onTrack = [&] { window->Close(); };
    ViewMouseDown(*window, {30, 50}, 1);
    EXPECT_FALSE(window);
    EXPECT_FALSE(ViewHasMouseCapture());
}

TEST_F(Views, WindowMayEndWhileItDraws) {
    AddView<TDotView>(*window, {0, 0, 100, 100}).onDraw = [&] { window->Close(); };
    // This view is added later and so lies in front; its turn to draw would come after the first
    // has closed the window.
    AddView<TDotView>(*window, {0, 0, 100, 100}).onDraw = [] { ADD_FAILURE() << "drawn after its end"; };
    window->InvalidateView();
    window->UpdateNow();
    EXPECT_FALSE(window);
}

std::string AdornerCodes(const TView& view) {
    std::string codes;
    for (const Ref<TAdorner>& adorner : view.Adorners()) codes += CountedStringFromCode(adorner->KindCode());
    return codes;
}

// A window starts with the shared draw and erase adorners, and a palette takes the erase adorner off. A
// view's own adorners end with it; the shared ones serve on.
TEST_F(Views, AdornersTakePartInTheirOrderAndOnlyTheViewsOwnEndWithIt) {
    EXPECT_EQ(AdornerCodes(*window), "draweras");
    Owned<TFloatPalette> palette = MakeWindow<TFloatPalette>({.kind = DocWindowOptions::palette});
    palette->CompleteSetup();
    // The fixture's window is of the palette kind too and keeps its erase adorner, so the kind
    // alone does not remove it.
    EXPECT_EQ(AdornerCodes(*palette), "draw");

    TView& view = AddView(*window, {10, 10, 30, 40});
    EXPECT_EQ(AdornerCodes(view), "");
    view.AddAdorner(New<TCompatibilityAdorner>(kTopEdge));
    // This reference does not keep the adorner alive, which lets the test see it end with the
    // view.
    const Ref<TAdorner> own = view.FindAdorner("comp"_cc);
    Owned<TPrintHandler> handler = New<TPrintHandler>();
    handler->InitPrintHandler(view);
    view.AttachPrintHandler(std::move(handler));
    EXPECT_EQ(AdornerCodes(view), "drawcompprnt");
    EXPECT_FALSE(view.DetachPrintHandler() == nullptr);
    EXPECT_EQ(AdornerCodes(view), "drawcomp");
    // The result is false although the shared adorner does leave the list, as the next check
    // shows.
    EXPECT_FALSE(view.RemoveAdorner(SharedDrawAdorner()));
    EXPECT_EQ(AdornerCodes(view), "comp");

    // RemoveSubview hands over the view, and the reset destroys it, so view must not be used from
    // here on.
    window->RemoveSubview(&view).reset();
    palette.reset();
    EXPECT_FALSE(own);
    EXPECT_FALSE(SharedDrawAdorner().IsDestroyed());
    EXPECT_FALSE(SharedEraseAdorner().IsDestroyed());
    EXPECT_FALSE(SharedPrintAdorner().IsDestroyed());
}

// Edge flags 5 draw the top and bottom edges only, in the view's first and last rows.
TEST_F(Views, ACompatibilityAdornerDrawsTheEdgesItIsGiven) {
    TView& view = AddView(*window, {10, 20, 30, 60});
    view.AddAdorner(New<TCompatibilityAdorner>(kTopEdge | kBottomEdge));
    window->InvalidateView();
    window->UpdateNow();
    window->Focus();
    const auto black = [](Point inWindow) {
        return host::GetPixel(GetCurrentDrawPort().Device(), ToHost(inWindow)) == ToColorRef(kBlackColor);
    };
    // The right and bottom of a frame are exclusive: this view covers columns 10 to 29 and rows 20
    // to 59.
    EXPECT_TRUE(black({10, 20}) && black({10, 59}) && black({29, 20}) && black({29, 59}));
    EXPECT_FALSE(black({20, 20}) || black({20, 59}) || black({20, 40}) || black({30, 40}) || black({9, 40}));
}

}  // namespace
}  // namespace kv
