// What comes from the desktop's side: other programs' clipboard data, and real input events.
#include <xcb/xcb.h>
#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QSvgRenderer>
#include <QTabletEvent>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextList>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <string_view>

#include "host/Clipboard.h"
#include "host/CommonDialogs.h"
#include "host/DesktopFixture.h"
#include "host/EmbeddedFiles.h"
#include "host/Graphics.h"
#include "host/graphics/QtObjects.h"
#include "host/qt/Desktop.h"
#include "host/qt/HelpPages.h"
#include "host/qt/ModalBox.h"
#include "host/qt/Surface.h"

namespace host {
namespace {

void SendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}) {
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
}

TEST_F(DesktopTest, KeysStruckWhileTheProgramWasBusyKeepTheirModifiers) {
    SendKey(QEvent::KeyPress, Qt::Key_Control);
    SendKey(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);
    int heldWithS = 0;
    onMessage = [&](const MSG& message) {
        if (message.message != WM_KEYDOWN || message.wParam != 'S') return;
        for (int look = 0; look < 8; ++look) heldWithS += GetAsyncKeyState(VK_CONTROL) < 0;
    };
    Run();
    EXPECT_EQ(heldWithS, 8);
    EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
}

// The keys above the letters are digits by their place, whatever they type, unless what they type is a
// sign that the program reads as a key of its own, as the minus for zooming out; the character typed stays
// what the layout gave.
TEST_F(DesktopTest, KeysAboveTheLettersAreDigitsByTheirPlace) {
    struct Case {
        quint32 keyCode;  // 10 is the key 1
        int key;
        QString text;
        Qt::KeyboardModifiers modifiers;
        int virtualKey;
    };
    const Case cases[] = {
        {10, Qt::Key_Ampersand, "&", {}, '1'},
        {11, Qt::Key_Eacute, "é", {}, '2'},
        {14, Qt::Key_ParenLeft, "(", {}, '5'},
        {19, Qt::Key_Agrave, "à", {}, '0'},
        {10, Qt::Key_Exclam, "!", Qt::ShiftModifier, '1'},
        {13, Qt::Key_1, "4", {}, '4'},
        {15, Qt::Key_Minus, "-", {}, VK_OEM_MINUS},
        {12, Qt::Key_QuoteDbl, "\"", {}, '3'},
        {13, Qt::Key_Apostrophe, "'", {}, '4'},
        {17, Qt::Key_Underscore, "_", {}, '8'},
        {16, Qt::Key_Slash, "/", Qt::ShiftModifier, '7'},
        {19, Qt::Key_Equal, "=", Qt::ShiftModifier, VK_OEM_PLUS},
        {10, Qt::Key_Plus, "+", Qt::ShiftModifier, VK_OEM_PLUS},
        {17, Qt::Key_BracketLeft, "[", Qt::GroupSwitchModifier, VK_OEM_4},
        {0, Qt::Key_Ampersand, "&", {}, '7'},
        {24, Qt::Key_A, "a", {}, 'A'},
    };
    for (const Case& stroke : cases) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, stroke.key, stroke.modifiers, stroke.keyCode, 0, 0, stroke.text);
            QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
        }
        Run();
        const std::vector<MSG> taken = log;
        EXPECT_EQ(Took(WM_KEYDOWN), std::vector<int>{stroke.virtualKey}) << stroke.text.toStdString();
        log = taken;
        EXPECT_EQ(Took(WM_CHAR), std::vector<int>{int(stroke.text.toUcs4().at(0))})
            << stroke.text.toStdString();
        EXPECT_GE(GetAsyncKeyState(stroke.virtualKey), 0) << "the release lets go of the same key";
    }
}

// A key lets go of the key that it pressed, whatever it types by the time it comes up: the space bar of a
// French bépo keyboard types a no-break space with Shift, and on a German one with AltGr, and the hand tool
// that it holds must not stay once it is up.
TEST_F(DesktopTest, AKeyComesUpAsTheKeyThatWentDownWhateverItTypesThen) {
    struct Stroke {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        quint32 keyCode;
        QString text;
        bool repeat = false;
    };
    const std::vector<Stroke> sequences[] = {
        {{QEvent::KeyPress, Qt::Key_Space, {}, 65, " "},
         {QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, ""},
         {QEvent::KeyRelease, Qt::Key_nobreakspace, Qt::ShiftModifier, 65, "\u00a0"},
         {QEvent::KeyRelease, Qt::Key_Shift, {}, 50, ""}},
        {{QEvent::KeyPress, Qt::Key_Space, {}, 65, " "},
         {QEvent::KeyPress, Qt::Key_AltGr, Qt::GroupSwitchModifier, 108, ""},
         {QEvent::KeyRelease, Qt::Key_nobreakspace, Qt::GroupSwitchModifier, 65, "\u00a0"},
         {QEvent::KeyRelease, Qt::Key_AltGr, {}, 108, ""}},
        // Held on after Shift went down, the key repeats as what it types then.
        {{QEvent::KeyPress, Qt::Key_Space, {}, 65, " "},
         {QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50, ""},
         {QEvent::KeyPress, Qt::Key_nobreakspace, Qt::ShiftModifier, 65, "\u00a0", true},
         {QEvent::KeyRelease, Qt::Key_nobreakspace, Qt::ShiftModifier, 65, "\u00a0"},
         {QEvent::KeyRelease, Qt::Key_Shift, {}, 50, ""}},
    };
    for (const auto& strokes : sequences) {
        for (const Stroke& stroke : strokes) {
            QKeyEvent event(stroke.type, stroke.key, stroke.modifiers, stroke.keyCode, 0, 0, stroke.text,
                            stroke.repeat);
            QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
        }
        log.clear();
        Run();
        EXPECT_EQ(std::ranges::count(Took(WM_KEYUP), VK_SPACE), 1);
        EXPECT_GE(GetAsyncKeyState(VK_SPACE), 0);
    }
}

// Another program that takes the keyboard for a moment gets the keys let go of meanwhile, and the X server
// tells only that it took it: the space bar held then is up afterwards, and the hand tool with it. The
// pointer stays the program's, and a drag goes on. A popup menu of the program's own takes the keyboard
// too, and leaves the keys as they are.
TEST_F(DesktopTest, KeysHeldWhenAnotherProgramTakesTheKeyboardAreLetGoOf) {
    const auto keyboardTaken = [] {
        xcb_focus_out_event_t event{.response_type = XCB_FOCUS_OUT,
                                    .detail = XCB_NOTIFY_DETAIL_NONLINEAR,
                                    .event = xcb_window_t(FrameWidget()->winId()),
                                    .mode = XCB_NOTIFY_MODE_GRAB};
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
    };
    const HWND document = NewDocument("Held", {20, 20, 220, 220});
    Run();
    const RECT bounds = GetWindowRect(document);
    const QPointF over =
        QPointF(bounds.left + 50, bounds.top + 50) + ScreenWidget()->mapTo(FrameWidget(), QPoint());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, {}, 65, 0, 0, " ");
    QApplication::sendEvent(FrameWidget()->windowHandle(), &space);
    QMouseEvent press(QEvent::MouseButtonPress, over, FrameWidget()->mapToGlobal(over), Qt::LeftButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(FrameWidget()->windowHandle(), &press);
    Run();
    ASSERT_LT(GetAsyncKeyState(VK_SPACE), 0);

    QMenu menu;
    menu.addAction("Item");
    menu.popup(FrameWidget()->mapToGlobal(QPoint(300, 300)));
    keyboardTaken();
    Run();
    EXPECT_LT(GetAsyncKeyState(VK_SPACE), 0) << "under a menu of the program's own";
    menu.close();

    keyboardTaken();
    Run();
    EXPECT_GE(GetAsyncKeyState(VK_SPACE), 0);
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);

    QMouseEvent release(QEvent::MouseButtonRelease, over, FrameWidget()->mapToGlobal(over), Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(FrameWidget()->windowHandle(), &release);
    Run();
}

// The desktop tells of a pointer that goes off to another program only that it left.
TEST_F(DesktopTest, APointerThatLeavesTheFrameIsOverNoneOfItsWindowsAnyMore) {
    const HWND document = NewDocument("Left", {20, 20, 220, 220});
    Run();
    const RECT bounds = GetWindowRect(document);
    const QPointF over =
        QPointF(bounds.left + 50, bounds.top + 50) + ScreenWidget()->mapTo(FrameWidget(), QPoint());
    QMouseEvent move(QEvent::MouseMove, over, FrameWidget()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     {});
    QApplication::sendEvent(FrameWidget()->windowHandle(), &move);
    Run();
    ASSERT_NE(WindowFromPoint(GetCursorPos()), HWND{});

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FrameWidget()->windowHandle(), &leave);
    Run();
    EXPECT_EQ(WindowFromPoint(GetCursorPos()), HWND{});
}

// A menu of Qt's takes the pointer from the frame as it opens and gives it back as it closes. Under a menu
// worked with the keys the pointer comes back without a move, and it is over the window under it again,
// where it stayed just outside the frame, so that the tool's cursor gave way to the arrow once the command
// was done.
TEST_F(DesktopTest, APointerThatComesBackWithoutAMoveIsOverTheWindowUnderItAgain) {
    const HWND document = NewDocument("Back", {20, 20, 220, 220});
    Run();
    const RECT bounds = GetWindowRect(document);
    const QPointF over =
        QPointF(bounds.left + 50, bounds.top + 50) + ScreenWidget()->mapTo(FrameWidget(), QPoint());
    QMouseEvent move(QEvent::MouseMove, over, FrameWidget()->mapToGlobal(over), Qt::NoButton, Qt::NoButton,
                     {});
    QApplication::sendEvent(FrameWidget()->windowHandle(), &move);
    Run();
    const HWND under = WindowFromPoint(GetCursorPos());
    ASSERT_NE(under, HWND{});

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FrameWidget()->windowHandle(), &leave);
    Run();
    ASSERT_EQ(WindowFromPoint(GetCursorPos()), HWND{});
    log.clear();
    QEnterEvent enter(over, over, FrameWidget()->mapToGlobal(over));
    QApplication::sendEvent(FrameWidget()->windowHandle(), &enter);
    Run();
    EXPECT_EQ(WindowFromPoint(GetCursorPos()), under);
    EXPECT_TRUE(Took(WM_MOUSEMOVE).empty()) << "it tells of no move";
}

// Qt follows each tablet event that nobody takes with a mouse event of its own, but follows the pen that
// leaves the tablet's range with nothing.
TEST_F(DesktopTest, APenThatLeavesTheTabletInTheMiddleOfAStrokeLetsGoOfTheButton) {
    const HWND document = NewDocument("Pen", {20, 20, 220, 220});
    Run();
    const QPointingDevice pen("pen", 7, QInputDevice::DeviceType::Stylus, QPointingDevice::PointerType::Pen,
                              QInputDevice::Capability::Position | QInputDevice::Capability::Pressure, 1, 3);
    const RECT bounds = GetWindowRect(document);
    const QPointF start =
        QPointF(bounds.left + 50, bounds.top + 50) + ScreenWidget()->mapTo(FrameWidget(), QPoint());
    const auto send = [](QEvent&& event) { QApplication::sendEvent(FrameWidget()->windowHandle(), &event); };
    const auto penAt = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        send(QTabletEvent(type, &pen, at, FrameWidget()->mapToGlobal(at), 0.5, 0, 0, 0, 0, 0, {},
                          Qt::LeftButton, buttons));
        const QEvent::Type mouse = type == QEvent::TabletPress ? QEvent::MouseButtonPress : QEvent::MouseMove;
        send(QMouseEvent(mouse, at, FrameWidget()->mapToGlobal(at), Qt::LeftButton, buttons, {}));
    };
    penAt(QEvent::TabletPress, start, Qt::LeftButton);
    penAt(QEvent::TabletMove, start + QPointF(10, 0), Qt::LeftButton);
    Run();
    ASSERT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    ASSERT_EQ(GetPenPressure(), 128);

    QTabletEvent away(QEvent::TabletLeaveProximity, &pen, {}, {}, 0, 0, 0, 0, 0, 0, {}, Qt::NoButton,
                      Qt::NoButton);
    QApplication::sendEvent(qApp, &away);
    const QPointF later = start + QPointF(30, 30);
    send(QMouseEvent(QEvent::MouseMove, later, FrameWidget()->mapToGlobal(later), Qt::NoButton, Qt::NoButton,
                     {}));
    Run();
    EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(Took(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(GetPenPressure(), -1);
}

// A box that comes up in the middle of a drag takes the pointer, and the release goes to the box: the button
// comes up for the program too, with a release of its own, which a tracker that waits for one sees.
TEST_F(DesktopTest, ABoxInTheMiddleOfADragLetsGoOfTheButtonWithARelease) {
    const HWND document = NewDocument("Drag", {20, 20, 220, 220});
    Run();
    const RECT bounds = GetWindowRect(document);
    const QPointF start =
        QPointF(bounds.left + 50, bounds.top + 50) + ScreenWidget()->mapTo(FrameWidget(), QPoint());
    const auto send = [](QEvent&& event) { QApplication::sendEvent(FrameWidget()->windowHandle(), &event); };
    send(QMouseEvent(QEvent::MouseButtonPress, start, FrameWidget()->mapToGlobal(start), Qt::LeftButton,
                     Qt::LeftButton, {}));
    const QPointF later = start + QPointF(10, 0);
    send(QMouseEvent(QEvent::MouseMove, later, FrameWidget()->mapToGlobal(later), Qt::NoButton,
                     Qt::LeftButton, {}));
    Run();
    ASSERT_LT(GetAsyncKeyState(VK_LBUTTON), 0);
    log.clear();

    automation::OnWaiting([] { automation::AnswerBox(IDOK); });
    EXPECT_EQ(MessageBox("Scratch disk full", "Test", MB_OK), IDOK);
    Run();
    EXPECT_GE(GetAsyncKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(Took(WM_LBUTTONUP).size(), 1u);
}

TEST_F(DesktopTest, TheLogoKeyServesAsAltForClicksAndKeys) {
    SendKey(QEvent::KeyPress, Qt::Key_Meta);
    const QPointF inside(20, 20);
    QMouseEvent press(QEvent::MouseButtonPress, inside, FrameWidget()->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::MetaModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, inside, FrameWidget()->mapToGlobal(inside),
                        Qt::LeftButton, Qt::NoButton, Qt::MetaModifier);
    QApplication::sendEvent(FrameWidget()->windowHandle(), &press);
    QApplication::sendEvent(FrameWidget()->windowHandle(), &release);
    SendKey(QEvent::KeyPress, Qt::Key_S, Qt::MetaModifier);
    int altWithClick = 0, altWithS = 0;
    onMessage = [&](const MSG& message) {
        if (message.message == WM_LBUTTONDOWN || message.message == WM_NCLBUTTONDOWN)
            altWithClick += GetAsyncKeyState(VK_MENU) < 0;
        if (message.message == WM_SYSKEYDOWN && message.wParam == 'S')
            altWithS += GetAsyncKeyState(VK_MENU) < 0;
    };
    Run();
    EXPECT_EQ(altWithClick, 1);
    EXPECT_EQ(altWithS, 1);
    SendKey(QEvent::KeyRelease, Qt::Key_S, Qt::MetaModifier);
    SendKey(QEvent::KeyRelease, Qt::Key_Meta, Qt::MetaModifier);
    Run();
    EXPECT_GE(GetAsyncKeyState(VK_MENU), 0);
}

// X11 names the logo key Super, and tells of it among the modifiers only from the event after its own, so
// that holding it, or letting it go, with the pointer still is seen at once, as with Alt.
TEST_F(DesktopTest, TheLogoKeyAloneHoldsAltAndLetsItGo) {
    for (const int key : {Qt::Key_Super_L, Qt::Key_Super_R}) {
        SendKey(QEvent::KeyPress, key);
        Run();
        EXPECT_LT(GetAsyncKeyState(VK_MENU), 0) << key;
        SendKey(QEvent::KeyRelease, key, Qt::MetaModifier);
        Run();
        EXPECT_GE(GetAsyncKeyState(VK_MENU), 0) << key;
    }
}

// On a desktop that scales by a fraction, the frame's corner lies between two of the program's pixels and
// Qt rounds it, so that the place of a press on the desktop, less that corner, can fall a fraction short
// of its place in the frame. The place in the frame is where the pixel under the pointer is shown.
TEST_F(DesktopTest, APressCountsWhereItIsInTheFrameWhateverTheRoundingOfItsPlaceOnTheDesktop) {
    const HWND popup = NewPopup(0, {100, 100, 300, 300});
    Run();
    std::vector<LPARAM> places;
    onMessage = [&](const MSG& message) {
        const bool press = message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK;
        if (message.hwnd == popup && press) places.push_back(message.lParam);
    };
    const QPointF inside = ScreenWidget()->mapTo(FrameWidget(), QPointF(150, 160));
    for (const QPointF shortfall : {QPointF(0, 0), QPointF(0.34, 0.34)}) {
        const QPointF global = FrameWidget()->mapToGlobal(inside) - shortfall;
        QMouseEvent press(QEvent::MouseButtonPress, inside, global, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, inside, global, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(FrameWidget()->windowHandle(), &press);
        QApplication::sendEvent(FrameWidget()->windowHandle(), &release);
        Run();
    }
    ASSERT_EQ(places.size(), 2u);
    EXPECT_EQ(places[1], places[0]);
}

// Presses at a point of the screen, one after the other, as quickly as a double click comes.
void PressAndRelease(QPointF onScreen, Qt::MouseButton button = Qt::LeftButton) {
    const QPointF inside = ScreenWidget()->mapTo(FrameWidget(), onScreen);
    const QPointF global = FrameWidget()->mapToGlobal(inside);
    QMouseEvent press(QEvent::MouseButtonPress, inside, global, button, button, {});
    QMouseEvent release(QEvent::MouseButtonRelease, inside, global, button, Qt::NoButton, {});
    QApplication::sendEvent(FrameWidget()->windowHandle(), &press);
    QApplication::sendEvent(FrameWidget()->windowHandle(), &release);
}

// A second press close to the first makes a double click only in the window that the first went to: on
// the window beside it, it is a click of its own.
TEST_F(DesktopTest, ADoubleClickNeedsBothPressesInOneWindow) {
    const HWND left = NewPopup(0, {100, 100, 200, 200});
    const HWND right = NewPopup(0, {200, 100, 300, 200});
    Run();
    std::vector<std::pair<HWND, UINT>> presses;
    onMessage = [&](const MSG& message) {
        if (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK)
            presses.emplace_back(message.hwnd, message.message);
    };
    PressAndRelease({198, 150});
    PressAndRelease({201, 150});
    Run();
    PressAndRelease({150, 170});
    PressAndRelease({151, 170});
    Run();
    const std::vector<std::pair<HWND, UINT>> wanted{
        {left, WM_LBUTTONDOWN}, {right, WM_LBUTTONDOWN}, {left, WM_LBUTTONDOWN}, {left, WM_LBUTTONDBLCLK}};
    EXPECT_EQ(presses, wanted);
}

// A press of another button comes between two of the left one: they are two clicks, not a double one.
TEST_F(DesktopTest, APressOfAnotherButtonEndsADoubleClick) {
    const HWND popup = NewPopup(0, {100, 100, 200, 200});
    Run();
    std::vector<UINT> presses;
    onMessage = [&](const MSG& message) {
        if (message.hwnd == popup &&
            (message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK))
            presses.push_back(message.message);
    };
    for (const Qt::MouseButton button :
         {Qt::LeftButton, Qt::RightButton, Qt::LeftButton, Qt::MiddleButton, Qt::LeftButton, Qt::LeftButton})
        PressAndRelease({150, 150}, button);
    Run();
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

// A desktop at 125 %, on which every fourth pixel of the program's takes two of the screen's.
class DesktopAt125Test : public DesktopTest {
protected:
    void SetUp() override {
        if (!qApp) setenv("QT_SCALE_FACTOR", "1.25", 1);
        DesktopTest::SetUp();
        unsetenv("QT_SCALE_FACTOR");
    }
};

// The desktop tells the pixel of its own that the pointer is on, by its corner; which of the program's it
// shows is decided by its middle, which lies further on by half a pixel. Counted by the corner, a press on
// the second of two pixels that show the same one of an image's counted in the next.
TEST_F(DesktopAt125Test, APressCountsInThePixelThatIsShownUnderThePointer) {
    if (qApp->devicePixelRatio() != 1.25) GTEST_SKIP() << "the scale is fixed as the application starts";
    const HWND document = NewDocument("Columns", {20, 20, 300, 200});
    const HWND paper = CreateWindow("plain", "", WS_CHILD | WS_VISIBLE, {0, 0, 200, 100}, document);
    Run();
    for (int x = 0; x < 200; ++x) FillRect(GetDC(paper).get(), {x, 0, x + 1, 100}, Brush(RGB(x, 0, 0)));
    Run();
    const QImage shown = FrameWidget()->grab().toImage();
    const QPointF middle = Lookup(paper)->clientWidget->mapTo(FrameWidget(), QPointF(100, 50)) * 1.25;

    std::vector<LPARAM> places;
    onMessage = [&](const MSG& message) {
        if (message.hwnd == paper && message.message == WM_LBUTTONDOWN) places.push_back(message.lParam);
    };
    int pressed = 0;
    for (int x = int(middle.x()) - 20; x < int(middle.x()) + 20; ++x) {
        const int column = qRed(shown.pixel(x, int(middle.y())));
        // Every other press a row further down, so that no two make a double click.
        const QPointF at = QPointF(x, int(middle.y())) / 1.25 + QPointF(0, 20 * (pressed % 2));
        const QPointF global = FrameWidget()->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(FrameWidget()->windowHandle(), &press);
        QApplication::sendEvent(FrameWidget()->windowHandle(), &release);
        Run();
        ASSERT_EQ(places.size(), size_t(++pressed));
        EXPECT_EQ(LOWORD(places.back()), column) << "at " << x << " of the screen";
    }
}

// A desktop at 150 %, on which each pair of the program's pixels takes three of the screen's.
class DesktopAt150Test : public DesktopTest {
protected:
    void SetUp() override {
        if (!qApp) setenv("QT_SCALE_FACTOR", "1.5", 1);
        DesktopTest::SetUp();
        unsetenv("QT_SCALE_FACTOR");
    }
};

// The dots of the screen that show the window's client area.
QRect DotsOf(HWND window) {
    const QWidget* client = Lookup(window)->clientWidget;
    const double scale = qApp->devicePixelRatio();
    return {client->mapTo(FrameWidget(), QPoint(0, 0)) * scale, client->size() * scale};
}

// What the screen shows, as against what the frame would show painted afresh.
QImage ShownDots() {
    // The offscreen screen answers the top-left corner of the frame's store, as many dots as it has pixels.
    QWindow* screen = FrameWidget()->windowHandle();
    return screen->screen()
        ->grabWindow(screen->winId(), 0, 0, FrameWidget()->width(), FrameWidget()->height())
        .toImage();
}

// The dots of the window's client area that the screen shows otherwise than the whole frame painted afresh.
int StaleDots(HWND window) {
    const QImage shown = ShownDots();
    const QImage fresh = FrameWidget()->grab().toImage();
    const QRect area = DotsOf(window);
    EXPECT_TRUE(shown.rect().contains(area));
    int stale = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            // Smoothed over a part of the window or over the whole, a dot can come out a level apart.
            if (std::abs(qGray(shown.pixel(x, y)) - qGray(fresh.pixel(x, y))) > 2 && ++stale == 1)
                ADD_FAILURE() << "first left as it was at " << x << ", " << y;
    return stale;
}

// A palette is shown smoothed where the screen scales by a fraction, so that each of its pixels tints the
// dots of the screen beside its own. They are painted again with it, and the screen holds what the whole
// palette painted afresh shows: painted only under the pixels that changed, the highlight that a button of
// the Tools palette had lost was left as a thin frame around it.
TEST_F(DesktopAt150Test, AChangeInAPaletteIsShownInEveryDotOfTheScreenThatItTints) {
    if (qApp->devicePixelRatio() != 1.5) GTEST_SKIP() << "the scale is fixed as the application starts";
    const HWND palette = NewPopup(0, {101, 101, 221, 161});
    Run();
    FillRect(GetDC(palette).get(), {0, 0, 120, 60}, Brush(RGB(255, 255, 255)));
    Run();
    // Bars of one, two and three pixels, from even and odd columns and rows.
    for (int x = 1; x < 110; x += 7)
        FillRect(GetDC(palette).get(), {x, 1 + x % 5, x + 1 + x % 3, 40 + x % 4}, Brush(RGB(0, 0, 0)));
    Run();

    EXPECT_EQ(StaleDots(palette), 0);
}

// The steps of an outline in a palette, as in the scratch pad of the colours palette, are shown smoothed by
// the program's thread alone: shown through the clip of all that changed at once, the palette's tall edges
// were shared out among the drawing threads, which woke at every step for as long as the outline marched.
TEST_F(DesktopAt150Test, TheEdgesOfAnOutlineInAPaletteAreShownWithoutWakingTheDrawingThreads) {
    if (qApp->devicePixelRatio() != 1.5) GTEST_SKIP() << "the scale is fixed as the application starts";
    const HWND palette = NewPopup(0, {101, 101, 421, 361});
    Run();
    FillRect(GetDC(palette).get(), {0, 0, 320, 260}, Brush(RGB(255, 255, 255)));
    Run();
    const OwnedDC dc = GetDC(palette);
    const int64_t before = DrawingThreadWakes();
    for (int step = 0; step < 9; ++step) {
        for (const RECT& edge :
             {RECT{10, 10, 310, 11}, RECT{10, 249, 310, 250}, RECT{10, 10, 11, 250}, RECT{309, 10, 310, 250}})
            InvertRect(dc.get(), edge);
        Run();
    }
    EXPECT_EQ(DrawingThreadWakes() - before, 0);
    EXPECT_EQ(StaleDots(palette), 0);
}

// A desktop at 160 %, on which each five of the program's pixels take eight of the screen's.
class DesktopAt160Test : public DesktopTest {
protected:
    void SetUp() override {
        if (!qApp) setenv("QT_SCALE_FACTOR", "1.6", 1);
        DesktopTest::SetUp();
        unsetenv("QT_SCALE_FACTOR");
    }
};

// A change taller than a band of the screen's dots is shown in every dot that it covers: where a band's
// height in dots is not whole, as 37 pixels are 59.2 dots at 160 %, Qt rounds it to 59 and the next band's
// start to the nearest dot, and a row of dots between two bands was left as it was.
TEST_F(DesktopAt160Test, ATallChangeInADocumentIsShownInEveryDotBetweenItsBands) {
    if (qApp->devicePixelRatio() != 1.6) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 300, 400},
                                    NewDocument("A", {0, 0, 400, 500}));
    Run();
    for (const int top : {0, 1, 2, 3}) {
        FillRect(GetDC(paper).get(), {0, top, 300, 400}, Brush(RGB(40 * top, 0, 0)));
        Run();
        EXPECT_EQ(StaleDots(paper), 0) << "from " << top;
    }
}

// A desktop at 110 %, on which each ten of the program's pixels take eleven of the screen's.
class DesktopAt110Test : public DesktopTest {
protected:
    void SetUp() override {
        if (!qApp) setenv("QT_SCALE_FACTOR", "1.1", 1);
        DesktopTest::SetUp();
        unsetenv("QT_SCALE_FACTOR");
    }
};

// A change that reaches the bottom or the right edge of a window is shown in the last dots there, which the
// window's last pixels cover by more than half: the image's part that was drawn for it started between two
// dots, and Qt, rounding its start and its size each on its own, ended it a dot short.
TEST_F(DesktopAt110Test, AChangeAtTheEdgesOfADocumentIsShownInItsLastDots) {
    if (qApp->devicePixelRatio() != 1.1) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    for (int side = 30; side < 40; ++side) {
        const HWND document = NewDocument("A", {0, 0, 400, 500});
        const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, side + 4, side}, document);
        Run();
        for (const int from : {0, 1, 2, 3}) {
            FillRect(GetDC(paper).get(), {0, from, side + 4, side}, Brush(RGB(60 * from, 0, 0)));
            Run();
            EXPECT_EQ(StaleDots(paper), 0) << side << " pixels high, from row " << from;
            FillRect(GetDC(paper).get(), {from, 0, side + 4, side}, Brush(RGB(0, 60 * from, 0)));
            Run();
            EXPECT_EQ(StaleDots(paper), 0) << side + 4 << " pixels wide, from column " << from;
        }
        DestroyWindow(document);
    }
}

// So too through the tables of the screen, through which a document's pixels are shown in a copy.
TEST_F(DesktopAt110Test, AChangeAtTheEdgesOfADocumentIsShownInItsLastDotsThroughTheScreensTables) {
    if (qApp->devicePixelRatio() != 1.1) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const GammaRamp saved = GetDeviceGammaRamp();
    GammaRamp inverted = saved;
    for (int level = 0; level < 256; ++level)
        inverted.red[level] = inverted.green[level] = inverted.blue[level] = uint8_t(255 - level);
    SetDeviceGammaRamp(inverted);
    for (int side = 30; side < 40; ++side) {
        const HWND document = NewDocument("A", {0, 0, 400, 500});
        const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, side + 7, side}, document);
        Run();
        for (const int from : {0, 1, 2, 3}) {
            FillRect(GetDC(paper).get(), {from, from, side + 7, side}, Brush(RGB(60 * from, 0, 0)));
            Run();
            EXPECT_EQ(StaleDots(paper), 0) << side << " pixels high, from " << from;
        }
        DestroyWindow(document);
    }
    SetDeviceGammaRamp(saved);
}

// A window grown past its pixels, before it has drawn in them, shows the background beyond them through the
// tables too: the copy through them took a pixel from beyond the pixels, where it held black, and showed it
// as a dark line along their right and bottom edges.
TEST_F(DesktopAt110Test, ADocumentGrownPastItsPixelsShowsTheBackgroundBeyondThemThroughTheScreensTables) {
    if (qApp->devicePixelRatio() != 1.1) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const GammaRamp saved = GetDeviceGammaRamp();
    GammaRamp halved = saved;
    for (int level = 0; level < 256; ++level)
        halved.red[level] = halved.green[level] = halved.blue[level] = uint8_t(level / 2 + 64);
    SetDeviceGammaRamp(halved);
    for (int side = 30; side < 40; ++side) {
        const HWND document = NewDocument("A", {0, 0, 400, 500});
        const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, side, side}, document);
        Run();
        FillRect(GetDC(paper).get(), {0, 0, side, side}, Brush(RGB(100, 100, 100)));
        Run();
        Lookup(paper)->widget->resize(side + 20, side + 20);
        Lookup(paper)->clientWidget->resize(side + 20, side + 20);
        const QImage shown = FrameWidget()->grab().toImage();
        const QRect dots = DotsOf(paper);
        // The first dot wholly beyond the pixels, and the last wholly in the grown window.
        const int first = (side * 11 + 9) / 10, last = (side + 20) * 11 / 10 - 1;
        int dark = 0;
        for (int along = first; along < last; ++along)
            for (const QPoint dot : {QPoint(along, 5), QPoint(5, along)})
                dark += qGray(shown.pixel(dots.topLeft() + dot)) != 255;
        EXPECT_EQ(dark, 0) << side << " pixels";
        DestroyWindow(document);
    }
    SetDeviceGammaRamp(saved);
}

// A dot whose centre lies on the border between two pixels, as every tenth pixel's does at 110 %, shows the
// same one of them when a change beside it is drawn again as when the whole window is, also through the
// screen's tables: which one Qt showed depended on where the part drawn began, and a column of dots along the
// change showed the pixel beside the one that the rest of the window showed there.
TEST_F(DesktopAt110Test, ADotOnTheBorderOfTwoPixelsShowsTheSamePixelWhenAChangeBesideItIsDrawn) {
    if (qApp->devicePixelRatio() != 1.1) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const GammaRamp saved = GetDeviceGammaRamp();
    GammaRamp halved = saved;
    for (int level = 0; level < 256; ++level)
        halved.red[level] = halved.green[level] = halved.blue[level] = uint8_t(level / 2 + 64);
    for (const bool throughTables : {false, true}) {
        SetDeviceGammaRamp(throughTables ? halved : saved);
        // The dots on borders lie elsewhere for each place of the window on the screen.
        for (int at = 0; at < 5; ++at) {
            const HWND document = NewDocument("A", {at, at, 500, 400});
            const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 400, 300}, document);
            Run();
            for (int x = 0; x < 400; ++x)
                FillRect(GetDC(paper).get(), {x, 0, x + 1, 300}, Brush(RGB(x % 2 ? 255 : 0, 0, 0)));
            Run();
            // Near the window's left edge and far from it, where Qt's steps from dot to dot have drifted.
            for (int from = 0; from < 24; ++from) {
                const int left = from < 12 ? from : 338 + from;
                // Drawn again as it was, as a marching outline leaves it.
                for (int twice = 0; twice < 2; ++twice)
                    InvertRect(GetDC(paper).get(), {left, 10, left + 30, 50});
                Run();
                EXPECT_EQ(StaleDots(paper), 0) << (throughTables ? "through the tables, " : "") << "at " << at
                                               << ", from column " << left;
            }
            DestroyWindow(document);
        }
    }
    SetDeviceGammaRamp(saved);
}

// A change of a column and a row of a document's pixels is shown in every dot that shows them, wherever they
// lie: a dot that lay on the border between the column and the next pixel kept showing the earlier picture.
TEST_F(DesktopAt110Test, AChangeOfAColumnAndARowIsShownInEveryDotThatShowsThem) {
    if (qApp->devicePixelRatio() != 1.1) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper = CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 1200, 300},
                                    NewDocument("A", {0, 0, 1300, 400}));
    Run();
    // Near the window's left and top edges and far from them, where Qt's steps from dot to dot had drifted.
    for (int x = 0; x < 1200; x += x < 40 ? 1 : 37) {
        FillRect(GetDC(paper).get(), {x, 0, x + 1, 300}, Brush(RGB(x % 2 ? 90 : 200, 0, 0)));
        FillRect(GetDC(paper).get(), {0, x % 300, 1200, x % 300 + 1}, Brush(RGB(x % 2 ? 30 : 150, 0, 0)));
        Run();
        ASSERT_EQ(StaleDots(paper), 0) << "column and row " << x;
    }
}

// A document's window smooths its lettering alone, so that a line drawn across the letters, and taken away
// again, tints the dots of the letters beside it: they are painted again with it.
TEST_F(DesktopAt150Test, AChangeBesideLetteringInADocumentIsShownInTheDotsThatItTints) {
    if (qApp->devicePixelRatio() != 1.5) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper =
        CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 160, 40}, NewDocument("A", {0, 0, 300, 200}));
    Run();
    TextOut(GetDC(paper).get(), {5, 15}, "Illumination 0123", CreateFontIndirect({.height = 12}),
            RGB(0, 0, 0));
    Run();
    for (const COLORREF color : {RGB(0, 0, 0), RGB(255, 255, 255)}) {
        for (int x = 20; x < 120; x += 9) FillRect(GetDC(paper).get(), {x, 0, x + 1, 40}, Brush(color));
        Run();
        EXPECT_EQ(StaleDots(paper), 0);
    }
}

// A mark drawn by exclusive or over a document's lettering, as the marker of a ruler that follows the pointer
// across its figures, is shown sharp. Taken away again, it leaves the letters as they were, and they are
// shown smoothed again as they were before: the letters under the dots of the marker were left sharp until
// the ruler was drawn anew.
TEST_F(DesktopAt150Test, LetteringUnderAnInvertedMarkIsShownAsBeforeOnceTheMarkIsTakenAway) {
    if (qApp->devicePixelRatio() != 1.5) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper =
        CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 160, 40}, NewDocument("A", {0, 0, 300, 200}));
    Run();
    TextOut(GetDC(paper).get(), {5, 15}, "Illumination 0123", CreateFontIndirect({.height = 12}),
            RGB(0, 0, 0));
    Run();
    const QImage before = ShownDots().copy(DotsOf(paper));
    // A dotted mark moved along the letters a column at a time, and one drawn twice in a pattern.
    std::optional<int> marked;
    const auto mark = [&](int x) {
        for (int y = 1; y < 40; y += 2) InvertRect(GetDC(paper).get(), {x, y, x + 1, y + 1});
    };
    for (int x = 10; x < 130; x += 3) {
        if (marked) mark(*marked);
        mark(x);
        marked = x;
        Run();
    }
    mark(*marked);
    for (int i = 0; i < 2; ++i) {
        PatBlt(GetDC(paper).get(), {40, 5, 90, 35},
               Brush(PatternBits{0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55, 0xaa, 0x55}, RGB(0, 0, 0),
                     RGB(255, 255, 255)),
               PATINVERT);
        Run();
    }

    const QImage after = ShownDots().copy(DotsOf(paper));
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (std::abs(qGray(after.pixel(x, y)) - qGray(before.pixel(x, y))) > 2 && ++changed == 1)
                ADD_FAILURE() << "first shown otherwise at " << x << ", " << y;
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(StaleDots(paper), 0);
}

// A change to a document's image in many pieces, as a lasso's outline and a marquee's oval make, is shown in
// every dot of the screen that it covers, wherever the edges of its pieces fall between the screen's dots:
// where each piece was shown alone, under a clip of its own, the dots along some of their edges were left as
// they were.
TEST_F(DesktopAt125Test, AChangeInManyPiecesOfADocumentIsShownInEveryDotThatItCovers) {
    if (qApp->devicePixelRatio() != 1.25) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const HWND paper =
        CreateWindow("paper", "", WS_CHILD | WS_VISIBLE, {0, 0, 160, 60}, NewDocument("A", {0, 0, 300, 200}));
    Run();
    FillRect(GetDC(paper).get(), {0, 0, 160, 60}, Brush(RGB(255, 255, 255)));
    Run();
    // Bars that touch the ones above and below them, and steps of a diagonal, from every column and row.
    for (int y = 1; y < 59; y += 3)
        FillRect(GetDC(paper).get(), {3 + y % 7, y, 40 + y % 5, y + 1 + y % 2}, Brush(RGB(128, 128, 128)));
    for (int y = 0; y < 60; ++y) InvertRect(GetDC(paper).get(), {50 + y, y, 51 + y + y % 3, y + 1});
    Run();
    EXPECT_EQ(StaleDots(paper), 0);
}

// Where the screen scales by a fraction, too, the steps of an outline are shown by the program's thread
// alone: there the clip of all that changed goes with each piece, and a tall edge was shared out among the
// drawing threads, which woke at every step for as long as the outline marched.
TEST_F(DesktopAt125Test, TheEdgesOfAnOutlineAreShownWithoutWakingTheDrawingThreads) {
    if (qApp->devicePixelRatio() != 1.25) GTEST_SKIP() << "the scale is fixed as the application starts";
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
    EXPECT_EQ(StaleDots(paper), 0);
}

// So too through the tables of the screen: the copy through them was drawn whole through the clip of all that
// changed, the box around a marching outline, and its tall edges woke the drawing threads at every step.
TEST_F(DesktopAt125Test, TheEdgesOfAnOutlineAreShownThroughTheScreensTablesWithoutWakingTheDrawingThreads) {
    if (qApp->devicePixelRatio() != 1.25) GTEST_SKIP() << "the scale is fixed as the application starts";
    RegisterClass({"paper", DefWindowProc, 0, true, RGB(255, 255, 255)});
    const GammaRamp saved = GetDeviceGammaRamp();
    GammaRamp inverted = saved;
    for (int level = 0; level < 256; ++level)
        inverted.red[level] = inverted.green[level] = inverted.blue[level] = uint8_t(255 - level);
    SetDeviceGammaRamp(inverted);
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
    EXPECT_EQ(StaleDots(paper), 0);
    SetDeviceGammaRamp(saved);
}

// A turn of the wheel as a mouse or a touchpad sends it, at a point of the screen.
void TurnWheel(POINT onScreen, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF global = ScreenWidget()->mapToGlobal(QPointF(onScreen.x, onScreen.y));
    const QPointF local = FrameWidget()->mapFromGlobal(global);
    QWheelEvent event(local, global, {}, angle, Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
}

// Over a scroll bar the wheel works that bar, a horizontal one by either turn; a turn that the bar
// does not take is gone, and never moves another bar later.
TEST_F(DesktopTest, TheWheelOverAScrollBarWorksThatBarAlone) {
    const HWND window = NewDocument("A", {0, 0, 300, 300});
    const HWND inside = CreateWindow("plain", "", WS_CHILD | WS_VISIBLE, {0, 0, 200, 200}, window);
    const HWND across =
        CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, {0, 200, 200, 215}, window);
    const HWND down =
        CreateWindow("scrollbar", "", WS_CHILD | WS_VISIBLE | SBS_VERT, {200, 0, 215, 200}, window);
    for (const HWND bar : {across, down}) SetScrollRange(bar, 0, 100000);
    Run();
    const std::vector<int> threeDown{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL};
    log.clear();

    struct Case {
        HWND over;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        std::vector<int> across, down;
    };
    const Case cases[] = {
        {across, {-120, 0}, {}, threeDown, {}},
        {across, {0, -120}, {}, threeDown, {}},
        {across, {0, -120}, Qt::ShiftModifier, threeDown, {}},
        {down, {0, -120}, {}, {}, threeDown},
        {down, {-120 * 4, 0}, {}, {}, {}},
        {inside, {0, -120}, {}, {}, threeDown},
    };
    for (const Case& turn : cases) {
        const RECT bounds = GetWindowRect(turn.over);
        TurnWheel({bounds.left + 5, bounds.top + 5}, turn.angle, turn.modifiers);
        Run();
        const std::vector<MSG> taken = log;
        EXPECT_EQ(Took(WM_HSCROLL), turn.across) << "case " << &turn - cases;
        log = taken;
        EXPECT_EQ(Took(WM_VSCROLL), turn.down) << "case " << &turn - cases;
    }
}

// Drags the data onto the frame, and drops it there if the frame takes it.
bool DropOnFrame(const QMimeData& data) {
    const QPointF inside(200, 200);
    QDragEnterEvent enter(inside.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
    QApplication::sendEvent(FrameWidget(), &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(inside, Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, {});
    QApplication::sendEvent(FrameWidget(), &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "a move would let the sender delete the file";
    return true;
}

// A drop names the local files by their UTF-8 paths, however they are spelt, and leaves out links to
// elsewhere; text alone is no drop, and nothing is dropped while a dialog is up.
TEST_F(DesktopTest, ADropNamesItsLocalFiles) {
    DragAcceptFiles(frame, true);
    ASSERT_EQ(GetActiveWindow(), frame);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/with space/Ünïcødé 画像.tif"), QUrl("https://example.org/a.tif"),
                   QUrl::fromLocalFile("/tmp/b.kvd")});
    ASSERT_TRUE(DropOnFrame(files));
    Run();
    const std::vector<int> drops = Took(WM_DROPFILES);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(DragQueryFiles(drops[0]),
              (std::vector<std::string>{"/tmp/with space/Ünïcødé 画像.tif", "/tmp/b.kvd"}));

    QMimeData text;
    text.setText("/tmp/b.kvd");
    EXPECT_FALSE(DropOnFrame(text));

    const HWND box = NewPopup(WS_CAPTION, {100, 100, 300, 200});
    SetActiveWindow(box);
    ASSERT_EQ(GetActiveWindow(), box);
    EXPECT_FALSE(DropOnFrame(files)) << "a dialog is up";
}

TEST_F(DesktopTest, ATapOfEscapeIsHeldUntilItsMessageIsTaken) {
    for (const int key : {Qt::Key_A, Qt::Key_Escape})
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) SendKey(type, key);
    for (int look = 0; look < 500; ++look) ASSERT_LT(GetAsyncKeyState(VK_ESCAPE), 0);
    Run();
    EXPECT_GE(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(DesktopTest, PicturesCrossTheClipboardBothWays) {
    const UINT format = RegisterClipboardFormat("Our Own");
    SetClipboardData(format, {1, 2, 3});
    EXPECT_EQ(GetClipboardOwner(), frame);
    const uint32_t sequence = GetClipboardSequenceNumber();

    QImage picture(3, 2, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    picture.setPixel(0, 1, qRgb(10, 20, 30));
    QApplication::clipboard()->setImage(picture);
    Run();
    EXPECT_EQ(Took(WM_DESTROYCLIPBOARD).size(), 1u);
    EXPECT_NE(GetClipboardSequenceNumber(), sequence);
    EXPECT_FALSE(IsClipboardFormatAvailable(format));

    const std::vector<uint8_t> dib = GetClipboardData(CF_DIB);
    ASSERT_EQ(dib.size(), 40u + 2 * 12);
    EXPECT_EQ(std::vector(&dib[40], &dib[46]), (std::vector<uint8_t>{30, 20, 10, 255, 255, 255}));

    SetClipboardData(CF_DIB, dib);
    SetClipboardData(format, {4});
    Run();
    EXPECT_EQ(QApplication::clipboard()->image().pixel(0, 1), qRgb(10, 20, 30));
    EXPECT_EQ(QApplication::clipboard()->mimeData()->data("application/x-our-own"), "\x04");
    EXPECT_TRUE(Took(WM_DESTROYCLIPBOARD).empty());
}

// A Wayland compositor takes one selection for each press and ignores the others made under it, so a copy
// that empties the clipboard and adds its formats one by one must reach the desktop as one offer of them all.
TEST_F(DesktopTest, ACopyReachesTheDesktopAsOneOfferOfAllItsFormats) {
    const UINT format = RegisterClipboardFormat("Our Own");
    int offers = 0;
    const QMetaObject::Connection counting =
        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, [&] { ++offers; });
    EmptyClipboard();
    SetClipboardData(format, {1});
    SetClipboardData(CF_DIB, std::vector<uint8_t>(40 + 12, 0));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    Run();
    QObject::disconnect(counting);
    EXPECT_EQ(offers, 1);
    const QStringList offered = QApplication::clipboard()->mimeData()->formats();
    EXPECT_TRUE(offered.contains("application/x-our-own"));
    EXPECT_TRUE(offered.contains("image/png"));
}

// Another program's picture is taken up to the largest side that an image may have. A larger one could never
// be pasted, and its copy of 24 bits, made whenever a menu is set up, would take a thousand times the bytes
// of a small file that holds it, more than the machine has.
TEST_F(DesktopTest, APictureLargerThanAnyImageIsNotTaken) {
    for (const int width : {kLargestClipboardPictureSide, kLargestClipboardPictureSide + 1}) {
        QImage picture(width, 2, QImage::Format_Mono);
        picture.fill(0);
        QApplication::clipboard()->setImage(picture);
        Run();
        EXPECT_EQ(GetClipboardData(CF_DIB).empty(), width > kLargestClipboardPictureSide) << width;
    }
}

// Another program's picture may use indexes past its colour table; those colours are black, as where Qt
// converts such a picture itself, not whatever lay in memory past the table.
TEST_F(DesktopTest, IndexesPastAPicturesColorTableAreBlack) {
    QImage picture(256, 1, QImage::Format_Indexed8);
    picture.setColorTable({qRgb(200, 0, 0), qRgb(0, 200, 0)});
    for (int column = 0; column < 256; ++column) picture.scanLine(0)[column] = uint8_t(column);
    QApplication::clipboard()->setImage(picture);
    Run();

    const std::vector<uint8_t> dib = GetClipboardData(CF_DIB);
    ASSERT_EQ(dib.size(), 40u + 256 * 3);
    std::vector<uint8_t> expected{0, 0, 200, 0, 200, 0};
    expected.resize(256 * 3);
    EXPECT_EQ(std::vector(dib.begin() + 40, dib.end()), expected);
}

// Another program's picture file keeps the resolution it names, and one that names none has none, rather
// than the 96 pixels an inch that Qt makes up for it. A GIF file never names one.
TEST_F(DesktopTest, APictureFileGivesOnlyTheResolutionItNames) {
    const auto expectResolution = [](const QByteArray& bytes, int dotsPerMeter, const std::string& what) {
        const std::vector<uint8_t> dib = DibOfPictureFile({bytes.begin(), bytes.end()});
        ASSERT_GE(dib.size(), 40u) << what;
        for (const int at : {24, 28}) {
            uint32_t value = 0;
            for (int i = 4; i-- > 0;) value = value << 8 | dib[size_t(at + i)];
            EXPECT_EQ(value, uint32_t(dotsPerMeter)) << what;
        }
    };
    for (const int dotsPerMeter : {0, 2835, 11811}) {
        for (const char* kind : {"png", "bmp"}) {
            QImage picture(2, 1, QImage::Format_RGB32);
            picture.fill(Qt::red);
            if (dotsPerMeter) {
                picture.setDotsPerMeterX(dotsPerMeter);
                picture.setDotsPerMeterY(dotsPerMeter);
            }
            QBuffer file;
            picture.save(&file, kind);
            QByteArray bytes = file.data();
            // Qt writes its own resolution into a picture that has none; wipe it, as in a file without one.
            if (!dotsPerMeter && std::string_view(kind) == "bmp") bytes.replace(38, 8, QByteArray(8, '\0'));
            if (!dotsPerMeter && std::string_view(kind) == "png") {
                const qsizetype at = bytes.indexOf("pHYs");
                ASSERT_GT(at, 0);
                bytes.remove(at - 4, 4 + 4 + 9 + 4);
            }
            expectResolution(bytes, dotsPerMeter, kind + (" " + std::to_string(dotsPerMeter)));
        }
    }
    // Two pixels of a table of two colours; Qt writes no GIF.
    constexpr uint8_t kGif[] = {'G', 'I',  'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 255,  0,    0, 0,   0,
                                255, 0x2C, 0,   0,   0,   0,   2, 0, 1, 0, 0,    2, 2, 0x44, 0x0A, 0, 0x3B};
    expectResolution(QByteArray(reinterpret_cast<const char*>(kGif), sizeof kGif), 0, "gif");
    // Nor does an icon or a cursor, which Qt also decodes into a picture of its own.
    for (const char* kind : {"ico", "cur"}) {
        QImage picture(2, 1, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        ASSERT_TRUE(picture.save(&file, kind)) << kind;
        expectResolution(file.data(), 0, kind);
    }
    // An icon whose picture is a PNG file has the resolution that file names, or none.
    QImage picture(2, 1, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    picture.setDotsPerMeterX(11811);
    picture.setDotsPerMeterY(11811);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&png, "png"));
    for (const int dotsPerMeter : {11811, 0}) {
        QByteArray bytes = png.data();
        if (!dotsPerMeter) bytes.remove(bytes.indexOf("pHYs") - 4, 4 + 4 + 9 + 4);
        // One entry of 2 by 1 pixels at 32 bits, its bytes just past the entry.
        QByteArray icon("\0\0\1\0\1\0\2\1\0\0\1\0\x20\0", 14);
        for (const qsizetype value : {bytes.size(), qsizetype{22}})
            for (int i = 0; i < 4; ++i) icon.append(char(value >> 8 * i & 0xff));
        expectResolution(icon + bytes, dotsPerMeter, "icon of a PNG file " + std::to_string(dotsPerMeter));
    }
}

// A person's pointer reaches Qt's menu bar while it only hovers. Once a menu has closed, passing
// over a title must not open that menu, or the press that follows closes it again.
TEST_F(DesktopTest, AMenuThatClosedStaysClosedUnderAPassingPointer) {
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 100, "Item");
    AppendMenu(bar, MF_POPUP, int(file), "File");
    SetMenu(frame, bar);
    Run();
    QMenuBar* widget = MenuBarWidget();
    ASSERT_EQ(widget->actions().size(), 1);
    const QPoint title = widget->actionGeometry(widget->actions()[0]).center();
    const QPoint onScreen = ScreenWidget()->mapFromGlobal(widget->mapToGlobal(title));
    const auto hover = [&] {
        QMouseEvent move(QEvent::MouseMove, QPointF(title), QPointF(widget->mapToGlobal(title)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
        return automation::IsMenuOpen();
    };

    for (int round = 0; round < 2; ++round) {
        bool opened = false;
        bool reopened = true;
        automation::Drag({.path = {{onScreen.x(), onScreen.y()}}});
        Run({[&] {
                 opened = automation::IsMenuOpen();
                 if (QWidget* popup = QApplication::activePopupWidget()) popup->close();  // a click elsewhere
             },
             [&] { reopened = hover(); }});
        EXPECT_TRUE(opened) << round;
        EXPECT_FALSE(reopened) << round;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        Run();
    }
    SetMenu(frame, HMENU{});
    DestroyMenu(bar);
}

// The frame goes out of reach under every modal dialog, and its menu bar with it: the titles are grayed, and
// the bar lays them out again once, not once for each menu that it holds.
TEST_F(DesktopTest, DisablingTheFrameGraysTheMenuTitlesAndLaysOutTheBarOnce) {
    struct ChangeCounter : QObject {
        bool eventFilter(QObject*, QEvent* event) override {
            changes += event->type() == QEvent::ActionChanged;
            return false;
        }
        int changes = 0;
    } counter;
    const HMENU bar = CreateMenu();
    for (const char* title : {"File", "Edit", "Mode", "Image", "Filter", "Select", "Window", "Help"}) {
        const HMENU menu = CreatePopupMenu();
        AppendMenu(menu, MF_STRING, 100, "Item");
        AppendMenu(bar, MF_POPUP, int(menu), title);
    }
    SetMenu(frame, bar);
    Run();
    QMenuBar* widget = MenuBarWidget();
    const QList<QAction*> titles = widget->actions();
    ASSERT_EQ(titles.size(), 8);
    const QRect last = widget->actionGeometry(titles.back());
    widget->installEventFilter(&counter);

    for (const bool enable : {false, true}) {
        counter.changes = 0;
        EnableWindow(frame, enable);
        EXPECT_EQ(counter.changes, 1) << enable;
        for (const QAction* title : titles)
            EXPECT_EQ(title->isEnabled(), enable) << title->text().toStdString();
        EXPECT_EQ(widget->actionGeometry(titles.back()), last) << enable;
    }
    widget->removeEventFilter(&counter);
    SetMenu(frame, HMENU{});
    DestroyMenu(bar);
}

// A recent file of a long name keeps its menu on the screen, with the start and the end of its name and the
// other items' shortcuts in view.
TEST_F(DesktopTest, AnItemOfALongNameKeepsItsMenuOnTheScreen) {
    const HMENU bar = CreateMenu();
    const HMENU file = CreatePopupMenu();
    const std::string name = "&1 /tmp/.../" + std::string(300, 'L') + " R&&D.tif";
    AppendMenu(file, MF_STRING, 100, "&New...\tCtrl+N");
    AppendMenu(file, MF_STRING, 101, name);
    AppendMenu(bar, MF_POPUP, int(file), "File");
    SetMenu(frame, bar);
    Run();
    QMenuBar* widget = MenuBarWidget();
    const QPoint title = widget->actionGeometry(widget->actions()[0]).center();
    const QPoint onScreen = ScreenWidget()->mapFromGlobal(widget->mapToGlobal(title));
    QStringList texts;
    int width = 0;
    automation::Drag({.path = {{onScreen.x(), onScreen.y()}}});
    Run({[&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            width = menu->sizeHint().width();
            for (const QAction* action : menu->actions()) texts << action->text();
            menu->close();
        }
    }});
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], "&New...\tCtrl+N");
    EXPECT_TRUE(texts[1].startsWith("&1 /tmp/.../LLL")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].endsWith(" R&&D.tif")) << texts[1].toStdString();
    EXPECT_TRUE(texts[1].contains(QChar(0x2026)));
    EXPECT_LT(width, ScreenWidget()->width());
    Run();
    SetMenu(frame, HMENU{});
    DestroyMenu(bar);
}

// A word too long for a message box may break after every so many characters, but never inside a character
// or before a mark that belongs to the one before it; blanks start a new word.
TEST(MessageBoxes, OnlyALongWordMayBreak) {
    const QString run(60, 'a'), accent = QString::fromUtf8("e\u0301"), face = QString::fromUtf8("\U0001F600");
    const QString breakHere(kWordBreak);
    const std::pair<QString, QString> cases[] = {
        {"Could not open “a.tif”.", "Could not open “a.tif”."},
        {run + " " + run.left(59), run + breakHere + " " + run.left(59)},
        {run + run + "b", run + breakHere + run + breakHere + "b"},
        {run.left(59) + accent + "b", run.left(59) + accent + breakHere + "b"},
        {run.left(59) + face + "b", run.left(59) + face + breakHere + "b"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(WithWordBreaks(text), expected) << text.toStdString();
        EXPECT_EQ(QString(WithWordBreaks(text)).remove(kWordBreak), text);
    }
}

TEST(Help, PagesAreFoundByContextTitleAndWords) {
    const auto pages =
        ParseHelpPages("# Levels {#50251 50252}\nSets the black point.\n## Tips\nMore.\n# Tools\nA list.\n");
    const std::pair<const char*, const char*> cases[] = {
        {"#50252", "## Tips"},      {"find:tools", "A list."}, {"find:point black", "[Levels](page:0)"},
        {"find:curves", "No page"}, {"#1", "[Tools](page:1)"}, {"find:  ", "## All Pages"},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_TRUE(HelpText(pages, address).contains(expected)) << address;
}

// The contents list every page by its title, so that no two pages may share one.
TEST(Help, EachPageOfTheProgramHasATitleOfItsOwn) {
    QSet<QString> titles;
    for (const EmbeddedFile& file : EmbeddedFiles())
        if (file.path.starts_with("help/") && file.path.ends_with(".md"))
            for (const HelpPage& page : ParseHelpPages(ToQt(file.text))) {
                EXPECT_FALSE(titles.contains(page.title)) << file.path << ": " << page.title.toStdString();
                titles.insert(page.title);
            }
    EXPECT_GT(titles.size(), 100);
}

// A link in a page leads to a page, never to the contents with "There is no page on that subject."
TEST(Help, EveryLinkOfAPageLeadsToAPage) {
    QList<HelpPage> pages;
    for (const EmbeddedFile& file : EmbeddedFiles())
        if (file.path.starts_with("help/") && file.path.ends_with(".md"))
            pages += ParseHelpPages(ToQt(file.text));
    static const QRegularExpression link(R"(\]\(([^)]*)\))");
    int links = 0;
    for (const HelpPage& page : pages)
        for (const QRegularExpressionMatch& match : link.globalMatch(page.body)) {
            const QString address = match.captured(1);
            ++links;
            EXPECT_TRUE(address.startsWith('#')) << page.title.toStdString() << ": " << address.toStdString();
            EXPECT_FALSE(HelpText(pages, address).startsWith("There is no page"))
                << page.title.toStdString() << ": " << address.toStdString();
        }
    EXPECT_GT(links, 50);
}

// The style reads its standard icons' larger pictures only when one is wanted; what they draw must not
// change by that, at any size and in any mode.
TEST_F(DesktopTest, StandardIconsDrawAsTheBaseStylesOwn) {
    const std::unique_ptr<QStyle> base(QStyleFactory::create("Fusion"));
    const auto drawn = [](const QIcon& icon, int side, QIcon::Mode mode) {
        QImage image(side + 4, side + 4, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(2, 2, side, side), Qt::AlignCenter, mode);
        return image;
    };
    for (const QStyle::StandardPixmap which :
         {QStyle::SP_ArrowBack, QStyle::SP_FileDialogToParent, QStyle::SP_FileDialogNewFolder,
          QStyle::SP_FileDialogDetailedView, QStyle::SP_DirIcon, QStyle::SP_FileIcon, QStyle::SP_DriveHDIcon,
          QStyle::SP_TrashIcon, QStyle::SP_MessageBoxWarning}) {
        const QIcon ours = QApplication::style()->standardIcon(which), theirs = base->standardIcon(which);
        EXPECT_EQ(ours.availableSizes(), theirs.availableSizes()) << which;
        for (const int side : {12, 16, 24, 32, 48})
            for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                EXPECT_EQ(ours.actualSize(QSize(side, side), mode),
                          theirs.actualSize(QSize(side, side), mode))
                    << which << " at " << side;
                EXPECT_EQ(ours.pixmap(side, mode).toImage(), theirs.pixmap(side, mode).toImage())
                    << which << " at " << side;
                EXPECT_EQ(drawn(ours, side, mode), drawn(theirs, side, mode)) << which << " at " << side;
            }
    }
}

// The frame's corner is placed, so its title bar starts on the screen; borders of up to a sixteenth of the
// screen fit too, on any screen that has room for the smallest frame.
// An icon's size is read from its first line, and is the size that the whole picture has.
TEST_F(DesktopTest, EveryIconHasTheSizeOfItsPicture) {
    int icons = 0;
    for (const EmbeddedFile& file : EmbeddedFiles()) {
        if (!file.path.ends_with(".svg")) continue;
        const QSize drawn =
            QSvgRenderer(QByteArray(file.text.data(), qsizetype(file.text.size()))).defaultSize();
        EXPECT_EQ(GetIconSize(file.path), (POINT{drawn.width(), drawn.height()})) << file.path;
        ++icons;
    }
    EXPECT_GT(icons, 50);
    EXPECT_EQ(GetIconSize("no/such/icon.svg"), POINT{});
}

// A cursor drawn as crossing lines acts where they cross, so the hot spot and the pixels a few steps away
// along each line are ink. Most pictures are drawn two pixels in from their edges, which a hot spot counts.
// The steps are in the picture's own pixels, of which a dense screen has several to each of the window's.
void ExpectCursorsToActWhereTheirLinesCross(int step) {
    const std::vector<QPoint> straight = {{0, 0}, {step, 0}, {-step, 0}, {0, step}, {0, -step}};
    const std::vector<QPoint> diagonal = {{0, 0}, {step, step}, {-step, -step}, {step, -step}, {-step, step}};
    const std::pair<std::string_view, const std::vector<QPoint>&> cursors[] = {
        {"paint/cursors/crosshair.svg", straight},        {"paint/cursors/sample-crosshair.svg", straight},
        {"paint/cursors/gradient.svg", straight},         {"paint/cursors/line.svg", straight},
        {"paint/cursors/stamp-pickup.svg", straight},     {"select/cursors/marquee.svg", straight},
        {"select/cursors/ellipse.svg", straight},         {"transform/cursors/crop.svg", straight},
        {"transform/cursors/crop-outside.svg", diagonal},
    };
    for (const auto& [path, offsets] : cursors) {
        const QCursor cursor = ToQCursor(LoadCursor(path));
        const QImage picture = cursor.pixmap().toImage();
        ASSERT_FALSE(picture.isNull()) << path;
        for (const QPoint& offset : offsets) {
            const QColor pixel = picture.pixelColor(cursor.hotSpot() + offset);
            EXPECT_TRUE(pixel.alpha() > 160 && pixel.lightness() < 100)
                << path << " at " << offset.x() << "," << offset.y() << " from the hot spot";
        }
    }
}

TEST_F(DesktopTest, CursorsOfCrossingLinesActWhereTheyCross) {
    ExpectCursorsToActWhereTheirLinesCross(4);
}

// X draws a cursor's picture in its own pixels and takes the hot spot in them too: given in the window's,
// it stood as far up and to the left of the crossing, on a screen at 200 %, as the crossing lies from the
// picture's corner.
TEST(Desktop, CursorsOfCrossingLinesActWhereTheyCrossOnADenseScreen) {
    if (qApp) GTEST_SKIP() << "the density is fixed when the application object is made";
    setenv("QT_SCALE_FACTOR", "2", 1);
    StartQt();
    unsetenv("QT_SCALE_FACTOR");
    ASSERT_EQ(qApp->devicePixelRatio(), 2);
    ExpectCursorsToActWhereTheirLinesCross(8);
}

// A server without the extension for pictures takes a cursor as two bitmaps: the ink, and where it is shown.
TEST_F(DesktopTest, ACursorOfBitmapsKeepsItsInkItsHaloAndItsHotSpot) {
    const QCursor picture = ToQCursor(LoadCursor("select/cursors/marquee.svg"));
    const QCursor bitmaps = CursorOfBitmaps(picture.pixmap().toImage(), picture.hotSpot());
    ASSERT_FALSE(bitmaps.bitmap().isNull());
    ASSERT_FALSE(bitmaps.mask().isNull());
    EXPECT_EQ(bitmaps.hotSpot(), picture.hotSpot());
    const QImage ink = bitmaps.bitmap().toImage(), shown = bitmaps.mask().toImage();
    const QImage colors = picture.pixmap().toImage();
    for (int y = 0; y < colors.height(); ++y)
        for (int x = 0; x < colors.width(); ++x) {
            const QColor color = colors.pixelColor(x, y);
            if (color.alpha() > 200) {
                ASSERT_EQ(qGray(shown.pixel(x, y)), 0) << x << ", " << y;
                ASSERT_EQ(qGray(ink.pixel(x, y)) == 0, color.lightness() < 100) << x << ", " << y;
            } else if (color.alpha() < 50) {
                ASSERT_NE(qGray(shown.pixel(x, y)), 0) << x << ", " << y;
            }
        }
}

TEST(Desktop, ARestoredFrameKeepsItsTitleBarAndBordersOnTheScreen) {
    for (const QRect& screen : {QRect(0, 0, 1280, 800), QRect(0, 32, 1920, 1048), QRect(1920, 0, 1024, 768),
                                QRect(0, 0, 500, 380)}) {
        const QRect place = RestoredFramePlace(screen);
        EXPECT_TRUE(screen.contains(place.topLeft())) << screen.x() << " " << screen.y();
        const QSize decoration(screen.width() / 16, screen.height() / 16);
        if (screen.width() >= 1024) {
            EXPECT_TRUE(screen.contains(QRect(place.topLeft(), place.size() + decoration))) << screen.x();
        }
        EXPECT_GE(place.width(), std::min(screen.width(), 480));
    }
}

// Tab stays among the links of the page, so the search field needs a letter of its own, which the buttons
// beside it leave free.
TEST_F(DesktopTest, TheHelpWindowsSearchFieldIsReachedByItsLetter) {
    WinHelp(HELP_CONTENTS, 0);
    const auto windows = QApplication::topLevelWidgets();
    const auto help = std::ranges::find(windows, QString("Kelvandor Help"), &QWidget::windowTitle);
    ASSERT_NE(help, windows.end());
    const auto* const field = (*help)->findChild<QLineEdit*>();
    QString letters;
    for (const auto* const button : (*help)->findChildren<QAbstractButton*>()) letters += button->text();
    int labels = 0;
    for (const auto* const label : (*help)->findChildren<QLabel*>()) {
        if (label->buddy() != field) continue;
        ++labels;
        const qsizetype mark = label->text().indexOf('&');
        ASSERT_GE(mark, 0);
        EXPECT_FALSE(letters.contains("&" + label->text().mid(mark + 1, 1), Qt::CaseInsensitive));
    }
    EXPECT_EQ(labels, 1);
    WinHelp(HELP_QUIT, 0);
}

// A paragraph after a list stands as far from it as from a paragraph above, while the items of the list keep
// closer together: the page of the tools has both.
TEST_F(DesktopTest, TheHelpWindowSetsAParagraphAfterAListApartFromIt) {
    WinHelp(HELP_KEY, "tools");
    const auto windows = QApplication::topLevelWidgets();
    const auto help = std::ranges::find(windows, QString("Kelvandor Help"), &QWidget::windowTitle);
    ASSERT_NE(help, windows.end());
    const QTextDocument& page = *(*help)->findChild<QTextBrowser*>()->document();
    const auto gapBelow = [](const QTextBlock& block) {
        return block.blockFormat().bottomMargin() + block.next().blockFormat().topMargin();
    };
    std::optional<qreal> betweenParagraphs, betweenItems, afterList;
    for (QTextBlock block = page.begin(); block.next().isValid(); block = block.next()) {
        const bool heading = block.blockFormat().headingLevel() || block.next().blockFormat().headingLevel();
        if (heading) continue;
        if (!block.textList() && !block.next().textList()) betweenParagraphs = gapBelow(block);
        if (block.textList() && block.next().textList()) betweenItems = gapBelow(block);
        if (block.textList() && !block.next().textList()) afterList = gapBelow(block);
    }
    ASSERT_TRUE(betweenParagraphs && betweenItems && afterList);
    EXPECT_LT(*betweenItems, *betweenParagraphs);
    EXPECT_EQ(*afterList, *betweenParagraphs);
    WinHelp(HELP_QUIT, 0);
}

TEST(Desktop, TheHelpWindowKeepsItsTitleBarAndBordersOnTheScreen) {
    struct Case {
        QRect screen, over;
    };
    for (const auto& [screen, over] :
         {Case{{0, 0, 1600, 1000}, {0, 0, 1600, 1000}},  // as large as it can be
          Case{{0, 0, 853, 533}, {0, 20, 853, 500}},     // 1280 x 800 at 150%
          Case{{0, 0, 1093, 614}, {0, 20, 1093, 580}},   // 1366 x 768 at 125%
          Case{{1920, 32, 1024, 736}, {1900, 600, 400, 300}}, Case{{0, 0, 480, 360}, {0, 0, 480, 360}}}) {
        const QRect place = HelpWindowPlace(screen, over);
        const QSize decoration(screen.width() / 16, screen.height() / 16);
        EXPECT_TRUE(screen.contains(QRect(place.topLeft(), place.size() + decoration)))
            << screen.width() << "x" << screen.height();
        EXPECT_EQ(place.size(), QSize(620, 640).boundedTo(screen.size() - decoration)) << screen.width();
    }
    // Where there is room, it stands over the middle of the window it helps with.
    EXPECT_EQ(HelpWindowPlace({0, 0, 1600, 1000}, {0, 0, 1600, 1000}), QRect(490, 180, 620, 640));
}

}  // namespace
}  // namespace host
