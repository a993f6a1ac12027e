// What the toolbox needs of the folders above it.
#pragma once

namespace kv {

// Defined in platform/shell

int CountDocumentWindows();

}  // namespace kv
