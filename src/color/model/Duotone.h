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

// One ink, black.
DuotoneRecord DefaultDuotone();
// In what the inks use; names are compared without regard to case.
bool SameDuotone(const DuotoneRecord& a, const DuotoneRecord& b);

// The image resource has no version word; every other form starts with one.
constexpr int DuotoneRecordSize(bool withVersion) {
    return withVersion ? 524 : 522;
}
DuotoneRecord ReadDuotoneRecord(TReadStream& stream, bool withVersion);
void WriteDuotoneRecord(TWriteStream& stream, bool withVersion, const DuotoneRecord& record);

// 1 to 4 for an ink that is named as cyan, magenta, yellow or black; 0 for a custom ink.
int FindProcessInk(const DuotoneRecord& record, int ink);

// What the inks of that overprint give when nothing else is known.
ColorValue ComputeOverprintColor(const DuotoneRecord& record, int overprint);

// The colour that each gray level prints.
std::array<ColorValue, 256> ComputeDuotoneColors(const DuotoneRecord& record);
DisplayColorTable BuildDuotoneDisplayTables(const DuotoneRecord& record);

}  // namespace kv
