// The one way to ask the user for a colour.
#pragma once

#include <string_view>

#include "color/model/ColorValue.h"

namespace kv {

struct PickOptions {
    bool useSystemChooser = false;  // whatever the preferences say
    bool showCMYK = true;
};

// True when the user chose one; only then is the colour changed.
bool PickColor(std::string_view prompt, ColorValue& color, PickOptions options = {});

}  // namespace kv
