#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QPaintEvent>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "host/DesktopFixture.h"
#include "host/Graphics.h"
#include "host/Windows.h"
#include "host/qt/Window.h"
#include "platform/base/ScopeGuard.h"

namespace host {
namespace {

using Ints = std::vector<int>;
using Windows = DesktopTest;

// Sets a variable for the life of the object, and puts back what it was.
class Variable {
public:
    Variable(const char* name, const char* value) : name(name) {
        if (const char* was = std::getenv(name)) earlier = was;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~Variable() { earlier ? setenv(name, earlier->c_str(), 1) : unsetenv(name); }

private:
    const char* name;
    std::optional<std::string> earlier;
};

// A server that listens on the network alone still answers a display of this machine: the X library tries
// its port when the display's socket is missing, and such a display was refused.
TEST(SilentDisplay, IsOneWithoutASocketOrAPort) {
    int number = 400;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string display = ":" + std::to_string(number);
    const Variable platform("QT_QPA_PLATFORM", "xcb"), wayland("WAYLAND_DISPLAY", nullptr),
        session("XDG_SESSION_TYPE", nullptr), named("DISPLAY", display.c_str());
    EXPECT_EQ(SilentDisplay().display, display);

    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(server, 1), 0);
    EXPECT_EQ(SilentDisplay().display, "");
    close(server);

    const Variable elsewhere("DISPLAY", ("otherhost" + display).c_str());
    EXPECT_EQ(SilentDisplay().display, "") << "one on another machine is left to Qt";
}

// Qt tries the Wayland compositor that WAYLAND_DISPLAY names first, and then the X display, and ends the
// process when neither answers, as in a terminal that outlived the desktop that it was started from.
TEST(SilentDisplay, IsAWaylandOneWithoutACompositorWhenNoXDisplayAnswers) {
    // A socket's path has room for some hundred bytes, whatever the folder of the tests is.
    std::string folder = "/tmp/kelvandor-runtime-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder.data()));
    const kv::OnExit removeFolder([&] { std::filesystem::remove_all(folder); });
    const std::string name = "wayland-silent-" + std::to_string(getpid());
    const Variable platform("QT_QPA_PLATFORM", nullptr), wayland("WAYLAND_DISPLAY", name.c_str()),
        runtime("XDG_RUNTIME_DIR", folder.c_str()), session("XDG_SESSION_TYPE", nullptr),
        socketHandle("WAYLAND_SOCKET", nullptr), x("DISPLAY", nullptr);
    EXPECT_EQ(SilentDisplay().display, name);
    EXPECT_EQ(SilentDisplay().variable, "WAYLAND_DISPLAY");
    {
        const Variable absolute("WAYLAND_DISPLAY", (folder + "/" + name).c_str());
        EXPECT_EQ(SilentDisplay().display, folder + "/" + name);
    }

    int number = 500;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    {
        const Variable silentX("DISPLAY", (":" + std::to_string(number)).c_str());
        EXPECT_EQ(SilentDisplay().display, name) << "the X display does not answer either";
    }
    const int xServer = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(xServer, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(xServer, 1), 0);
    {
        const Variable answeringX("DISPLAY", (":" + std::to_string(number)).c_str());
        EXPECT_EQ(SilentDisplay().display, "") << "Qt goes on to the X display";
    }
    close(xServer);

    const int compositor = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un place{};
    place.sun_family = AF_UNIX;
    const std::string path = folder + "/" + name;
    ASSERT_LT(path.size(), sizeof place.sun_path);
    std::memcpy(place.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(compositor, reinterpret_cast<const sockaddr*>(&place), sizeof place), 0);
    ASSERT_EQ(listen(compositor, 1), 0);
    EXPECT_EQ(SilentDisplay().display, "");
    close(compositor);
    unlink(path.c_str());

    // No client reaches a socket whose path is longer than a socket's address holds, as in a deep folder;
    // such a display was taken for one that may answer, and Qt ended the process.
    const Variable deep("XDG_RUNTIME_DIR", (folder + "/" + std::string(120, 'd')).c_str());
    EXPECT_EQ(SilentDisplay().display, name);
}

TEST_F(Windows, CaptionMovesAndBorderSizesWithinLimits) {
    const HWND window = NewDocument("A", {100, 100, 400, 300});
    Drag({{150, 112}, {160, 130}, {250, 162}});
    EXPECT_EQ(GetWindowRect(window), (RECT{200, 150, 500, 350}));

    onMessage = [](const MSG& message) {
        if (message.message == WM_GETMINMAXINFO)
            reinterpret_cast<MINMAXINFO*>(message.lParam)->minTrackSize.x = 250;
    };
    Drag({{201, 348}, {400, 398}});
    EXPECT_EQ(GetWindowRect(window), (RECT{250, 150, 500, 400}));

    Drag({{300, 162}, {300, -200}});
    EXPECT_EQ(GetWindowRect(window).top, 0) << "the caption stays within reach";
}

// A caption too narrow for its text cuts what comes before the suffix that it was given, and the end of the
// text only when it has no suffix or too little would be left of the rest; a long name hid the suffix.
TEST_F(Windows, ANarrowCaptionKeepsTheSuffixOfItsText) {
    const HWND window = NewDocument("A", {100, 100, 400, 300});
    const std::string name(80, 'n'), suffix = " (Gray, 1:2)";
    const auto shown = [&](int suffixBytes, int width) {
        SetWindowText(window, name + suffix, suffixBytes);
        MoveWindow(window, {100, 100, 100 + width, 300});
        return CaptionText(*Lookup(window)).toStdString();
    };
    const std::string kept = shown(int(suffix.size()), 300);
    EXPECT_TRUE(kept.starts_with("nnn")) << kept;
    EXPECT_TRUE(kept.ends_with("\u2026" + suffix)) << kept;
    EXPECT_TRUE(shown(0, 300).ends_with("n\u2026"));
    EXPECT_EQ(shown(int(suffix.size()), 2000), name + suffix);
    const std::string narrowest = shown(int(suffix.size()), 110);
    EXPECT_TRUE(narrowest.starts_with("n") && narrowest.ends_with("n\u2026")) << narrowest;
}

TEST_F(Windows, CloseBoxActsOnlyWhenReleasedInside) {
    const HWND window = NewDocument("A", {100, 100, 400, 300});
    Drag({{384, 113}, {200, 200}});
    EXPECT_TRUE(IsWindow(window));
    Drag({{384, 113}});
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(ActiveDocument(), HWND{});
}

TEST_F(Windows, DocumentsAreActivatedListedAndArranged) {
    const RECT place{100, 100, 400, 300};
    const HWND first = NewDocument("R&D", place);
    const HWND second = NewDocument("B", {300, 200, 600, 400});
    EXPECT_EQ(WindowFromPoint({350, 250}), second);
    Drag({{150, 200}});
    EXPECT_EQ(WindowFromPoint({350, 250}), first);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(GetMenuString(windowMenu, kFirstChildId, MF_BYCOMMAND), "&1 R&&D");
    EXPECT_EQ(GetMenuState(windowMenu, kFirstChildId, MF_BYCOMMAND), int(MF_CHECKED));

    Drag({{150, 112}}, 2);
    EXPECT_EQ(GetClientRect(first).right, GetSystemMetrics(SM_CXSCREEN));
    ShowWindow(first, SW_MINIMIZE);
    EXPECT_EQ(ActiveDocument(), second);
    SendMessage(frame, WM_COMMAND, kFirstChildId);
    EXPECT_EQ(ActiveDocument(), first);
    EXPECT_EQ(GetWindowRect(first), place);

    SendMessage(client, WM_MDITILE);
    EXPECT_EQ(GetWindowRect(first).right, GetWindowRect(second).left);
    EXPECT_EQ(GetWindowRect(second).right, GetSystemMetrics(SM_CXSCREEN));

    DestroyWindow(first);
    EXPECT_EQ(ActiveDocument(), second);
    DestroyWindow(second);
    EXPECT_EQ(GetMenuItemCount(windowMenu), 0);
}

TEST_F(Windows, PalettesStayUnderDialogsAndLeaveTheFocus) {
    const HWND document = NewDocument("A", {0, 0, 300, 300});
    const HWND palette = NewPopup(WS_PALETTE, {400, 100, 600, 300});
    Click(CreateWindow("button", "Go", WS_CHILD | WS_VISIBLE, {10, 10, 90, 40}, palette, 7));
    EXPECT_EQ(Took(WM_COMMAND), Ints{7});
    EXPECT_EQ(GetFocus(), document);

    const HWND dialog = NewPopup(WS_CAPTION, {500, 100, 800, 300});
    Drag({{450, 250}});
    EXPECT_EQ(WindowFromPoint({550, 250}), dialog);
    EXPECT_EQ(GetFocus(), dialog);

    EnableWindow(frame, false);
    Drag({{100, 100}});
    EXPECT_EQ(GetFocus(), dialog);
    DestroyWindow(dialog);
    EnableWindow(frame, true);
    EXPECT_EQ(GetFocus(), document);
}

TEST_F(Windows, PalettesArePulledBackWhenTheScreenShrinksAndReturnWhenItGrows) {
    const RECT place{1400, 700, 1590, 900};
    const HWND palette = NewPopup(WS_PALETTE, place);
    const HWND moved = NewPopup(WS_PALETTE, {1300, 100, 1500, 300});
    automation::ResizeFrame(800, 600);
    Run();
    EXPECT_EQ(GetWindowRect(palette).right, 800);
    EXPECT_EQ(GetWindowRect(palette).bottom, GetSystemMetrics(SM_CYSCREEN));

    // One that the user has placed since stays where it was put.
    MoveWindow(moved, {100, 100, 300, 300});
    automation::ResizeFrame(1000, 800);
    Run();
    EXPECT_EQ(GetWindowRect(palette).right, 1000);
    automation::ResizeFrame(1600, 1000);
    Run();
    EXPECT_EQ(GetWindowRect(palette), place);
    EXPECT_EQ(GetWindowRect(moved).left, 100);
}

// One hidden while the screen shrank, as Tab hides them all, comes back into view when it is shown again.
TEST_F(Windows, AHiddenPaletteIsShownInsideAScreenThatShrankMeanwhile) {
    const RECT place{1400, 700, 1590, 900};
    const HWND palette = NewPopup(WS_PALETTE, place);
    ShowWindow(palette, SW_HIDE);
    automation::ResizeFrame(800, 600);
    Run();
    ShowWindow(palette, SW_SHOWNOACTIVATE);
    Run();
    EXPECT_EQ(GetWindowRect(palette).right, 800);
    EXPECT_EQ(GetWindowRect(palette).bottom, GetSystemMetrics(SM_CYSCREEN));
    automation::ResizeFrame(1600, 1000);
    Run();
    EXPECT_EQ(GetWindowRect(palette), place);
}

// Pulled into a smaller screen, a palette may come to lie over another, but not over the whole of its
// caption, by which the one beneath is still moved and brought out.
TEST_F(Windows, APulledPaletteLeavesTheCaptionOfOneBeneathInSight) {
    const HWND beneath = NewPopup(WS_PALETTE, {1400, 300, 1590, 460});
    const HWND pulled = NewPopup(WS_PALETTE, {1300, 600, 1590, 900});
    automation::ResizeFrame(800, 600);
    Run();
    const RECT under = GetWindowRect(beneath), over = GetWindowRect(pulled);
    const RECT caption{under.left, under.top, under.right, under.top + GetSystemMetrics(SM_CYSMCAPTION)};
    EXPECT_FALSE(over.left <= caption.left && over.right >= caption.right && over.top <= caption.top &&
                 over.bottom >= caption.bottom);
    EXPECT_GE(over.left, 0);
    EXPECT_LE(over.bottom, GetSystemMetrics(SM_CYSCREEN));
    automation::ResizeFrame(1600, 1000);
    Run();
    EXPECT_EQ(GetWindowRect(pulled), (RECT{1300, 600, 1590, 900}));
}

// A document that a smaller client would leave with its caption or its boxes out of sight is pulled in, and
// shrunk when it is wider than the client, clear of the palettes at the left edge; one that fits is left
// alone.
TEST_F(Windows, DocumentsAreKeptInReachWhenTheClientShrinksAndReturnWhenItGrows) {
    NewPopup(WS_PALETTE, {0, 0, 60, 100});
    const RECT small{50, 50, 350, 250}, large{100, 100, 1500, 900}, corner{1200, 600, 1500, 900};
    const HWND kept = NewDocument("A", small);
    const HWND shrunk = NewDocument("B", large);
    const HWND moved = NewDocument("C", corner);
    const HWND zoomed = NewDocument("D", corner);
    ShowWindow(zoomed, SW_MAXIMIZE);
    automation::ResizeFrame(800, 600);
    Run();
    const RECT room = GetClientRect(client);
    ASSERT_LT(room.right, 1500);
    EXPECT_EQ(GetWindowRect(kept), small);
    EXPECT_EQ(GetWindowRect(shrunk), (RECT{62, 0, room.right, room.bottom}));
    EXPECT_EQ(GetWindowRect(moved), (RECT{room.right - 300, room.bottom - 300, room.right, room.bottom}));
    EXPECT_EQ(GetClientRect(zoomed).right, room.right) << "a zoomed one fills the smaller client";

    ShowWindow(zoomed, SW_RESTORE);
    EXPECT_EQ(GetWindowRect(zoomed), GetWindowRect(moved)) << "and is restored within reach";

    // One that the user has sized since keeps that size, and its place.
    SetWindowPos(moved, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    const RECT sized = GetWindowRect(moved);
    automation::ResizeFrame(1600, 1000);
    Run();
    EXPECT_EQ(GetWindowRect(kept), small);
    EXPECT_EQ(GetWindowRect(shrunk), large);
    EXPECT_EQ(GetWindowRect(zoomed), corner);
    EXPECT_EQ(GetWindowRect(moved), sized);
}

// A document window makes room for its scroll bars as it follows a smaller size; that is no sizing by the
// user.
TEST_F(Windows, APulledDocumentThatMakesRoomForItsBarsStillReturns) {
    const RECT large{100, 100, 1500, 900};
    for (const bool zoomedMeanwhile : {false, true}) {
        SCOPED_TRACE(zoomedMeanwhile);
        const HWND window = NewDocument("A", large);
        onMessage = [&](const MSG& message) {
            const RECT bounds = GetWindowRect(window);
            if (message.hwnd == window && message.message == WM_SIZE && bounds.Width() < 1000 &&
                !IsZoomed(window))
                SetWindowPos(window, 0, 0, bounds.Width() - 15, bounds.Height(), SWP_NOMOVE | SWP_NOZORDER);
        };
        if (zoomedMeanwhile) ShowWindow(window, SW_MAXIMIZE);
        automation::ResizeFrame(800, 600);
        Run();
        if (zoomedMeanwhile) ShowWindow(window, SW_RESTORE);
        EXPECT_LT(GetWindowRect(window).right, 800);
        automation::ResizeFrame(1600, 1000);
        Run();
        EXPECT_EQ(GetWindowRect(window), large);
        onMessage = {};
        DestroyWindow(window);
    }
}

// A document pulled into a smaller client, then minimised or zoomed, goes back to its place once the client
// has grown again and it is restored, as one that stayed restored does.
TEST_F(Windows, APulledDocumentMinimisedOrZoomedMeanwhileStillReturns) {
    const RECT corner{1200, 600, 1500, 900};
    for (const int meanwhile : {SW_MINIMIZE, SW_MAXIMIZE}) {
        SCOPED_TRACE(meanwhile);
        const HWND window = NewDocument("A", corner);
        automation::ResizeFrame(800, 600);
        Run();
        ASSERT_NE(GetWindowRect(window), corner);
        ShowWindow(window, meanwhile);
        automation::ResizeFrame(1600, 1000);
        Run();
        ShowWindow(window, SW_RESTORE);
        EXPECT_EQ(GetWindowRect(window), corner);
        DestroyWindow(window);
    }
}

// More icons than rows of them fit into the client, as thirty on a screen of 640 x 480, each keep a part of
// the caption to be clicked, whether minimised one by one, also after others that had more room, or arranged.
TEST_F(Windows, IconsThatTheClientHasNoRowsForStayInReach) {
    automation::ResizeFrame(640, 480);
    Run();
    std::vector<HWND> documents;
    const auto minimiseMore = [&](int count) {
        const size_t first = documents.size();
        for (int i = 0; i < count; ++i)
            documents.push_back(NewDocument(std::to_string(documents.size()), {10, 10, 300, 300}));
        for (size_t i = first; i < documents.size(); ++i) ShowWindow(documents[i], SW_MINIMIZE);
    };
    const auto expectInReach = [&] {
        const RECT room = GetWindowRect(client);
        for (const HWND document : documents) {
            const RECT bounds = GetWindowRect(document);
            bool reached = false;
            for (POINT point{std::max(bounds.left, room.left), bounds.top + 4};
                 point.x < std::min(bounds.right, room.right) && point.y >= room.top && !reached; ++point.x)
                reached = WindowFromPoint(point) == document;
            EXPECT_TRUE(reached) << GetWindowText(document);
        }
    };
    minimiseMore(12);
    minimiseMore(18);
    expectInReach();
    SendMessage(client, WM_MDIICONARRANGE);
    expectInReach();
    for (const HWND document : documents) DestroyWindow(document);
    automation::ResizeFrame(1600, 1000);
    Run();
}

TEST_F(Windows, AWindowMayDestroyItsParentFromItsOwnProcedure) {
    const HWND dialog = NewPopup(WS_CAPTION, {100, 100, 400, 300});
    const HWND child = CreateWindow("plain", "", WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, dialog);
    onMessage = [&](const MSG& message) {
        if (message.message == WM_PARENTNOTIFY) DestroyWindow(dialog);
    };
    Click(child);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetActiveWindow(), frame);
}

TEST_F(Windows, VideoTablesReachDocumentsOnly) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(10, 20, 30)});
    CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 100, 100}, NewDocument("A", {0, 0, 200, 200}));
    CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 100, 100},
                 NewPopup(WS_PALETTE, {300, 0, 500, 200}));
    Run();
    const GammaRamp saved = GetDeviceGammaRamp();
    GammaRamp ramp = saved;
    ramp.green[20] = 200;
    SetDeviceGammaRamp(ramp);
    EXPECT_EQ(automation::ScreenPixel({50, 60}), RGB(10, 200, 30));
    EXPECT_EQ(automation::ScreenPixel({350, 60}), RGB(10, 20, 30));
    SetDeviceGammaRamp(saved);
    EXPECT_EQ(automation::ScreenPixel({50, 60}), RGB(10, 20, 30));
}

// Pixels of its own would cost a window that leaves its painting to the system as much memory as its area.
TEST_F(Windows, AWindowThatOnlyShowsItsBackgroundHasPixelsOnceDrawnIn) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(10, 20, 30)});
    const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 100, 100},
                                    NewPopup(WS_PALETTE, {300, 0, 500, 200}));
    Run();
    const POINT drawn = ClientToScreen(paper, {15, 15}), left = ClientToScreen(paper, {50, 50});
    EXPECT_EQ(automation::ScreenPixel(drawn), RGB(10, 20, 30));
    EXPECT_TRUE(Lookup(paper)->surface.pixels.isNull());

    FillRect(GetDC(paper).get(), {10, 10, 20, 20}, Brush(RGB(200, 0, 0)));
    Run();
    EXPECT_EQ(automation::ScreenPixel(drawn), RGB(200, 0, 0));
    EXPECT_EQ(automation::ScreenPixel(left), RGB(10, 20, 30));
    InvalidateRect(paper);
    Run();
    EXPECT_EQ(automation::ScreenPixel(drawn), RGB(10, 20, 30)) << "the kept pixels are painted over";
}

// The steps of a selection's outline, a line along each edge, are shown by the program's thread alone: shown
// through the clip of all that changed, each tall edge was shared out among the drawing threads, which woke
// many times a second for as long as the outline marched.
TEST_F(Windows, TheEdgesOfAnOutlineAreShownWithoutWakingTheDrawingThreads) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 600, 500},
                                    NewDocument("A", {0, 0, 700, 600}));
    FillRect(GetDC(paper).get(), {0, 0, 600, 500}, Brush(RGB(255, 255, 255)));
    Run();
    const OwnedDC dc = GetDC(paper);
    const int64_t before = DrawingThreadWakes();
    for (int step = 0; step < 9; ++step) {
        for (const RECT& edge :
             {RECT{10, 10, 590, 11}, RECT{10, 489, 590, 490}, RECT{10, 10, 11, 490}, RECT{589, 10, 590, 490}})
            InvertRect(dc.get(), edge);
        Run();
    }
    EXPECT_EQ(DrawingThreadWakes() - before, 0);
    for (const POINT edge : {POINT{200, 489}, POINT{589, 250}})
        EXPECT_EQ(automation::ScreenPixel(ClientToScreen(paper, edge)), RGB(0, 0, 0));
    EXPECT_EQ(automation::ScreenPixel(ClientToScreen(paper, {300, 250})), RGB(255, 255, 255));
}

// A selection's outline changes a few lines along its edges at every step. Shown as the rectangle around
// them, those steps sent the whole inside of the selection to the display again and again, which a display
// reached over a network could not keep up with.
TEST_F(Windows, OnlyThePixelsDrawnInAreShownAgain) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 400, 300},
                                    NewDocument("A", {0, 0, 500, 400}));
    FillRect(GetDC(paper).get(), {0, 0, 400, 300}, Brush(RGB(255, 255, 255)));
    Run();

    struct PaintWatch : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
            return false;
        }
    } watch;
    Lookup(paper)->clientWidget->installEventFilter(&watch);
    const OwnedDC dc = GetDC(paper);
    for (const RECT& edge :
         {RECT{10, 10, 390, 11}, RECT{10, 289, 390, 290}, RECT{10, 10, 11, 290}, RECT{389, 10, 390, 290}})
        FillRect(dc.get(), edge, Brush(RGB(0, 0, 0)));
    Run();

    const auto shown = [&] {
        int pixels = 0;
        for (const QRect& r : std::exchange(watch.painted, {})) pixels += r.width() * r.height();
        return pixels;
    };
    EXPECT_TRUE(watch.painted.contains(QPoint(200, 10)) && watch.painted.contains(QPoint(389, 150)));
    EXPECT_LE(shown(), 2 * (380 + 280));
    EXPECT_EQ(automation::ScreenPixel(ClientToScreen(paper, {200, 289})), RGB(0, 0, 0));

    // The outline of a selection of another shape is the exclusive or of a bitmap as wide as it is.
    std::vector<uint8_t> bits(50 * 300, 0);
    bits[50 * 100 + 2] = bits[50 * 200 + 40] = 0x80;
    const COLORREF blackAndWhite[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
    StretchDIBits(dc.get(), {0, 0, 400, 300}, {bits.data(), 400, 300, 50, 1, blackAndWhite}, {0, 0, 400, 300},
                  SRCINVERT);
    Run();
    EXPECT_TRUE(watch.painted.contains(QPoint(16, 100)) && watch.painted.contains(QPoint(320, 200)));
    EXPECT_LE(shown(), 16);
    EXPECT_EQ(automation::ScreenPixel(ClientToScreen(paper, {320, 200})), RGB(0, 0, 0));

    // The outline of a selection full of holes changes most of what it covers, which then goes in one piece,
    // where a piece for every band of a few rows cost the display more than the whole.
    std::vector<uint8_t> holes(50 * 300, 0x55);
    StretchDIBits(dc.get(), {0, 0, 400, 300}, {holes.data(), 400, 300, 50, 1, blackAndWhite},
                  {0, 0, 400, 300}, SRCINVERT);
    Run();
    EXPECT_EQ(watch.painted, QRegion(0, 0, 400, 300));
    EXPECT_EQ(automation::ScreenPixel(ClientToScreen(paper, {1, 0})), RGB(0, 0, 0));
    EXPECT_EQ(automation::ScreenPixel(ClientToScreen(paper, {2, 0})), RGB(255, 255, 255));
}

// The gradient tool's line and the elliptical marquee invert their shape away and again at each move, a
// pixel at a time. When each pixel was added to all that the move had changed so far, a move of a shape twice
// as large cost four times as much, and a long drag fell ever further behind the pointer.
TEST_F(Windows, AMoveOfFeedbackCostsAsMuchAsItsOwnPixels) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 900, 700},
                                    NewDocument("A", {0, 0, 1000, 800}));
    Run();
    const OwnedDC dc = GetDC(paper);
    // Each inverts its shape of that size, and answers how many pixels it marked.
    const auto invertLine = [&](int size) {
        LineTo(dc.get(), {10, 10}, {10 + 2 * size, 10 + size}, 1, 0, PATINVERT);
        return 2 * size;
    };
    // As the marquee outlines an oval: the four mirror images of each point of a quarter at once.
    const auto invertOval = [&](int size) {
        const RECT bounds{450 - size, 350 - size / 2, 450 + size, 350 + size / 2};
        const Region ring = Region::Ellipse(bounds) - Region::Ellipse({bounds.left + 1, bounds.top + 1,
                                                                       bounds.right - 1, bounds.bottom - 1});
        int marked = 0;
        for (const RECT& run : ring.Rects())
            for (int x = std::max(run.left, 450); x < run.right && run.top < 350; ++x)
                for (const int h : {x, 899 - x})
                    for (const int v : {run.top, 699 - run.top}) {
                        PatBlt(dc.get(), {h, v, h + 1, v + 1}, Brush(RGB(255, 255, 255)), PATINVERT);
                        ++marked;
                    }
        return marked;
    };
    Surface& surface = Lookup(paper)->surface;
    // The work of the last move of a drag, which takes the shape away and draws it one larger, and the pixels
    // that the move marked.
    const auto lastMove = [&](const std::function<int(int)>& invert, int moves) {
        std::pair<int64_t, int> move;
        for (int size = 1; size <= moves; ++size) {
            surface.worked = 0;
            const int marked = (size > 1 ? invert(size - 1) : 0) + invert(size);
            ShowWhatWasDrawn();
            move = {surface.worked, marked};
        }
        return move;
    };
    for (const auto& [invert, name] : {std::pair{std::function<int(int)>(invertLine), "line"},
                                       std::pair{std::function<int(int)>(invertOval), "oval"}}) {
        const auto [shorter, fewer] = lastMove(invert, 100);
        const auto [longer, more] = lastMove(invert, 200);
        EXPECT_LT(longer, 3 * shorter) << name << ": " << shorter << " then " << longer;
        EXPECT_LE(longer, 4 * more) << name << ": " << more << " pixels";
    }
}

// A desktop that scales windows by a fraction would blur dots of black and white into a gray of less light,
// and a monitor calibrated against that gray would be set wrong.
TEST_F(Windows, APatternInScreenPixelsKeepsItsDotsAtEveryScale) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 40, 20},
                                    NewPopup(WS_PALETTE, {300, 0, 500, 200}));
    Run();
    const PatternBits gray{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    FillRectInScreenPixels(GetDC(paper).get(), {0, 0, 40, 20}, Brush(gray, RGB(0, 0, 0), RGB(255, 255, 255)));
    FillRect(GetDC(paper).get(), {20, 0, 40, 20}, Brush(RGB(128, 128, 128)));
    Run();

    // The dots lie from `left` to the middle, and the solid from there on.
    const auto expectDots = [&](int left) {
        for (const double scale : {1.25, 1.5, 1.75, 2.0}) {
            SCOPED_TRACE(scale);
            QImage shown(int(40 * scale), int(20 * scale), QImage::Format_RGB32);
            shown.setDevicePixelRatio(scale);
            Lookup(paper)->clientWidget->render(&shown);
            const auto level = [&](int x, int y) { return qGray(shown.pixel(x, y)); };
            // Where the screen scales by a whole number, the window's own dots are sharp already.
            const int dot = scale == int(scale) ? int(scale) : 1;
            const int patternEnd = int((left + 20) * scale) - 1;
            for (int y = 0; y + dot < shown.height(); ++y) {
                for (int x = int(std::ceil(left * scale)); x + dot < patternEnd; ++x) {
                    ASSERT_TRUE(level(x, y) == 0 || level(x, y) == 255) << x << ", " << y;
                    ASSERT_NE(level(x, y), level(x + dot, y)) << x << ", " << y;
                    ASSERT_NE(level(x, y), level(x, y + dot)) << x << ", " << y;
                }
                for (int x = patternEnd + 2; x < shown.width(); ++x)
                    ASSERT_EQ(level(x, y), 128) << "drawn over, at " << x << ", " << y;
            }
        }
    };
    expectDots(0);
    ScrollWindow(paper, 3, 0);
    Run();
    expectDots(3);
}

// A bitmap of black and white put by exclusive or changes what lies under its white bits and nothing else,
// read a byte at a time or not, at any column of the bitmap and of the window.
TEST_F(Windows, ABitmapPutByExclusiveOrChangesWhatItsOtherColourCovers) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper =
        CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 200, 60}, NewDocument("A", {0, 0, 300, 200}));
    const OwnedDC dc = GetDC(paper);
    for (int x = 0; x < 200; ++x) FillRect(dc.get(), {x, 0, x + 1, 60}, Brush(RGB(x, 255 - x, x / 2)));
    std::vector<uint8_t> bits(8 * 40);
    uint32_t seed = 7;
    for (uint8_t& byte : bits) byte = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    std::vector<COLORREF> before;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) before.push_back(GetPixel(dc.get(), {x, y}));
    const COLORREF blackAndWhite[] = {RGB(0, 0, 0), RGB(255, 255, 255)};
    // 53 columns from the bitmap's fifth, into the window from its eleventh.
    StretchDIBits(dc.get(), {11, 3, 64, 43}, {bits.data(), 64, 40, 8, 1, blackAndWhite}, {5, 0, 58, 40},
                  SRCINVERT);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= 11 && x < 64 && y >= 3 && y < 43;
            const bool set = inside && (bits[8 * (y - 3) + (x - 6) / 8] >> (7 - (x - 6) % 8) & 1);
            const COLORREF was = before[size_t(200 * y + x)];
            ASSERT_EQ(GetPixel(dc.get(), {x, y}), set ? (~was & 0xFFFFFF) : was) << x << ", " << y;
        }
}

// Where the screen scales by a fraction, a document's window shows its lettering smoothed as a palette does,
// since shown sharp a stroke came out one dot wide here and two there. The image beside it stays sharp.
TEST_F(Windows, LetteringInADocumentIsSmoothedAndItsImageIsNot) {
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND inDocument =
        CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 120, 40}, NewDocument("A", {0, 0, 200, 200}));
    const HWND inPalette = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 120, 40},
                                        NewPopup(WS_PALETTE, {300, 0, 500, 200}));
    Run();
    const PatternBits gray{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    const HFONT font = CreateFontIndirect({.height = 12});
    for (const HWND paper : {inDocument, inPalette}) {
        FillRect(GetDC(paper).get(), {0, 24, 120, 40}, Brush(gray, RGB(0, 0, 0), RGB(255, 255, 255)));
        TextOut(GetDC(paper).get(), {5, 15}, "Illumination 0123", font, RGB(0, 0, 0));
    }
    Run();

    constexpr double kScale = 1.5;
    const auto shown = [&](HWND paper) {
        QImage picture(int(120 * kScale), int(40 * kScale), QImage::Format_RGB32);
        picture.setDevicePixelRatio(kScale);
        Lookup(paper)->clientWidget->render(&picture);
        return picture;
    };
    const QImage document = shown(inDocument), palette = shown(inPalette);
    for (int y = 0; y < int(20 * kScale); ++y)  // the letters, rounded alike but for a level
        for (int x = 0; x < document.width(); ++x)
            ASSERT_NEAR(qGray(document.pixel(x, y)), qGray(palette.pixel(x, y)), 1) << x << ", " << y;
    for (int y = int(25 * kScale); y < document.height(); ++y)
        for (int x = 0; x < document.width(); ++x)
            ASSERT_TRUE(qGray(document.pixel(x, y)) == 0 || qGray(document.pixel(x, y)) == 255)
                << x << ", " << y;
}

using Input = DesktopTest;

TEST_F(Input, APollingTrackerSeesEveryPointAndTheHookEverySample) {
    NewDocument("A", {0, 0, 300, 300});
    std::vector<POINT> seen, sampled;
    bool shift = false;
    SetPointerHook([&](const PointerSample& sample) {
        sampled.push_back(sample.where);
        EXPECT_EQ(sample.pressure, 99);
    });
    onMessage = [&](const MSG& message) {
        if (message.message != WM_LBUTTONDOWN) return;
        shift = GetAsyncKeyState(VK_SHIFT) < 0;
        while (GetAsyncKeyState(VK_LBUTTON) < 0)
            if (const POINT now = GetCursorPos(); seen.empty() || seen.back() != now) seen.push_back(now);
    };
    const std::vector<POINT> path{{50, 50}, {60, 70}, {500, 90}};
    automation::Drag({.path = path, .modifiers = FSHIFT, .pressure = 99});
    automation::Hover({200, 200});
    Run();
    SetPointerHook({});
    EXPECT_EQ(seen, path);
    EXPECT_EQ(sampled, std::vector(path.begin() + 1, path.end()));
    EXPECT_TRUE(shift);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, PostedMessagesComeBeforeInputPaintsAndTimers) {
    SetTimer(frame, 1, 1000);
    automation::FireTimers();
    InvalidateRect(frame);
    automation::Hover({5, -5});
    PostMessage(frame, WM_USER);
    std::vector<UINT> order;
    for (MSG message; order.size() < 4 && GetMessage(message); DispatchMessage(message))
        order.push_back(message.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_NCMOUSEMOVE, WM_PAINT, WM_TIMER}));
}

TEST_F(Input, ADropOutlastsAnOperationThatEmptiesTheQueue) {
    automation::DropFile("/a.tif");
    for (MSG message; PeekMessage(message, {}, 0, 0, PM_REMOVE);) EXPECT_NE(message.message, WM_DROPFILES);
    Run();
    EXPECT_EQ(DragQueryFiles(Took(WM_DROPFILES).at(0)), std::vector<std::string>{"/a.tif"});
}

TEST_F(Input, AScrollBarLetsGoWhenItsReleaseIsThrownAway) {
    const HWND window = NewDocument("A", {0, 0, 300, 300});
    const HWND bar = CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, {0, 0, 15, 200}, window);
    SetScrollRange(bar, 0, 1000);
    onMessage = [](const MSG& message) {
        for (MSG dropped; message.message == WM_VSCROLL && GetKeyState(VK_LBUTTON) < 0;)
            PeekMessage(dropped, {}, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE);
    };
    Drag({ClientToScreen(bar, {7, 195})});
    log.clear();
    automation::Hover({150, 150});
    Run();
    EXPECT_EQ(Took(WM_MOUSEMOVE).size(), 1u) << "the bar still has the mouse";
}

TEST_F(Input, TheWheelWorksTheNearestScrollBar) {
    const HWND window = NewDocument("A", {0, 0, 300, 300});
    CreateWindow("plain", "", WS_CHILD | WS_VISIBLE, {0, 0, 200, 200}, window);
    const HWND bar =
        CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, {200, 0, 215, 200}, window);
    SetScrollRange(bar, 0, 100000);
    automation::Wheel({100, 100}, -1);
    Run();
    EXPECT_EQ(Took(WM_VSCROLL), (Ints{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));

    Drag({ClientToScreen(bar, {7, 20}), ClientToScreen(bar, {7, 195})});
    EXPECT_EQ(Took(WM_VSCROLL), (Ints{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(GetScrollTrackPos(bar), 100000);
}

}  // namespace
}  // namespace host
