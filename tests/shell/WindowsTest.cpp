#include <QImage>
#include <filesystem>
#include <set>

#include "color/picker/ColorsPalette.h"
#include "document/ImageUpdates.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Tool.h"
#include "document/Upcalls.h"
#include "framework/views/Modal.h"
#include "framework/views/Scroller.h"
#include "framework/views/Window.h"
#include "host/System.h"
#include "paint/ToolSlot.h"
#include "paint/ToolsPalette.h"
#include "platform/base/Resources.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/Splash.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"
#include "select/PathTools.h"
#include "shell/RunningProgram.h"

namespace kv {
namespace {

using namespace host;

class Windows : public RunningProgram {
protected:
    static std::vector<DocWindow*> Documents() {
        std::vector<DocWindow*> documents;
        for (DocWindow* window : DocWindows())
            if (!window->IsFloating()) documents.push_back(window);
        return documents;
    }
    static DocWindow& Front() { return *ActiveChildObject(); }
    static DocWindow& Channels() {
        return *DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::channels));
    }
    static DocWindow& Colors() {
        return *DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::colors));
    }
    static Rect DocumentArea() { return WindowBounds(MdiClientWindow()); }
    static Rect ViewBounds(const DocWindow& window) { return window.GetViewWindow().ScreenBounds(); }

    static POINT PlaceOfPart(const DocWindow& window, int part) {
        const Rect bounds = window.ScreenBounds();
        for (POINT point{bounds.left, bounds.top + 8}; point.x < bounds.right; ++point.x)
            if (SendMessage(window.Handle(), WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)) == part)
                return {point.x + 3, point.y};
        ADD_FAILURE() << "the caption has no part " << part;
        return {};
    }
    void ThenClickPart(DocWindow& (*window)(), int part) {
        Then([=] { automation::Drag({.path = {PlaceOfPart(window(), part)}}); });
    }

    // Lets the clock pass each step of the outline in turn, and counts the ticks that drew something.
    void ThenCountDrawingAsTheOutlineSteps(int steps, bool drawn) {
        Then([this] { drawings = 0; });
        for (int step = 0; step < steps; ++step)
            Then([this] {
                const uint32_t count = automation::DrawingCount();
                if (std::exchange(drawingCount, count) != count) ++drawings;
                AdvanceTickCount(kOutlineStepTicks * 16 + 16);
                automation::FireTimers();
            });
        Then([this, steps, drawn] {
            if (drawn)
                EXPECT_GE(drawings, steps / 2);
            else
                EXPECT_LE(drawings, 1);
        });
    }

    Rect before;
    uint32_t drawingCount = 0;
    int drawings = 0;
};

// Start-up shows each new status on the splash, and the rest of the box stays drawn.
TEST_F(Windows, TheSplashShowsEachStatusAndKeepsTheRest) {
    static const auto shot = [] {
        const std::string path = (std::filesystem::temp_directory_path() / "kelvandor-splash.png").string();
        EXPECT_TRUE(automation::SaveWindowShot(SplashWindow(), path));
        QImage image(QString::fromStdString(path));
        std::filesystem::remove(path);
        return image.convertToFormat(QImage::Format_RGB32);
    };
    static QImage first;
    Then([] {
        ShowSplash(true);
        SetSplashStatus("Reading the settings");
        first = shot();
    });
    Then([] {
        SetSplashStatus("Ready");
        const QImage second = shot();
        CloseSplash();
        ASSERT_EQ(first.size(), second.size());
        const int band = second.height() - 40;
        const auto inks = [](const QImage& image, int top, int bottom) {
            std::set<QRgb> colors;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < image.width(); ++x) colors.insert(image.pixel(x, y));
            return colors.size();
        };
        EXPECT_GT(inks(second, 0, band), 20u) << "the name and the icon are drawn";
        EXPECT_EQ(first.copy(0, 0, first.width(), band), second.copy(0, 0, second.width(), band));
        EXPECT_NE(first.copy(0, band, first.width(), 40), second.copy(0, band, second.width(), 40));
        EXPECT_GT(inks(second, band, second.height()), 2u) << "the status is drawn";
    });
    Play();
}

// A tool's button tells what the tool does once the pointer rests on it, and the tip goes when the pointer
// leaves the button.
TEST_F(Windows, AToolButtonHasItsHintAsATip) {
    Then([] {
        TToolSlot& slot = *ToolsPalette()->SlotOfTool(0);
        const VRect extent = slot.GetExtent();
        automation::Hover(ToHost(slot.LocalToScreen(extent.TopLeft() + Point{3, 3})));
    });
    Then([] { EXPECT_EQ(automation::PendingToolTip(), PlainToolHint(0)); });
    Then([] { EXPECT_FALSE(PlainToolHint(0).empty()); });
    Then([] { automation::Hover({800, 600}); });
    Then([] { EXPECT_EQ(automation::PendingToolTip(), ""); });
    Play();
}

// A click on a button puts its tip away, so that it does not come up later over the menu or the list that the
// click opened; the pointer has to leave the button to bring it back.
TEST_F(Windows, AClickPutsTheTipAway) {
    static const auto onButton = [] {
        TToolSlot& slot = *ToolsPalette()->SlotOfTool(0);
        return ToHost(slot.LocalToScreen(slot.GetExtent().TopLeft() + Point{3, 3}));
    };
    Then([] { automation::Hover(onButton()); });
    Then([] { EXPECT_NE(automation::PendingToolTip(), ""); });
    Then([] { automation::Drag({.path = {onButton()}}); });
    Then([] { EXPECT_EQ(automation::PendingToolTip(), ""); });
    Then([] { automation::Hover({800, 600}); });
    Then([] { automation::Hover(onButton()); });
    Then([] { EXPECT_EQ(automation::PendingToolTip(), PlainToolHint(0)); });
    Play();
}

// A dialog that opens while the pointer rests on a button, as a double-click opens a tool's options, takes
// the button's tip with it.
TEST_F(Windows, ATipGoesWhenADialogTakesTheFrame) {
    Then([] {
        TToolSlot& slot = *ToolsPalette()->SlotOfTool(0);
        automation::Hover(ToHost(slot.LocalToScreen(slot.GetExtent().TopLeft() + Point{3, 3})));
    });
    Then([] { EXPECT_NE(automation::PendingToolTip(), ""); });
    Then([] { EnableWindow(FrameWindow(), false); });
    Then([] {
        EXPECT_EQ(automation::PendingToolTip(), "");
        EnableWindow(FrameWindow(), true);
    });
    Play();
}

// Every button of a palette, those of its title too, and a tool's button in a dialog tell what they do as
// the tool buttons do.
TEST_F(Windows, PaletteAndDialogButtonsHaveTips) {
    static const auto inPalette = [](RecordedPalette palette, FourCC key) {
        return [=] {
            return DocWindow::FromHandle(RecordedPaletteWindow(palette))->FrameworkWindow()->FindSubview(key);
        };
    };
    static std::set<std::string> tips;
    const auto thenExpectTip = [&](std::function<TView*()> find) {
        Then([=] {
            TView* view = find();
            ASSERT_TRUE(view);
            automation::Hover(ToHost(view->LocalToScreen(view->GetExtent().TopLeft() + Point{3, 3})));
        });
        Then([=] {
            const std::string tip = find()->ToolTipText();
            EXPECT_FALSE(tip.empty()) << CountedStringFromCode(find()->identifier);
            EXPECT_EQ(automation::PendingToolTip(), tip);
            EXPECT_TRUE(tips.insert(tip).second) << tip;
        });
    };
    ThenMakeImage();
    for (const FourCC key :
         {"sele"_cc, "mask"_cc, "norm"_cc, "menu"_cc, "full"_cc, "frbk"_cc, "swap"_cc, "rese"_cc})
        thenExpectTip(inPalette(RecordedPalette::tools, key));
    ThenChoose(kCmdPathsPalette);
    for (const FourCC key : {"sltA"_cc, "sltC"_cc, "sltD"_cc, "sltE"_cc})
        thenExpectTip(inPalette(RecordedPalette::paths, key));
    for (const int box : {HTCLOSE, HTMAXBUTTON, HTSYSMENU}) {
        Then([=] {
            automation::Hover(
                PlaceOfPart(*DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::paths)), box));
        });
        Then([] {
            EXPECT_FALSE(automation::PendingToolTip().empty());
            EXPECT_TRUE(tips.insert(automation::PendingToolTip()).second);
        });
    }
    ThenChoose(kCmdLevels);
    thenExpectTip([] { return CurrentModalWindow()->FindSubview("sltA"_cc); });
    ThenPress("escape");
    Play();
}

// The hint names the keys held, so it changes back when one is released away from the image too. Shift goes
// down over the image and comes up over the status bar.
TEST_F(Windows, TheHintOfAKeyGoesWhenTheKeyIsReleased) {
    static const auto middle = [](const Rect& bounds) {
        return POINT{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    };
    ThenMakeImage();
    Then([] { automation::Hover(middle(ViewBounds(Front()))); });
    Then([] { automation::Hover(middle(WindowBounds(InfoBoxWindow())), FSHIFT); });
    Then([] { EXPECT_EQ(InfoBoxHint(), PlainToolHint(CurrentToolHintSource().toolNumber)); });
    Play();
}

// Keys that lend the tool another one change what a press does, so they change the hint too: the lent tool's
// cursor names it, or else the tool has a hint of its own for those keys. Without one the status bar would go
// on describing the plain tool: Ctrl, for one, lends the painting tools the path arrow.
TEST_F(Windows, EveryToolLentByKeysHasItsOwnHint) {
    constexpr int kToolsPaletteTools = 22, kPathToolCount = 5;
    constexpr int kFirstHint = 1000, kHintsPerTool = 7, kCursorHintOffset = 300;
    struct Keys {
        ModifierState state;
        int hint;  // of the tool's seven
    };
    static constexpr Keys kKeys[] = {
        {{.shift = true}, 1},
        {{.alt = true}, 2},
        {{.control = true}, 3},
        {{.shift = true, .alt = true}, 4},
        {{.shift = true, .control = true}, 5},
        {{.alt = true, .control = true}, 6},
        {{.space = true}, 0},
        {{.alt = true, .space = true}, 2},
        {{.control = true, .space = true}, 3},
        {{.capsLock = true}, 0},
    };
    static const auto lentHasAHint = [](TTool& tool) {
        ReplaceCurrentTool(tool);  // the other tool of a button takes the button's place
        ASSERT_EQ(CurrentTool(), &tool);
        const int number = tool.identity.number;
        for (const auto& [state, hint] : kKeys) {
            ChooseActingTool(state);
            const TTool* const lent = ModifierTool();
            ASSERT_NE(lent, nullptr);
            if (lent == &tool) continue;
            const int cursor = lent->identity.cursor;
            if (cursor >= kFirstHint && !LoadString({cursor + kCursorHintOffset}).empty()) continue;
            EXPECT_FALSE(LoadString({kFirstHint + number * kHintsPerTool + hint}).empty())
                << "tool " << number << ", hint " << hint;
        }
        ChooseActingTool({});
    };
    ThenMakeImage();
    Then([] {
        for (int number = 0; number < kToolsPaletteTools; ++number) {
            TToolSlot* const slot = ToolsPalette()->SlotOfTool(number);
            ASSERT_NE(slot, nullptr) << number;
            TTool* const shown = slot->Tool();
            for (TTool* const tool : {shown, slot->otherTool})
                if (tool && tool->identity.number == number) lentHasAHint(*tool);
            ReplaceCurrentTool(*shown);
        }
        SelectTool(nullptr);
    });
    ThenChoose(kCmdPathsPalette);
    Then([] {
        for (int number = kFirstPathToolNumber; number < kFirstPathToolNumber + kPathToolCount; ++number)
            lentHasAHint(*PathToolOfNumber(number));
        SelectTool(nullptr);
    });
    Play();
}

TEST_F(Windows, TileSharesTheFrameAndCloseAllEmptiesIt) {
    for (int i = 0; i < 3; ++i) ThenMakeImage();
    ThenChoose(kCmdTile);
    Then([] {
        Region covered;
        for (const DocWindow* window : Documents()) {
            EXPECT_TRUE((covered & window->ScreenBounds()).IsEmpty());
            EXPECT_EQ(window->FrameworkWindow()->Size(), window->ContentSize());
            covered |= window->ScreenBounds();
        }
        EXPECT_TRUE(covered.IsRectangular());
        EXPECT_EQ(covered.Bounds().BottomRight(), DocumentArea().BottomRight());
    });
    ThenChoose(kCmdFirstListedWindow);
    Then([] { EXPECT_EQ(&Front(), Documents().front()); });
    ThenChoose(kCmdCloseAll);
    Then([] { EXPECT_EQ(CountDocumentWindows(), 0); });
    Play();
}

TEST_F(Windows, TheCaptionMaximisesMinimisesRestoresAndCloses) {
    ThenMakeImage();
    Then([&] { before = Front().ScreenBounds(); });
    ThenClickPart(Front, HTMAXBUTTON);
    Then([] {
        EXPECT_EQ(ViewBounds(Front()).BottomRight(), DocumentArea().BottomRight());
        EXPECT_EQ(automation::FrameTitle(), "Kelvandor - " + GetWindowText(Front().Handle()));
    });
    ThenClickPart(Front, HTMINBUTTON);
    Then([] {
        EXPECT_TRUE(IsIconic(Front().Handle()));
        EXPECT_EQ(automation::FrameTitle(), "Kelvandor");
    });
    ThenClickPart(Front, HTMAXBUTTON);
    Then([&] { EXPECT_EQ(Front().ScreenBounds(), before); });
    ThenClickPart(Front, HTCLOSE);
    Then([] { EXPECT_EQ(CountDocumentWindows(), 0); });
    Play();
}

// The screen-mode buttons of the tools palette follow a window that its caption maximises or restores, so
// that a press on the button of the other mode takes the window there.
TEST_F(Windows, TheScreenModeButtonsFollowTheCaption) {
    const auto thenPress = [this](FourCC key) {
        Then([=] {
            TView& button = *DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::tools))
                                 ->FrameworkWindow()
                                 ->FindSubview(key);
            automation::Drag(
                {.path = {ToHost(button.LocalToScreen(button.GetExtent().TopLeft() + Point{3, 3}))}});
        });
    };
    static const auto fillsTheArea = [] {
        return ViewBounds(Front()).BottomRight() == DocumentArea().BottomRight();
    };
    ThenMakeImage();
    Then([&] { before = Front().ScreenBounds(); });
    ThenClickPart(Front, HTMAXBUTTON);
    thenPress("norm"_cc);
    Then([&] { EXPECT_EQ(Front().ScreenBounds(), before); });
    ThenClickPart(Front, HTMAXBUTTON);
    ThenClickPart(Front, HTMAXBUTTON);
    Then([&] { ASSERT_EQ(Front().ScreenBounds(), before); });
    thenPress("menu"_cc);
    Then([] { EXPECT_TRUE(fillsTheArea()); });
    Play();
}

// The marching outline of the selection steps while it can be seen, and rests in a window out of sight, so
// that an idle program left so draws nothing.
TEST_F(Windows, TheOutlineMarchesOnlyWhereItIsSeen) {
    ThenMakeImage();
    ThenChoose(kCmdSelectAll);
    ThenCountDrawingAsTheOutlineSteps(8, true);
    ThenClickPart(Front, HTMINBUTTON);
    ThenCountDrawingAsTheOutlineSteps(8, false);
    ThenClickPart(Front, HTMAXBUTTON);
    ThenCountDrawingAsTheOutlineSteps(8, true);
    Play();
}

// The scratch pad's too, in the colours palette, which rests while the palette is folded to its caption.
TEST_F(Windows, TheScratchPadsOutlineRestsWhileItsPaletteIsFolded) {
    ThenMakeImage();
    Then([] {
        if (!IsWindowVisible(RecordedPaletteWindow(RecordedPalette::colors))) automation::PressKey("f6");
    });
    Then([] {
        const TImageView& pad = *ColorsPalette()->ScratchView();
        const VPoint corner = pad.GetVisibleRect().TopLeft();
        std::vector<POINT> path;
        for (const VPoint offset : {VPoint{5, 5}, VPoint{15, 20}, VPoint{25, 40}}) {
            const VPoint onScreen = pad.LocalToScreen(corner + offset);
            path.push_back({int(onScreen.h), int(onScreen.v)});
        }
        automation::Drag({.path = path});
    });
    ThenCountDrawingAsTheOutlineSteps(8, true);
    ThenClickPart(Colors, HTMAXBUTTON);
    ThenCountDrawingAsTheOutlineSteps(8, false);
    ThenClickPart(Colors, HTMAXBUTTON);
    ThenCountDrawingAsTheOutlineSteps(8, true);
    Play();
}

// And so does the crop tool's outline.
TEST_F(Windows, TheCropOutlineMarchesOnlyWhereItIsSeen) {
    ThenMakeImage();
    Then([] {
        TTool& crop = *ToolsPalette()->SlotOfTool(4)->Tool();
        ASSERT_EQ(crop.identity.number, 4);
        ReplaceCurrentTool(crop);
        const TImageView& view = dynamic_cast<TImageWindow&>(*Front().FrameworkWindow()).ImageView();
        std::vector<POINT> path;
        for (const VPoint at : {VPoint{20, 20}, VPoint{60, 80}, VPoint{100, 150}}) {
            const VPoint onScreen = view.LocalToScreen(at);
            path.push_back({int(onScreen.h), int(onScreen.v)});
        }
        automation::Drag({.path = path});
    });
    ThenCountDrawingAsTheOutlineSteps(8, true);
    ThenClickPart(Front, HTMINBUTTON);
    ThenCountDrawingAsTheOutlineSteps(8, false);
    ThenClickPart(Front, HTMAXBUTTON);
    ThenCountDrawingAsTheOutlineSteps(8, true);
    Play();
}

TEST_F(Windows, ScrollBarsShowOnlyWhileThereIsSomethingToScroll) {
    const auto expectBars = [](bool shown) {
        return [=] {
            for (const Axis axis : kBothAxes) EXPECT_EQ(IsWindowVisible(Front().ScrollBar(axis)), shown);
        };
    };
    ThenMakeImage();
    Then(expectBars(false));
    Then([&] {
        before = Front().ScreenBounds();
        SizeWindow(Front().Handle(), {200, 200});
    });
    Then(expectBars(true));
    Then([] {
        EXPECT_EQ(Front().GetSize(), (Point{200, 200}));
        automation::Wheel(ToHost(Front().ContentOrigin() + Point{50, 50}), -1);
    });
    Then([&] {
        EXPECT_GT(Front().GetScrollPosition(kVertical), 0);
        SizeWindow(Front().Handle(), before.Size());
    });
    Then(expectBars(false));
    Play();
}

// The full-screen modes put the scroll bars out of sight, but the wheel still scrolls an image larger than
// the screen.
TEST_F(Windows, TheWheelScrollsInTheFullScreenModes) {
    static const auto scroller = [] {
        return dynamic_cast<TImageWindow&>(*Front().FrameworkWindow()).ImageView().GetScroller();
    };
    static VPoint before;
    ThenMakeImage();
    for (int step = 0; step < 4; ++step) ThenChoose(kCmdZoomIn);
    for (const ScreenMode mode : {ScreenMode::fullWithMenuBar, ScreenMode::fullWithoutMenuBar}) {
        Then([=] { SetScreenMode(mode); });
        Then([] {
            ASSERT_GT(scroller()->ScrollLimit().v, scroller()->Origin().v + 100);
            before = scroller()->Origin();
            const Rect view = ViewBounds(Front());
            automation::Wheel({view.left + view.Width() / 2, view.top + view.Height() / 2}, -1);
        });
        Then([] { EXPECT_EQ(scroller()->Origin(), (before + VPoint{48, 0})); });
    }
    Play();
}

// A window minimised and restored shows the image scrolled as it was, also to the end of its scroll bars.
TEST_F(Windows, ARestoredWindowIsScrolledAsBefore) {
    static const auto scroller = [] {
        return dynamic_cast<TImageWindow&>(*Front().FrameworkWindow()).ImageView().GetScroller();
    };
    static VPoint before;
    ThenMakeImage();
    for (int step = 0; step < 2; ++step) ThenChoose(kCmdZoomIn);
    Then([] {
        ASSERT_GT(scroller()->ScrollLimit().h, 0);
        ASSERT_GT(scroller()->ScrollLimit().v, 0);
        scroller()->ScrollTo(scroller()->ScrollLimit() - scroller()->Origin(), true);
        before = scroller()->Origin();
        EXPECT_EQ(before, scroller()->ScrollLimit());
    });
    ThenClickPart(Front, HTMINBUTTON);
    ThenClickPart(Front, HTMAXBUTTON);
    Then([] {
        EXPECT_FALSE(IsIconic(Front().Handle()));
        EXPECT_EQ(scroller()->Origin(), before);
    });
    Play();
}

// Ctrl and the wheel zoom by the steps of Zoom In and Zoom Out, and the pixel under the pointer stays there.
TEST_F(Windows, CtrlAndTheWheelZoomAboutThePointer) {
    static const auto view = [] {
        return &dynamic_cast<TImageWindow&>(*Front().FrameworkWindow()).ImageView();
    };
    static const auto pixelAt = [](POINT pointer) {
        return view()->MapViewPointToImage(view()->ScreenToLocal(FromHost(pointer)));
    };
    static POINT pointer;
    static VPoint pixel;
    ThenMakeImage();
    Then([] {
        const Rect bounds = ViewBounds(Front());
        pointer = {bounds.left + bounds.Width() / 4, bounds.top + bounds.Height() / 3};
        pixel = pixelAt(pointer);
        automation::Wheel(pointer, 2, FCONTROL);
    });
    Then([] {
        EXPECT_EQ(view()->Magnification(), 3);
        EXPECT_EQ(pixelAt(pointer), pixel);
        automation::Wheel(pointer, -2, FCONTROL);
    });
    Then([] {
        EXPECT_EQ(view()->Magnification(), 1);
        EXPECT_EQ(pixelAt(pointer), pixel);
        automation::Wheel(pointer, -1, FCONTROL);
    });
    Then([] { EXPECT_EQ(view()->Magnification(), -2); });
    Play();
}

TEST_F(Windows, TheFullScreenModesGiveTheWindowItsPlaceBack) {
    ThenMakeImage();
    Then([&] { before = Front().ScreenBounds(); });
    for (const ScreenMode mode : {ScreenMode::fullWithMenuBar, ScreenMode::fullWithoutMenuBar}) {
        Then([=] { SetScreenMode(mode); });
        Then([=] {
            EXPECT_EQ(ViewBounds(Front()), DocumentArea());
            EXPECT_EQ(Front().screenMode, mode);
        });
    }
    Then([] { SetScreenMode(ScreenMode::standard); });
    Then([&] {
        EXPECT_EQ(Front().ScreenBounds(), before);
        EXPECT_EQ(Front().screenMode, ScreenMode::standard);
    });
    Play();
}

// A screen that shrank while the window filled it, as when the resolution is lowered, leaves the window in
// reach when it takes its place back; once the screen is as large again, the window is where it was. So
// also when the screen had shrunk and pulled the window in before it filled the screen.
TEST_F(Windows, TheFullScreenModesGiveTheWindowItsPlaceBackInsideAScreenThatShrank) {
    ThenMakeImage();
    Then([&] {
        MoveWindowTo(Front().Handle(),
                     DocumentArea().BottomRight() - Front().ScreenBounds().Size() - Point{20, 20});
        before = Front().ScreenBounds();
    });
    for (const bool shrunkBefore : {false, true})
        for (const ScreenMode mode : {ScreenMode::fullWithMenuBar, ScreenMode::fullWithoutMenuBar}) {
            if (shrunkBefore) Then([] { automation::ResizeFrame(640, 480); });
            Then([=] { SetScreenMode(mode); });
            Then([] { automation::ResizeFrame(640, 480); });
            Then([] { SetScreenMode(ScreenMode::standard); });
            Then([] { EXPECT_TRUE(DocumentArea().Contains(Front().ScreenBounds())); });
            Then([] { automation::ResizeFrame(1600, 1000); });  // as the frame was made
            Then([&] { EXPECT_EQ(Front().ScreenBounds(), before); });
        }
    Play();
}

// The frame stays full screen only while a window fills it: closing another leaves it so, closing that one
// gives the menu bar back, also when no image is left.
TEST_F(Windows, TheFullScreenModesEndWithTheWindowInThem) {
    static const auto inStandardMode = [] {
        EXPECT_EQ(CurrentScreenMode(), ScreenMode::standard);
        EXPECT_EQ(GetMenu(RecordedPaletteWindow(RecordedPalette::tools)), HMENU{});
    };
    for (const ScreenMode mode : {ScreenMode::fullWithMenuBar, ScreenMode::fullWithoutMenuBar}) {
        ThenMakeImage();
        ThenMakeImage();
        ThenMakeImage();
        Then([&] { before = DocumentArea(); });
        Then([=] { SetScreenMode(mode); });
        ThenPress("tab", FCONTROL);
        ThenChoose(kCmdClose);
        Then([=] {
            EXPECT_EQ(CurrentScreenMode(), mode);
            ASSERT_EQ(Documents().size(), 2u);
            EXPECT_EQ(std::ranges::count_if(Documents(), &DocWindow::FillsDocumentArea), 1);
        });
        Then([] {
            for (DocWindow* window : Documents())
                if (window->FillsDocumentArea())
                    SendMessage(MdiClientWindow(), WM_MDIACTIVATE, WPARAM(window->Handle()));
        });
        ThenChoose(kCmdClose);
        Then([&] {
            inStandardMode();
            EXPECT_EQ(DocumentArea(), before);
            EXPECT_EQ(Front().screenMode, ScreenMode::standard);
        });
        Then([=] { SetScreenMode(mode); });
        ThenChoose(kCmdClose);
        Then([&] {
            inStandardMode();
            EXPECT_EQ(DocumentArea(), before);
        });
    }
    Play();
}

// Another window in front is in the standard mode, and has the menu bar with it.
TEST_F(Windows, TheMenuBarIsHiddenOnlyWhileItsFullScreenWindowIsInFront) {
    static const auto menuBarShown = [](bool shown) {
        EXPECT_EQ(CurrentScreenMode(), ScreenMode::fullWithoutMenuBar);
        EXPECT_EQ(std::ranges::count_if(Documents(), &DocWindow::FillsDocumentArea), 1);
        EXPECT_EQ(GetMenu(RecordedPaletteWindow(RecordedPalette::tools)) == HMENU{}, shown);
        EXPECT_EQ(Front().screenMode == ScreenMode::standard, shown);
    };
    ThenMakeImage();
    ThenMakeImage();
    Then([&] {
        before = DocumentArea();
        SetScreenMode(ScreenMode::fullWithoutMenuBar);
    });
    Then([&] {
        menuBarShown(false);
        EXPECT_NE(DocumentArea(), before);
    });
    ThenPress("tab", FCONTROL);
    Then([&] {
        menuBarShown(true);
        EXPECT_EQ(DocumentArea(), before);
    });
    ThenPress("tab", FCONTROL);
    Then([&] {
        menuBarShown(false);
        EXPECT_NE(DocumentArea(), before);
    });
    Play();
}

TEST_F(Windows, TileAndCascadeArrangeTheWindowsInTheStandardMode) {
    ThenMakeImage();
    ThenMakeImage();
    Then([&] { before = DocumentArea(); });
    for (const int command : {kCmdTile, kCmdCascade})
        for (const ScreenMode mode : {ScreenMode::fullWithMenuBar, ScreenMode::fullWithoutMenuBar}) {
            Then([=] { SetScreenMode(mode); });
            ThenChoose(command);
            Then([&] {
                EXPECT_EQ(CurrentScreenMode(), ScreenMode::standard);
                EXPECT_EQ(DocumentArea(), before);
                EXPECT_EQ(std::ranges::count_if(Documents(), &DocWindow::FillsDocumentArea), 0);
                EXPECT_EQ(Front().screenMode, ScreenMode::standard);
            });
        }
    Play();
}

TEST_F(Windows, APaletteDragsFoldsAndClosesByItsCaption) {
    ThenMakeImage();
    Then([] {
        if (!IsWindowVisible(RecordedPaletteWindow(RecordedPalette::channels))) automation::PressKey("f7");
    });
    Then([&] {
        before = Channels().ScreenBounds();
        const POINT grip = PlaceOfPart(Channels(), HTCAPTION);
        automation::Drag({.path = {grip, {grip.x - 30, grip.y + 20}}});
        before += Point{20, -30};
    });
    ThenClickPart(Channels, HTMAXBUTTON);
    Then([&] {
        EXPECT_EQ(Channels().ClientSize().v, 0);
        EXPECT_EQ(Channels().UnfoldedBounds(), before);
    });
    ThenClickPart(Channels, HTMAXBUTTON);
    Then([&] { EXPECT_EQ(Channels().ScreenBounds(), before); });
    ThenPress("tab");
    Then([] { EXPECT_FALSE(IsWindowVisible(Channels().Handle()) || IsWindowVisible(InfoBoxWindow())); });
    ThenPress("tab");
    Then([] { EXPECT_TRUE(IsWindowVisible(Channels().Handle()) && IsWindowVisible(InfoBoxWindow())); });
    ThenClickPart(Channels, HTCLOSE);
    Then([] { EXPECT_FALSE(IsWindowVisible(Channels().Handle())); });
    Play();
}

TEST_F(Windows, ThirtyDocumentWindowsAreTheLimit) {
    ThenMakeImage();
    for (int i = 1; i < kMaxDocumentWindows; ++i) ThenChoose(kCmdNewWindow);
    ThenPress("n", FCONTROL);
    Then([] { EXPECT_FALSE(IsCommandEnabled(kCmdNew) || IsCommandEnabled(kCmdNewWindow)); });
    ThenChoose(kCmdClose);
    ThenChoose(kCmdNewWindow);
    Play();
}

TEST_F(Windows, InContextHelpACommandShowsItsPageInsteadOfRunning) {
    ThenPress("f1", FSHIFT);
    ThenChoose(kCmdTile);  // gray otherwise, without a window
    Then([] {
        EXPECT_NE(automation::HelpWindowText().find("side by side"), std::string::npos);
        EXPECT_FALSE(ContextHelpMode());
        EXPECT_FALSE(IsCommandEnabled(kCmdTile));
    });
    Play();
}

// Closed from the taskbar while minimised, the frame comes back to show the image that it asks about, and
// stays when the user keeps the image.
TEST_F(Windows, AQuestionAtQuittingBringsTheMinimisedFrameBack) {
    ThenMakeImage();
    ThenChoose(kCmdInvert);
    Then([] {
        ShowWindow(FrameWindow(), SW_MINIMIZE);
        EXPECT_TRUE(IsIconic(FrameWindow()));
        PostMessage(FrameWindow(), WM_CLOSE);
    });
    Then([] {
        EXPECT_NE(automation::MessageBoxText().find("Untitled-1"), std::string::npos);
        EXPECT_FALSE(IsIconic(FrameWindow()));
        EXPECT_EQ(automation::AnswerBox(IDCANCEL), "");
    });
    Then([] {
        EXPECT_FALSE(IsIconic(FrameWindow()));
        EXPECT_EQ(CountDocumentWindows(), 1);
    });
    ThenChoose(kCmdClose);
    Then([] { EXPECT_EQ(automation::AnswerBox(IDNO), ""); });
    Play();
}

TEST_F(Windows, TheFrameDoesNotCloseUnderADialog) {
    ThenChoose(kCmdNew);
    Then([] { PostMessage(FrameWindow(), WM_CLOSE); });
    ThenPress("escape");
    ThenChoose(kCmdAbout);
    ThenPress("x");
    Play();
}

}  // namespace
}  // namespace kv
