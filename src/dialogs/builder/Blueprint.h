// What a description says, read into views that have no window yet and boxes that have no place yet.
#pragma once

#include <functional>

#include "dialogs/builder/ItemLine.h"
#include "dialogs/builder/Layout.h"
#include "framework/views/Window.h"

namespace kv {

struct HostControl {
    std::string_view className;  // empty for a view that the program draws
    uint32_t style = 0;
    std::string text = {};
};

struct PlannedItem {
    Owned<TView> view;
    HostControl control = {};
    std::function<void()> finish = {};  // runs once the view has its control
    bool hidden = false;
    bool disabled = false;
    bool stretches = false;
};

struct Blueprint {
    Owned<TWindow> window;
    std::string title;
    bool isPalette = false;
    bool sizable = false;
    bool closable = true;
    bool hasScrollBar = false;
    int menuId = 0;
    std::optional<Point> place;  // a negative coordinate counts from the far edge of the screen

    LayoutBox root;
    std::vector<PlannedItem> items;  // a box's `item` is an index here
};

// A sample has the toolkit's classes in place of those that the description names.
enum class Fidelity { real, sample };

Blueprint ReadDescription(const ResourceNode& description, Fidelity fidelity);
// The window is set up, and hidden.
Owned<TWindow> BuildWindow(const ResourceNode& description, Fidelity fidelity);

}  // namespace kv
