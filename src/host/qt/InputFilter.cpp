// The one event filter: it takes the mouse and the keys from the frame before any widget sees them.
#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QInputMethod>
#include <QKeyEvent>
#include <QTabletEvent>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <map>

#include "host/qt/Desktop.h"
#include "host/qt/Input.h"
#include "host/qt/ModalBox.h"

namespace host {
namespace {

constexpr int kDoubleClickReach = 4;
constexpr quint32 kLockMask = 2;  // Caps Lock, among the modifiers of X11 and of Wayland

Qt::KeyboardModifier ModifierOfKey(int key) {
    switch (key) {
        case Qt::Key_Shift: return Qt::ShiftModifier;
        case Qt::Key_Control: return Qt::ControlModifier;
        case Qt::Key_Alt:
        case Qt::Key_Meta:  // X11 calls Alt so while Shift is down
        case Qt::Key_Super_L:
        case Qt::Key_Super_R: return Qt::AltModifier;  // the logo key, a second Alt
        default: return Qt::NoModifier;
    }
}

// The logo key is a second Alt, for the desktops that keep Alt and a click or a drag to themselves.
Qt::KeyboardModifiers WithSecondAlt(Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::MetaModifier) modifiers |= Qt::AltModifier;
    return modifiers;
}

bool shortcutModifiersHeld = false;

class InputFilter : public QObject, public QAbstractNativeEventFilter {
public:
    using QObject::QObject;

private:
    // While a dead key waits, Qt's composing takes every key that is pressed, Ctrl and Alt among them, and a
    // letter with them too. Whether they are held is told by each press as the X server sends it, before Qt
    // takes it in, so that the fields refuse composed text in time and the letter stays a shortcut. An input
    // method of the desktop, which Qt takes only when it is named, passes such keys on by itself.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        constexpr uint16_t kShortcutMask = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_FOCUS_OUT)
            KeyboardTaken(*reinterpret_cast<const xcb_focus_out_event_t*>(event));
        if ((event->response_type & 0x7f) == XCB_FOCUS_IN)
            KeyboardBack(*reinterpret_cast<const xcb_focus_in_event_t*>(event));
        if ((event->response_type & 0x7f) == XCB_DESTROY_NOTIFY) {
            FrameDestroyed(*reinterpret_cast<const xcb_destroy_notify_event_t*>(event));
            WindowOfItsOwnDestroyed(*reinterpret_cast<const xcb_destroy_notify_event_t*>(event));
        }
        if ((event->response_type & 0x7f) != XCB_KEY_PRESS) return false;
        if (const QByteArray module = qgetenv("QT_IM_MODULE"); !module.isEmpty() && module != "compose")
            return false;
        const bool held = reinterpret_cast<const xcb_key_press_event_t*>(event)->state & kShortcutMask;
        if (std::exchange(shortcutModifiersHeld, held) != held)
            QGuiApplication::inputMethod()->update(Qt::ImEnabled);
        return false;
    }

    // Another program may take the keyboard for a moment, as a desktop's shortcut or a screenshot tool does,
    // and the keys let go of meanwhile come up there. Qt tells of the loss only when it lasts a tenth of a
    // second, as the program being left, which lets go of everything; after a shorter one the space bar
    // would stay down, and with it the hand tool. A key still held repeats, and is down again. The pointer
    // is not taken, so a drag goes on. A popup menu of our own takes the keyboard too, and its keys are Qt's.
    static void KeyboardTaken(const xcb_focus_out_event_t& event) {
        if (event.mode != XCB_NOTIFY_MODE_GRAB || event.detail == XCB_NOTIFY_DETAIL_POINTER) return;
        if (!FrameWidget() || event.event != FrameWidget()->winId() || QApplication::activePopupWidget())
            return;
        AddInput({.kind = Input::kKeysReleased, .silent = true});
    }

    // Caps Lock may have been struck in another program's window meanwhile. Qt tells of the program being
    // left only when that lasts a tenth of a second, and a quicker stay would leave the lock as it was.
    static void KeyboardBack(const xcb_focus_in_event_t& event) {
        if (event.detail == XCB_NOTIFY_DETAIL_POINTER) return;
        if (!FrameWidget() || event.event != FrameWidget()->winId()) return;
        ReadCapsLockFromDesktop();
    }

    // Another program on an X desktop may destroy the frame's window, as a tool that closes windows by force
    // does. Qt goes on taking the frame for shown, and the program would go on with no window that a click or
    // a key could reach, not even to quit. The frame comes up again in a new window, as it was, with the box
    // that was up in front of it. Qt destroys the windows it made itself only after letting go of them.
    static void FrameDestroyed(const xcb_destroy_notify_event_t& event) {
        QWidget* const frame = FrameWidget();
        const QWindow* const window = frame ? frame->windowHandle() : nullptr;
        if (!window || !window->handle() || event.window != window->winId()) return;
        // Not from within Qt's own handling of the window's events.
        QTimer::singleShot(0, frame, [frame] {
            Qt::WindowStates states = frame->windowState() & ~Qt::WindowMinimized;
            // The new window is maximised under full screen too, or it would go back to one as large as the
            // screen with its title bar above it.
            if (states & Qt::WindowFullScreen)
                states.setFlag(Qt::WindowMaximized, FrameMaximizedUnderFullScreen());
            frame->windowHandle()->destroy();
            // Qt takes the frame for hidden by then, but not for hidden on purpose, and would not show it
            // again.
            frame->hide();
            // A frame that was not maximised is shown first where it stood as it went full screen, which the
            // window manager then keeps for it to go back to; else it would go back to one as large as the
            // screen with its title bar above it.
            if (states.testFlag(Qt::WindowFullScreen) && !states.testFlag(Qt::WindowMaximized) &&
                FrameGeometryUnderFullScreen().isValid()) {
                frame->setWindowState(Qt::WindowNoState);
                frame->setGeometry(FrameGeometryUnderFullScreen());
                frame->show();
            }
            frame->setWindowState(states);
            frame->show();
            QWidget* const front = FrontModalBox() ? FrontModalBox() : frame;
            front->raise();
            front->activateWindow();
        });
    }

    // A menu, a popup list or the help window whose window another program destroys closes, a menu as at
    // Escape. Qt would go on taking it for shown, it would never open again, and after a popup no other popup
    // would open either. A box is not hidden: that would answer it. One of ours comes up again as it waits;
    // one that Qt puts up itself within one of ours, as a file dialog's warning, comes up again here, or it
    // would go on shutting out every window with none of its own.
    static void WindowOfItsOwnDestroyed(const xcb_destroy_notify_event_t& event) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            const bool box = qobject_cast<QDialog*>(widget);
            if (widget == FrameWidget() || (box && !IsQtsOwnBox(*widget))) continue;
            const QWindow* const window = widget->windowHandle();
            if (!window || !window->handle() || event.window != window->winId()) continue;
            QTimer::singleShot(0, widget, [widget, box] {
                widget->windowHandle()->destroy();
                if (!box) return widget->hide();
                // Qt takes it for hidden by then, but not for hidden on purpose, and would not show it again.
                widget->setAttribute(Qt::WA_WState_Hidden);
                widget->show();
                widget->activateWindow();
            });
        }
    }

    static bool IsQtsOwnBox(const QWidget& box) {
        for (const QWidget* owner = box.parentWidget(); owner; owner = owner->parentWidget())
            if (owner == FrontModalBox()) return true;
        return false;
    }

    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (FrameWidget() && receiver == FrameWidget()->windowHandle()) {
            if (event->type() == QEvent::Leave) Left();
            if (event->type() == QEvent::Enter) Entered(receiver, *static_cast<QEnterEvent*>(event));
        }
        if (!event->isInputEvent() || !FrameWidget()) return false;
        if (event->type() == QEvent::ShortcutOverride) return RefuseShortcut(*event);
        if (event->type() == QEvent::TabletLeaveProximity) LeftRange(*static_cast<QTabletEvent*>(event));
        if (!receiver->isWindowType()) return false;
        const bool ours = receiver == FrameWidget()->windowHandle() && !QtHasTheInput();
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease: return Mouse(*receiver, *static_cast<QMouseEvent*>(event), ours);
            case QEvent::MouseButtonDblClick: return ours;  // it follows a press of its own
            case QEvent::KeyPress:
            case QEvent::KeyRelease: return Key(*static_cast<QKeyEvent*>(event), ours);
            case QEvent::TabletPress:
            case QEvent::TabletMove:
            case QEvent::TabletRelease: return Tablet(*static_cast<QTabletEvent*>(event), ours);
            case QEvent::Wheel: return ours && Wheel(*receiver, *static_cast<QWheelEvent*>(event));
            default: return false;
        }
    }

    // No move follows the pointer onto another program's window or the desktop, so one is made up to where
    // it went: else the window it left would go on finding it there. It changes the state and no more, and
    // a pointer that drags is the frame's until the button comes up.
    static void Left() {
        if (IsButtonDown() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        const QPoint global = QCursor::pos();
        QPoint place = ScreenWidget()->mapFromGlobal(global);
        // A desktop that does not tell where the pointer is now has it just outside the frame.
        if (FrameWidget()->rect().contains(FrameWidget()->mapFromGlobal(global)))
            place = ScreenWidget()->mapFrom(FrameWidget(), QPoint(-1, -1));
        AddInput({.modifiers = ModifiersLastTold(), .where = {place.x(), place.y()}, .silent = true});
    }

    // A menu of Qt's takes the pointer from the frame as it opens and gives it back as it closes, when the
    // pointer may not have moved, as under a menu worked with the keys: it is where the desktop now says,
    // and no longer just outside the frame, where the cursor of what lay under it gave way to the arrow.
    static void Entered(const QObject* receiver, const QEnterEvent& event) {
        if (IsButtonDown() || QGuiApplication::mouseButtons() != Qt::NoButton) return;
        AddInput({.modifiers = ModifiersLastTold(), .where = OnScreen(receiver, event), .silent = true});
    }

    static bool QtHasTheInput() {
        return QApplication::activePopupWidget() || QApplication::activeModalWidget();
    }

    // Mnemonics and accelerators are ours to work, from the queue.
    static bool RefuseShortcut(QEvent& event) {
        const QWidget* active = QApplication::activeWindow();
        if (QtHasTheInput() || (active && active != FrameWidget())) return false;
        event.accept();
        return true;
    }

    // The frame's own window has the place of an event in its pixels as they are shown. The place on the
    // desktop, less the frame's corner, can fall a fraction short of it on a desktop that scales by a
    // fraction, since Qt rounds that corner to whole pixels of ours.
    static POINT OnScreen(const QObject* receiver, const QSinglePointEvent& event) {
        if (receiver != FrameWidget()->windowHandle()) {
            const QPointF point = ScreenWidget()->mapFromGlobal(event.globalPosition());
            return {int(std::floor(point.x())), int(std::floor(point.y()))};
        }
        // The place lies in the desktop's pixel under the pointer, and the pixel of ours that this one
        // shows is the one that its middle falls in; a middle on the edge between two shows the first.
        const qreal scale = FrameWidget()->devicePixelRatioF();
        const auto ours = [scale](qreal at) {
            const qreal middle = (std::floor(at * scale + 1e-6) + 0.5) / scale;
            return int(std::ceil(middle - 1e-6)) - 1;
        };
        const QPoint corner = ScreenWidget()->mapTo(FrameWidget(), QPoint());
        return {ours(event.position().x()) - corner.x(), ours(event.position().y()) - corner.y()};
    }

    // When it happened, which is long ago if the program was busy. The desktop has a clock of its own;
    // the shortest delay seen so far stands for the difference between the two.
    uint32_t TimeOf(const QInputEvent& event) {
        if (event.timestamp() == 0) return MessageClock();
        const uint32_t delay = MessageClock() - uint32_t(event.timestamp());
        if (!clockOffset || int32_t(delay - *clockOffset) < 0) clockOffset = delay;
        return uint32_t(event.timestamp()) + *clockOffset;
    }

    bool Mouse(const QObject& receiver, const QMouseEvent& event, bool ours) {
        Input input{.modifiers = WithSecondAlt(event.modifiers()),
                    .time = TimeOf(event),
                    .where = OnScreen(&receiver, event),
                    .pressure = pressure,
                    .silent = !ours};
        if (event.type() == QEvent::MouseMove) {
            AddInput(input);
            // Qt's controls light up under a pointer that only hovers.
            return ours && event.buttons() != Qt::NoButton;
        }
        if (event.button() != Qt::LeftButton) {
            // It comes between two presses of the left button, which then make no double click.
            if (event.type() == QEvent::MouseButtonPress) lastPress.silent = true;
            const WindowRef window = WindowAt(ToQt(input.where));
            const bool field =
                window->control == ControlKind::kEdit || window->control == ControlKind::kTextBox;
            return ours && !(field && window->handle == GetFocus());
        }
        input.kind = event.type() == QEvent::MouseButtonPress ? Input::kPress : Input::kRelease;
        if (input.kind == Input::kPress) {
            // Both presses of a double click land in one window: a second press close by, but on the
            // window beside the first, is a click of that window's own.
            const WindowRef under = WindowAt(ToQt(input.where));
            const HWND pressed = under ? under->handle : HWND{};
            input.doubleClick =
                ours && !lastPress.doubleClick && !lastPress.silent && pressed == lastPressWindow &&
                input.time - lastPress.time <= uint32_t(GetDoubleClickTime()) &&
                (ToQt(input.where) - ToQt(lastPress.where)).manhattanLength() <= kDoubleClickReach;
            lastPress = input;
            lastPressWindow = pressed;
            if (ours && !FrameWidget()->isActiveWindow()) FrameWidget()->activateWindow();
        }
        AddInput(input);
        return ours;
    }

    // A key comes up as the key that went down, though Shift or AltGr, pressed or let go meanwhile, make it
    // type another sign by then: else the one it went down as would stay down, as the space bar that holds
    // the hand tool would where it types a no-break space with Shift.
    bool Key(const QKeyEvent& event, bool ours) {
        const bool down = event.type() == QEvent::KeyPress;
        if (!down && event.isAutoRepeat()) return ours;
        Qt::KeyboardModifiers modifiers = WithSecondAlt(event.modifiers());
        if (const auto modifier = ModifierOfKey(event.key())) modifiers.setFlag(modifier, down);
        Input input{.kind = down ? Input::kKeyDown : Input::kKeyUp,
                    .modifiers = modifiers,
                    .qtKey = event.key(),
                    .keyCode = event.nativeScanCode(),
                    .text = event.text(),
                    .repeat = event.isAutoRepeat(),
                    .capsLock = bool(event.nativeModifiers() & kLockMask),
                    .lockTold = qApp->nativeInterface<QNativeInterface::QX11Application>() != nullptr,
                    .silent = !ours};
        // A key held on repeats as the key that went down too.
        if (input.keyCode != 0 && down && !input.repeat) {
            keysDown[input.keyCode] = VirtualKeyOf(input);
        } else if (const auto pressed = keysDown.find(input.keyCode); pressed != keysDown.end()) {
            input.wentDownAs = pressed->second;
            if (!down) keysDown.erase(pressed);
        }
        AddInput(std::move(input));
        return ours;
    }

    // Qt follows a tablet event that nobody accepts with a mouse event, which takes the pressure.
    bool Tablet(QTabletEvent& event, bool ours) {
        const bool touching = event.type() != QEvent::TabletRelease && event.buttons() & Qt::LeftButton;
        pressure = touching ? std::clamp(qRound(event.pressure() * 255), 0, 255) : -1;
        penDown = touching && ours;
        if (penDown) penPlace = OnScreen(FrameWidget()->windowHandle(), event);
        if (ours) event.ignore();
        return ours;
    }

    // A pen that leaves the tablet's range touches it no more, though no release told of it: else the
    // button would stay down, and the next move of the mouse would go on with the stroke.
    void LeftRange(const QTabletEvent& event) {
        pressure = -1;
        if (!std::exchange(penDown, false) || !IsButtonDown()) return;
        AddInput({.kind = Input::kRelease,
                  .modifiers = WithSecondAlt(event.modifiers()),
                  .time = TimeOf(event),
                  .where = penPlace});
    }

    static bool Wheel(const QObject& receiver, const QWheelEvent& event) {
        const WindowRef window = WindowAt(ToQt(OnScreen(&receiver, event)));
        if (!TakesInput(window->handle) || IsButtonDown()) return true;
        if (window->control == ControlKind::kList || window->control == ControlKind::kTextBox) return false;
        const QPoint angle = event.angleDelta();
        if (event.modifiers() & Qt::ControlModifier) {
            TurnWheelWithControl(window->handle, angle, OnScreen(&receiver, event));
            return true;
        }
        TurnWheel(window->handle, event.modifiers() & Qt::ShiftModifier ? angle.transposed() : angle);
        return true;
    }

    Input lastPress{.silent = true};
    HWND lastPressWindow{};            // the window under that press
    std::map<uint32_t, int> keysDown;  // by the place of each key, the virtual key that it went down as
    int pressure = -1;
    bool penDown = false;  // the pen touches the tablet, and its press was ours
    POINT penPlace{};      // where it last touched
    std::optional<uint32_t> clockOffset;
};

}  // namespace

void InstallInputFilter() {
    auto* filter = new InputFilter(qApp);
    qApp->installEventFilter(filter);
    qApp->installNativeEventFilter(filter);
}

bool ShortcutModifiersHeld() {
    return shortcutModifiersHeld;
}

void ReadCapsLockFromDesktop() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_pointer_reply_t* const reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, root), nullptr);
    if (!reply) return;
    NoteCapsLock(reply->mask & XCB_MOD_MASK_LOCK);
    std::free(reply);
}

int GetDoubleClickTime() {
    StartQt();
    return QApplication::doubleClickInterval();
}

}  // namespace host
