#include <xcb/xcb.h>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "host/CommonDialogs.h"
#include "host/DesktopFixture.h"
#include "host/Graphics.h"
#include "host/System.h"
#include "host/qt/ControlWidgets.h"
#include "host/qt/Desktop.h"
#include "host/qt/Window.h"
#include "support/TemporaryFolder.h"

namespace host {
namespace {

using Ints = std::vector<int>;

class Dialog : public DesktopTest {
protected:
    HWND Add(std::string_view className, std::string_view text, uint32_t style, int id) {
        if (dialog == HWND{}) dialog = NewPopup(WS_CAPTION, {100, 100, 400, 500});
        top += 30;
        return CreateWindow(className, text, WS_CHILD | WS_VISIBLE | style, {10, top, 200, top + 24}, dialog,
                            id);
    }

    HWND dialog{};
    int top = 0;
};

TEST_F(Dialog, OnlyTheUsersEditsAreReported) {
    const HWND edit = Add("edit", "12", WS_TABSTOP, 5);
    SetWindowText(edit, "34");
    Click(edit);
    EXPECT_FALSE(Edit_GetModify(edit));
    Edit_SetSel(edit, 0, -1);
    std::vector<std::string> updates;
    onMessage = [&](const MSG& message) {
        if (message.message == WM_COMMAND && HIWORD(message.lParam) == EN_UPDATE)
            updates.push_back(GetWindowText(edit));
    };
    automation::Type("é7");
    Run();
    EXPECT_EQ(updates, (std::vector<std::string>{"é", "é7"}));
    EXPECT_TRUE(Edit_GetModify(edit));
}

// A line copied from a table or a terminal comes with its end, which a single line would show as a blank
// and a number field would then refuse.
TEST_F(Dialog, AFieldTakesThePastedTextsFirstLineOnly) {
    const HWND edit = Add("edit", "12", WS_TABSTOP, 5);
    Click(edit);
    Edit_SetSel(edit, 1, 1);
    for (const char* pasted : {"300\r\n", "4\n5\n"}) {
        QApplication::clipboard()->setText(pasted);
        Key("v", FCONTROL);
    }
    EXPECT_EQ(GetWindowText(edit), "130042");
    EXPECT_TRUE(Edit_GetModify(edit));
}

// A name is kept in as many bytes as its field takes, so a character that would pass them is refused whole,
// one beyond the first plane included, which Qt's own limit would cut in two.
TEST_F(Dialog, AFieldsLimitCountsBytesAndKeepsEachCharacterWhole) {
    const HWND edit = Add("edit", "", WS_TABSTOP, 5);
    Edit_LimitText(edit, 7);
    Click(edit);
    for (const auto& [typed, kept] : {std::pair{"ab€🎨", "ab€"}, {"éx", "ab€é"}}) {
        automation::Type(typed);
        Run();
        EXPECT_EQ(GetWindowText(edit), kept);
    }
    Edit_SetSel(edit, 2, 2);
    automation::Type("z");
    Run();
    EXPECT_EQ(GetWindowText(edit), "ab€é");
    SetWindowText(edit, "€€€");
    EXPECT_EQ(GetWindowText(edit), "€€");
    Edit_LimitText(edit, 4);
    EXPECT_EQ(GetWindowText(edit), "€");
}

// A text pasted into a box past its limit loses only what passes it, though a character beyond the first
// plane counts twice toward the limit and goes whole.
TEST_F(Dialog, ATextBoxPastItsLimitKeepsWhatFits) {
    const HWND box = Add("edit", "", WS_TABSTOP | ES_MULTILINE, 11);
    Edit_LimitText(box, 5);
    Click(box);
    QApplication::clipboard()->setText("abc🎨🎨");
    Key("v", FCONTROL);
    EXPECT_EQ(GetWindowText(box), "abc🎨");
}

// The keypad's decimal key types a comma on some layouts. A field of one line, where numbers are typed,
// takes it as the point that the fields read numbers with; a box of text keeps what the layout gave, and so
// does the comma key beside the letters.
TEST_F(Dialog, TheKeypadsDecimalKeyTypesTheNumbersPointInAField) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND box = Add("edit", "", WS_TABSTOP | ES_MULTILINE, 11);
    struct Stroke {
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
    };
    constexpr Stroke kStrokes[] = {{Qt::Key_8, "8", Qt::KeypadModifier},
                                   {Qt::Key_Comma, ",", Qt::KeypadModifier},
                                   {Qt::Key_Comma, ",", {}},
                                   {Qt::Key_Period, ".", Qt::KeypadModifier}};
    for (const HWND edit : {field, box}) {
        Click(edit);
        for (const Stroke& stroke : kStrokes) {
            for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent event(type, stroke.key, stroke.modifiers, stroke.text);
                QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
            }
        }
        Run();
    }
    const std::string point = GetNumberFormat().decimalPoint;
    EXPECT_EQ(GetWindowText(field), "8" + point + "," + point);
    EXPECT_EQ(GetWindowText(box), "8,,.");
}

// While a dead key waits, Qt's own composing would take Ctrl+A for an á; a field refuses composed text while
// a key is pressed with Ctrl or Alt, as the X server tells before Qt takes the key in. A field for numbers
// refuses it always, so that the digits typed are those that a number is read from.
TEST_F(Dialog, AFieldTakesNoComposedTextWhileCtrlOrAltIsHeld) {
    const QByteArray inputMethod = qgetenv("QT_IM_MODULE");
    qunsetenv("QT_IM_MODULE");
    const auto restore = qScopeGuard([&] {
        if (!inputMethod.isNull()) qputenv("QT_IM_MODULE", inputMethod);
    });
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND box = Add("edit", "", WS_TABSTOP | ES_MULTILINE, 11);
    const HWND number = Add("edit", "", WS_TABSTOP | ES_NUMBER, 12);
    const auto composes = [](HWND edit) {
        QInputMethodQueryEvent query(Qt::ImEnabled);
        QApplication::sendEvent(WidgetOf<QWidget>(edit), &query);
        return query.value(Qt::ImEnabled).toBool();
    };
    const auto press = [](uint16_t state) {
        xcb_key_press_event_t event{.response_type = XCB_KEY_PRESS, .detail = 38, .state = state};
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event, &result);
    };
    for (const auto& [state, composing] : {std::pair<uint16_t, bool>{XCB_MOD_MASK_CONTROL, false},
                                           {XCB_MOD_MASK_SHIFT, true},
                                           {XCB_MOD_MASK_1, false},
                                           {0, true}}) {
        press(state);
        EXPECT_EQ(composes(field), composing) << state;
        EXPECT_EQ(composes(box), composing) << state;
        EXPECT_FALSE(composes(number)) << state;
    }
}

// What an input method composes is shown in the field but is not yet its text. A click elsewhere, also on a
// push button that leaves the focus in the field, or a move of the focus, makes it the field's text, once.
TEST_F(Dialog, WhatIsBeingComposedBecomesTheTextWhenTheUserTurnsElsewhere) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND box = Add("edit", "", WS_TABSTOP | ES_MULTILINE, 11);
    const HWND button = Add("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 12);
    const HWND other = Add("edit", "", WS_TABSTOP, 13);
    const auto compose = [](HWND edit, const QString& text) {
        QInputMethodEvent event(text, {});
        QApplication::sendEvent(WidgetOf<QWidget>(edit), &event);
    };
    Click(field);
    compose(field, "国");
    EXPECT_EQ(GetWindowText(field), "");
    Click(button);
    EXPECT_EQ(GetWindowText(field), "国");
    EXPECT_EQ(GetFocus(), field);
    Click(button);
    EXPECT_EQ(GetWindowText(field), "国");

    Click(box);
    compose(box, "한");
    SetFocus(other);
    EXPECT_EQ(GetWindowText(box), "한");
    compose(other, "việt");
    Click(other);
    EXPECT_EQ(GetWindowText(other), "") << "a click in the field itself is the field's to handle";
}

// Keys wait in the queue until the program takes them, while an input method hands its text to the field
// at once: a text composed after keys that have not yet reached the field comes after them.
TEST_F(Dialog, TextComposedBehindKeysOnTheirWayComesAfterThem) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND box = Add("edit", "", WS_TABSTOP | ES_MULTILINE, 11);
    const auto tap = [](int key, const QString& text) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, {}, text);
            QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
        }
    };
    for (const HWND edit : {field, box}) {
        Click(edit);
        tap(Qt::Key_A, "a");
        QInputMethodEvent preedit("e", {});
        QApplication::sendEvent(WidgetOf<QWidget>(edit), &preedit);
        QInputMethodEvent commit;
        commit.setCommitString("é");
        QApplication::sendEvent(WidgetOf<QWidget>(edit), &commit);
        tap(Qt::Key_B, "b");
        Run();
        EXPECT_EQ(GetWindowText(edit), "aéb");
    }
}

// What an input method composes behind a Tab or a click that is still on its way was typed in the field
// that the focus goes to, and the input method goes on there: it is composed there, and is not left behind
// in the field that the focus has left, shown as being composed with nothing to finish it.
TEST_F(Dialog, TextComposedBehindAMoveOfTheFocusGoesWhereTheFocusWent) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND other = Add("edit", "", WS_TABSTOP, 11);
    QWindow* const window = FrameWidget()->windowHandle();
    const auto tap = [window](int key, const QString& text) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, {}, text);
            QApplication::sendEvent(window, &event);
        }
    };
    const auto click = [window](HWND control) {
        const RECT bounds = GetWindowRect(control);
        const QPoint middle((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
        const QPointF at = window->mapFromGlobal(ScreenWidget()->mapToGlobal(middle));
        for (const auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
            QApplication::sendEvent(window, &event);
        }
    };
    for (const bool byClick : {false, true}) {
        for (const bool committed : {false, true}) {
            SCOPED_TRACE(std::string(byClick ? "a click, " : "a Tab, ") +
                         (committed ? "committed" : "being composed"));
            SetWindowText(field, "");
            SetWindowText(other, "");
            Click(field);
            tap(Qt::Key_A, "a");
            Run();
            if (byClick) {
                click(other);
            } else {
                tap(Qt::Key_Tab, "\t");
            }
            QInputMethodEvent event(committed ? "" : "e", {});
            if (committed) event.setCommitString("é");
            QApplication::sendEvent(WidgetOf<QWidget>(field), &event);
            Run();
            EXPECT_EQ(GetFocus(), other);
            SetFocus(field);
            EXPECT_EQ(GetWindowText(field), "a");
            EXPECT_EQ(GetWindowText(other), committed ? "é" : "e");
        }
    }
}

// A dead key typed ahead, before the field that takes it had the focus, comes to it as a key that types
// nothing: the key after it types its letter with the accent, the space or the same dead key again the
// accent alone, and another key its own text, with no stray accent.
TEST_F(Dialog, ADeadKeyTypedAheadAccentsTheNextLetter) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    Click(field);
    struct Stroke {
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers = {};
    };
    const Stroke strokes[] = {{Qt::Key_Dead_Acute, ""},
                              {Qt::Key_E, "e"},
                              {Qt::Key_Dead_Acute, ""},
                              {Qt::Key_Shift, "", Qt::ShiftModifier},
                              {Qt::Key_E, "E", Qt::ShiftModifier},
                              {Qt::Key_Dead_Acute, ""},
                              {Qt::Key_Q, "q"},
                              {Qt::Key_Dead_Diaeresis, ""},
                              {Qt::Key_Space, " "},
                              {Qt::Key_Dead_Caron, ""},
                              {Qt::Key_S, "s"},
                              {Qt::Key_Dead_Acute, ""},
                              {Qt::Key_Dead_Acute, ""},
                              {Qt::Key_E, "e"}};
    for (const Stroke& stroke : strokes) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, stroke.key, stroke.modifiers, stroke.text);
            QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
        }
    }
    Run();
    EXPECT_EQ(GetWindowText(field), "éÉq¨š´e");
}

// Text that an input method composes after such a dead key is typing of its own: the accent is let go, and
// is not put on the letter typed after that text.
TEST_F(Dialog, TextComposedAfterADeadKeyLetsTheAccentGo) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    Click(field);
    const auto tap = [](int key, const QString& text) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, {}, text);
            QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
        }
    };
    for (const bool keysTaken : {false, true}) {
        SetWindowText(field, "");
        tap(Qt::Key_Dead_Acute, "");
        if (keysTaken) Run();  // the text then goes straight to the field, else it waits behind the key
        QInputMethodEvent commit;
        commit.setCommitString("è");
        QApplication::sendEvent(WidgetOf<QWidget>(field), &commit);
        tap(Qt::Key_A, "a");
        Run();
        EXPECT_EQ(GetWindowText(field), "èa") << (keysTaken ? "composed at once" : "composed in turn");
    }
}

// Text that was being composed before such a dead key, and that a click elsewhere finishes, came before the
// accent: the accent still waits, and goes on the letter typed in the field clicked. Text that the input
// method began to compose after the dead key lets it go, though the click finishes it all the same.
TEST_F(Dialog, ADeadKeyWaitsThroughTheFinishingOfTextComposedBeforeIt) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND other = Add("edit", "", WS_TABSTOP, 11);
    const auto tap = [](int key, const QString& text) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, {}, text);
            QApplication::sendEvent(FrameWidget()->windowHandle(), &event);
        }
    };
    const auto compose = [field] {
        QInputMethodEvent composing("n", {});
        QApplication::sendEvent(WidgetOf<QWidget>(field), &composing);
    };
    for (const bool composedFirst : {true, false}) {
        SCOPED_TRACE(composedFirst ? "composed before the dead key" : "composed after it");
        SetWindowText(field, "");
        SetWindowText(other, "");
        Click(field);
        if (composedFirst) compose();
        tap(Qt::Key_Dead_Acute, "");
        Run();
        if (!composedFirst) compose();
        Click(other);
        tap(Qt::Key_E, "e");
        Run();
        EXPECT_EQ(GetWindowText(field), "n");
        EXPECT_EQ(GetWindowText(other), composedFirst ? "é" : "e");
    }
}

TEST_F(Dialog, TheKeyboardReachesEverything) {
    Add("static", "&Width:", 0, 0);
    const HWND width = Add("edit", "", WS_TABSTOP, 10);
    Add("edit", "", WS_TABSTOP | WS_DISABLED, 11);
    const HWND low = Add("button", "Low", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 12);
    const HWND high = Add("button", "High", BS_AUTORADIOBUTTON, 13);
    const HWND check = Add("button", "&Preview", BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 14);
    Add("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 15);
    SendMessage(high, BM_SETCHECK, 1);

    Key("w", FALT);
    EXPECT_EQ(GetFocus(), width);
    Key("tab");
    EXPECT_EQ(GetFocus(), high);
    Key("down");
    EXPECT_TRUE(SendMessage(low, BM_GETCHECK));
    EXPECT_FALSE(SendMessage(high, BM_GETCHECK));
    Key("p", FALT);
    EXPECT_TRUE(SendMessage(check, BM_GETCHECK));
    Key("space");
    EXPECT_FALSE(SendMessage(check, BM_GETCHECK));
    log.clear();
    Key("enter");
    Key("escape");
    EXPECT_EQ(Took(WM_COMMAND), (Ints{15, IDCANCEL}));
}

// A button over what the program draws takes only the keyboard: a click goes through it to the window
// beneath, Tab reaches it, the space bar presses it, and the arrows go on to the program, moving nothing.
TEST_F(Dialog, AnOwnerDrawnButtonTakesOnlyTheKeyboard) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND drawn = Add("button", "", BS_OWNERDRAW | WS_GROUP | WS_TABSTOP, 11);
    Add("button", "", BS_OWNERDRAW | WS_TABSTOP, 12);
    const RECT bounds = GetWindowRect(drawn);
    EXPECT_EQ(WindowFromPoint({bounds.left + 5, bounds.top + 5}), dialog);
    Click(field);
    Key("tab");
    EXPECT_EQ(GetFocus(), drawn);
    log.clear();
    Key("space");
    Key("right");
    Key("down");
    EXPECT_EQ(Took(WM_COMMAND), (Ints{11}));
    EXPECT_EQ(GetFocus(), drawn);
}

// The frame of a button over what the program draws lies in the margin around it: the colour that it frames
// is shown as drawn, where the style's focus frame tinted all that it covered with the highlight.
TEST_F(Dialog, AnOwnerDrawnButtonsFocusFrameLeavesWhatItFramesAlone) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND swatch = CreateWindow("plain", "", WS_CHILD | WS_VISIBLE, {12, 62, 42, 92}, dialog);
    const HWND drawn = CreateWindow("button", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW | WS_TABSTOP,
                                    {10, 60, 44, 94}, dialog, 11);
    Run();
    FillRect(GetDC(swatch).get(), {0, 0, 30, 30}, Brush(RGB(0, 0, 0)));
    Click(field);
    Key("tab");
    ASSERT_EQ(GetFocus(), drawn);
    Run();
    QWidget* const widget = Lookup(dialog)->clientWidget;
    const QImage shown = widget->grab().toImage();
    const QPoint corner = Lookup(swatch)->widget->mapTo(widget, QPoint(0, 0)) * shown.devicePixelRatio();
    for (const QPoint inside : {QPoint(0, 0), QPoint(15, 15), QPoint(29, 29)})
        EXPECT_EQ(shown.pixel(corner + inside * shown.devicePixelRatio()) & 0xFFFFFF, 0u) << inside.x();
    EXPECT_NE(shown.pixel(corner - QPoint(2, 2)), shown.pixel(corner - QPoint(8, 8)));
}

// Return presses the button that is drawn as the default. A click or a mnemonic presses a button without
// taking the focus, so that Return stays OK after a button has opened its own dialog; Tab to a button makes
// it the default while it has the focus.
TEST_F(Dialog, ReturnPressesTheButtonDrawnAsTheDefault) {
    const HWND field = Add("edit", "", WS_TABSTOP, 10);
    const HWND setup = Add("button", "&Setup...", WS_TABSTOP, 20);
    const HWND ok = Add("button", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 15);
    const auto drawnAsDefault = [](HWND button) {
        return static_cast<QPushButton*>(Lookup(button)->widget)->isDefault();
    };
    Ints pressed;
    onMessage = [&](const MSG& message) {
        if (message.message == WM_COMMAND && HIWORD(message.lParam) == BN_CLICKED)
            pressed.push_back(int(message.wParam));
    };
    Click(field);
    Click(setup);
    Key("s", FALT);
    EXPECT_EQ(GetFocus(), field);
    EXPECT_TRUE(drawnAsDefault(ok));
    EXPECT_FALSE(drawnAsDefault(setup));
    Key("enter");
    EXPECT_EQ(pressed, (Ints{20, 20, 15}));

    pressed.clear();
    Key("tab");
    EXPECT_EQ(GetFocus(), setup);
    EXPECT_TRUE(drawnAsDefault(setup));
    EXPECT_FALSE(drawnAsDefault(ok));
    Key("enter");
    Key("tab");
    EXPECT_TRUE(drawnAsDefault(ok));
    EXPECT_FALSE(drawnAsDefault(setup));
    Key("enter");
    EXPECT_EQ(pressed, (Ints{20, 15}));
}

// A popup's list is made when it opens first: a dialog full of popups that stay shut makes none.
TEST_F(Dialog, APopupMakesItsListWhenItOpens) {
    const HWND box = Add("combobox", "", WS_TABSTOP, 10);
    for (const char* text : {"One", "Two"}) ComboBox_AddString(box, text);
    ComboBox_SetCurSel(box, 1);
    auto* const combo = WidgetOf<QComboBox>(box);
    EXPECT_EQ(combo->findChild<QAbstractItemView*>(), nullptr);
    combo->showPopup();
    EXPECT_NE(combo->findChild<QAbstractItemView*>(), nullptr);
    combo->hidePopup();
    EXPECT_EQ(ComboBox_GetCurSel(box), 1);
}

// Tab closes the open list of a popup, whatever is highlighted in it, and the choice stays.
TEST_F(Dialog, TabClosesTheOpenListOfAPopup) {
    const HWND box = Add("combobox", "", WS_TABSTOP, 10);
    for (const char* text : {"One", "Two"}) ComboBox_AddString(box, text);
    ComboBox_SetCurSel(box, 0);
    auto* const combo = WidgetOf<QComboBox>(box);
    for (const int key : {Qt::Key_Tab, Qt::Key_Backtab}) {
        combo->showPopup();
        ASSERT_TRUE(combo->view()->isVisible());
        combo->view()->setCurrentIndex(combo->model()->index(1, 0));
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(combo->view(), &press);
        EXPECT_FALSE(combo->view()->isVisible()) << key;
        EXPECT_EQ(ComboBox_GetCurSel(box), 0);
    }
}

// The style keeps its drawings of buttons and popups by their palette. The controls of every dialog share
// the theme's, so a dialog draws from what the ones before it left, and the store does not grow with each
// dialog that opens; scroll bars alone have darker thumbs.
TEST_F(Dialog, ControlsOfEveryDialogShareOnePalette) {
    const HWND button = Add("button", "OK", BS_DEFPUSHBUTTON, 1);
    const HWND popup = Add("combobox", "", 0, 2);
    dialog = {};
    const HWND other = Add("button", "OK", BS_DEFPUSHBUTTON, 1);
    const HWND bar = Add("scrollbar", "", SBS_HORZ, 3);
    Run();
    const auto palette = [](HWND control) { return Lookup(control)->widget->palette(); };
    EXPECT_EQ(palette(other).cacheKey(), palette(button).cacheKey());
    EXPECT_EQ(palette(popup).cacheKey(), palette(button).cacheKey());
    const auto color = [](COLORREF color) {
        return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
    };
    EXPECT_EQ(palette(button).color(QPalette::Button), color(GetSysColor(COLOR_BTNFACE)));
    EXPECT_LT(palette(bar).color(QPalette::Button).lightness(),
              palette(button).color(QPalette::Button).lightness());
}

class Menus : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AppendMenu(edit, MF_GRAYED, 104, "&Copy\tCtrl+C");
        AppendMenu(edit, 0, -1795, "&Added\tCtrl+Shift+1");
        AppendMenu(edit, 0, 1004, "&Zoom\tCtrl++");
        AppendMenu(bar, MF_POPUP, int(edit), "&Edit");
        SetMenu(frame, bar);
    }

    HMENU bar = CreateMenu();
    HMENU edit = CreatePopupMenu();
};

TEST_F(Menus, AcceleratorsFollowTheMenuAsItIsAfterSetUp) {
    Key("c", FCONTROL);
    Key("!", FCONTROL | FSHIFT);
    Key("+", FCONTROL | FSHIFT);
    Key("=", FCONTROL);
    EXPECT_EQ(Took(WM_COMMAND), (Ints{-1795, 1004, 1004}));

    onMessage = [&](const MSG& message) {
        if (message.message == WM_INITMENU) EnableMenuItem(bar, 104, MF_ENABLED);
    };
    Key("c", FCONTROL);
    EXPECT_EQ(Took(WM_COMMAND), Ints{104});

    SetFocus(CreateWindow("edit", "", WS_CHILD | WS_VISIBLE, {0, 0, 50, 20},
                          NewPopup(WS_PALETTE, {0, 0, 99, 99})));
    log.clear();
    Key("c", FCONTROL);
    EXPECT_EQ(std::ranges::count(Took(WM_COMMAND), 104), 0) << "a field keeps its own Ctrl+C";
}

// A field keeps the keys that edit its text, also those of the older copy and paste, and the shortcuts that
// the image shares with them wait for the focus to leave it.
TEST_F(Menus, AFieldKeepsItsEditingKeys) {
    const struct {
        int command;
        const char* shortcut;
        const char* key;
        UINT modifiers;
    } keys[] = {
        {2103, "Shift+Delete", "delete", FSHIFT},       {2104, "Ctrl+Insert", "insert", FCONTROL},
        {2105, "Shift+Insert", "insert", FSHIFT},       {2106, "Delete", "delete", 0},
        {2107, "Ctrl+Shift+Z", "z", FCONTROL | FSHIFT},
    };
    const HMENU further = CreatePopupMenu();
    for (const auto& key : keys) AppendMenu(further, 0, key.command, std::string("Key\t") + key.shortcut);
    AppendMenu(bar, MF_POPUP, int(further), "&Keys");
    const HWND field = CreateWindow("edit", "ink", WS_CHILD | WS_VISIBLE, {0, 0, 50, 20},
                                    NewPopup(WS_PALETTE, {0, 0, 99, 99}));
    for (const auto& key : keys) {
        SetFocus(frame);
        log.clear();
        Key(key.key, key.modifiers);
        EXPECT_EQ(std::ranges::count(Took(WM_COMMAND), key.command), 1) << key.shortcut;
        SetFocus(field);
        log.clear();
        Key(key.key, key.modifiers);
        EXPECT_EQ(std::ranges::count(Took(WM_COMMAND), key.command), 0) << key.shortcut << " in a field";
    }
}

TEST_F(Menus, MnemonicsChooseAndF1AsksForHelp) {
    automation::PressKey("e", FALT);
    automation::PressKey("z");
    Run();
    EXPECT_EQ(Took(WM_COMMAND), Ints{1004});

    automation::PressKey("e", FALT);
    automation::PressKey("f1");
    Run();
    EXPECT_EQ(std::ranges::count(log, WM_HELP, &MSG::message), 1);
    EXPECT_EQ(Took(WM_COMMAND), Ints{-1795});
}

// A Cyrillic or Greek layout types letters of its own on the keys of the Latin ones. A key then stands for
// the Latin letter of its place: with Alt and in an open menu it picks that underlined letter, and with Ctrl
// it is that letter's shortcut, also when no Latin layout is loaded beside it.
TEST_F(Menus, KeysOfALayoutOfAnotherScriptGoByTheLatinLetterOfTheirPlace) {
    const auto strike = [](QObject* receiver, int key, Qt::KeyboardModifiers modifiers, quint32 keyCode,
                           const QString& text) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, keyCode, 0, 0, text);
            QApplication::sendEvent(receiver, &event);
        }
    };
    // У, Я and С lie where an American keyboard has E, Z and C.
    strike(FrameWidget()->windowHandle(), 0x423, Qt::AltModifier, 26, "у");
    Run({[&] {
        if (QWidget* menu = QApplication::activePopupWidget()) strike(menu, 0x42F, {}, 52, "я");
    }});
    EXPECT_EQ(Took(WM_COMMAND), Ints{1004});

    onMessage = [&](const MSG& message) {
        if (message.message == WM_INITMENU) EnableMenuItem(bar, 104, MF_ENABLED);
    };
    strike(FrameWidget()->windowHandle(), 0x421, Qt::ControlModifier, 54, "\x03");
    Run();
    EXPECT_EQ(Took(WM_COMMAND), Ints{104});
}

// A Turkish keyboard types ı on the key of I, whose capital it is, and i on a key of its own: with Alt
// either one picks the underlined I of the menus and of the dialogs.
TEST_F(Menus, BothKeysOfATurkishIPickTheUnderlinedI) {
    const HMENU image = CreatePopupMenu();
    AppendMenu(image, 0, 1701, "&Invert");
    AppendMenu(bar, MF_POPUP, int(image), "&Image");
    const HWND dialog = NewPopup(WS_CAPTION, {100, 100, 300, 200});
    CreateWindow("static", "&Invert:", WS_CHILD | WS_VISIBLE, {0, 0, 50, 20}, dialog);
    const HWND field = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, {60, 0, 50, 20}, dialog);
    const HWND other = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, {120, 0, 50, 20}, dialog);
    const auto strike = [](QObject* receiver, quint32 keyCode, int key, const QString& text) {
        for (const auto type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::AltModifier, keyCode, 0, 0, text);
            QApplication::sendEvent(receiver, &event);
        }
    };
    const std::tuple<quint32, int, QString> keys[] = {{31, Qt::Key_I, "ı"}, {48, Qt::Key_I, "i"}};
    for (const auto& [keyCode, key, text] : keys) {
        SetFocus(frame);
        log.clear();
        strike(FrameWidget()->windowHandle(), keyCode, key, text);
        Run({[&] { automation::PressKey("enter"); }});
        EXPECT_EQ(std::ranges::count(Took(WM_COMMAND), 1701), 1) << text.toStdString();

        SetFocus(other);
        Run();
        strike(FrameWidget()->windowHandle(), keyCode, key, text);
        Run();
        EXPECT_EQ(GetFocus(), field) << text.toStdString();
    }
}

using Boxes = DesktopTest;

TEST_F(Boxes, SaveDialogGivesTheFilterOfTheExtensionOrItsOwnExtension) {
    const kv::TemporaryFolder folder;
    const std::tuple<std::string, std::string, int> cases[] = {
        {"a.TIFF", "a.TIFF", 1}, {"b", "b.bmp", 0}, {"c.xyz", "c.xyz", 0}};
    for (const auto& [typed, chosen, filter] : cases) {
        OPENFILENAME request{.filters = {{"BMP (*.BMP)", "*.BMP"}, {"TIFF", "*.tif;*.tiff"}},
                             .file = "old.bmp"};
        automation::OnWaiting(
            [&, path = folder.Path(typed)] { ASSERT_EQ(automation::AnswerFileDialog(path), ""); });
        ASSERT_TRUE(GetSaveFileName(request));
        EXPECT_EQ(request.file, folder.Path(chosen));
        EXPECT_EQ(request.filterIndex, filter);
    }
}

int FolderWatchers() {
    namespace fs = std::filesystem;
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        count += fs::read_symlink(entry.path(), gone) == "anon_inode:inotify";
    }
    return count;
}

// The dialog's folder watcher is closed after the dialog, on the side: all the same it must go.
// A name copied from a list or a terminal comes with the end of its line, which would go into the name of
// the file saved; the name field keeps the first line of what is pasted, as the program's own fields do.
TEST_F(Boxes, TheFileDialogsNameFieldTakesThePastedTextsFirstLineOnly) {
    const kv::TemporaryFolder folder;
    OPENFILENAME request{.filters = {{"TIFF", "*.tif"}}, .initialDir = folder.Path(".")};
    automation::OnWaiting([] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->clear();
        QApplication::clipboard()->setText("picture\nsecond line\n");
        name->paste();
        QMetaObject::invokeMethod(dialog, "accept");
    });
    ASSERT_TRUE(GetSaveFileName(request));
    EXPECT_EQ(request.file, folder.Path("picture.tif"));
}

TEST_F(Boxes, FileDialogsLeaveNoFolderWatcherBehind) {
    const kv::TemporaryFolder folder;
    const int before = FolderWatchers();
    for (int dialog = 0; dialog < 3; ++dialog) {
        OPENFILENAME request{.initialDir = folder.Path()};
        automation::OnWaiting([&] {
            EXPECT_GT(FolderWatchers(), before);
            ASSERT_EQ(automation::AnswerFileDialog(folder.Path("a.tif")), "");
        });
        ASSERT_TRUE(GetSaveFileName(request));
    }
    for (int wait = 0; wait < 200 && FolderWatchers() > before; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(FolderWatchers(), before);
}

TEST_F(Boxes, MessageBoxAnswersWithItsButtonAndDropsWhatWasTypedBefore) {
    automation::PressKey("enter");
    automation::OnWaiting([] {
        EXPECT_NE(automation::AnswerBox(IDOK), "");
        automation::AnswerBox(IDNO);
    });
    EXPECT_EQ(MessageBox("Save?", "Test", MB_YESNOCANCEL), IDNO);
    Run();
    EXPECT_EQ(Took(WM_KEYDOWN), Ints{});
}

// Escape answers a box as its Cancel does, or as the OK of a box of OK alone. A box that asks yes or no has
// no Cancel, and No is an answer of its own there, as that a pasted path replaces the saved one of its name,
// so Escape leaves the question open.
TEST_F(Boxes, EscapeAnswersABoxOnlyAsItsCancelOrItsOnlyButton) {
    const std::pair<UINT, int> cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNOCANCEL, IDCANCEL}, {MB_YESNO, IDYES}};
    for (const auto& [style, answer] : cases) {
        SCOPED_TRACE(style);
        bool pressed = false;
        automation::OnWaiting([&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            if (std::exchange(pressed, true)) return void(automation::AnswerBox(IDYES));
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &escape);
        });
        EXPECT_EQ(MessageBox("Paste?", "Test", style), answer);
    }
}

}  // namespace
}  // namespace host
