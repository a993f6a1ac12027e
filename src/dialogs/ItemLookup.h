// Where the items of the open dialogs and palettes are on the screen, for whatever operates them from
// outside.
#pragma once

#include <optional>
#include <string>

#include "framework/views/Window.h"
#include "host/Types.h"

namespace kv {

struct ItemPlace {
    enum class Kind { field, popup, checkBox, radios, other };

    TView* view = nullptr;
    Kind kind = Kind::other;
    host::HWND control{};  // none for an item that the program draws
    host::HWND focus{};  // what has the focus when the item has it: the control, or the one over a drawn item
    Rect screenRect;
    bool enabled = false;
    // As shown: "0" or "1" for a check box, the text of the one that is on for radios, the file of a picture.
    std::string text;
};

// In the front dialog, else in a palette. Hidden items are not found. An edit slider stands for its field
// and a units cluster for its popup, whose entry N - 1 is item N.
std::optional<ItemPlace> LocateItem(FourCC key);
// From 1.
std::optional<ItemPlace> LocateRadio(const ItemPlace& radios, int index);

// A window with the items of a description, but of the toolkit's own classes only, so that it can be shown
// with no document and no unit behind it.
Owned<TWindow> MakeSampleWindow(int viewId);

}  // namespace kv
