/*
 * Turns document settings into resource blocks and back, and converts lists of blocks to and from
 * their form in files. On reading, each handler in turn takes its blocks out of one shared list,
 * and the rest is kept with the document. On writing, the list starts from those kept blocks and
 * the handlers add theirs. The handler for the document record is built in and runs before the
 * registered ones.
 */
#include "formats/ImageResources.h"

#include <algorithm>

#include "document/ImageDocument.h"
#include "formats/StoredImage.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

// Compares the signature as well, so a block of another program with the same id is passed over.
ImageResources::iterator FindOwnBlock(ImageResources& resources, int id) {
    return std::find_if(resources.begin(), resources.end(), [id](const ImageResourceBlock& block) {
        return block.signature == kImageResourceSignature && block.id == id;
    });
}

// The blocks for what the document record itself holds.
class CDocumentResources final : public CImageResourceHandler {
public:
    void ReadResources(TImageDocument& document, ImageResources& resources) override {
        // The block is out of the list before its reader runs. If the reader then ignores it, as
        // ReadDuotone does at a depth other than 8, it is not kept for writing back either.
        const auto read = [&](int id, void (*reader)(TImageDocument&, TReadStream&)) {
            if (const auto block = TakeImageResource(resources, id))
                reader(document, *MakeHandleReadStream(block->data));
        };
        read(kResolutionResource, ReadResolution);
        read(kChannelsResource, ReadChannelRecords);
        read(kDuotoneResource, ReadDuotone);
        read(kInkRangeResource, ReadInkRange);
    }

    void WriteResources(const TImageDocument& document, ImageResources& resources) override {
        AddImageResource(resources, kResolutionResource, WriteToBlock([&](TWriteStream& stream) {
                             stream.WriteLong(document.pageSetup.resolution);
                             stream.WriteShort(document.pageSetup.resolutionUnit);
                         }));
        // Alpha channels follow the color channels, so looking at the last channel tells whether
        // there are records to write.
        if (document.IsAlphaChannel(document.ChannelCount() - 1))
            AddImageResource(resources, kChannelsResource, EncodeChannelRecords(document));
        if (document.Mode() == kModeDuotone) {
            AddImageResource(resources, kDuotoneResource, WriteToBlock([&](TWriteStream& stream) {
                                 // The flag must match the one in ReadDuotone. The native format's
                                 // mode data uses the other form, with true.
                                 WriteDuotoneRecord(stream, false, document.duotone);
                             }));
        }
        // The default range gets no block, and a document read without one keeps the range it has.
        // Otherwise the block is two bytes, low and then high.
        if (KeepsInkRange(document) && document.byteRange != kDefaultByteRange)
            AddImageResource(resources, kInkRangeResource, {document.byteRange.low, document.byteRange.high});
    }

private:
    // A multichannel image made from a CMYK one keeps the range for the way back.
    static bool KeepsInkRange(const TImageDocument& document) {
        return document.Mode() == kModeCMYK || document.Mode() == kModeMultichannel;
    }

    static void ReadResolution(TImageDocument& document, TReadStream& stream) {
        // Stored as 16.16 fixed point: 4718592 is 72 * 65536, which gives 72.0. Zero, a negative
        // value or an unknown unit fails the read, while a positive value out of range is merely
        // ignored by SetStoredResolution.
        const Fixed resolution = stream.ReadLong();
        const int unit = stream.ReadShort();
        if (resolution <= 0 || (unit != kPerInch && unit != kPerCentimetre)) RaiseFailure(kErrBadData);
        SetStoredResolution(document, FIX2X(resolution), ResolutionUnit(unit));
    }

    static Bytes EncodeChannelRecords(const TImageDocument& document) {
        return WriteToBlock([&](TWriteStream& stream) {
            // Neither a count nor channel numbers are stored. A record belongs to a channel by its
            // position after the color channels, so both loops must start at the same place.
            for (int channel = document.GetColorChannelCount(); channel < document.ChannelCount();
                 ++channel) {
                const ChannelRecord& record = document.channelRecords[channel];
                stream.WriteCountedString(record.name);
                WriteColorValue(stream, record.color);
                stream.WriteByte(record.opacity);
                stream.WriteByte(record.kind);
            }
        });
    }

    // A format may have left channels out, so there can be more records than channels.
    static void ReadChannelRecords(TImageDocument& document, TReadStream& stream) {
        // Ends at whichever runs out first. Surplus records stay unread, and channels without a
        // record keep the one they had.
        for (int channel = document.GetColorChannelCount();
             channel < document.ChannelCount() && stream.BytesLeft() > 0; ++channel) {
            ChannelRecord& record = document.channelRecords[channel];
            record.name = stream.ReadCountedString();
            record.color = ReadColorValue(stream);
            record.opacity = stream.ReadByte();
            const int kind = stream.ReadByte();
            // The kind is checked as a number before it is cast to the enumeration.
            if (record.opacity > 100 || kind > kColorMarksMasked) RaiseFailure(kErrBadData);
            record.kind = ChannelKind(kind);
        }
    }

    // Most formats store a duotone as its gray channel.
    static void ReadDuotone(TImageDocument& document, TReadStream& stream) {
        if ((document.Mode() != kModeGrayscale && document.Mode() != kModeDuotone) || document.Depth() != 8)
            return;
        document.duotone = ReadDuotoneRecord(stream, false);
        // Only the label and the duotone record change here; ReadDocumentFromStream rebuilds the
        // color table afterwards.
        document.RelabelMode(kModeDuotone);
    }

    static void ReadInkRange(TImageDocument& document, TReadStream& stream) {
        // Braces evaluate from left to right, which makes the first byte `low`; a call with
        // parentheses would not promise that. A range that is empty or reversed fails even in a
        // mode that has no use for it.
        const ByteRange range{stream.ReadByte(), stream.ReadByte()};
        if (range.low >= range.high) RaiseFailure(kErrBadData);
        if (KeepsInkRange(document)) document.byteRange = range;
    }
};

// Built on first use, so a module can register at startup without regard to the order in which
// units are initialized.
std::vector<CImageResourceHandler*>& Handlers() {
    static CDocumentResources documentResources;
    static std::vector<CImageResourceHandler*> handlers{&documentResources};
    return handlers;
}

}  // namespace

void AddImageResource(ImageResources& resources, int id, Bytes data, std::string name) {
    // Dropping the old block first keeps one block per id. The new one goes to the end, so a
    // replaced block changes its place in the list.
    TakeImageResource(resources, id);
    resources.push_back({kImageResourceSignature, id, std::move(name), std::move(data)});
}

std::optional<ImageResourceBlock> TakeImageResource(ImageResources& resources, int id) {
    const auto first = FindOwnBlock(resources, id);
    if (first == resources.end()) return std::nullopt;
    // Moving takes the name and data but leaves the signature and id readable, so the erase below
    // also removes this emptied block. With two blocks of id 100, the first is returned and both
    // are gone.
    ImageResourceBlock taken = std::move(*first);
    // A twin that stayed behind would be written back, and then be found in place of the new block.
    std::erase_if(resources, [id](const ImageResourceBlock& block) {
        return block.signature == kImageResourceSignature && block.id == id;
    });
    return taken;
}

// Blocks follow each other without a count or padding, and the reader goes on until the bytes end.
// An empty list therefore encodes to no bytes.
Bytes EncodeImageResources(const ImageResources& resources) {
    return WriteToBlock([&](TWriteStream& stream) {
        for (const ImageResourceBlock& block : resources) {
            stream.WriteLong(block.signature);
            stream.WriteShort(block.id);
            stream.WriteCountedString(block.name);
            stream.WriteLong(std::ssize(block.data));
            stream.WriteBlock(block.data);
        }
    });
}

ImageResources ReadImageResources(TReadStream& stream, int64_t count) {
    // Taking the whole section first confines the parsing to `count` bytes, so a block with a
    // wrong length cannot run into what follows in the file.
    const Bytes bytes = stream.ReadBlock(count);
    const Owned<TReadStream> blocks = MakeHandleReadStream(bytes);
    ImageResources resources;
    while (blocks->BytesLeft() > 0) {
        ImageResourceBlock& block = resources.emplace_back();
        block.signature = blocks->ReadULong();
        // Read unsigned, so that ids above 32767 come back as the positive numbers that handlers
        // look for.
        block.id = blocks->ReadUShort();
        block.name = blocks->ReadCountedString();
        block.data = blocks->ReadBlock(blocks->ReadULong());
    }
    return resources;
}

void RegisterImageResourceHandler(CImageResourceHandler& handler) {
    // Registering a handler twice has no effect; its blocks would otherwise be read and written
    // twice.
    if (std::count(Handlers().begin(), Handlers().end(), &handler) == 0) Handlers().push_back(&handler);
}

void ApplyImageResources(TImageDocument& document, ImageResources resources) {
    for (CImageResourceHandler* handler : Handlers()) handler->ReadResources(document, resources);
    // Must follow the loop: only now are the handled blocks gone from the list.
    document.keptResources = std::move(resources);
}

ImageResources CollectImageResources(const TImageDocument& document) {
    // Works on a copy, so collecting for MeasureDocumentWrite and again for the write leaves the
    // document unchanged.
    ImageResources resources = document.keptResources;
    for (CImageResourceHandler* handler : Handlers()) handler->WriteResources(document, resources);
    return resources;
}

}  // namespace kv
