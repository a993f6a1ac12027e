/*
 * Saves an image's page set-up in numbered resource blocks and fills it again from them. One table
 * pairs each block number with a reader and a writer, and the handler walks it both ways, so a new
 * block needs just one entry. Within a block the values carry no names, so reader and writer must
 * go through them in the same order and sizes.
 */
#include "print/PageSetupResources.h"

#include "document/ImageDocument.h"
#include "formats/ImageResources.h"
#include "framework/core/Streams.h"
#include "print/Screens.h"
#include "print/Transfers.h"

namespace kv {
namespace {

// The order is that of the flags in block 200, so a flag moved or put in between would change the
// meaning of saved files.
constexpr bool PageSetupRecord::*kFlags[] = {&PageSetupRecord::labels,
                                             &PageSetupRecord::cropMarks,
                                             &PageSetupRecord::japaneseMarkStyle,
                                             &PageSetupRecord::calibrationBars,
                                             &PageSetupRecord::registrationMarks,
                                             &PageSetupRecord::negative,
                                             &PageSetupRecord::emulsionDown,
                                             &PageSetupRecord::interpolate};

void ReadDistance(TReadStream& stream, Fixed least, Fixed& inches, MarkUnit& unit) {
    inches = stream.ReadLong();
    const int number = stream.ReadShort();
    // The unit is checked as a number, before the cast could make it a value that MarkUnit does
    // not have.
    if (inches < least || inches > kFixedOne || number < kMarkInches || number > kMarkPoints)
        RaiseFailure(kErrBadData);
    unit = MarkUnit(number);
}

void ReadPageOptions(TReadStream& stream, PageSetupRecord& setup) {
    for (const auto flag : kFlags) setup.*flag = stream.ReadBoolean();
    setup.backgroundColor = ReadColorValue(stream);
    ReadDistance(stream, 0, setup.borderWidth, setup.borderWidthUnit);
    // Marks may be set off by up to an inch either way, while a border's width starts at 0.
    ReadDistance(stream, -kFixedOne, setup.markOffset, setup.markOffsetUnit);
    const Bytes caption = stream.ReadBlock(stream.ReadUShort());
    setup.captionText.assign(caption.begin(), caption.end());
}

void WritePageOptions(TWriteStream& stream, const PageSetupRecord& setup) {
    for (const auto flag : kFlags) stream.WriteBoolean(setup.*flag);
    WriteColorValue(stream, setup.backgroundColor);
    stream.WriteLong(setup.borderWidth);
    stream.WriteShort(setup.borderWidthUnit);
    stream.WriteLong(setup.markOffset);
    stream.WriteShort(setup.markOffsetUnit);
    stream.WriteShort(int(setup.captionText.size()));
    stream.WriteText(setup.captionText);
}

struct BlockKind {
    int id;
    void (*read)(TReadStream&, PageSetupRecord&);
    void (*write)(TWriteStream&, const PageSetupRecord&);
};

template <auto member, auto read, auto write>
constexpr BlockKind BlockOf(int id) {
    // The lambdas capture nothing, because the member and both functions are template arguments;
    // only so do they convert to the plain function pointers of BlockKind.
    return {id, [](TReadStream& stream, PageSetupRecord& setup) { setup.*member = read(stream); },
            [](TWriteStream& stream, const PageSetupRecord& setup) { write(stream, setup.*member); }};
}

constexpr BlockKind kBlocks[] = {
    {200, ReadPageOptions, WritePageOptions},
    BlockOf<&PageSetupRecord::grayScreens, ReadGrayScreenSet, WriteGrayScreenSet>(201),
    BlockOf<&PageSetupRecord::colorScreens, ReadScreenSet, WriteScreenSet>(202),
    BlockOf<&PageSetupRecord::duotoneScreens, ReadScreenSet, WriteScreenSet>(203),
    BlockOf<&PageSetupRecord::grayTransfer, ReadGrayTransferSet, WriteGrayTransferSet>(204),
    BlockOf<&PageSetupRecord::colorTransfers, ReadInkTransferSet, WriteInkTransferSet>(205),
    BlockOf<&PageSetupRecord::duotoneTransfers, ReadInkTransferSet, WriteInkTransferSet>(206)};

class CPageSetupResources final : public CImageResourceHandler {
    void ReadResources(TImageDocument& document, ImageResources& resources) override {
        ReadScreensTellingOfRefusals([&] {
            // A block that the file lacks leaves its part of the page set-up as it was.
            for (const BlockKind& kind : kBlocks)
                if (const std::optional<ImageResourceBlock> block = TakeImageResource(resources, kind.id))
                    kind.read(*MakeHandleReadStream(block->data), document.pageSetup);
        });
    }

    void WriteResources(const TImageDocument& document, ImageResources& resources) override {
        // Every block is written, whatever its values, in the order of the table.
        for (const BlockKind& kind : kBlocks)
            AddImageResource(resources, kind.id, WriteToBlock([&](TWriteStream& stream) {
                                 kind.write(stream, document.pageSetup);
                             }));
    }
};

}  // namespace

void RegisterPageSetupResources() {
    // Static, so that the handler is still there after this call.
    static CPageSetupResources handler;
    RegisterImageResourceHandler(handler);
}

}  // namespace kv
