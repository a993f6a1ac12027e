// The two settings files of separations: a set-up, and the tables that may take its place.
#pragma once

#include "color/model/ColorGrids.h"
#include "color/model/Separation.h"
#include "platform/base/FourCC.h"

namespace kv {

constexpr FourCC kSeparationSetupFileType = "Q4SS"_cc;
constexpr FourCC kSeparationTablesFileType = "Q4ST"_cc;

// A total ink limit of 0 stands for one that is still to be computed, as the dialog leaves it blank. Raises
// kErrBadData for another version, and kErrValueOutOfRange for a set-up that does not pass the check.
SeparationSetup ReadSeparationSetupFile(TReadStream& stream);
void WriteSeparationSetupFile(TWriteStream& stream, const SeparationSetup& setup);

// Either may be missing from a file; its store is then empty. The stores are laid out as the grids keep
// them: plane after plane.
struct SeparationTables {
    Bytes separation;  // kSeparationGridBytes
    Bytes inks;        // kCMYKToLabGridBytes
};

// Also takes a grid of either kind alone, without a header. Raises kErrBadData, or kErrEndOfFile for a short
// file.
SeparationTables ReadSeparationTablesFile(TReadStream& stream);
// Both stores must be whole.
void WriteSeparationTablesFile(TWriteStream& stream, const SeparationTables& tables);

}  // namespace kv
