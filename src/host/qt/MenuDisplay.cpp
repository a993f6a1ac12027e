// Shows menus through Qt's, which are filled afresh each time they open.
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

#include "host/qt/Desktop.h"
#include "host/qt/Input.h"
#include "host/qt/Menu.h"

namespace host {
namespace {

constexpr int kMenuClosed = 0xFFFF;

struct Highlight {
    HMENU menu{};
    int id = 0;
    UINT state = 0;
};

// What happened in Qt's frames while a menu was open; the loop in Track passes it on.
struct Tracking {
    bool open = false;
    HMENU popup{};
    std::optional<Highlight> highlight;
    std::optional<int> chosen;
    bool helpWanted = false;
} tracking;

// Clearing the bar's active action leaves it in its popup state, where a pointer that only passes
// over a title opens that menu, and the next press on it closes the menu again. Cancel ends that state.
void CloseMenus() {
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    if (QMenuBar* bar = MenuBarWidget()) {
        QKeyEvent cancel(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(bar, &cancel);
    }
}

// A label as long as the name of a file may be would widen its menu past the screen, and push the shortcuts
// of the other items off it. The middle of such a label gives way to an ellipsis.
QString Fitted(const QString& text, const QFont& font) {
    const qsizetype tab = text.indexOf('\t');
    const QString label = text.left(tab), rest = tab < 0 ? QString() : text.mid(tab);
    const int widest = (ScreenWidget() ? ScreenWidget()->width() : 1600) / 2;
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(label) <= widest) return text;
    QString fitted = metrics.elidedText(label, Qt::ElideMiddle, widest);
    // Half of a doubled ampersand just before the ellipsis would make it the item's mnemonic.
    const qsizetype ellipsis = fitted.indexOf(QChar(0x2026));
    qsizetype ampersands = 0;
    while (ellipsis - ampersands > 0 && fitted[ellipsis - ampersands - 1] == '&') ++ampersands;
    if (ampersands % 2 != 0) fitted.remove(ellipsis - 1, 1);
    return fitted + rest;
}

class Menu : public QMenu {
public:
    Menu(HMENU handle, QWidget* parent) : QMenu(parent), handle(handle) {
        connect(this, &QMenu::aboutToShow, [this] { Fill(); });
    }

    void Fill() {
        clear();
        qDeleteAll(findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
        for (const MenuItem& item : ItemsOf(handle)) {
            if (item.state & MF_SEPARATOR) {
                addSeparator();
            } else if (item.IsShown()) {
                Add(item);
            }
        }
    }

    const HMENU handle;

private:
    void Add(const MenuItem& item) {
        QAction* action = item.submenu != HMENU{} ? addMenu(new Menu(item.submenu, this)) : addAction("");
        action->setText(Fitted(ToQt(item.text), font()));
        action->setEnabled(item.IsEnabled());
        action->setCheckable(item.state & MF_CHECKED);
        action->setChecked(item.state & MF_CHECKED);
        action->setData(item.id);
        const Highlight highlight{handle, item.id, item.state | (action->menu() ? UINT(MF_POPUP) : 0)};
        connect(action, &QAction::hovered, [=] { tracking.highlight = highlight; });
        if (!action->menu()) connect(action, &QAction::triggered, [=] { tracking.chosen = highlight.id; });
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F1 && activeAction() && !activeAction()->menu()) {
            tracking.helpWanted = true;
            ChooseFromOpenMenu(activeAction()->data().toInt());
        } else if (const char32_t letter = LatinLetterOfPlace(event->key(), event->nativeScanCode())) {
            QKeyEvent latin(QEvent::KeyPress, int(letter), event->modifiers(), event->nativeScanCode(),
                            event->nativeVirtualKey(), event->nativeModifiers(),
                            QChar(QChar::toLower(letter)), event->isAutoRepeat());
            QMenu::keyPressEvent(&latin);
        } else if (event->key() != Qt::Key_Alt) {  // which changes what some commands do
            QMenu::keyPressEvent(event);
        }
    }
};

void SendToOpenMenu(const Input& key) {
    QKeyEvent event(QEvent::KeyPress, key.qtKey, key.modifiers, key.keyCode, 0, 0, key.text);
    if (QWidget* popup = QApplication::activePopupWidget()) QApplication::sendEvent(popup, &event);
}

// Keys typed before the menu had opened were meant for it, up to the one that closes it.
void PassOnTypedKeys() {
    std::deque<Input>& admitted = AdmittedInput();
    while (QApplication::activePopupWidget() && (!admitted.empty() || AdmitNextInput())) {
        if (admitted.empty()) continue;
        const Input input = std::move(admitted.front());
        admitted.pop_front();
        if (input.kind != Input::kKeyDown) continue;
        if (input.qtKey == Qt::Key_Escape) ForgetEscape();
        SendToOpenMenu(input);
    }
}

void Track(HWND owner, HMENU menu, const std::function<void()>& open) {
    if (tracking.open) return;
    SendMessage(owner, WM_INITMENU, WPARAM(menu));
    RefreshMenuBar();
    ReleaseCapture();
    tracking = {.open = true, .popup = menu == GetMenu(GetFrameWindow()) ? HMENU{} : menu};
    open();
    // A menu that shows is told of before the pointer or a key marks an item in it: the owner takes it
    // for open from then on, where a menu that a click opened went untold until an item was marked.
    if (const auto* shown = dynamic_cast<const Menu*>(QApplication::activePopupWidget());
        shown && !tracking.highlight)
        tracking.highlight = Highlight{menu, int(shown->handle), MF_POPUP};
    while (QApplication::activePopupWidget()) {
        PassOnTypedKeys();
        if (const auto highlight = std::exchange(tracking.highlight, {}))
            SendMessage(owner, WM_MENUSELECT, WPARAM(highlight->id),
                        MAKELPARAM(int(highlight->state), int(highlight->menu)));
        if (QApplication::activePopupWidget()) WaitForDesktop();
    }
    CloseMenus();
    // Qt hands the focus to its menu bar, and does not always hand it back.
    const WindowRef focus = Lookup(GetFocus());
    if (QWidget* widget = focus && focus->IsControl() ? focus->widget : ScreenWidget()) widget->setFocus();
    AdmitSilentInput();

    const Tracking outcome = std::exchange(tracking, {});
    SendMessage(owner, WM_MENUSELECT, 0, MAKELPARAM(kMenuClosed, 0));
    if (outcome.helpWanted) SendMessage(owner, WM_HELP);
    if (outcome.chosen) PostMessage(owner, WM_COMMAND, WPARAM(*outcome.chosen));
}

void TrackMenuBar(const std::function<void()>& open) {
    const HWND frame = GetFrameWindow();
    if (IsWindowEnabled(frame) && !MenuBarWidget()->isHidden()) Track(frame, GetMenu(frame), open);
}

}  // namespace

// The titles are never grayed: their states are only right just after WM_INITMENU.
void RefreshMenuBar() {
    QMenuBar* bar = MenuBarWidget();
    if (!bar || tracking.open) return;
    const std::vector<MenuItem>& items = ItemsOf(GetMenu(GetFrameWindow()));
    const auto shows = [](const MenuItem& item, QAction* action) {
        return static_cast<Menu*>(action->menu())->handle == item.submenu &&
               action->isVisible() == item.IsShown() && action->text() == ToQt(item.text);
    };
    if (std::ranges::equal(items, bar->actions(), shows)) return;
    for (QAction* action : bar->actions()) delete action->menu();
    for (const MenuItem& item : items) {
        QAction* action = bar->addMenu(new Menu(item.submenu, bar));
        action->setText(ToQt(item.text));
        action->setVisible(item.IsShown());
    }
}

void PressMenuBar() {
    TrackMenuBar([] {
        QMenuBar* bar = MenuBarWidget();
        const QPoint global = ScreenWidget()->mapToGlobal(ToQt(LastTaken().where));
        QMouseEvent press(QEvent::MouseButtonPress, bar->mapFromGlobal(global), global, Qt::LeftButton,
                          Qt::LeftButton, LastTaken().modifiers);
        QApplication::sendEvent(bar, &press);
    });
}

void OpenMenuByMnemonic(char32_t character) {
    if (GetActiveWindow() != GetFrameWindow()) return;
    const std::vector<MenuItem>& items = ItemsOf(GetMenu(GetFrameWindow()));
    const auto found = std::ranges::find_if(items, [&](const MenuItem& item) {
        return character == 0 || MnemonicOf(item.text) == MnemonicOfKey(character);
    });
    if (found == items.end()) return;
    TrackMenuBar([position = found - items.begin()] {
        MenuBarWidget()->setActiveAction(MenuBarWidget()->actions().value(position));
        const auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu && !menu->activeAction()) SendToOpenMenu({.qtKey = Qt::Key_Down});
    });
}

void TrackPopupMenu(HMENU menu, POINT where, HWND owner) {
    if (!ScreenWidget()) return;
    Menu popup(menu, FrameWidget());
    Track(owner, menu, [&] {
        if (GetMenuItemCount(menu) > 0) popup.popup(ScreenWidget()->mapToGlobal(ToQt(where)));
    });
}

HMENU TrackedPopupMenu() {
    return tracking.popup;
}

void ChooseFromOpenMenu(int id) {
    tracking.chosen = id;
    CloseMenus();
}

}  // namespace host
