// Accelerators, read from the shortcuts that the menus show.
#include <QKeySequence>
#include <algorithm>

#include "host/qt/Input.h"
#include "host/qt/Menu.h"
#include "host/qt/Window.h"

namespace host {
namespace {

// Takes what follows the tab in the item's text: "Save\tCtrl+S" gives FCONTROL, the key of S and
// the item's id. Of a sequence of several chords only the first counts.
std::optional<ACCEL> ShortcutOf(const MenuItem& item) {
    const size_t tab = item.text.find('\t');
    if (tab == std::string::npos) return {};
    const QKeySequence sequence(ToQt(item.text.substr(tab + 1)), QKeySequence::PortableText);
    if (sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown) return {};
    const Qt::KeyboardModifiers held = sequence[0].keyboardModifiers();
    UINT modifiers = 0;
    if (held & Qt::ShiftModifier) modifiers |= FSHIFT;
    if (held & Qt::ControlModifier) modifiers |= FCONTROL;
    if (held & Qt::AltModifier) modifiers |= FALT;
    return ACCEL{modifiers, VirtualKeyOf(sequence[0].key(), {}), item.id};
}

// Builds the same bits as ShortcutOf, so that Matches can compare the two sets whole. A negative
// key state means that the key is down.
UINT HeldModifiers() {
    UINT modifiers = 0;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= FSHIFT;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= FCONTROL;
    if (GetKeyState(VK_MENU) < 0) modifiers |= FALT;
    return modifiers;
}

// An entry for Ctrl+Plus has FCONTROL alone, yet also takes Ctrl+Shift+Plus, since FSHIFT is
// masked out of what is held.
bool Matches(const ACCEL& entry, int key, UINT modifiers) {
    if (entry.key == key && entry.modifiers == modifiers) return true;
    // Plus is typed with Shift on many keyboards, and the keypad has both signs.
    if (entry.key == VK_OEM_PLUS && (key == VK_OEM_PLUS || key == VK_ADD))
        return entry.modifiers == (modifiers & ~FSHIFT);
    return entry.key == VK_OEM_MINUS && key == VK_SUBTRACT && entry.modifiers == modifiers;
}

// Tells whether the focused text field needs the key itself, in which case TranslateAccelerator
// leaves it alone.
bool EditsText(int key, UINT modifiers) {
    const WindowRef focus = Lookup(GetFocus());
    if (!focus || (focus->control != ControlKind::kEdit && focus->control != ControlKind::kTextBox))
        return false;
    // Ctrl+Insert copies, as Shift+Insert pastes and Shift+Delete cuts, and Ctrl+Shift+Z redoes what Ctrl+Z
    // undid.
    if (modifiers == FCONTROL)
        return key == VK_INSERT || std::string_view("ACVXZ").find(char(key)) != std::string_view::npos;
    if (modifiers == (FCONTROL | FSHIFT)) return key == 'Z';
    // Without Ctrl or Alt, function keys stay accelerators, while letters, digits, Delete and the
    // keypad's signs go to the field.
    return !(modifiers & (FCONTROL | FALT)) && (key < VK_F1 || key >= VK_OEM_1);
}

}  // namespace

// Walks submenus in place, so the table keeps menu order and the earlier of two equal shortcuts
// wins the search.
std::vector<ACCEL> AcceleratorsOfMenu(HMENU menu) {
    std::vector<ACCEL> table;
    for (const MenuItem& item : ItemsOf(menu)) {
        if (item.submenu != HMENU{}) {
            std::ranges::copy(AcceleratorsOfMenu(item.submenu), std::back_inserter(table));
        } else if (const auto shortcut = ShortcutOf(item)) {
            table.push_back(*shortcut);
        }
    }
    return table;
}

// True means that the key is used up, even where no command was sent.
bool TranslateAccelerator(HWND window, const std::vector<ACCEL>& table, const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    const int key = int(message.wParam);
    const UINT modifiers = HeldModifiers();
    const auto entry =
        std::ranges::find_if(table, [&](const ACCEL& one) { return Matches(one, key, modifiers); });
    if (entry == table.end() || EditsText(key, modifiers)) return false;
    if (!IsWindowEnabled(window) || GetCapture() != HWND{}) return true;

    // Copied first, as a WM_INITMENU handler that changed the table could invalidate the iterator.
    const int command = entry->command;
    // Sent before the state is read, so that the window can first bring its menu items up to date.
    SendMessage(window, WM_INITMENU, WPARAM(GetMenu(window)));
    const int state = GetMenuState(GetMenu(window), command, MF_BYCOMMAND);
    // A negative state does not hold the command back; a grayed or disabled item does.
    if (state < 0 || !(state & (MF_GRAYED | MF_DISABLED)))
        SendMessage(window, WM_COMMAND, WPARAM(command), MAKELPARAM(0, 1));
    return true;
}

}  // namespace host
