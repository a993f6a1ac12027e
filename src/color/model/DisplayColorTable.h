#pragma once

#include "platform/base/Bytes.h"

namespace kv {

// The colour of each level of an indexed or duotone image.
struct DisplayColorTable {
    LookUpTable red{};
    LookUpTable green{};
    LookUpTable blue{};

    bool operator==(const DisplayColorTable&) const = default;
};

}  // namespace kv
