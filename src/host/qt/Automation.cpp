/*
 * Stands in for a person at the program: it turns pointer, key and menu actions into queued input,
 * window messages or Qt events, and reads the screen back as text, lists and pictures. Pointer
 * gestures and most keys go to AddInput by way of a Hand, which adds the modifiers it holds down.
 * While a menu is open, its keys go to Qt instead, and a box is answered through the modal box in
 * front. A menu command found with no menu open is posted, so it has not run yet when the call
 * returns. An Obstacle is the reason an action was refused, and is empty on success.
 */
#include "host/Automation.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBrowser>
#include <QWheelEvent>
#include <QWindow>

#include "host/qt/ControlWidgets.h"
#include "host/qt/Desktop.h"
#include "host/qt/Input.h"
#include "host/qt/Menu.h"
#include "host/qt/ModalBox.h"

namespace host::automation {
namespace {

// Ties the program's flag for a modifier to Qt's state bit and to the key itself, since a modifier
// held down has to show both as a key event and in the state of the events that follow.
struct ModifierKey {
    UINT flag;
    Qt::KeyboardModifier modifier;
    Qt::Key key;
};

constexpr ModifierKey kModifierKeys[] = {{FSHIFT, Qt::ShiftModifier, Qt::Key_Shift},
                                         {FCONTROL, Qt::ControlModifier, Qt::Key_Control},
                                         {FALT, Qt::AltModifier, Qt::Key_Alt}};

struct NamedKey {
    std::string_view name;
    Qt::Key key;
    // Stays empty for keys that type nothing, such as the arrows.
    const char* text = "";
};

constexpr NamedKey kNamedKeys[] = {
    {"enter", Qt::Key_Return, "\r"},
    {"escape", Qt::Key_Escape, "\x1B"},
    {"tab", Qt::Key_Tab, "\t"},
    {"backspace", Qt::Key_Backspace, "\b"},
    {"space", Qt::Key_Space, " "},
    {"delete", Qt::Key_Delete},
    {"insert", Qt::Key_Insert},
    {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},
    {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},
    {"home", Qt::Key_Home},
    {"end", Qt::Key_End},
    {"pageup", Qt::Key_PageUp},
    {"pagedown", Qt::Key_PageDown},
    {"capslock", Qt::Key_CapsLock},
};

// Without a display Qt's pointer stays where Qt began it, at the corner of the screen over the menu bar, and
// Qt finds it there when a box goes and the frame has the pointer again. So it follows the script's; what
// Qt makes of each such move, a move of its own and the pointer entering or leaving a window, is not passed
// on, since the program has had the script's.
class QtPointer : public QObject {
public:
    static void Place(POINT where) {
        if (QGuiApplication::platformName() != "offscreen" || !ScreenWidget()) return;
        static QtPointer* const pointer = [] {
            auto* made = new QtPointer(qApp);
            qApp->installEventFilter(made);  // after the one that takes input, so before it
            return made;
        }();
        const QPoint global = ScreenWidget()->mapToGlobal(QPoint(where.x, where.y));
        // Qt would have no move to report for a pointer that is already there, and the count
        // raised below would then wait for an event that does not come and swallow a later one.
        if (global == QCursor::pos()) return;
        // Counted before the pointer is set, so that the filter is already expecting the move
        // whenever Qt delivers it.
        ++pointer->placements;
        QCursor::setPos(global);
    }

private:
    using QObject::QObject;

    // Swallows events only while a placement is outstanding and only at window objects. Enter and
    // Leave go without being counted, as one placement can cause several or none; the synthesized
    // move is what settles a placement. A move from another source passes through and leaves the
    // count alone.
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (placements == 0 || !receiver->isWindowType()) return false;
        switch (event->type()) {
            case QEvent::Enter:
            case QEvent::Leave: return true;
            case QEvent::MouseMove:
                if (static_cast<QMouseEvent*>(event)->source() != Qt::MouseEventSynthesizedByQt) return false;
                --placements;
                return true;
            default: return false;
        }
    }

    int placements = 0;  // of Qt's pointer, whose moves are yet to come
};

// Holds modifier keys down for as long as it lives.
class Hand {
public:
    // The modifiers go down here and come up in the destructor, so the scope of a Hand decides
    // which input falls between. With FSHIFT | FCONTROL, Shift goes down, then Control with both
    // bits set; on the way up Shift goes first, while Control still shows in the state.
    explicit Hand(UINT flags) : flags(flags) { Move(Input::kKeyDown); }
    ~Hand() { Move(Input::kKeyUp); }

    void Add(Input input) const {
        input.modifiers |= held;
        input.scripted = true;
        // Kinds up to kRelease are taken as pointer input, so the order of the enumerators matters
        // here: a key kind placed before kRelease would move Qt's pointer to a position that was
        // not given.
        if (input.kind <= Input::kRelease) QtPointer::Place(input.where);
        AddInput(std::move(input));
    }

    void Tap(int key, const QString& text, Qt::KeyboardModifiers keypad = {}) const {
        for (const Input::Kind kind : {Input::kKeyDown, Input::kKeyUp}) Strike(kind, key, text, keypad);
    }

    void Strike(Input::Kind kind, int key, const QString& text, Qt::KeyboardModifiers keypad = {}) const {
        // With Control held a key types no text, so the text is dropped and just the key code is
        // left. The modifiers given here are those of the keypad; Add puts the held ones on top.
        Add({.kind = kind, .modifiers = keypad, .qtKey = key, .text = flags & FCONTROL ? "" : text});
    }

private:
    void Move(Input::Kind kind) {
        for (const ModifierKey& key : kModifierKeys) {
            if (!(flags & key.flag)) continue;
            // The state changes before the event is added, so a modifier's own key down already
            // carries its bit and its key up no longer does.
            held.setFlag(key.modifier, kind == Input::kKeyDown);
            Add({.kind = kind, .qtKey = key.key});
        }
    }

    UINT flags;
    Qt::KeyboardModifiers held;
};

// The menu that is open holds the keyboard, so its keys are Qt's and the program hears of them only as the
// state of the keys. A key that closes the menu comes up in the frame, which has heard by then that the
// pointer is over it again, as when a person lets go of it: else the frame would take the key's coming up
// with the pointer where the menu had left it, outside the frame, and show the arrow there.
void TypeIntoOpenMenu(int key, const QString& text, UINT flags) {
    Qt::KeyboardModifiers modifiers;
    for (const ModifierKey& held : kModifierKeys)
        if (flags & held.flag) modifiers |= held.modifier;
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        // Looked up again for the release, because the press may have closed the menu or opened
        // another; with none left the release goes to the frame.
        QWidget* const popup = QApplication::activePopupWidget();
        QKeyEvent event(type, key, modifiers, flags & FCONTROL ? QString() : text);
        QApplication::sendEvent((popup ? popup : FrameWidget())->windowHandle(), &event);
        QCoreApplication::processEvents();
    }
}

// The outcome of a search that may run over several menus. Once id is set the search is over,
// while grayed can still be overruled by a later item that can be chosen.
struct MenuMatch {
    std::optional<int> id;
    bool grayed = false;  // an item matched that cannot be chosen
};

using Wanted = std::function<bool(int, const std::string&)>;

// Goes depth first and takes the first matching item that is enabled and lies under enabled
// submenus alone. A grayed match does not end the search: if "Copy" is grayed in one menu and
// enabled in a later one, the later one is chosen.
void Search(HMENU menu, bool reachable, const Wanted& wanted, MenuMatch& match) {
    for (const MenuItem& item : ItemsOf(menu)) {
        if (match.id) return;
        if (item.submenu != HMENU{}) {
            Search(item.submenu, reachable && item.IsEnabled(), wanted, match);
        } else if (!(item.state & MF_SEPARATOR) && wanted(item.id, item.text)) {
            if (reachable && item.IsEnabled()) match.id = item.id;
            // Set after id, so that choosing an item also clears the mark left by a grayed match
            // before it.
            match.grayed = !match.id;
        }
    }
}

// Searches the menu of one window and posts the command of what it finds. It does nothing once an
// earlier window has given a match, so a caller can run it over a list of windows. The messages of
// a palette's menu go to its parent, those of the bar to the frame itself.
void SearchMenuOf(HWND window, const Wanted& wanted, MenuMatch& match) {
    const HMENU menu = GetMenu(window);
    if (match.id || menu == HMENU{} || !IsWindowVisible(window)) return;
    const bool bar = window == GetFrameWindow();
    const HWND owner = bar ? window : GetParent(window);
    // Sent before the items are read, since the program may gray or change them in answer. A
    // disabled window gets no such message, but is still searched as unreachable, so that its
    // items are reported as grayed and not as missing.
    if (IsWindowEnabled(window)) SendMessage(owner, WM_INITMENU, WPARAM(menu));
    if (bar) {  // whose titles are never grayed
        for (const MenuItem& title : ItemsOf(menu))
            Search(title.submenu, IsWindowEnabled(window), wanted, match);
    } else {
        Search(menu, IsWindowEnabled(window), wanted, match);
    }
    if (match.id) PostMessage(owner, WM_COMMAND, WPARAM(*match.id));
}

// Flattens a menu into its leaves: a submenu adds its items but no entry of its own, and
// separators are left out. An enabled item under a grayed submenu is listed as one that cannot be
// chosen.
void ListItemsOf(HWND owner, HMENU menu, bool reachable, std::vector<MenuEntry>& entries) {
    for (const MenuItem& item : ItemsOf(menu)) {
        if (item.submenu != HMENU{})
            ListItemsOf(owner, item.submenu, reachable && item.IsEnabled(), entries);
        else if (!(item.state & MF_SEPARATOR))
            entries.push_back({owner, item.id, item.text, reachable && item.IsEnabled()});
    }
}

// Boxes first, and menus over them.
QList<QWidget*> WindowsOverFrame() {
    QList<QWidget*> windows = QApplication::topLevelWidgets();
    windows.removeIf([](QWidget* window) { return !window->isVisible() || window == FrameWidget(); });
    std::ranges::sort(windows, {}, [](QWidget* window) {
        // The start of 100 puts a menu above boxes however deeply they are nested within reason: a
        // box on the frame has depth 1, a box on that box 2, and a menu with one parent 101.
        int depth = window->windowType() == Qt::Popup ? 100 : 0;
        while ((window = window->parentWidget())) ++depth;
        return depth;
    });
    return windows;
}

}  // namespace

void OnWaiting(std::function<void()> handler) {
    WaitingHandler() = std::move(handler);
}

void OnLooking(std::function<void()> handler) {
    SetLookingHandler(std::move(handler));
}

void FireTimers() {
    MakeTimersDue();
}

uint32_t DrawingCount() {
    ShowWhatWasDrawn();
    // The qualified name matters: without it this function would call itself without end. The same
    // holds for the other functions here that pass on to one of the same name in host.
    return host::DrawingCount();
}

// The path must hold at least one point. Each click runs the whole path again from its first
// point, and the modifiers stay down from before the first move until after the last release, as
// long as hand lives.
void Drag(const Gesture& gesture) {
    const Hand hand(gesture.modifiers);
    const auto add = [&](Input::Kind kind, POINT where, bool doubleClick = false) {
        hand.Add({.kind = kind,
                  .where = where,
                  .pressure = gesture.pressure,
                  .doubleClick = doubleClick,
                  .aim = gesture.aim});
    };
    add(Input::kMove, gesture.path.front());
    for (int click = 1; click <= gesture.clicks; ++click) {
        // Only the second press counts as a double click; a third is a plain press again, and so
        // are those that follow a lift.
        add(Input::kPress, gesture.path.front(), click == 2);
        for (size_t at = 1; at < gesture.path.size(); ++at) {
            // A lift names the point of the path after which the button comes up for one stretch.
            // For the path A, B, C with lifts {1}: move to A, press, move to B, release at B, move
            // to C, press at C, release at C.
            const bool lifted = std::ranges::count(gesture.lifts, at - 1) > 0;
            if (lifted) add(Input::kRelease, gesture.path[at - 1]);
            add(Input::kMove, gesture.path[at]);
            if (lifted) add(Input::kPress, gesture.path[at]);
        }
        add(Input::kRelease, gesture.path.back());
    }
}

void Hover(POINT where, UINT modifiers) {
    // The temporary Hand lives until the end of the statement, so the modifiers go down before the
    // move and up right after it.
    Hand(modifiers).Add({.where = where});
}

// Adds no key up, unlike a Hand, so the keys stay down after the call. It passes Hand by and
// therefore marks the input as scripted itself.
void HoldKeys(UINT modifiers) {
    Qt::KeyboardModifiers held;
    for (const ModifierKey& key : kModifierKeys) {
        if (!(modifiers & key.flag)) continue;
        held |= key.modifier;
        AddInput({.kind = Input::kKeyDown, .modifiers = held, .qtKey = key.key, .scripted = true});
    }
}

void LetGoOfKeysElsewhere() {
    AddInput({.kind = Input::kAllReleased, .silent = true, .scripted = true});
}

void Wheel(POINT where, int notches, UINT modifiers) {
    const HWND window = WindowFromPoint(where);
    if (!TakesInput(window)) return;
    // Qt counts 120 for a notch, so 3 notches give 360 and -1 gives -120, which turns the wheel
    // towards the user.
    const QPoint angle(0, notches * QWheelEvent::DefaultDeltasPerStep);
    if (modifiers & FCONTROL) return TurnWheelWithControl(window, angle, where);
    TurnWheel(window, angle);
}

// Returns false for a name it does not know, before any input is added, so a failed call leaves no
// modifier down.
bool PressKey(std::string_view name, UINT modifiers, bool modifiersUpFirst) {
    QString text = ToQt(name);
    // "kp" and what a key of the keypad types: kp5, kp+, kp-, kp*, kp/, kp. and kpenter.
    if (text.startsWith("kp") && text.size() > 2) {
        // One typed character must remain: "kp5" leaves "5" and "kpenter" the carriage return,
        // while "kp10" leaves two and is refused.
        const QString typed = text == "kpenter" ? "\r" : text.mid(2);
        if (typed.size() != 1) return false;
        Hand(modifiers).Tap(typed == "\r" ? int(Qt::Key_Enter) : typed[0].unicode(), typed,
                            Qt::KeypadModifier);
        return true;
    }
    int key = text.size() == 1 ? text[0].toUpper().unicode() : 0;
    // "f5" gives Key_F1 + 4. A lone "f" has no number after it, which toInt reads as 0, so it
    // stays the letter; "f25" is out of range and ends as an unknown name.
    if (const int number = text.mid(1).toInt(); text.startsWith('f') && number >= 1 && number <= 24) {
        key = Qt::Key_F1 + number - 1;
        text.clear();
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.name != name) continue;
        key = named.key;
        // Replaces the name, which would otherwise go on as the text the key types.
        text = named.text;
    }
    if (!key) return false;
    if (modifiers & FSHIFT) text = text.toUpper();
    if (QApplication::activePopupWidget()) {
        TypeIntoOpenMenu(key, text, modifiers);
        return true;
    }
    if (!modifiersUpFirst) {
        Hand(modifiers).Tap(key, text);
        return true;
    }
    // The first Hand is gone at the end of its statement, which brings the modifiers up while the
    // key is still down. The key then comes up under a Hand that holds nothing, so the text that
    // Control suppresses has to be left out by hand.
    Hand(modifiers).Strike(Input::kKeyDown, key, text);
    Hand(0).Strike(Input::kKeyUp, key, modifiers & FCONTROL ? "" : text);
    return true;
}

void Interrupt() {
    for (const Input::Kind kind : {Input::kKeyDown, Input::kKeyUp})
        AddInput({.kind = kind, .qtKey = Qt::Key_Escape});
}

void InterruptAfter(int milliseconds) {
    // A negative wait is raised to 0 before the conversion, as it would become a huge unsigned
    // number.
    ScheduleInput(MessageClock() + uint32_t(std::max(milliseconds, 0)), Interrupt);
}

bool InterruptPending() {
    return !AddScheduledInput();
}

void Type(std::string_view text) {
    const Hand hand(0);
    // Taken by code points, so a character outside Unicode's first plane is one key with a text of
    // two QChars, not two keys. The open menu is looked for again at each character, since the one
    // before may have opened or closed it.
    for (const char32_t character : ToQt(text).toUcs4()) {
        const int key = character == '\n' ? Qt::Key_Return : int(QChar::toUpper(character));
        const QString typed = QString::fromUcs4(&character, 1);
        // A letter typed into an open menu chooses its item as a key pressed there does.
        if (QApplication::activePopupWidget())
            TypeIntoOpenMenu(key, typed, 0);
        else
            hand.Tap(key, typed);
    }
}

void DropFile(const std::string& path) {
    PostDrop({path});
}

void ResizeFrame(int width, int height) {
    if (FrameWidget()) FrameWidget()->resize(width, height);
}

Obstacle ChooseMenuItem(const Wanted& wanted) {
    MenuMatch match;
    // An open menu takes the choice for itself, so neither the other menus nor the palettes are
    // searched. Without a tracked popup menu, what is open is taken to have dropped from the
    // frame's bar.
    if (QApplication::activePopupWidget()) {
        const HMENU popup = TrackedPopupMenu();
        Search(popup != HMENU{} ? popup : GetMenu(GetFrameWindow()), true, wanted, match);
        if (match.id) ChooseFromOpenMenu(*match.id);
    } else {
        SearchMenuOf(GetFrameWindow(), wanted, match);
        for (const HWND palette : WindowsInZOrder({})) SearchMenuOf(palette, wanted, match);
    }
    return match.id ? "" : match.grayed ? "the menu item is grayed" : "there is no such menu item";
}

std::vector<MenuEntry> ListMenuItems() {
    std::vector<MenuEntry> entries;
    std::vector<HWND> windows{GetFrameWindow()};
    // The frame is already in front of the list and must not be listed twice.
    for (const HWND palette : WindowsInZOrder({}))
        if (palette != windows.front()) windows.push_back(palette);
    for (const HWND window : windows) {
        const HMENU menu = GetMenu(window);
        if (menu == HMENU{} || !IsWindowVisible(window)) continue;
        const bool bar = window == GetFrameWindow();
        // Lets the program bring the items up to date before they are read, as before a choice;
        // the entries still name the window that has the menu, not the parent that gets the
        // message.
        if (IsWindowEnabled(window)) SendMessage(bar ? window : GetParent(window), WM_INITMENU, WPARAM(menu));
        if (bar) {
            for (const MenuItem& title : ItemsOf(menu))
                ListItemsOf(window, title.submenu, IsWindowEnabled(window), entries);
        } else {
            ListItemsOf(window, menu, IsWindowEnabled(window), entries);
        }
    }
    return entries;
}

bool IsMenuOpen() {
    return QApplication::activePopupWidget() != nullptr;
}

Obstacle ChooseEntry(HWND box, int index) {
    if (index < 0 || index >= ComboBox_GetCount(box)) return "there is no such entry";
    if (auto* combo = WidgetOf<QComboBox>(box)) {
        if (!(combo->model()->index(index, 0).flags() & Qt::ItemIsEnabled)) return "the entry is grayed";
        combo->setCurrentIndex(index);
        // Qt emits activated for a person's choice but not for setCurrentIndex, so whoever listens
        // for a choice would otherwise miss this one.
        emit combo->activated(index);
    } else {
        WidgetOf<QListWidget>(box)->setCurrentRow(index);
    }
    return "";
}

Box FrontBox() {
    if (dynamic_cast<QMessageBox*>(FrontModalBox())) return Box::kMessage;
    if (dynamic_cast<QFileDialog*>(FrontModalBox())) return Box::kFile;
    return FrontModalBox() ? Box::kOther : Box::kNone;
}

std::string MessageBoxText() {
    const auto* box = dynamic_cast<QMessageBox*>(FrontModalBox());
    // Works on a copy, as remove changes the string it is called on.
    return box ? QString(box->text()).remove(kWordBreak).toStdString() : "";
}

std::vector<int> MessageBoxAnswers() {
    return host::MessageBoxAnswers();
}

Obstacle AnswerBox(int id) {
    const Box box = FrontBox();
    if (box == Box::kNone) return "no message box is up";
    if (box == Box::kMessage) {
        if (!PressMessageBoxButton(id)) return "the box has no such button";
        // The frame hears at once that the pointer is over it again, as from a desktop, before the program
        // goes on, else it would go on with the pointer where the box had left it, outside the frame.
        QCoreApplication::processEvents();
        return "";
    }
    // A box that is not a message box takes OK or Cancel, and a file dialog just Cancel, because
    // accepting it needs a path, which AnswerFileDialog gives.
    if (id != IDCANCEL && (id != IDOK || box == Box::kFile)) return "the box has no such button";
    FrontModalBox()->done(id == IDOK ? QDialog::Accepted : QDialog::Rejected);
    return "";
}

// A message box may stay up after Escape, and answered is then false though no obstacle is
// returned. In the other cases answered stays true, also where AnswerBox reports an obstacle, so
// the result is to be looked at first.
Obstacle EscapeBox(bool& answered) {
    QDialog* const box = FrontModalBox();
    answered = true;
    if (FrontBox() != Box::kMessage) return AnswerBox(IDCANCEL);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &escape);
    answered = !box->isVisible();
    // As at a button of the box, the frame hears at once that the pointer is over it again.
    if (answered) QCoreApplication::processEvents();
    return "";
}

Obstacle AnswerFileDialog(const std::string& path) {
    return TypeIntoFileDialog(path);
}

std::vector<std::string> FileDialogFilterNames() {
    return host::FileDialogFilterNames();
}

std::string FileDialogFileName() {
    return host::FileDialogFileName();
}

Obstacle ChooseFileDialogFilter(const std::string& text) {
    return host::ChooseFileDialogFilter(text);
}

std::string PendingToolTip() {
    return host::PendingToolTip();
}

std::string HelpWindowText() {
    for (QWidget* window : WindowsOverFrame())
        if (const auto* browser = window->findChild<QTextBrowser*>())
            return browser->toPlainText().toStdString();
    return "";
}

Holdings CountHoldings() {
    Holdings holdings{.windows = int(AllWindows().size())};
    // Tries each handle from 1 to 0xFFFF, and IsMenu adds 1 for those that are menus.
    for (int menu = 1; menu <= 0xFFFF; ++menu) holdings.menus += IsMenu(HMENU(menu));
    holdings.widgets = int(QApplication::allWidgets().size());
    return holdings;
}

std::string FrameTitle() {
    return FrameWidget() ? FrameWidget()->windowTitle().toStdString() : "";
}

bool SaveScreenshot(const std::string& path) {
    if (!FrameWidget()) return false;
    Pump();
    QPixmap picture = FrameWidget()->grab();
    QPainter painter(&picture);
    for (QWidget* window : WindowsOverFrame()) {
        // The picture has the frame's own coordinates, so each window is moved from the screen's
        // into them; what lies outside the frame is cut off.
        const QRect place(FrameWidget()->mapFromGlobal(window->mapToGlobal(QPoint())), window->size());
        if (window->windowType() != Qt::Popup)  // in place of the desktop's own border
            painter.fillRect(place.adjusted(-2, -2, 2, 2), ToQColor(GetSysColor(COLOR_WINDOWFRAME)));
        painter.drawPixmap(place.topLeft(), window->grab());
    }
    // The painter has to let go of the picture before it is saved.
    painter.end();
    return picture.save(ToQt(path), "png");
}

bool SaveWindowShot(HWND window, const std::string& path) {
    const RECT bounds = GetWindowRect(window);
    return GrabScreen({bounds.left, bounds.top, bounds.Width(), bounds.Height()}).save(ToQt(path), "png");
}

COLORREF ScreenPixel(POINT where) {
    const QColor color = GrabScreen({where.x, where.y, 1, 1}).pixelColor(0, 0);
    return RGB(color.red(), color.green(), color.blue());
}

}  // namespace host::automation
