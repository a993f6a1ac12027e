/*
 * Escapes the text and inserts it after item - 1, so item 1 goes first.
 */
#include "framework/utilities/MenuItems.h"

#include "platform/toolbox/Menus.h"

namespace kv {

void InsertMenuItemText(MenuInfoRecord& menu, int item, std::string_view text) {
    InsertMenuItemAfter(menu, EscapeMenuText(text), item - 1);
}

}  // namespace kv
