// Sets of transfer functions: their defaults, their stored forms, their files and their dialogs.
#pragma once

#include <optional>

#include "document/PageSetup.h"
#include "platform/base/Failure.h"
#include "platform/base/FourCC.h"

namespace kv {

constexpr FourCC kTransferFileType = "Q4TF"_cc;

// What new images start with.
struct DefaultTransferSets {
    GrayTransferSet gray;
    InkTransferSet color;
    InkTransferSet duotone;
};
DefaultTransferSets& DefaultTransfers();

// The readers raise kErrBadData.
GrayTransferSet ReadGrayTransferSet(TReadStream& stream);
void WriteGrayTransferSet(TWriteStream& stream, const GrayTransferSet& set);
InkTransferSet ReadInkTransferSet(TReadStream& stream);
void WriteInkTransferSet(TWriteStream& stream, const InkTransferSet& set);
InkTransferSet ReadTransferFile(TReadStream& stream);
void WriteTransferFile(TWriteStream& stream, const InkTransferSet& set);

// These ask for a file and report their own failures. A curves file can be loaded too.
std::optional<InkTransferSet> LoadTransfers(FailureMessage message);
void SaveTransfers(const InkTransferSet& set, IndexedString defaultName, FailureMessage message);

// Cancel raises the silent failure.
void EditGrayTransfer(GrayTransferSet& set);
void EditColorTransfer(InkTransferSet& set);
void EditDuotoneTransfer(InkTransferSet& set);
void EditDuotoneCurve(TransferRecord& curve);

}  // namespace kv
