/*
 * Reads and writes separation set-ups and conversion tables as streams. In memory a grid lies
 * plane after plane, in a file node after node, and the two interleaving functions convert between
 * these a slab at a time. Each reader takes its fields in the order in which its writer puts them,
 * so the two must change together. Bad input leaves by a raised failure, and the caller gets no
 * half-read result.
 */
#include "color/setup/SeparationFiles.h"

#include "engine/suites/ConversionSuite.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "platform/base/Failure.h"

namespace kv {
namespace {

constexpr int kSetupFileVersion = 300;
constexpr int kTablesFileVersion = 300;

constexpr int kSlabNodes = kGridSide * kGridSide;
constexpr int kSeparationPlanes = 4;
constexpr int kInkPlanes = 3;
constexpr int kBlackTableEntries = 256;
// A bare ink grid was written with room to spare after its black table.
constexpr int64_t kBareInkGridFileBytes = 108900;

// The file interleaves the planes node by node, a slab of one lightness or cyan level at a time.
void ReadInterleaved(TReadStream& stream, Bytes& store, int planes) {
    // Only one slab is buffered. With 3 planes, node 2 of plane 1 is byte 2 * 3 + 1 = 7 of the
    // slab and goes to kGrid33Nodes + slice * kSlabNodes + 2 in the store.
    Bytes slab(size_t(kSlabNodes) * planes);
    for (int slice = 0; slice < kGridSide; ++slice) {
        PollAbort();
        stream.ReadBytes(slab.data(), std::ssize(slab));
        for (int node = 0; node < kSlabNodes; ++node)
            for (int plane = 0; plane < planes; ++plane)
                store[size_t(plane) * kGrid33Nodes + slice * kSlabNodes + node] = slab[node * planes + plane];
    }
}

void WriteInterleaved(TWriteStream& stream, const Bytes& store, int planes) {
    Bytes slab(size_t(kSlabNodes) * planes);
    for (int slice = 0; slice < kGridSide; ++slice) {
        PollAbort();
        for (int node = 0; node < kSlabNodes; ++node)
            for (int plane = 0; plane < planes; ++plane)
                slab[node * planes + plane] = store[size_t(plane) * kGrid33Nodes + slice * kSlabNodes + node];
        stream.WriteBlock(slab);
    }
}

Bytes ReadSeparationGrid(TReadStream& stream) {
    Bytes store(kSeparationGridBytes);
    ReadInterleaved(stream, store, kSeparationPlanes);
    return store;
}

// The black table's entries are stored as Lab, of which only the lightness counts.
Bytes ReadInkGrid(TReadStream& stream) {
    Bytes store(kCMYKToLabGridBytes);
    ReadInterleaved(stream, store, kInkPlanes);
    // The 256 lightness bytes follow the third plane in the store, one for each black level, while
    // the file spends three bytes on each.
    for (int black = 0; black < kBlackTableEntries; ++black) {
        store[size_t(kInkPlanes) * kGrid33Nodes + black] = stream.ReadByte();
        stream.Skip(2);
    }
    return store;
}

}  // namespace

SeparationSetup ReadSeparationSetupFile(TReadStream& stream) {
    if (stream.ReadShort() != kSetupFileVersion) RaiseFailure(kErrBadData);
    SeparationSetup setup;
    setup.kind = stream.ReadByte() != 0 ? SeparationKind::GCR : SeparationKind::UCR;
    setup.blackInkLimit = stream.ReadShort();
    setup.totalInkLimit = stream.ReadShort();
    setup.undercolorAddition = stream.ReadShort();
    setup.blackGeneration = ReadCurveRecord(stream);

    // The check sees a copy in which 300 stands in for a total of 0. The set-up returned keeps its
    // 0, so that the caller can still tell that the limit is open.
    SeparationSetup checked = setup;
    if (checked.totalInkLimit == 0) checked.totalInkLimit = 300;
    FailOnError(CheckSeparationSetup(checked));
    return setup;
}

void WriteSeparationSetupFile(TWriteStream& stream, const SeparationSetup& setup) {
    stream.WriteShort(kSetupFileVersion);
    stream.WriteByte(setup.kind == SeparationKind::GCR ? 1 : 0);
    for (const int percent : {setup.blackInkLimit, setup.totalInkLimit, setup.undercolorAddition})
        stream.WriteShort(percent);
    WriteCurveRecord(stream, setup.blackGeneration);
}

SeparationTables ReadSeparationTablesFile(TReadStream& stream) {
    SeparationTables tables;
    // A bare grid has no header to know it by, so the exact length decides before anything is
    // read. Any other length must begin with the version and the two flags.
    const int64_t length = stream.BytesLeft();
    if (length == kSeparationGridBytes) {
        tables.separation = ReadSeparationGrid(stream);
    } else if (length == kBareInkGridFileBytes) {
        tables.inks = ReadInkGrid(stream);
    } else {
        const int version = stream.ReadShort();
        const bool hasSeparation = stream.ReadBoolean(), hasInks = stream.ReadBoolean();
        // A header that announces neither grid is refused, so the result holds at least one.
        if (version != kTablesFileVersion || (!hasSeparation && !hasInks)) RaiseFailure(kErrBadData);
        if (hasSeparation) tables.separation = ReadSeparationGrid(stream);
        if (hasInks) tables.inks = ReadInkGrid(stream);
    }
    return tables;
}

void WriteSeparationTablesFile(TWriteStream& stream, const SeparationTables& tables) {
    stream.WriteShort(kTablesFileVersion);
    stream.WriteBoolean(true);
    stream.WriteBoolean(true);
    WriteInterleaved(stream, tables.separation, kSeparationPlanes);
    WriteInterleaved(stream, tables.inks, kInkPlanes);
    // Each lightness goes out with 128 for a and b, which is neutral; ReadInkGrid skips those two
    // bytes.
    for (int black = 0; black < kBlackTableEntries; ++black)
        stream.WriteBlock(
            std::array<uint8_t, 3>{tables.inks[size_t(kInkPlanes) * kGrid33Nodes + black], 128, 128});
}

}  // namespace kv
