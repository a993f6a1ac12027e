// Menus as data.
#include "host/qt/Menu.h"
#include "host/qt/Window.h"

#include <memory>

namespace host {
namespace {

// The flags of a call also say how to find the item and whether it opens a submenu. Only these
// bits are kept; MF_POPUP is worked out from the submenu field when asked for.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_SEPARATOR;

using Items = std::vector<MenuItem>;

// By handle, which is a small table index; an empty place names no menu. Enabling the menus looks items up
// by position all the time.
std::vector<std::unique_ptr<Items>>& Menus() {
    static auto* menus = new std::vector<std::unique_ptr<Items>>;
    return *menus;
}

// Null for HMENU{} too, as CreateMenu leaves place 0 empty. The pointer outlives growth of the
// table, since each list has its own allocation, but not DestroyMenu.
Items* Find(HMENU menu) {
    const size_t index = size_t(menu);
    return index < Menus().size() ? Menus()[index].get() : nullptr;
}

// Holds the list and an index into it, so inserting or erasing makes it name another item. Whoever
// does that must call Restructured.
struct Place {
    Items* items = nullptr;
    int position = 0;

    explicit operator bool() const { return items; }
    MenuItem& Item() const { return (*items)[position]; }
};

// Goes depth first, and the first match wins. An item with a submenu is entered but does not match
// by its own id, and the place returned may lie in a nested menu's list.
Place Search(HMENU menu, int item) {
    Items* items = Find(menu);
    if (!items) return {};
    for (int position = 0; position < int(items->size()); ++position) {
        const MenuItem& candidate = (*items)[position];
        if (candidate.submenu != HMENU{}) {
            if (const Place place = Search(candidate.submenu, item)) return place;
        } else if (candidate.id == item && !(candidate.state & MF_SEPARATOR)) {
            return {items, position};
        }
    }
    return {};
}

// Where each command was found, until menus are made, changed or taken apart. Enabling the menus asks for
// every command after every event, and a search walks the whole menu bar.
std::map<std::pair<HMENU, int>, Place>& Found() {
    static auto* found = new std::map<std::pair<HMENU, int>, Place>;
    return *found;
}

uint32_t changes = 0;

// Needed after each change to the lists. A change of state bits alone moves nothing and goes
// without it.
void Restructured() {
    Found().clear();
    ++changes;
}

Place Locate(HMENU menu, int item, UINT flags) {
    if (flags & MF_BYPOSITION) {
        Items* items = Find(menu);
        return items && size_t(item) < items->size() ? Place{items, item} : Place{};
    }
    // A miss is remembered as an empty place too, so a command that the menu lacks costs one
    // search until the next change.
    const auto [place, added] = Found().try_emplace({menu, item});
    if (added) place->second = Search(menu, item);
    return place->second;
}

MenuItem MakeItem(UINT flags, int id, std::string_view text) {
    // For a popup the id argument carries the submenu's handle: MF_POPUP with 7 gives id -1 and
    // submenu 7.
    if (flags & MF_POPUP) return {-1, std::string(text), flags & kStateBits, HMENU(id)};
    return {flags & MF_SEPARATOR ? 0 : id, std::string(text), flags & kStateBits};
}

// Only the given bits change, and their former value is returned. With a state of MF_CHECKED |
// MF_GRAYED, flags of 0 and the bits of EnableMenuItem, it returns MF_GRAYED and leaves
// MF_CHECKED. -1 means no such item.
int ChangeState(HMENU menu, int item, UINT flags, UINT bits) {
    const Place place = Locate(menu, item, flags);
    if (!place) return -1;
    UINT& state = place.Item().state;
    return int(std::exchange(state, (state & ~bits) | (flags & bits)) & bits);
}

}  // namespace

const std::vector<MenuItem>& ItemsOf(HMENU menu) {
    static const Items none;
    const Items* items = Find(menu);
    return items ? *items : none;
}

char32_t MnemonicOf(std::string_view text) {
    // A doubled ampersand is a literal one and goes first: "R&&D" has no mnemonic, "A && &B" has
    // b.
    const QString label = ToQt(text).remove("&&");
    const qsizetype mark = label.indexOf('&');
    return mark >= 0 && mark + 1 < label.size() ? label[mark + 1].toLower().unicode() : 0;
}

// A Turkish keyboard types ı on the key of I, whose capital that is, and İ with Shift on the key of i: each
// is a case of an I, as the underlined letters of the menus and dialogs are.
char32_t MnemonicOfKey(char32_t character) {
    return QChar::toLower(QChar::toUpper(character));
}

HMENU CreateMenu() {
    static uint16_t last = 0;
    // The counter wraps after 65535, so it steps over 0, which means no menu, and over handles
    // still in use.
    do ++last;
    while (last == 0 || IsMenu(HMENU(last)));
    if (Menus().size() <= last) Menus().resize(size_t(last) + 1);
    Menus()[last] = std::make_unique<Items>();
    Restructured();
    return HMENU(last);
}

HMENU CreatePopupMenu() {
    return CreateMenu();
}

void DestroyMenu(HMENU menu) {
    Restructured();
    if (!Find(menu)) return;
    // The list leaves the table before its submenus are destroyed, so this handle is already dead
    // during the recursion. Plain items carry HMENU{}, where the recursion ends.
    const std::unique_ptr<Items> items = std::move(Menus()[size_t(menu)]);
    for (const MenuItem& item : *items) DestroyMenu(item.submenu);
}

bool IsMenu(HMENU menu) {
    return Find(menu);
}

bool AppendMenu(HMENU menu, UINT flags, int id, std::string_view text) {
    Items* items = Find(menu);
    if (items) items->push_back(MakeItem(flags, id, text));
    Restructured();
    return items;
}

bool InsertMenu(HMENU menu, int before, UINT flags, int id, std::string_view text) {
    const Place place = Locate(menu, before, flags);
    // A position past the end appends; a command that is not found fails.
    if (!place) return flags & MF_BYPOSITION && AppendMenu(menu, flags, id, text);
    place.items->insert(place.items->begin() + place.position, MakeItem(flags, id, text));
    Restructured();
    return true;
}

bool ModifyMenu(HMENU menu, int item, UINT flags, int id, std::string_view text) {
    const Place place = Locate(menu, item, flags);
    // The whole item is replaced, its checked and grayed state included. A submenu it had is
    // detached, not destroyed.
    if (place) place.Item() = MakeItem(flags, id, text);
    Restructured();
    return bool(place);
}

bool RemoveMenu(HMENU menu, int item, UINT flags) {
    const Place place = Locate(menu, item, flags);
    // The submenu of the item lives on under its handle, which DeleteMenu destroys beforehand.
    if (place) place.items->erase(place.items->begin() + place.position);
    Restructured();
    return bool(place);
}

bool DeleteMenu(HMENU menu, int item, UINT flags) {
    if (const Place place = Locate(menu, item, flags)) DestroyMenu(place.Item().submenu);
    return RemoveMenu(menu, item, flags);
}

int EnableMenuItem(HMENU menu, int item, UINT flags) {
    return ChangeState(menu, item, flags, MF_GRAYED | MF_DISABLED);
}

int CheckMenuItem(HMENU menu, int item, UINT flags) {
    return ChangeState(menu, item, flags, MF_CHECKED);
}

int GetMenuState(HMENU menu, int item, UINT flags) {
    const Place place = Locate(menu, item, flags);
    return place ? int(place.Item().state | (place.Item().submenu != HMENU{} ? UINT(MF_POPUP) : 0)) : -1;
}

int GetMenuItemID(HMENU menu, int position) {
    const Place place = Locate(menu, position, MF_BYPOSITION);
    // -1 stands both for a missing item and for one that opens a submenu.
    return place ? place.Item().id : -1;
}

uint32_t GetMenuChangeCount() {
    return changes;
}

int GetMenuItemCount(HMENU menu) {
    return int(ItemsOf(menu).size());
}

HMENU GetSubMenu(HMENU menu, int position) {
    const Place place = Locate(menu, position, MF_BYPOSITION);
    return place ? place.Item().submenu : HMENU{};
}

std::string GetMenuString(HMENU menu, int item, UINT flags) {
    const Place place = Locate(menu, item, flags);
    return place ? place.Item().text : "";
}

void SetMenu(HWND handle, HMENU menu) {
    const WindowRef window = Lookup(handle);
    // The new menu is stored within this test; setting the same one again redraws nothing.
    if (!window || std::exchange(window->menu, menu) == menu) return;
    if (window->IsFrame()) return RefreshMenuBar();
    window->widget->update();
}

HMENU GetMenu(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? window->menu : HMENU{};
}

}  // namespace host
