#pragma once

#include "color/model/DisplayColorTable.h"

namespace kv {

// The palette for indexed images that are to look alike everywhere. White is first and black last.
DisplayColorTable LoadSystemPalette();

}  // namespace kv
