#include "framework/utilities/MenuItems.h"

#include "platform/toolbox/Menus.h"

namespace kv {

void InsertMenuItemText(MenuInfoRecord& menu, int item, std::string_view text) {
    InsertMenuItemAfter(menu, EscapeMenuText(text), item - 1);
}

void RemoveMenuItemsFrom(MenuInfoRecord& menu, int firstItem) {
    for (int item = CountItemsInMenu(menu); item >= firstItem; --item) RemoveMenuItemAt(menu, item);
}

}  // namespace kv
