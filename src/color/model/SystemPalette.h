#pragma once

#include "color/model/DisplayColorTable.h"

namespace kv {

struct ResourceNode;

// A colour table of the resources lists its 256 entries as 0xRRGGBB.
DisplayColorTable ColorTableOfResource(const ResourceNode& resource);

// The palette for indexed images that are to look alike everywhere. White is first and black last.
DisplayColorTable LoadSystemPalette();

}  // namespace kv
