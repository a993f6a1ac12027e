// Menus and accelerators. A menu is plain data until it is shown, so changing it is cheap. In an
// item's text "&" marks the mnemonic and a tab sets off the shortcut. An item whose submenu is empty
// is not shown. Ids are whole, signed numbers and come back unchanged in WM_COMMAND.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Messages.h"

namespace host {

enum : UINT {
    MF_BYCOMMAND = 0,  // also searches the submenus
    MF_STRING = 0,
    MF_ENABLED = 0,
    MF_UNCHECKED = 0,
    MF_GRAYED = 1,
    MF_DISABLED = 2,
    MF_CHECKED = 8,
    MF_POPUP = 0x10,         // the id is a submenu: int(submenu)
    MF_MENUBARBREAK = 0x20,  // kept but not needed: a long menu takes more columns by itself
    MF_BYPOSITION = 0x400,   // from 0
    MF_SEPARATOR = 0x800,
};

HMENU CreateMenu();
HMENU CreatePopupMenu();
void DestroyMenu(HMENU menu);  // with its submenus
bool IsMenu(HMENU menu);

bool AppendMenu(HMENU menu, UINT flags, int id = 0, std::string_view text = {});
bool InsertMenu(HMENU menu, int before, UINT flags, int id = 0, std::string_view text = {});
bool ModifyMenu(HMENU menu, int item, UINT flags, int id, std::string_view text);  // a submenu survives
bool RemoveMenu(HMENU menu, int item, UINT flags);                                 // a submenu survives
bool DeleteMenu(HMENU menu, int item, UINT flags);

// These four answer -1 when there is no such item; the first two else answer the state before.
int EnableMenuItem(HMENU menu, int item, UINT flags);
int CheckMenuItem(HMENU menu, int item, UINT flags);
int GetMenuState(HMENU menu, int item, UINT flags);
int GetMenuItemID(HMENU menu, int position);  // -1 also for a submenu, 0 for a separator

int GetMenuItemCount(HMENU menu);
// Grows whenever a menu is made, taken apart, or gains, loses or changes an item; states do not count. What
// was found in the menus holds while it stays the same.
uint32_t GetMenuChangeCount();
HMENU GetSubMenu(HMENU menu, int position);
std::string GetMenuString(HMENU menu, int item, UINT flags);

// The frame's menu bar, or the menu behind the button in a palette's caption. A palette's menu
// sends WM_INITMENU and WM_COMMAND to the palette's owner. The window does not own the menu.
void SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);

// Sends WM_INITMENU, shows the menu at a point of the screen (or above it, when there is no room
// below) until it closes, and posts the choice to the owner as WM_COMMAND.
void TrackPopupMenu(HMENU menu, POINT where, HWND owner);

enum : UINT { FSHIFT = 4, FCONTROL = 8, FALT = 0x10 };

struct ACCEL {
    UINT modifiers = 0;
    int key = 0;  // virtual
    int command = 0;
};

// The shortcuts that the menu and its submenus show, such as "Ctrl+Shift+S", "F1", "Del" or "Ctrl++".
std::vector<ACCEL> AcceleratorsOfMenu(HMENU menu);

// Sends WM_INITMENU and then, unless the menu bar has the item grayed, WM_COMMAND. Keys that edit
// text are left to an edit field that has the focus.
bool TranslateAccelerator(HWND window, const std::vector<ACCEL>& table, const MSG& message);

}  // namespace host
