// Working the items of dialogs and palettes, and the buttons of the tools.
#pragma once

#include "dialogs/ItemLookup.h"
#include "driver/Player.h"
#include "host/Automation.h"

namespace kv::driver {

ItemPlace FindItem(const std::string& key);

// The points count from the item's top-left corner; with none it is clicked in the middle.
void DragInItem(const ItemPlace& item, host::automation::Gesture gesture = {});
void SetItem(const std::string& key, const std::string& value, Player& player);
void ChooseTool(int number, int clicks, Player& player);

// The tools on the buttons of the shown palettes, and whether each can be picked now. A button with two
// tools has both, and an empty one has the tool whose icon it shows, which cannot be picked.
struct ToolChoice {
    int number;
    bool enabled;
};
std::vector<ToolChoice> ShownTools();

}  // namespace kv::driver
