/*
 * Drives floating palettes through host windows and checks how they show, hide, shrink, fold, keep
 * clear of one another and survive being stored. A test starts from one palette that is not yet
 * shown, makes more with MakePalette, and shows them with ToggleFloatPalette, which also picks a
 * first place. Input then arrives as host messages or as a resize of the frame, and the results
 * are read from the view frame or from the screen bounds of the platform window. Stored state goes
 * out through StateOf and comes back through ReadState into a fresh palette. Hiding, screen depth,
 * frame size and preferences are shared, so a test that changes them puts them back.
 */
#include "framework/views/FloatPalette.h"

#include "FrameworkFixture.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "framework/printing/StdPrintHandler.h"
#include "host/Automation.h"
#include "host/Graphics.h"
#include "host/Messages.h"
#include "host/Windows.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

// A palette with a list, which shrinks to what lies above it.
struct TListPalette : TFloatPalette {
    // Unlike the plain palette, whose view shrinks to its title height, this one keeps 40 pixels
    // of view, so shrunk and folded can be told apart.
    int GetShrunkHeight() const override { return 40; }
};

// The base constructor has set up the application and the frame before the palette member is made,
// which needs both.
class Palettes : public FrameworkTest {
protected:
    // Flush comes before the return because the stream is destroyed only after the result has been
    // made, too late for bytes it might still hold.
    static Bytes StateOf(const TFloatPalette& palette) {
        Bytes state;
        const Owned<TWriteStream> out = MakeHandleWriteStream(state);
        palette.WriteState(*out);
        out->Flush();
        return state;
    }

    template <class T = TFloatPalette>
    static Owned<T> MakePalette(DocWindowOptions options = {.kind = DocWindowOptions::palette}) {
        // MakeWindow gives all palettes the same starting frame. The placement tests need that
        // overlap, and the restart tests need the equal frames.
        Owned<T> palette = MakeWindow<T>(options);
        palette->CompleteSetup();
        return palette;
    }

    Owned<TFloatPalette> palette = MakePalette();
};

// Hiding all must remember which palettes were showing. The second palette was shown once but
// closed before the hiding, so bringing the others back must not revive it.
TEST_F(Palettes, ShowingAllBringsBackOnlyThoseThatAreWanted) {
    const Owned<TFloatPalette> closed = MakePalette();
    ToggleFloatPalette(*palette);
    ToggleFloatPalette(*closed);
    closed->CommitAndClose();
    // The result is the new state: true when the palettes are now hidden, false when they are
    // back.
    EXPECT_TRUE(TogglePalettesHidden());
    EXPECT_FALSE(palette->IsShown());
    EXPECT_FALSE(TogglePalettesHidden());
    EXPECT_TRUE(palette->IsShown());
    EXPECT_FALSE(closed->IsShown());
}

TEST_F(Palettes, MakeWayForThePrintDialogAndComeBackAfterIt) {
    // Looks at the palette from inside the job dialog, the one moment at which it should be out of
    // the way.
    struct TAskingHandler : TStdPrintHandler {
        bool PoseJobDialog() override {
            palettesShownThen = palette->IsShown();
            return false;  // as if the user cancelled
        }
        Ref<TFloatPalette> palette;
        // Empty until the dialog is posed. The comparison with false below therefore fails both
        // when the palette was showing and when the dialog never came up.
        std::optional<bool> palettesShownThen;
    };
    const Owned<TFloatPalette> closed = MakePalette();
    ToggleFloatPalette(*palette);
    const Owned<TWindow> window = MakeWindow({});
    Owned<TAskingHandler> owned = New<TAskingHandler>();
    // Taken before the move below, which hands the handler to the window; the test still has to
    // call it and read it.
    const Ref<TAskingHandler> handler = owned.get();
    handler->InitPrintHandler(*window);
    handler->palette = palette.get();
    window->AttachPrintHandler(std::move(owned));

    // The command reports true even though the dialog answered false.
    EXPECT_TRUE(handler->DoPrintCommand(kCmdPrint));
    EXPECT_EQ(handler->palettesShownThen, false);
    EXPECT_TRUE(palette->IsShown());
    // This palette was never shown, so the return from printing must not show it either.
    EXPECT_FALSE(closed->IsShown());
    EXPECT_FALSE(ArePalettesHidden());

    // Palettes that the user has hidden stay hidden.
    TogglePalettesHidden();
    // The end of printing must not undo the hiding that was in force when it began.
    EXPECT_TRUE(handler->DoPrintCommand(kCmdPrint));
    EXPECT_FALSE(palette->IsShown());
    EXPECT_TRUE(ArePalettesHidden());
    // The hidden state belongs to no single palette, so a second toggle leaves it as the test
    // found it.
    TogglePalettesHidden();
}

TEST_F(Palettes, ZoomGoesToTheShrunkFrameAndBack) {
    // With style 0 the window has no caption and the view holds the title itself, so shrinking has
    // to leave that strip of the view standing.
    const Owned<TFloatPalette> captionless =
        MakePalette({.kind = DocWindowOptions::palette, .paletteStyle = 0});
    for (TFloatPalette* zoomed : {palette.get(), captionless.get()}) {
        const VRect standard = zoomed->GetViewFrame();
        zoomed->ZoomPalette(false);
        // A VPoint gives the vertical part first: the height falls to the title height and the
        // width stays.
        EXPECT_EQ(zoomed->Size(), (VPoint{zoomed->TitleHeight(), standard.Width()}));
        EXPECT_TRUE(zoomed->IsShrunk());
        zoomed->ZoomPalette(false);
        // The whole frame is compared, not the size alone, so a palette that came back somewhere
        // else would fail too.
        EXPECT_EQ(zoomed->GetViewFrame(), standard);
        EXPECT_FALSE(zoomed->IsShrunk());
    }
    EXPECT_EQ(captionless->TitleHeight(), kPaletteTitleHeight);
}

// Shrinking changes the size of the view, while folding is a state of the platform window. The two
// gestures must stay apart, so the test checks IsFolded after both.
TEST_F(Palettes, ADoubleClickOnTheCaptionShrinksItAndOnlyTheBoxFoldsIt) {
    const Owned<TListPalette> listed = MakePalette<TListPalette>();
    ToggleFloatPalette(*listed);
    const VRect standard = listed->GetViewFrame();
    const auto doubleClickCaption = [&] {
        host::SendMessage(listed->FrameHandle(), host::WM_NCLBUTTONDBLCLK, host::HTCAPTION, 0);
    };
    doubleClickCaption();
    // The 40 comes from TListPalette::GetShrunkHeight.
    EXPECT_EQ(listed->Size(), (VPoint{40, standard.Width()}));
    EXPECT_FALSE(listed->PlatformWindow()->IsFolded());
    doubleClickCaption();
    EXPECT_EQ(listed->GetViewFrame(), standard);

    host::SendMessage(listed->FrameHandle(), host::WM_SYSCOMMAND, host::SC_FOLD, 0);
    EXPECT_TRUE(listed->PlatformWindow()->IsFolded());
    // The zoom field follows the fold of the window, and goes back to 0 when the same command
    // unfolds it.
    EXPECT_EQ(listed->zoomed, TFloatPalette::kZoomFolded);
    host::SendMessage(listed->FrameHandle(), host::WM_SYSCOMMAND, host::SC_FOLD, 0);
    EXPECT_FALSE(listed->PlatformWindow()->IsFolded());
    EXPECT_EQ(listed->zoomed, 0);
}

// Once a palette is shrunk to its title, folding would take nothing more away, so the box undoes
// the shrinking instead and the window never counts as folded.
TEST_F(Palettes, TheFoldBoxOfAPaletteShrunkToItsTitleBringsItBack) {
    ToggleFloatPalette(*palette);
    const VRect standard = palette->GetViewFrame();
    palette->ZoomPalette(true);
    // The rest has a meaning only if no view is left below the caption, hence an assertion that
    // stops the test.
    ASSERT_EQ(palette->Size().v, 0);
    host::SendMessage(palette->FrameHandle(), host::WM_SYSCOMMAND, host::SC_FOLD, 0);
    EXPECT_EQ(palette->GetViewFrame(), standard);
    EXPECT_EQ(palette->zoomed, 0);
    EXPECT_FALSE(palette->PlatformWindow()->IsFolded());
}

TEST_F(Palettes, TheEdgesOfAShrunkOrFoldedPaletteDoNotSizeIt) {
    const Owned<TFloatPalette> sizable =
        MakePalette({.kind = DocWindowOptions::palette,
                     .paletteStyle = kPaletteCloseBox | kPaletteZoomBox | kPaletteSizable});
    ToggleFloatPalette(*sizable);
    // Bounds are read anew at each call, since shrinking and folding change them. The point lies
    // halfway down and one pixel inside, because the right side of a rectangle is just past its
    // last pixel.
    const auto hitAtRightEdge = [&] {
        const Rect bounds = sizable->PlatformWindow()->ScreenBounds();
        const Point edge{bounds.top + bounds.Height() / 2, bounds.right - 1};
        return host::SendMessage(sizable->FrameHandle(), host::WM_NCHITTEST, 0,
                                 host::MAKELPARAM(edge.h, edge.v));
    };
    EXPECT_EQ(hitAtRightEdge(), host::HTRIGHT);
    sizable->ZoomPalette(false);
    // HTRIGHT lets the user drag the edge; HTBORDER marks a border that does not size.
    EXPECT_EQ(hitAtRightEdge(), host::HTBORDER);
    // Unshrunk first, so that the last check meets a palette that is folded and nothing else.
    sizable->ZoomPalette(false);
    sizable->PlatformWindow()->ToggleFolded();
    EXPECT_EQ(hitAtRightEdge(), host::HTBORDER);
}

TEST_F(Palettes, AChangeOfScreenDepthRedrawsTheWholePalette) {
    ToggleFloatPalette(*palette);
    // Paints all that is outstanding, so that later the corner is the one invalid part.
    host::UpdateWindow(palette->ViewHandle());
    const VRect corner = VRect::At(palette->Location(), {4, 4});
    // Has a 4 by 4 corner painted and returns the size of what is still invalid afterwards. That
    // is zero after an ordinary paint, and more if painting itself asked for a further redraw.
    const auto paintCorner = [&] {
        palette->InvalidateViewRect(corner);
        host::UpdateWindow(palette->ViewHandle());
        const std::optional<host::RECT> left = host::GetUpdateRect(palette->ViewHandle());
        return left ? FromHost(*left).Size() : Point{};
    };
    EXPECT_EQ(paintCorner(), Point{});
    host::SimulateScreenDepth(8);
    // The depth belongs to the host and not to the palette, so it is put back however the test
    // ends.
    const OnExit restore([] { host::SimulateScreenDepth(32); });
    // The new depth is noticed while the corner is painted, which leaves the whole palette waiting
    // to be drawn.
    EXPECT_EQ(paintCorner(), palette->Size());
}

TEST_F(Palettes, PlaceAndFoldSurviveARestartIfTheUserWantsThat) {
    ToggleFloatPalette(*palette);
    // Moved 40 down and 70 to the right, away from where a new palette starts. Otherwise a palette
    // that ignored its stored place would look the same as one that took it.
    palette->SetFrame(palette->GetViewFrame() + VPoint{40, 70}, true);
    palette->PlatformWindow()->ToggleFolded();
    const Bytes state = StateOf(*palette);
    // One byte for shown, one for the zoom and three rectangles of 8 bytes: 1 + 1 + 24 = 26.
    EXPECT_EQ(state.size(), 26u);

    // With both settings off, the same bytes must leave a new palette hidden, unfolded and at its
    // own starting place.
    for (const bool keep : {false, true}) {
        const ScopedValue preference(Preferences().rememberLocations, keep);
        const ScopedValue sameScreen(keepPositions, keep);
        const Owned<TFloatPalette> restored = MakePalette();
        restored->ReadState(MakeHandleReadStream(state).get());
        EXPECT_EQ(restored->IsShown(), keep);
        EXPECT_EQ(restored->PlatformWindow()->IsFolded(), keep);
        EXPECT_EQ(restored->GetViewFrame() == palette->GetViewFrame(), keep);
    }
}

// On a small screen the first place of one palette may lie over another; the tools never move for one.
TEST_F(Palettes, APaletteShownForTheFirstTimeKeepsClearOfThoseShown) {
    const auto bounds = [](const TFloatPalette& palette) { return palette.PlatformWindow()->ScreenBounds(); };
    const auto covers = [&](const TFloatPalette& a, const TFloatPalette& b) {
        return !Overlap(bounds(a), bounds(b)).IsEmpty();
    };
    const Owned<TFloatPalette> tools = MakePalette();
    RecordPaletteWindow(RecordedPalette::tools, tools->FrameHandle());
    // Runs before the tools palette is destroyed, as it is declared after it, so the record never
    // names a window that is gone.
    const OnExit forget([] { RecordPaletteWindow(RecordedPalette::tools, {}); });
    const Owned<TFloatPalette> other = MakePalette();
    // Without an overlap at the start, the checks below would pass with no placing at all.
    ASSERT_TRUE(covers(*palette, *tools));
    const Rect toolsPlace = bounds(*tools);

    ToggleFloatPalette(*palette);
    EXPECT_FALSE(covers(*palette, *tools)) << "the tools are kept clear of before they show";
    EXPECT_EQ(bounds(*palette).left, bounds(*tools).left) << "straight below, the nearest place";
    ToggleFloatPalette(*tools);
    EXPECT_EQ(bounds(*tools), toolsPlace) << "the tools stay";
    // The third palette starts at the same place too and has to get clear of both others.
    ToggleFloatPalette(*other);
    EXPECT_FALSE(covers(*other, *tools));
    EXPECT_FALSE(covers(*other, *palette));

    // Where the user has put a palette, it stays when it shows again.
    ToggleFloatPalette(*other);
    // Laid right over a palette that is showing, the case in which a first showing would have
    // moved it.
    other->SetFrame(palette->GetViewFrame(), true);
    const Rect own = bounds(*other);
    ToggleFloatPalette(*other);
    EXPECT_EQ(bounds(*other), own);
}

// Where a small screen has no room clear of the others, a new palette may lie over them, but below their
// captions, by which they are still moved and closed.
TEST_F(Palettes, APaletteWithNoRoomClearOfOthersLeavesTheirCaptionsToBeSeen) {
    // The size is read before the frame shrinks, as the guard below needs it to grow the frame
    // back.
    const host::RECT screen = host::GetClientRect(FrameWindow());
    // The rounds of message handling let the effects of the new frame size arrive before anything
    // is measured.
    const auto resize = [](int width, int height) {
        host::automation::ResizeFrame(width, height);
        for (int pump = 0; pump < 50; ++pump) FlushInputMessages();
    };
    // Declared before the second palette, so that one is gone by the time the frame gets its old
    // size back.
    const OnExit restore([&] { resize(screen.Width(), screen.Height()); });
    resize(480, 360);
    const Owned<TFloatPalette> other = MakePalette();
    ToggleFloatPalette(*other);
    ToggleFloatPalette(*palette);

    const Rect below = other->PlatformWindow()->ScreenBounds();
    // The top border of the window is its caption. The strip runs over the full width, in the
    // order top, left, bottom, right.
    const Rect caption{below.top, below.left, below.top + GetWindowBorders(other->FrameHandle()).top,
                       below.right};
    const Rect above = palette->PlatformWindow()->ScreenBounds();
    EXPECT_TRUE(Overlap(above, caption).IsEmpty());
    EXPECT_TRUE(ScreenRect().Contains(above));
}

// A palette that grows below its place, as the info palette does with a tool's readouts, and that the screen
// has no room for clear of the others, is placed where it still has room to grow: before, it went below the
// caption of the other, and grew past the bottom of the screen out of sight.
TEST_F(Palettes, APaletteWithNoRoomClearOfOthersKeepsRoomToGrowInTheScreen) {
    // The content is 100 high now and 300 at most, so it can grow by 200.
    struct TGrowingPalette : TFloatPalette {
        Point GetContentSize() const override { return {100, 200}; }
        Point GetLargestContentSize() const override { return {300, 200}; }
    };
    const host::RECT screen = host::GetClientRect(FrameWindow());
    const auto resize = [](int width, int height) {
        host::automation::ResizeFrame(width, height);
        for (int pump = 0; pump < 50; ++pump) FlushInputMessages();
    };
    const OnExit restore([&] { resize(screen.Width(), screen.Height()); });
    resize(480, 360);
    ToggleFloatPalette(*palette);
    // Fills the frame from 90 down to its bottom at 360 and across all 480. At most 90 rows stay
    // free above, too few for content 100 high.
    palette->SetFrame(VRect{90, 0, 360, 480}, true);
    const Owned<TGrowingPalette> growing = MakePalette<TGrowingPalette>();
    ToggleFloatPalette(*growing);

    // Adds 200 to the bottom alone, which is the growth from 100 to 300. The grown palette must
    // still lie wholly in the screen.
    const Rect grown = growing->PlatformWindow()->ScreenBounds() + Rect{0, 0, 200, 0};
    EXPECT_TRUE(ScreenRect().Contains(grown)) << grown.top << " " << grown.bottom;
}

// A palette that a small screen pulled into view is stored at the user's place, which it takes again when the
// screen grows.
TEST_F(Palettes, AScreenThatShrankForAWhileLeavesTheStoredPlaceAlone) {
    const host::RECT screen = host::GetClientRect(FrameWindow());
    const auto resize = [](int width, int height) {
        host::automation::ResizeFrame(width, height);
        for (int pump = 0; pump < 50; ++pump) FlushInputMessages();
    };
    const OnExit restore([&] { resize(screen.Width(), screen.Height()); });
    ToggleFloatPalette(*palette);
    const VPoint size = palette->GetViewFrame().Size();
    // The bottom right corner ends up 40 short of that of the screen, a place that a screen of
    // half the size does not have.
    palette->SetFrame(VRect::At(VPoint{screen.Height(), screen.Width()} - size - VPoint{40, 40}, size), true);
    const Rect own = palette->PlatformWindow()->ScreenBounds();
    const Bytes state = StateOf(*palette);

    resize(screen.Width() / 2, screen.Height() / 2);
    // The palette must really have been pulled in, or an unchanged state would prove nothing.
    ASSERT_NE(palette->PlatformWindow()->ScreenBounds(), own);
    // State written while the palette is displaced must equal the bytes from before, or quitting
    // on a small screen would lose the user's place.
    EXPECT_EQ(StateOf(*palette), state);
    palette->PlatformWindow()->ToggleFolded();
    // Folding while displaced must not take the temporary place for the user's own.
    EXPECT_EQ(palette->PlatformWindow()->UnfoldedBounds().TopLeft(), own.TopLeft());
    palette->PlatformWindow()->ToggleFolded();

    resize(screen.Width(), screen.Height());
    EXPECT_EQ(palette->PlatformWindow()->ScreenBounds(), own);
}

// A shrunk palette comes back shrunk and a folded one folded, and each unshrinks or unfolds as it would have.
TEST_F(Palettes, ShrinkingAndFoldingSurviveARestartApart) {
    const ScopedValue preference(keepPositions, true);
    // Taken from a plain palette, which starts with the same frame as the list palettes made
    // below.
    const VRect standard = palette->GetViewFrame();
    for (const bool shrink : {false, true}) {
        for (const bool fold : {false, true}) {
            SCOPED_TRACE(testing::Message() << "shrink " << shrink << " fold " << fold);
            const Owned<TFloatPalette> before = MakePalette<TListPalette>();
            ToggleFloatPalette(*before);
            // Shrunk first and folded second; the restored palette is unfolded first and unshrunk
            // second, the reverse order.
            if (shrink) before->ZoomPalette(false);
            if (fold) before->PlatformWindow()->ToggleFolded();
            const Bytes state = StateOf(*before);

            const Owned<TFloatPalette> after = MakePalette<TListPalette>();
            after->ReadState(MakeHandleReadStream(state).get());
            EXPECT_EQ(after->IsShrunk(), shrink);
            EXPECT_EQ(after->PlatformWindow()->IsFolded(), fold);
            // The bounds must agree while still shrunk or folded. The last check then shows that
            // the full frame was stored along with them.
            EXPECT_EQ(after->PlatformWindow()->ScreenBounds(), before->PlatformWindow()->ScreenBounds());
            if (fold) after->PlatformWindow()->ToggleFolded();
            if (shrink) after->ZoomPalette(false);
            EXPECT_EQ(after->GetViewFrame(), standard);
        }
    }
}

// A stored size too small for the caption, as a damaged or foreign file may hold, still leaves the caption
// to be seen and taken hold of.
TEST_F(Palettes, AStoredSizeTooSmallForTheCaptionLeavesItInSight) {
    const ScopedValue preference(keepPositions, true);
    const uint16_t kSizable = kPaletteCloseBox | kPaletteZoomBox | kPaletteSizable;
    // Covers a sizable palette at full size and shrunk, one that cannot be sized, and one without
    // a caption.
    for (const auto& [style, zoomed] : {std::pair<uint16_t, uint8_t>{kSizable, 0},
                                        {kSizable, TFloatPalette::kZoomShrunk},
                                        {kPaletteCloseBox, TFloatPalette::kZoomShrunk},
                                        {0, TFloatPalette::kZoomShrunk}}) {
        SCOPED_TRACE(testing::Message() << "style " << style << " zoomed " << int(zoomed));
        const Owned<TFloatPalette> restored =
            MakePalette({.kind = DocWindowOptions::palette, .paletteStyle = style});
        restored->SetResizeLimits(restored->Size(), {});  // as a palette from a description is
        // The size as made serves as the measure below, since the resize limits have just been set
        // from it.
        const Point made = restored->PlatformWindow()->ScreenBounds().Size();
        Bytes state;
        const Owned<TWriteStream> out = MakeHandleWriteStream(state);
        // Builds the state by hand in the order ReadState expects: shown, zoom, then three
        // rectangles, of which the first gives the place and the other two stay empty.
        out->WriteBoolean(true);
        out->WriteByte(zoomed);
        out->WriteRect(Rect::At({300, 400}, {1, 1}));
        out->WriteRect({});
        out->WriteRect({});
        out->Flush();
        restored->ReadState(MakeHandleReadStream(state).get());
        const Rect bounds = restored->PlatformWindow()->ScreenBounds();
        EXPECT_EQ(bounds.TopLeft(), (Point{300, 400}));
        // Counts the caption in the window border as well as a title drawn in the view, so that
        // one sum serves palettes with and without a caption.
        const int shrunk = GetWindowBorders(restored->FrameHandle()).top + restored->TitleHeight();
        // A shrunk palette may be as low as its caption, but one at full size must not fall below
        // the height it was made with.
        EXPECT_GE(bounds.Height(), zoomed ? shrunk : made.v);
        EXPECT_EQ(bounds.Width(), made.h);
    }
}

// The last version wrote 1 for a fold, which was the only zoom a user could make then.
TEST_F(Palettes, AStoredFoldOfTheLastVersionStillFolds) {
    const ScopedValue preference(keepPositions, true);
    Bytes state;
    const Owned<TWriteStream> out = MakeHandleWriteStream(state);
    out->WriteBoolean(true);
    // Stands where the zoom byte stands now, so a true here is read as a zoom of 1.
    out->WriteBoolean(true);
    out->WriteRect(Rect::At({300, 400}, {120, 200}));
    out->WriteRect({});
    out->WriteRect({});
    out->Flush();
    palette->ReadState(MakeHandleReadStream(state).get());
    EXPECT_TRUE(palette->PlatformWindow()->IsFolded());
    EXPECT_FALSE(palette->IsShrunk());
    // The folded window has other bounds, so the place is checked on those it will have when
    // unfolded.
    EXPECT_EQ(palette->PlatformWindow()->UnfoldedBounds().TopLeft(), (Point{300, 400}));
}

}  // namespace
}  // namespace kv
