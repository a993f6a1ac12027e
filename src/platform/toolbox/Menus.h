// Menus by command number, and by menu and item.
//
// The menu bar is loaded at start-up; any other menu is loaded from its `menu ID` resource on first use.
// Items count from 1. In an item's text, & marks the mnemonic, a tab starts the shortcut, and a leading "-"
// makes a separator. Before a menu drops down everything is grayed, and the target chain enables what it can
// do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Geometry.h"
#include "platform/base/ResourceIds.h"

namespace host {
struct ACCEL;
}

namespace kv {

// A loaded menu. The menu table owns it, until DisposeMenuById or the end of the run.
struct MenuInfoRecord {
    int id = 0;
    host::HMENU handle{};
    std::string title;
    bool kept = false;          // DisposeMenuById leaves it alone
    bool wholeEnabled = false;  // as a submenu with an id of 64 or more, it is not grayed with its parent
};

struct MenuItemPlace {
    int menuId = 0;
    int item = 0;  // 0 stands for the whole menu

    bool operator==(const MenuItemPlace&) const = default;
};

constexpr int kMenuBarId = -2;
constexpr int kFileMenuId = 2;
constexpr int kWindowMenuId = 8;
constexpr int kMaxDocumentWindows = 30;

// The menu table

// Loads the menu bar and the menus that commands are looked for in. Harmless when that is done.
void BuildMenuList();
void ReleaseMenus();

MenuInfoRecord& GetMenuById(int menuId);   // raises when the library has no such menu
MenuInfoRecord* FindMenuById(int menuId);  // null unless it is loaded
// A menu without a resource, empty to begin with; or the loaded one of that id.
MenuInfoRecord& NewMenu(int menuId, std::string title = {});
void DisposeMenuById(int menuId);

host::HMENU MenuHandleOfId(int menuId);

// Command numbers

// The number of an item that was added at run time: -(menu id x 256 + item). What an item number has beyond
// 255 goes above the menu id.
constexpr int MakeSyntheticCommand(int menuId, int item) {
    return item < 0 ? -item : -((item >> 8) << 24 | menuId << 8 | (item & 0xFF));
}

// Raises when a positive command is in no loaded menu. A negative one is decoded without a search.
MenuItemPlace FindCommandMenuItem(int command);
// Null when the command's menu is not loaded.
MenuInfoRecord* GetCommandMenuRecord(int command, MenuItemPlace& place);
int GetMenuItemCommand(int menuId, int item);  // 0 when the menu is not loaded

// By command number. These do nothing for a command that is in no loaded menu.

void EnableCommand(int command, bool enable = true);
void EnableAndCheckCommand(int command, bool enable, bool check);
bool IsCommandEnabled(int command);
// The item keeps its shortcut, unless the text brings one.
void SetCommandItemText(int command, std::string_view text);
std::string GetCommandItemText(int command);
void SetCommandItemTextFromList(int command, IndexedString text);
void ChooseCommandItemText(int command, IndexedString whenFalse, IndexedString whenTrue, bool flag);

// By menu and item

int CountItemsInMenu(const MenuInfoRecord& menu);
std::string ReadMenuItemText(const MenuInfoRecord& menu, int item);
void WriteMenuItemText(MenuInfoRecord& menu, int item, std::string_view text);
// These two answer the new count. The item's command is the synthetic one of its place.
int AppendMenuItem(MenuInfoRecord& menu, std::string_view text);
int InsertMenuItemAfter(MenuInfoRecord& menu, std::string_view text, int item);
void RemoveMenuItemAt(MenuInfoRecord& menu, int item);
void RemoveAllMenuItems(MenuInfoRecord& menu);
void AddFontsToMenu(MenuInfoRecord& menu);              // in the order of InstalledFontNames
void EnableMenuItemAt(MenuInfoRecord& menu, int item);  // item 0 sets wholeEnabled
void CheckMenuItemAt(MenuInfoRecord& menu, int item, bool check);
bool IsMenuItemEnabled(const MenuInfoRecord& menu, int item);

constexpr int kSubmenuKeyCode = 27;
// Any code but kSubmenuKeyCode turns an item that holds a submenu back into a plain one.
void SetMenuItemKeyCode(MenuInfoRecord& menu, int item, int code);
// Id 0 detaches the submenu. Nothing happens when the item holds one already, or the submenu is not loaded.
void AttachSubmenuToItem(MenuInfoRecord& menu, int item, int submenuId);

// The choice arrives later, as a menu command.
void PopUpMenuAt(const MenuInfoRecord& menu, Point onScreen);

// The shortcuts of the menu bar, and the further keys of the `accelerators` resource.
std::vector<host::ACCEL> LoadAccelerators();

// Texts

// For a name that goes into a menu as it stands: a file, a font, a channel.
std::string EscapeMenuText(std::string_view name);
// Without mnemonic, shortcut and closing dots.
std::string PlainMenuText(std::string_view text);
// The name, escaped, with a mnemonic on its first letter or digit that no item of the menu has taken,
// leaving out the item that is to get the text, if it is one of them.
std::string MenuTextWithMnemonic(const MenuInfoRecord& menu, std::string_view name, int forItem = 0);

// Menu set-up

void DisableAllCommands();
void EnableStandingCommands();
// The last step: the window commands, and the limit on document windows.
void SetUpWindowCommands();
bool CanOpenAnotherWindow();

void GrayMenuItems(host::HMENU menu);  // also unchecks, and goes down into submenus
void EnableSubmenuHolders(host::HMENU menu);
void SetAllMenuItemsState(host::HMENU menu, bool enabled);  // in its submenus too

// Asks for a menu set-up before the next menu drops down or the next idle time.
void MarkMenusDirty();
// True once after MarkMenusDirty.
bool TakeMenusDirty();

// Help

int HelpContextForFilterType(int type);
int HelpContextForCalculation(int command);

}  // namespace kv
