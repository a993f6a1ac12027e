// The one way to ask the user for a colour.
#pragma once

#include <string_view>

#include "color/model/ColorValue.h"

namespace kv {

struct PickOptions {
    bool useSystemChooser = false;  // whatever the preferences say
    bool showCMYK = true;
    bool allowBooks = false;  // the user may switch to the custom colour books and back
};

// True when the user chose one; only then is the colour changed.
bool PickColor(std::string_view prompt, ColorValue& color, PickOptions options = {});

// How a run of the picker or of the book dialog ended.
enum class PickOutcome { cancelled, chosen, switched };

// Defined with the colour books. The colour changes also when the user switches to the picker.
bool HasColorBooks();
PickOutcome RunBookDialog(std::string_view prompt, ColorValue& color);

}  // namespace kv
