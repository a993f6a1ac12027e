/*
 * Reads and writes the native file: a fixed header, a section of mode data, a section of resource
 * blocks, then one section per channel. Each section starts with its size in eight bytes. A
 * channel section holds a table of packed row sizes followed by the rows, so rows can be located
 * without unpacking those before them. Packing and unpacking run as area jobs, and reading checks
 * sizes before the planes are made.
 */
#include "formats/NativeFormat.h"

#include "document/ImageDocument.h"
#include "engine/suites/FileSuite.h"
#include "formats/ImageResources.h"
#include "formats/StoredImage.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

// The first byte and the line ends show a transfer that took the file for text.
constexpr int64_t kMagic = int64_t(0x89'4B'56'44'0D'0A'1A'0A);  // 89 "KVD" CR LF 1A LF
constexpr int kVersion = 1;
// Magic 8, version 2, rows 4, columns 4, mode 2, depth 2 and channel count 2. MeasureWrite relies
// on this sum, so it must change together with WriteImage.
constexpr int kHeaderBytes = 24;
constexpr int kSizeBytes = 8;     // before each section
constexpr int kRowSizeBytes = 2;  // the longest packed row has 60478 bytes

int RowBytesOf(const TImageDocument& document) {
    return BytesForPixels(document.GetImageBounds().Width(), document.Depth());
}

// At best two bytes stand for 128.
int64_t LeastPackedRow(int rowBytes) {
    // Rounds up to whole runs: 300 bytes need three runs, so 427 / 128 * 2 gives 6.
    return (rowBytes + 127) / 128 * 2;
}

// Takes the same packed size for each row, which makes it a lower or upper bound depending on the
// argument. Three channels of 10 rows at 6 bytes give 3 * (8 + 10 * (2 + 6)) = 264.
int64_t ChannelSectionsSize(const TImageDocument& document, int64_t packedRow) {
    return document.ChannelCount() *
           (kSizeBytes + document.GetImageBounds().Height() * (kRowSizeBytes + packedRow));
}

// Other modes give an empty section, of which only the size is written.
Bytes EncodeModeData(const TImageDocument& document) {
    return WriteToBlock([&](TWriteStream& stream) {
        if (document.Mode() == kModeDuotone) WriteDuotoneRecord(stream, true, document.duotone);
        if (document.Mode() != kModeIndexed) return;
        const DisplayColorTable& table = document.colorTable;
        for (const LookUpTable* levels : {&table.red, &table.green, &table.blue}) stream.WriteBlock(*levels);
    });
}

void ReadModeData(TImageDocument& document, ByteSpan data) {
    const Owned<TReadStream> stream = MakeHandleReadStream(data);
    if (document.Mode() == kModeDuotone) document.duotone = ReadDuotoneRecord(*stream, true);
    if (document.Mode() == kModeIndexed) {
        DisplayColorTable& table = document.colorTable;
        for (LookUpTable* levels : {&table.red, &table.green, &table.blue})
            stream->ReadBytes(levels->data(), std::ssize(*levels));
    }
    // Bytes left over mean that the section does not fit the mode, for instance any data at all in
    // an RGB file.
    if (stream->BytesLeft() > 0) RaiseFailure(kErrBadData);
}

void WriteSection(TWriteStream& stream, ByteSpan data) {
    stream.WriteLong64(std::ssize(data));
    stream.WriteBlock(data);
}

// Packs the job's rows one after the other, and notes the size of each in the table.
ByteSpan PackRows(AreaJob& job, int depth, uint8_t* rowSizes) {
    const Block rows = job.NewBlock(job.area.Size(), depth);
    // The bits after a row's last pixel are not loaded.
    for (int row = 0; row < rows.rows; ++row) rows.Row(row)[rows.rowBytes - 1] = 0;
    job.Load(0, job.area, rows);

    // Has room for the case that no row gets smaller. The rows are packed without gaps, so the
    // part in use is usually shorter.
    uint8_t* const start = job.NewBlock({rows.rows, int(PackedRowLimit(rows.rowBytes))}).data;
    uint8_t* end = start;
    for (int row = 0; row < rows.rows; ++row) {
        const uint8_t* const before = end;
        FileSuite::PackRow(rows.Rows(row, 1), &end);
        // Jobs share the table, but each fills only the entries of its own rows. `job.area.top`
        // turns the row within the job into the row within the plane.
        StoreBigEndian16(rowSizes + kRowSizeBytes * (job.area.top + row), unsigned(end - before));
    }
    return {start, end};
}

void WriteChannel(TWriteStream& stream, const TVMArray& plane) {
    const Rect& bounds = plane.Bounds();
    Bytes rowSizes(kRowSizeBytes * bounds.Height());
    // Row sizes are known only after packing, so the space for the size and the table is left open
    // and filled in below.
    const int64_t start = stream.SetAside(kSizeBytes + std::ssize(rowSizes));
    const int bandRows = RowsPerTransfer(BytesForPixels(bounds.Width(), plane.Depth()));
    WritePackedAreas(stream, CutIntoBands(bounds, bandRows), {Reading(plane)},
                     [&](AreaJob& job) { return PackRows(job, plane.Depth(), rowSizes.data()); });

    const int64_t end = stream.GetPosition();
    stream.SetPosition(start);
    // Counts the table and the rows but not the size field itself. Ten rows of 6 packed bytes give
    // 20 + 60 = 80.
    stream.WriteLong64(end - start - kSizeBytes);
    stream.WriteBlock(rowSizes);
    // Back to the end, where the next channel begins.
    stream.SetPosition(end);
}

// Where each row starts, and where the last ends. The stream is left there.
std::vector<int64_t> ReadRowOffsets(TReadStream& stream, int rows) {
    const int64_t size = stream.ReadLong64();
    const int64_t start = stream.GetPosition();
    const Bytes rowSizes = stream.ReadBlock(kRowSizeBytes * rows);
    // Holds one entry more than there are rows. If the table ends at 100 and the rows take 6 and 4
    // bytes, the offsets are 100, 106 and 110, and row n lies between entries n and n + 1.
    std::vector<int64_t> offsets{stream.GetPosition()};
    for (int row = 0; row < rows; ++row)
        offsets.push_back(offsets.back() + LoadBigEndian16(&rowSizes[kRowSizeBytes * row]));
    // The sum of the table must agree with the size field, and the rows must end within the file,
    // before any of them is read.
    if (offsets.back() - start != size) RaiseFailure(kErrBadData);
    if (offsets.back() > stream.GetLength()) RaiseFailure(kErrEndOfFile);
    stream.SetPosition(offsets.back());
    return offsets;
}

void ReadChannel(TReadStream& stream, TVMArray& plane) {
    const Rect& bounds = plane.Bounds();
    const std::vector<int64_t> offsets = ReadRowOffsets(stream, bounds.Height());
    const int rowBytes = BytesForPixels(bounds.Width(), plane.Depth());
    const int rowLimit = int(PackedRowLimit(rowBytes));
    // Each part is read into a buffer of `rowLimit` bytes per row, so this check is what keeps a
    // band within it.
    for (int row = 0; row < bounds.Height(); ++row)
        if (offsets[row + 1] - offsets[row] > rowLimit) RaiseFailure(kErrBadPackedRow);

    ForEachArea(BandPieces(plane, bounds), {Overwriting(plane)}, [&](AreaJob& job) {
        const int partRows = std::min(RowsPerTransfer(rowBytes), job.area.Height());
        // Both buffers serve all parts of the job in turn; the last part may fill fewer rows.
        const Block rows = job.NewBlock({partRows, bounds.Width()}, plane.Depth());
        uint8_t* const packed = job.NewBlock({partRows, rowLimit}).data;
        for (const Rect& part : CutIntoBands(job.area, partRows)) {
            const int64_t start = offsets[part.top];
            // Rows of a part are adjacent in the file, so one read fetches them all. The position
            // comes from the offsets and not from where another job left the stream.
            stream.ReadAt(start, {packed, size_t(offsets[part.bottom] - start)});
            std::vector<ByteSpan> inputs;
            for (int row = part.top; row < part.bottom; ++row)
                inputs.emplace_back(packed + (offsets[row] - start), offsets[row + 1] - offsets[row]);
            if (!FileSuite::UnpackRows(inputs.data(), rows.Rows(0, part.Height())))
                RaiseFailure(kErrBadPackedRow);
            job.Store(0, part, rows);
        }
    });
}

// ReadImage and WriteImage must go through the fields in the same order. WriteImage and
// MeasureWrite expect `resources` to be collected already, and ReadImage leaves there the blocks
// it found.
class TNativeFormat : public TImageFormat {
public:
    TNativeFormat() { fileType = "Q4IM"_cc; }

    std::vector<std::string> Extensions() const override { return {"KVD"}; }
    bool CanWrite(const TImageDocument&) const override { return true; }
    Owned<TImageFormat> NewSameFormat() const override { return NewNativeFormat(); }

    void ReadImage(TImageDocument& document, TReadStream& stream) override {
        if (stream.ReadLong64() != kMagic) RaiseFailure(kErrBadData);
        const int version = stream.ReadUShort();
        if (version != kVersion) RaiseFailure(version > kVersion ? kErrNewerFile : kErrBadData);
        // Initializers in braces run in order, so the order of these fields is the order of bytes
        // in the file.
        DescribeStoredImage(document, {.rows = stream.ReadULong(),
                                       .columns = stream.ReadULong(),
                                       .mode = stream.ReadUShort(),
                                       .depth = stream.ReadUShort(),
                                       .channelCount = stream.ReadUShort()});
        // These two pass the range check in DescribeStoredImage, but are not accepted in a native
        // file.
        if (document.Mode() == kModeHSL || document.Mode() == kModeHSB) RaiseFailure(kErrBadData);
        ReadModeData(document, stream.ReadBlock(stream.ReadLong64()));
        resources = ReadImageResources(stream, stream.ReadLong64());

        // Refuses a short file before planes are made for the size it claims. With 1000 rows of
        // 1000 bytes, each channel needs at least 8 + 1000 * (2 + 16) = 18008 bytes.
        if (stream.BytesLeft() < ChannelSectionsSize(document, LeastPackedRow(RowBytesOf(document))))
            RaiseFailure(kErrEndOfFile);
        MakeStoredPlanes(document);
        for (int channel = 0; channel < document.ChannelCount(); ++channel) {
            const ProgressPart part(channel, document.ChannelCount());
            ReadChannel(stream, *document.GetDocumentPlane(channel));
        }
        if (stream.BytesLeft() > 0) RaiseFailure(kErrBadData);
    }

    void MeasureWrite(TImageDocument& document) override {
        // The front part is exact, because both sections are really encoded to get their sizes.
        // Only the channels are estimated, so the two bounds differ just by how well the rows
        // pack.
        const int64_t front = kHeaderBytes + 2 * kSizeBytes + std::ssize(EncodeModeData(document)) +
                              std::ssize(EncodeImageResources(resources));
        const int rowBytes = RowBytesOf(document);
        writeSize = {front + ChannelSectionsSize(document, LeastPackedRow(rowBytes)),
                     front + ChannelSectionsSize(document, PackedRowLimit(rowBytes))};
    }

    void WriteImage(TImageDocument& document, TWriteStream& stream) override {
        stream.WriteLong64(kMagic);
        stream.WriteShort(kVersion);
        stream.WriteLong(document.GetImageBounds().Height());
        stream.WriteLong(document.GetImageBounds().Width());
        stream.WriteShort(document.Mode());
        stream.WriteShort(document.Depth());
        stream.WriteShort(document.ChannelCount());
        WriteSection(stream, EncodeModeData(document));
        WriteSection(stream, EncodeImageResources(resources));
        for (int channel = 0; channel < document.ChannelCount(); ++channel) {
            const ProgressPart part(channel, document.ChannelCount());
            WriteChannel(stream, *document.GetDocumentPlane(channel));
        }
    }
};

}  // namespace

Owned<TImageFormat> NewNativeFormat() {
    return New<TNativeFormat>();
}

}  // namespace kv
