// The one to four inks with which the single channel of a duotone image prints.
#pragma once

#include <array>
#include <string>

#include "color/model/ColorValue.h"
#include "color/model/DisplayColorTable.h"
#include "color/model/TransferRecord.h"

namespace kv {

struct DuotoneInk {
    std::string name;
    ColorValue color{kSpaceGray, {10000, 0, 0, 0}};
    TransferRecord curve;
};

struct DuotoneRecord {
    static constexpr int kMaxInks = 4;

    int inkCount = 1;
    std::array<DuotoneInk, kMaxInks> inks;

    // Where inks meet: 0+1, 0+2, 1+2, 0+1+2, 0+3, 1+3, 2+3, 0+1+3, 0+2+3, 1+2+3 and all four. An undefined
    // colour is computed from the inks.
    std::array<ColorValue, 11> overprints;

    int OverprintCount() const { return (1 << inkCount) - inkCount - 1; }
};

// The colour that each gray level prints.
DisplayColorTable BuildDuotoneDisplayTables(const DuotoneRecord& record);

}  // namespace kv
