// The program's own format, which holds everything that a document has. docs/formats.md gives its layout.
#pragma once

#include "document/ImageFormat.h"

namespace kv {

Owned<TImageFormat> NewNativeFormat();

}  // namespace kv
