/*
 * Keeps a record for each menu, loaded from the resources on demand or made by code, and finds,
 * rewrites, grays and checks items by command number. Items are counted from 1 here and from 0 by
 * the host, hence the many "item - 1". A positive command is an item's id, while a negative one is
 * synthetic and spells out a menu and a place in it. LookUpCommand resolves both kinds for the
 * functions that take a command. BuildMenuList has to run before anything uses the menu bar, and
 * ReleaseMenus empties the table again.
 */
#include "platform/toolbox/Menus.h"

#include <memory>
#include <optional>
#include <unordered_map>

#include "host/Menus.h"
#include "host/Windows.h"
#include "platform/base/Commands.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Strings.h"
#include "platform/base/Upcalls.h"
#include "platform/toolbox/Text.h"
#include "platform/toolbox/Upcalls.h"

namespace kv {
namespace {

using namespace host;

constexpr int kMenuBarResource = 1;
constexpr int kAcceleratorResource = 1;
// From this id up, a submenu that was enabled as a whole is left alone when its parent is grayed;
// see EnablesItself.
constexpr int kFirstSelfEnablingMenuId = 64;
constexpr int kCalculateMenuId = 30;
constexpr int kAcquireMenuId = 66;
constexpr int kPaletteMenuIds[] = {36, 37, 38, 39, 40};
// Those of the palettes, some popups, and the names that only Undo shows.
constexpr int kKeptMenuIds[] = {127, 36, 37, 39, 40, 80, 81, 82, 38, 70, 2310};
// BuildMenuList loads these without marking them as kept, so DisposeMenuById can drop them unless
// the menu bar brought them in.
constexpr int kEarlyMenuIds[] = {28, 27};

// The host's item has no id while it holds a submenu, so its command is kept here.
struct SubmenuHolder {
    HMENU menu;
    HMENU submenu;
    int command;
};

struct MenuTable {
    // Held by pointer so that references to records stay valid while loading further menus makes
    // the vector grow.
    std::vector<std::unique_ptr<MenuInfoRecord>> menus;  // in the order in which commands are looked for
    std::vector<SubmenuHolder> holders;
    // Starts true, so the first TakeMenusDirty reports that the menus need setting up.
    bool dirty = true;
    // Where commands were found, while the host's menus stay as they were: every change to this table goes
    // with one to them. Enabling the menus looks up every command after every event.
    std::unordered_map<int, std::optional<MenuItemPlace>> found;
    // The host's change count for which the places in found hold.
    uint32_t foundAt = 0;
};

MenuTable& Table() {
    static MenuTable table;
    return table;
}

MenuInfoRecord* FindMenuOfHandle(HMENU handle) {
    for (const auto& menu : Table().menus)
        if (menu->handle == handle) return menu.get();
    return nullptr;
}

// Null before BuildMenuList and after ReleaseMenus.
HMENU MenuBar() {
    const MenuInfoRecord* bar = FindMenuById(kMenuBarId);
    return bar ? bar->handle : HMENU{};
}

void CheckMenuCallResult(bool succeeded) {
    if (!succeeded) RaiseNotImplemented();
}

constexpr UINT EnabledFlag(bool enable) {
    return enable ? MF_ENABLED : MF_GRAYED;
}

// A leading hyphen makes a separator, which is why names from outside go through EscapeMenuText.
UINT KindFlag(std::string_view text) {
    return text.starts_with('-') ? MF_SEPARATOR : MF_STRING;
}

// The host gives -1 for an item that holds a submenu. Its command then comes from the holders, or
// failing that is the synthetic number of its place. The result is 0 for a separator from the
// resources and for a place without an item.
int CommandOfItem(const MenuInfoRecord& menu, int item) {
    const int id = GetMenuItemID(menu.handle, item - 1);
    if (id != -1) return id;
    const HMENU submenu = GetSubMenu(menu.handle, item - 1);
    for (const SubmenuHolder& holder : Table().holders)
        if (holder.menu == menu.handle && holder.submenu == submenu) return holder.command;
    return submenu == HMENU{} ? 0 : MakeSyntheticCommand(menu.id, item);
}

// A negative command is unpacked without a search or a check that the place exists. Its negated
// value has the menu id in bits 8 to 23, the item's low byte below and the rest of the item above:
// -9218 is 36 * 256 + 2 negated, so item 2 of menu 36. Item 0 stands for the whole menu.
std::optional<MenuItemPlace> LookUpCommand(int command) {
    if (command < 0) {
        const int code = -command;
        return MenuItemPlace{code >> 8 & 0xFFFF, code >> 24 << 8 | (code & 0xFF)};
    }
    if (command == 0) return std::nullopt;
    MenuTable& table = Table();
    if (const uint32_t changes = GetMenuChangeCount(); table.foundAt != changes) {
        table.found.clear();
        table.foundAt = changes;
    }
    // The new entry starts out empty, so a command that no menu holds is remembered as missing too
    // and is not searched for again until the menus change.
    const auto [found, added] = table.found.try_emplace(command);
    if (!added) return found->second;
    // Menus are searched in the order in which they were entered, so a command that stands in two
    // of them is found in the earlier.
    for (const auto& menu : table.menus)
        for (int item = 1, count = CountItemsInMenu(*menu); item <= count; ++item)
            if (CommandOfItem(*menu, item) == command) return found->second = MenuItemPlace{menu->id, item};
    return std::nullopt;
}

struct CommandItem {
    MenuInfoRecord* menu = nullptr;
    int item = 0;
};

// The menu is null when the command is unknown, and also when a synthetic number names a menu that
// is not loaded. Callers have to test it.
CommandItem ItemOfCommand(int command) {
    const std::optional<MenuItemPlace> place = LookUpCommand(command);
    return place ? CommandItem{FindMenuById(place->menuId), place->item} : CommandItem{};
}

// Keeps the item's gray and check mark.
void RewriteItem(MenuInfoRecord& menu, int item, UINT kind, int id, std::string_view text) {
    // Only these two flags are carried over, because for an item with a submenu the host packs the
    // number of its items into the same value.
    const UINT state = UINT(GetMenuState(menu.handle, item - 1, MF_BYPOSITION)) & (MF_GRAYED | MF_CHECKED);
    CheckMenuCallResult(ModifyMenu(menu.handle, item - 1, MF_BYPOSITION | state | kind, id, text));
}

void ForgetHolder(HMENU menu, HMENU submenu) {
    std::erase_if(Table().holders,
                  [&](const SubmenuHolder& h) { return h.menu == menu && h.submenu == submenu; });
}

void DetachSubmenu(MenuInfoRecord& menu, int item) {
    const HMENU submenu = GetSubMenu(menu.handle, item - 1);
    if (submenu == HMENU{}) return;
    // The command has to be read while the holder is still in the table, for afterwards the item's
    // own id is its only source.
    RewriteItem(menu, item, MF_STRING, CommandOfItem(menu, item), ReadMenuItemText(menu, item));
    ForgetHolder(menu.handle, submenu);
}

// Fetching the submenu loads it if need be, so a whole tree of menus loads by recursion. With
// command 0 no holder is entered, and CommandOfItem gives the item its synthetic number.
void AppendSubmenu(MenuInfoRecord& menu, int submenuId, int command) {
    const MenuInfoRecord& submenu = GetMenuById(submenuId);
    AppendMenu(menu.handle, MF_POPUP, int(submenu.handle), submenu.title);
    if (command != 0) Table().holders.push_back({menu.handle, submenu.handle, command});
}

// `item COMMAND "text" SHORTCUT help=CONTEXT`. Command 0 stands for the synthetic number of the item's place.
void AppendResourceItem(MenuInfoRecord& menu, const ResourceNode& line) {
    // The number is that of the place the item is about to take, hence the count plus 1.
    const int command =
        line.Integer(1) ? line.Integer(1) : MakeSyntheticCommand(menu.id, CountItemsInMenu(menu) + 1);
    // The fourth word is either the shortcut or already the help context. A shortcut goes into the
    // text after a tab, where AcceleratorsOfMenu finds it.
    const bool hasShortcut = line.words.size() > 3 && !line.Word(3).starts_with("help=");
    const std::string shortcut = hasShortcut ? "\t" + line.Word(3) : "";
    AppendMenu(menu.handle, MF_STRING, command, line.Word(2) + shortcut);
}

MenuInfoRecord& LoadMenu(const ResourceNode& resource) {
    // The record enters the table before its lines are read, so a menu comes before the submenus
    // it loads in the search for commands.
    MenuInfoRecord& menu = NewMenu(resource.Id(), resource.words.size() > 2 ? resource.Name() : "");
    for (const ResourceNode& line : resource.children) {
        const std::string& kind = line.Word(0);
        if (kind == "item")
            AppendResourceItem(menu, line);
        else if (kind == "separator")
            AppendMenu(menu.handle, MF_SEPARATOR);
        else if (kind == "submenu")
            AppendSubmenu(menu, line.Integer(2), line.Integer(1));
        else
            line.Reject("a menu holds only item, separator and submenu lines");
    }
    return menu;
}

// Every submenu has a record of its own, so it must not go with the menu that holds it.
void DestroyMenuAlone(MenuInfoRecord& menu) {
    // DestroyMenu would take attached submenus with it, while removing an item only detaches its
    // submenu.
    RemoveAllMenuItems(menu);
    DestroyMenu(menu.handle);
}

// Asks for both the mark set by EnableMenuItemAt with item 0 and an id in the right range: menu 66
// with the mark enables itself, menu 36 does not even with it.
bool EnablesItself(HMENU submenu) {
    const MenuInfoRecord* menu = FindMenuOfHandle(submenu);
    return menu && menu->wholeEnabled && (menu->id >= kFirstSelfEnablingMenuId || menu->id <= 0);
}

bool IsWindowListItem(int id) {
    return id >= kCmdFirstListedWindow && id <= kCmdLastListedWindow;
}

}  // namespace

// A second call does nothing while the bar exists.
void BuildMenuList() {
    if (FindMenuById(kMenuBarId)) return;
    MenuInfoRecord& bar = NewMenu(kMenuBarId);
    for (const ResourceNode& line : GetResource("menubar", kMenuBarResource).children)
        AppendSubmenu(bar, line.Integer(1), 0);
    // At this point the table holds just the bar and what it loaded, so this has to come before
    // the early menus are fetched.
    for (const auto& menu : Table().menus) menu->kept = true;

    // GetMenuById raises when there is no resource, so optional menus are tested for first. The
    // mark goes to the named menu alone, not to submenus it loads.
    for (const int id : kKeptMenuIds)
        if (FindResource("menu", id)) GetMenuById(id).kept = true;
    for (const int id : kEarlyMenuIds)
        if (FindResource("menu", id)) GetMenuById(id);
}

void ReleaseMenus() {
    // The frame gives up the bar before its handle is destroyed.
    if (GetMenu(GetFrameWindow()) == MenuBar()) SetMenu(GetFrameWindow(), {});
    for (const auto& menu : Table().menus) DestroyMenuAlone(*menu);
    // A fresh table lets BuildMenuList run again and has the menus marked dirty.
    Table() = {};
}

// Loads the menu at the first request and raises when no resource has this id. FindMenuById looks
// only among the menus already there.
MenuInfoRecord& GetMenuById(int menuId) {
    if (MenuInfoRecord* menu = FindMenuById(menuId)) return *menu;
    const ResourceNode* resource = FindResource("menu", menuId);
    if (!resource) RaiseNotImplemented();
    return LoadMenu(*resource);
}

MenuInfoRecord* FindMenuById(int menuId) {
    for (const auto& menu : Table().menus)
        if (menu->id == menuId) return menu.get();
    return nullptr;
}

// For an id that already has a record, that record comes back unchanged and the title is ignored.
MenuInfoRecord& NewMenu(int menuId, std::string title) {
    if (MenuInfoRecord* menu = FindMenuById(menuId)) return *menu;
    const HMENU handle = menuId == kMenuBarId ? CreateMenu() : CreatePopupMenu();
    return *Table().menus.emplace_back(
        std::make_unique<MenuInfoRecord>(MenuInfoRecord{menuId, handle, std::move(title)}));
}

// An unknown or kept menu is left alone. Otherwise each item that opens the menu is turned back
// into a plain one with its own command before the handle goes, so that no parent points to a dead
// submenu. References to the record end here.
void DisposeMenuById(int menuId) {
    MenuInfoRecord* menu = FindMenuById(menuId);
    if (!menu || menu->kept) return;
    for (const auto& parent : Table().menus)
        for (int item = CountItemsInMenu(*parent); item > 0; --item)
            if (GetSubMenu(parent->handle, item - 1) == menu->handle) DetachSubmenu(*parent, item);
    DestroyMenuAlone(*menu);
    std::erase_if(Table().menus, [&](const auto& other) { return other.get() == menu; });
}

HMENU MenuHandleOfId(int menuId) {
    return GetMenuById(menuId).handle;
}

MenuItemPlace FindCommandMenuItem(int command) {
    const std::optional<MenuItemPlace> place = LookUpCommand(command);
    if (!place) RaiseNotImplemented();
    return *place;
}

// Reports an unknown command as place -1, -1, where FindCommandMenuItem raises.
MenuInfoRecord* GetCommandMenuRecord(int command, MenuItemPlace& place) {
    place = LookUpCommand(command).value_or(MenuItemPlace{-1, -1});
    return FindMenuById(place.menuId);
}

int GetMenuItemCommand(int menuId, int item) {
    const MenuInfoRecord* menu = FindMenuById(menuId);
    return menu ? CommandOfItem(*menu, item) : 0;
}

void EnableCommand(int command, bool enable) {
    const auto [menu, item] = ItemOfCommand(command);
    if (!menu) return;
    // Item 0 comes from MakeSyntheticCommand(id, 0) and means the whole menu, nested submenus
    // included.
    if (item == 0)
        SetAllMenuItemsState(menu->handle, enable);
    else
        EnableMenuItem(menu->handle, item - 1, MF_BYPOSITION | EnabledFlag(enable));
}

void EnableAndCheckCommand(int command, bool enable, bool check) {
    const auto [menu, item] = ItemOfCommand(command);
    if (!menu) return;
    CheckMenuItemAt(*menu, item, check);
    EnableMenuItem(menu->handle, item - 1, MF_BYPOSITION | EnabledFlag(enable));
}

bool IsCommandEnabled(int command) {
    const auto [menu, item] = ItemOfCommand(command);
    return menu && IsMenuItemEnabled(*menu, item);
}

// The old shortcut survives unless the new text has a tab of its own: "Undo\tCtrl+Z" given "Redo"
// becomes "Redo\tCtrl+Z".
void SetCommandItemText(int command, std::string_view text) {
    const auto [menu, item] = ItemOfCommand(command);
    if (!menu) return;
    std::string newText(text);
    const std::string oldText = ReadMenuItemText(*menu, item);
    if (const size_t tab = oldText.find('\t');
        tab != std::string::npos && text.find('\t') == std::string::npos)
        newText += oldText.substr(tab);
    WriteMenuItemText(*menu, item, newText);
}

std::string GetCommandItemText(int command) {
    const auto [menu, item] = ItemOfCommand(command);
    return menu ? ReadMenuItemText(*menu, item) : std::string();
}

void SetCommandItemTextFromList(int command, IndexedString text) {
    SetCommandItemText(command, GetIndexedString(text));
}

void ChooseCommandItemText(int command, IndexedString whenFalse, IndexedString whenTrue, bool flag) {
    SetCommandItemTextFromList(command, flag ? whenTrue : whenFalse);
}

int CountItemsInMenu(const MenuInfoRecord& menu) {
    return GetMenuItemCount(menu.handle);
}

std::string ReadMenuItemText(const MenuInfoRecord& menu, int item) {
    return GetMenuString(menu.handle, item - 1, MF_BYPOSITION);
}

// An item with a submenu keeps it and gets just the new text. For others the text decides the
// kind, so a separator can become an ordinary item, which then takes the synthetic number of its
// place, and the reverse.
void WriteMenuItemText(MenuInfoRecord& menu, int item, std::string_view text) {
    if (const HMENU submenu = GetSubMenu(menu.handle, item - 1); submenu != HMENU{})
        return RewriteItem(menu, item, MF_POPUP, int(submenu), text);
    // A separator has no command to keep.
    const int command = CommandOfItem(menu, item);
    RewriteItem(menu, item, KindFlag(text), command ? command : MakeSyntheticCommand(menu.id, item), text);
}

int AppendMenuItem(MenuInfoRecord& menu, std::string_view text) {
    return InsertMenuItemAfter(menu, text, CountItemsInMenu(menu));
}

// Item 0 inserts at the top, and places out of range are clamped. Returns the new number of items,
// which is the new item's place only when it was added at the end.
int InsertMenuItemAfter(MenuInfoRecord& menu, std::string_view text, int item) {
    const int position = std::clamp(item, 0, CountItemsInMenu(menu));
    CheckMenuCallResult(InsertMenu(menu.handle, position, MF_BYPOSITION | KindFlag(text),
                                   MakeSyntheticCommand(menu.id, position + 1), text));
    return CountItemsInMenu(menu);
}

void RemoveMenuItemAt(MenuInfoRecord& menu, int item) {
    // The submenu can be read only while the item is there, so its holder is dropped first.
    ForgetHolder(menu.handle, GetSubMenu(menu.handle, item - 1));
    CheckMenuCallResult(RemoveMenu(menu.handle, item - 1, MF_BYPOSITION));
}

void RemoveAllMenuItems(MenuInfoRecord& menu) {
    // Going from the last item to the first keeps the remaining places valid.
    for (int item = CountItemsInMenu(menu); item > 0; --item) RemoveMenuItemAt(menu, item);
}

// Item 0 changes no item in the host: it sets the mark that makes GrayMenuItems pass over the
// menu's contents.
void EnableMenuItemAt(MenuInfoRecord& menu, int item) {
    if (item == 0)
        menu.wholeEnabled = true;
    else
        EnableMenuItem(menu.handle, item - 1, MF_BYPOSITION | MF_ENABLED);
}

void CheckMenuItemAt(MenuInfoRecord& menu, int item, bool check) {
    CheckMenuItem(menu.handle, item - 1, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
}

bool IsMenuItemEnabled(const MenuInfoRecord& menu, int item) {
    const int state = GetMenuState(menu.handle, item - 1, MF_BYPOSITION);
    // For a missing item the host gives -1, which has all bits set, so it is tested by itself. A
    // separator counts as disabled.
    return state != -1 && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

// The code is not stored. One other than kSubmenuKeyCode just means that the item no longer opens
// a submenu.
void SetMenuItemKeyCode(MenuInfoRecord& menu, int item, int code) {
    if (code != kSubmenuKeyCode) DetachSubmenu(menu, item);
}

// Id 0 detaches. A menu that is not loaded, or an item that already has a submenu, changes
// nothing.
void AttachSubmenuToItem(MenuInfoRecord& menu, int item, int submenuId) {
    if (submenuId == 0) return DetachSubmenu(menu, item);
    const MenuInfoRecord* submenu = FindMenuById(submenuId);
    if (!submenu || GetSubMenu(menu.handle, item - 1) != HMENU{}) return;
    // Read before the rewrite, which replaces the item's id with the submenu's handle.
    const int command = CommandOfItem(menu, item);
    RewriteItem(menu, item, MF_POPUP, int(submenu->handle), ReadMenuItemText(menu, item));
    Table().holders.push_back({menu.handle, submenu->handle, command});
}

void PopUpMenuAt(const MenuInfoRecord& menu, Point onScreen) {
    TrackPopupMenu(menu.handle, ToHost(onScreen), GetFrameWindow());
}

// The further shortcuts are put into a temporary menu as texts that begin with a tab, so that the
// reader used for the menu bar can take them in as well. The guard destroys that menu even if a
// resource is missing and the call raises.
std::vector<ACCEL> LoadAccelerators() {
    std::vector<ACCEL> table = AcceleratorsOfMenu(MenuBar());
    const HMENU further = CreatePopupMenu();
    const OnExit destroy([&] { DestroyMenu(further); });
    for (const ResourceNode& line : GetResource("accelerators", kAcceleratorResource).children)
        AppendMenu(further, MF_STRING, line.Integer(1), "\t" + line.Word(2));
    std::ranges::copy(AcceleratorsOfMenu(further), std::back_inserter(table));
    return table;
}

std::string EscapeMenuText(std::string_view name) {
    // A zero-width space keeps a leading hyphen from making a separator.
    std::string text = name.starts_with('-') ? "\u200B" : "";
    // An ampersand is doubled so that it shows instead of marking a mnemonic, and a tab becomes a
    // space because it would start the shortcut: "R&D" turns into "R&&D".
    for (const char c : name) {
        if (c == '&') text += '&';
        text += c == '\t' ? ' ' : c;
    }
    return text;
}

// Gathers the mnemonics of the menu's other items and marks the first letter or digit of the name
// that is still free. With S taken, "Sans" becomes "S&ans". The item's own old text is skipped, or
// its letter would count as taken. If nothing is free the name has no mnemonic.
std::string MenuTextWithMnemonic(const MenuInfoRecord& menu, std::string_view name, int forItem) {
    std::string taken;
    for (int item = 1; item <= CountItemsInMenu(menu); ++item) {
        if (item == forItem) continue;
        const std::string text = ReadMenuItemText(menu, item);
        for (size_t at = 0; at + 1 < text.size(); ++at) {
            if (text[at] != '&') continue;
            // A doubled ampersand is a plain character, not a mnemonic, and both halves are
            // skipped.
            if (text[at + 1] != '&') taken += LowercaseLetter(text[at + 1]);
            ++at;
        }
    }
    std::string text = EscapeMenuText(name);
    for (size_t at = 0; at < text.size(); ++at) {
        const uint8_t c = uint8_t(text[at]);
        if (c == '&') {
            // After escaping, ampersands come in pairs, so this steps over the second one. Marking
            // between them would break the pair.
            ++at;
        } else if (c < 0x80 && std::isalnum(c) && taken.find(LowercaseLetter(char(c))) == std::string::npos) {
            return text.insert(at, 1, '&');
        }
    }
    return text;
}

// Takes off the shortcut, then the dots, then the mnemonic marks: "&Save As...\tCtrl+S" becomes
// "Save As". A doubled ampersand leaves one, and a single one at the end is dropped.
std::string PlainMenuText(std::string_view text) {
    text = text.substr(0, text.find('\t'));
    for (const std::string_view dots : {"...", "…"})
        if (text.ends_with(dots)) text.remove_suffix(dots.size());
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != '&' || ++i < text.size()) plain += text[i];
    return plain;
}

std::string GetCommandName(int command) {
    return PlainMenuText(GetCommandItemText(command));
}

void AddFontsToMenu(MenuInfoRecord& menu) {
    // Scans first, so that fonts installed since the last scan are listed.
    RescanInstalledFonts();
    for (const std::string& name : InstalledFontNames()) AppendMenuItem(menu, EscapeMenuText(name));
}

// A palette's menu is grayed whole, its last item too: the palette's owner enables what can be done without
// an image, and Clipping Path and Video Alpha cannot.
void DisableAllCommands() {
    GrayMenuItems(MenuBar());
    for (const int id : kPaletteMenuIds)
        if (const MenuInfoRecord* menu = FindMenuById(id)) GrayMenuItems(menu->handle);
}

void EnableStandingCommands() {
    const HMENU bar = MenuBar();
    // Graying has also grayed the items that open submenus, and without this the commands below
    // them could not be reached.
    EnableSubmenuHolders(bar);
    for (int command = kCmdHelpKeyboard; command <= kCmdHelpOnHelp; ++command) EnableCommand(command);
    for (const int command : {kCmdContextHelp, kCmdTogglePalettes, kCmdToggleInfoBox}) EnableCommand(command);
    // The window list has consecutive numbers, so the loop runs until the host answers -1 for one
    // that is not in the menu.
    for (int command = kCmdFirstListedWindow; EnableMenuItem(bar, command, MF_BYCOMMAND | MF_ENABLED) != -1;)
        ++command;
    // Comes last because EnableSubmenuHolders enables an item with a filled submenu whatever its
    // command is.
    EnableCommand(kCmdExportMenu, false);
}

// While there is room for another window, the commands that open one keep the state they had; this
// function takes them away but does not give them back. The four for arranging and closing windows
// are set either way.
void SetUpWindowCommands() {
    if (!CanOpenAnotherWindow()) {
        for (const int command : {kCmdNew, kCmdOpen, kCmdOpenAs, kCmdNewWindow, kCmdNewChannel,
                                  kCmdSplitChannels, kCmdMergeChannels})
            EnableCommand(command, false);
        for (const int id : {kCalculateMenuId, kAcquireMenuId})
            EnableCommand(MakeSyntheticCommand(id, 0), false);
        for (int command = kCmdFirstRecentFile; command <= kCmdLastRecentFile; ++command)
            EnableCommand(command, false);
    }
    for (const int command : {kCmdCascade, kCmdTile, kCmdArrangeIcons, kCmdCloseAll})
        EnableCommand(command, CountDocumentWindows() > 0);
}

bool CanOpenAnotherWindow() {
    return CountDocumentWindows() < kMaxDocumentWindows;
}

// Also clears check marks, except in the list of windows. For a submenu that enables itself the
// item that opens it is grayed, but its contents are left as they are.
void GrayMenuItems(HMENU menu) {
    for (int position = GetMenuItemCount(menu); position-- > 0;) {
        if (!IsWindowListItem(GetMenuItemID(menu, position)))
            CheckMenuItem(menu, position, MF_BYPOSITION | MF_UNCHECKED);
        EnableMenuItem(menu, position, MF_BYPOSITION | MF_GRAYED);
        const HMENU submenu = GetSubMenu(menu, position);
        if (submenu != HMENU{} && !EnablesItself(submenu)) GrayMenuItems(submenu);
    }
}

// Touches only items that open a submenu. One whose submenu is empty stays as it was.
void EnableSubmenuHolders(HMENU menu) {
    for (int position = GetMenuItemCount(menu); position-- > 0;) {
        const HMENU submenu = GetSubMenu(menu, position);
        if (submenu == HMENU{}) continue;
        EnableSubmenuHolders(submenu);
        if (GetMenuItemCount(submenu) > 0) EnableMenuItem(menu, position, MF_BYPOSITION | MF_ENABLED);
    }
}

// Unlike GrayMenuItems this goes into submenus that enable themselves too, and it leaves check
// marks alone. Help mode uses it to open up the whole bar, then has the menus set up afresh to
// undo it.
void SetAllMenuItemsState(HMENU menu, bool enabled) {
    for (int position = GetMenuItemCount(menu); position-- > 0;) {
        EnableMenuItem(menu, position, MF_BYPOSITION | EnabledFlag(enabled));
        if (const HMENU submenu = GetSubMenu(menu, position); submenu != HMENU{})
            SetAllMenuItemsState(submenu, enabled);
    }
}

void MarkMenusDirty() {
    Table().dirty = true;
}

// Reads and clears the mark in one step, so a second call gives false until MarkMenusDirty is
// called again.
bool TakeMenusDirty() {
    return std::exchange(Table().dirty, false);
}

// Types count from 1, so type 3 reads the third entry, 50362. A type outside 1 to 29 gives 0.
int HelpContextForFilterType(int type) {
    static constexpr int kContexts[] = {50273, 50273, 50362, 50275, 50376, 50377, 50276, 50276, 50379, 50378,
                                        50277, 50277, 50386, 50278, 50396, 50396, 50396, 50363, 50395, 50380,
                                        50384, 50375, 50383, 50397, 50382, 50387, 50394, 50386, 50364};
    return type >= 1 && type <= int(std::size(kContexts)) ? kContexts[type - 1] : 0;
}

// Several commands can share a context, as adding and subtracting do. A command that is not in the
// table gives 0.
int HelpContextForCalculation(int command) {
    static constexpr std::pair<int, int> kContexts[] = {
        {kCmdCalculateAdd, 50251},     {kCmdCalculateSubtract, 50251},   {kCmdCalculateDarker, 50257},
        {kCmdCalculateLighter, 50257}, {kCmdCalculateDifference, 50256}, {kCmdCalculateMultiply, 50258},
        {kCmdCalculateScreen, 50259}};
    for (const auto& [calculation, context] : kContexts)
        if (calculation == command) return context;
    return 0;
}

}  // namespace kv
