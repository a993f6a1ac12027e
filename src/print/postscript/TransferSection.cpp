// Transfer functions as procedures that interpolate between 41 nodes. `dummy1` and `dummy2` only hold places,
// into which two procedures are put to make one.
#include "color/model/TransferFunction.h"
#include "print/PlateSettings.h"
#include "print/postscript/ImageSections.h"

namespace kv {
namespace {

// True when each node maps its ink amount to itself.
bool IsIdentity(const TransferNodes& nodes) {
    for (int j = 0; j < std::ssize(nodes); ++j)
        if (nodes[j] != j * kTransferNodeStep) return false;
    return true;
}

// A procedure that replaces the device's own has to keep a negative page negative.
void WriteTransferProcedure(const TransferNodes& nodes, bool keepNegative = false) {
    // An identity leaves the procedure empty, apart from a possible inversion.
    if (IsIdentity(nodes)) {
        WritePostScriptLine("{");
    } else {
        // The 1000 is a neighbour for the last step. An input of 1 gives index 40, and its
        // interpolation reads one place beyond the first node, with weight 0.
        WritePostScriptLine("{mark 1000");
        for (int j = 0; j < std::ssize(nodes); ++j) {
            // Nodes count ink but the device's transfer counts light, so amounts are turned round
            // here and the procedure reads the list from its end. An input of .26 is position 10.4
            // and lies between entries 30 and 29. The procedure's 44 is the 41 entries, the 1000,
            // the mark and the input.
            WritePostScriptInteger(kSolid - nodes[j]);
            j == 9 || j == 20 || j == 30 || j == 40 ? WritePostScriptLineEnd() : WritePostScript(" ");
        }
        WritePostScriptLines(R"(
44 -1 roll 40 mul dup floor cvi
dup 3 1 roll sub exch dup
3 add index exch 2 add index dup 4 1 roll
sub mul add 1000 div 44 1 roll cleartomark)");
    }
    WritePostScriptLine(keepNegative ? "negative {1 exch sub} if" : "", "} bind");
}

// Samples 256 levels at 41 nodes, rounding to the nearest: node 10 reads level 64, and node 40
// reads 255. Without `inverted` the table is read from its far end, because node 0 means no ink
// and so level 255.
TransferNodes TableToTransferNodes(const LookUpTable& table, bool inverted) {
    TransferNodes nodes;
    for (int j = 0; j < std::ssize(nodes); ++j) {
        const int level = (255 * j + 20) / 40;
        nodes[j] = kSolid - (table[inverted ? level : 255 - level] * kSolid + 127) / 255;
    }
    return nodes;
}

// These two put the device's transfer after the procedure, or the four procedures, on the stack.
void WriteComposeWithTransfer(std::string_view before = "") {
    WritePostScriptLine(before, "{dummy1 exec dummy2 exec}");
    // Elements 0 and 2 are the placeholders. The procedure from the stack runs first, and the
    // device's own gets its result.
    WritePostScriptLine("dup 0 4 -1 roll put dup 2 _currenttransfer put");
}

void WriteComposeWithColorTransfer(std::string_view before = "") {
    WritePostScriptLine(before, "systemdict /currentcolortransfer get exec");
    // Each turn joins the lowest of the new procedures with the lowest of the device's. The depth
    // shrinks by one as a new one is used up, while the 7 stays, because the joined procedure
    // takes the place of the device's.
    for (int depth = 11; depth >= 8; --depth) {
        WritePostScriptLine("{dummy1 exec dummy2 exec}");
        WritePostScriptLine("dup 0 ", depth, " -1 roll put dup 2 7 -1 roll put");
    }
}

void WriteSetColorTransfers(int plate, bool overridePrinter) {
    // All four procedures are on the stack here. Each value of `band` has to use or pop all of
    // them.
    WritePostScriptLine("band 0 eq {");
    if (!overridePrinter) WriteComposeWithColorTransfer();
    WritePostScriptLine("systemdict /setcolortransfer get exec} if");
    // Data other than CMYK prints its gray row on a plate, through the fourth procedure.
    if (plate != kChannelCMYK) return WritePostScriptLine("band 0 ne {__settransfer pop pop pop} if");
    WritePostScriptLines(R"(
band 1 eq {pop pop pop __settransfer} if
band 2 eq {pop pop __settransfer pop} if
band 3 eq {pop __settransfer pop pop} if
band 4 ge {__settransfer pop pop pop} if)");
}

void WriteDuotoneCompositeTransfers(const DuotoneRecord& duotone) {
    std::array<LookUpTable, 4> inks;
    LookUpTable grays;
    // The colours come in order of level, so one pass fills the four ink tables and the gray table
    // at the same index.
    for (int level = 0; const ColorValue& color : ComputeDuotoneColors(duotone)) {
        for (int ink = 0; const uint8_t amount : GetColorValueCMYKBytes(color).inks)
            inks[ink++][level] = amount;
        grays[level++] = GetColorValueGrayByte(color);
    }

    // This condition and the one below exclude each other. A colour device gets four functions,
    // and any other gets one that gives the duotone's gray.
    WritePostScriptLine("duotoneink 0 eq hascolor and {");
    for (const LookUpTable& ink : inks) WriteTransferProcedure(TableToTransferNodes(ink, true));
    WriteComposeWithColorTransfer();
    WritePostScriptLines("systemdict /setcolortransfer get exec\n} if");

    WritePostScriptLine("duotoneink 0 eq hascolor not and {");
    WriteTransferProcedure(TableToTransferNodes(grays, false));
    WriteComposeWithTransfer();
    WritePostScriptLines("_settransfer\n} if");
}

}  // namespace

void WriteTransferSection(const PostScriptImage& image) {
    const TImageDocument& document = image.document;
    const GrayTransferSet single = TransferOfPlate(document, image.plate);
    const auto write = [&](const TransferRecord& record) {
        WriteTransferProcedure(SampleTransferRecord(record), single.overridePrinter);
    };

    // The closing `} if` is the last line of this section, so all of it is skipped when `blank` is
    // true.
    WritePostScriptLine("blank not {");
    if (image.IsColor()) {
        std::ranges::for_each(document.pageSetup.colorTransfers.transfers, write);
    } else if (image.IsDuotone()) {
        // Inks that the duotone lacks get an empty procedure, because the pops below count on
        // four.
        for (int ink = 0; const TransferRecord& record : document.pageSetup.duotoneTransfers.transfers)
            ink++ < document.duotone.inkCount ? write(record) : WritePostScriptLine("{}");
    } else {
        write(single.transfer);
    }

    // `__settransfer` hides the choice between replacing the device's function and adding to it,
    // so the selection below is the same for both.
    if (single.overridePrinter) {
        WritePostScriptLine("/__settransfer {_settransfer} def");
    } else {
        WriteComposeWithTransfer("/__settransfer {");
        WritePostScriptLine("_settransfer} def");
    }

    if (image.IsColor())
        WriteSetColorTransfers(image.plate, single.overridePrinter);
    else if (image.IsDuotone())
        WritePostScriptLines(R"(
duotoneink 0 le {pop pop pop pop} if
duotoneink 1 eq {pop pop pop __settransfer} if
duotoneink 2 eq {pop pop __settransfer pop} if
duotoneink 3 eq {pop __settransfer pop pop} if
duotoneink 4 eq {__settransfer pop pop pop} if)");
    else
        WritePostScriptLine("__settransfer");
    WritePostScriptLine("} if");
}

void WriteDuotoneTransferSection(const DuotoneRecord& duotone) {
    // For a single ink just one of the tests below leaves its curve on the stack, and the
    // composition takes it from there. `duotoneink` therefore must not exceed the number of inks.
    WritePostScriptLine("duotoneink 0 gt {");
    for (int ink = 0; ink < duotone.inkCount; ++ink) {
        WritePostScriptLine("duotoneink ", ink + 1, " eq {");
        WriteTransferProcedure(SampleTransferRecord(duotone.inks[ink].curve));
        WritePostScriptLine("} if");
    }
    WriteComposeWithTransfer();
    WritePostScriptLines("_settransfer\n} if");
    WriteDuotoneCompositeTransfers(duotone);
}

void WriteInkRangeSection(const PostScriptImage& image) {
    const TImageDocument& document = image.document;
    // The default range needs no stretching, and alpha channels hold no ink.
    if (document.Mode() != kModeCMYK || document.byteRange == kDefaultByteRange) return;
    if (document.IsAlphaChannel(image.plate)) return;

    const auto [low, high] = document.byteRange;
    // Stretches low to high over the whole of 0 to 1. With a range of 16 to 235, an input of .5
    // becomes (.5 - .063) / .859 = .509.
    WritePostScriptLine("{", low, " 255 div sub ", high - low, " 255 div div");
    // Inputs outside the range would leave 0 to 1, so they are cut off at the ends.
    WritePostScriptLines("dup 0 lt {pop 0} if\ndup 1 gt {pop 1} if\n} bind");
    if (!image.IsColor()) {
        WriteComposeWithTransfer();
        return WritePostScriptLine("_settransfer");
    }
    // Four copies serve the four components. The other branch needs one and pops three.
    WritePostScriptLines("dup dup dup\nband 0 eq");
    WriteComposeWithColorTransfer("{");
    WritePostScriptLine("systemdict /setcolortransfer get exec}");
    WriteComposeWithTransfer("{");
    WritePostScriptLines("_settransfer pop pop pop}\nifelse");
}

}  // namespace kv
