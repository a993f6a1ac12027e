/*
 * Reads and writes sets of transfer functions, both as bare records and as files that begin with a
 * version number. The file functions wrap the ink set functions, which in turn handle each ink as
 * a gray set. Loading also takes a curves file and turns its first curve into the function for
 * every ink.
 */
#include "color/model/CurvesFile.h"
#include "color/model/TransferFunction.h"
#include "framework/core/Streams.h"
#include "print/SettingsFiles.h"
#include "print/Transfers.h"

namespace kv {
namespace {

constexpr int kTransferFileVersion = 4;
constexpr FourCC kLoadableTypes[] = {kTransferFileType, kCurvesFileType};

}  // namespace

GrayTransferSet ReadGrayTransferSet(TReadStream& stream) {
    // The record comes before the flag in the stream but after it in the struct. Reading it inside
    // the braces would swap the two, as they are evaluated from left to right.
    const TransferRecord transfer = ReadTransferRecord(stream);
    return {stream.ReadShort() != 0, transfer};
}

void WriteGrayTransferSet(TWriteStream& stream, const GrayTransferSet& set) {
    WriteTransferRecord(stream, set.transfer);
    stream.WriteShort(set.overridePrinter);
}

// The flag is stored with each record, and the last one counts.
InkTransferSet ReadInkTransferSet(TReadStream& stream) {
    InkTransferSet set;
    for (TransferRecord& transfer : set.transfers) {
        const GrayTransferSet ink = ReadGrayTransferSet(stream);
        transfer = ink.transfer;
        set.overridePrinter = ink.overridePrinter;
    }
    return set;
}

void WriteInkTransferSet(TWriteStream& stream, const InkTransferSet& set) {
    for (const TransferRecord& transfer : set.transfers)
        WriteGrayTransferSet(stream, {set.overridePrinter, transfer});
}

InkTransferSet ReadTransferFile(TReadStream& stream) {
    // Any other version is refused before a record is read.
    if (stream.ReadShort() != kTransferFileVersion) RaiseFailure(kErrBadData);
    return ReadInkTransferSet(stream);
}

void WriteTransferFile(TWriteStream& stream, const InkTransferSet& set) {
    stream.WriteShort(kTransferFileVersion);
    WriteInkTransferSet(stream, set);
}

std::optional<InkTransferSet> LoadTransfers(FailureMessage message) {
    InkTransferSet set;
    const bool loaded = LoadPrintSettings(kLoadableTypes, message, [&](TReadStream& stream, FourCC type) {
        if (type == kTransferFileType)
            set = ReadTransferFile(stream);
        else
            set.transfers.fill(CurveToTransferRecord(ReadCurvesFile(stream)[0]));
    });
    // The set is returned only if loading succeeded, so a cancelled load cannot pass for a set of
    // default functions.
    return loaded ? std::optional(set) : std::nullopt;
}

void SaveTransfers(const InkTransferSet& set, IndexedString defaultName, FailureMessage message) {
    SavePrintSettings(kTransferFileType, defaultName, message,
                      [&](TWriteStream& stream) { WriteTransferFile(stream, set); });
}

}  // namespace kv
