// Stand-ins for the parts of the program that are still to come. Each does nothing or raises the
// not-implemented failure, and the menu item or tool that would reach it is grayed.

#include "dialogs/Upcalls.h"
#include "engine/Upcalls.h"
#include "platform/base/Failure.h"
#include "platform/toolbox/Upcalls.h"
#include "platform/shell/Upcalls.h"

namespace kv {

// Formats

std::vector<Extension> ExtensionPlugIns() {
    return {};
}

StripResult DecodeTIFFStrip(ByteSpan, std::span<uint8_t>, const StripCoding&) {
    return StripResult::kNotSupported;
}

bool DecodeModifiedHuffmanRows(ByteSpan, Block) {
    return false;
}

int FindFormatForFile(FourCC, FourCC, const std::string&) {
    return -1;
}

std::vector<ImageFormatEntry> ListImageFormats(TDocument*) {
    return {};
}

bool& EmbedProfileTags() {
    static bool embed = false;
    return embed;
}
    bool& EmbedProfileTags() {
        static bool embed = false;
        return embed;
    }

    // Painting

    void RebuildFontMenu() {}

    ToolHintSource CurrentToolHintSource() {
        return {};
    }

    // Selections and paths

    // Adjustments and filters

    // Colour

    void MonitorAfterLoad() {}
    bool PickPatchColor(int, ColorValue&, bool) {
        RaiseNotImplemented();
    }

    bool InksAllowFastComposites() {
        return true;
    }

MonitorValues GetMonitorValues() {
    return DefaultMonitorValues();
}

void RebuildScreenTablesAndRedraw() {}

// Transforms
    // Transforms

    void EndEffectMode() {}

    // Printing

    bool IsPrintDocumentOpen() {
        return false;
    }

bool PollPrintingAbort() {
    return false;
}

}  // namespace kv
