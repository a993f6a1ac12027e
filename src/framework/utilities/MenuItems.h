// For menus whose items are made at run time. Items count from 1.
#pragma once

#include <string_view>

namespace kv {

struct MenuInfoRecord;

// The text is shown as it stands, whatever characters it holds.
void InsertMenuItemText(MenuInfoRecord& menu, int item, std::string_view text);

}  // namespace kv
