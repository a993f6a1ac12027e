// Keeping windows out of each other's way.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

// Where the content of a new document window may lie: on the screen, beside the tools palette.
Rect DefaultDocumentRect();

}  // namespace kv
