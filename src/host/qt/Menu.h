// A menu as the host keeps it, and the showing of menus.
#pragma once

#include <QString>

#include "host/Menus.h"

class QMenu;

namespace host {

struct MenuItem {
    int id = 0;
    std::string text;
    UINT state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_MENUBARBREAK, MF_SEPARATOR
    HMENU submenu{};

    bool IsEnabled() const { return !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)); }
    bool IsShown() const { return submenu == HMENU{} || GetMenuItemCount(submenu) > 0; }
};

// Empty for a handle that names no menu.
const std::vector<MenuItem>& ItemsOf(HMENU menu);

// The lower-case character after the text's "&", or 0.
char32_t MnemonicOf(std::string_view text);
char32_t MnemonicOfKey(char32_t character);  // the underlined letter that a typed character picks

void RefreshMenuBar();
void PressMenuBar();                          // with the press last taken
void OpenMenuByMnemonic(char32_t character);  // 0 opens the first
HMENU TrackedPopupMenu();                     // while TrackPopupMenu shows one
// Closes the menu that is open as if the user had chosen that item.
void ChooseFromOpenMenu(int id);

}  // namespace host
