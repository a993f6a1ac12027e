// Stand-ins for the parts of the program that are still to come. Each does nothing or raises the
// not-implemented failure, and the menu item or tool that would reach it is grayed.

#include "platform/shell/Upcalls.h"

namespace kv {

// Formats

int FindFormatForFile(FourCC, FourCC, const std::string&) {
    return -1;
}

std::vector<ImageFormatEntry> ListImageFormats(TDocument*) {
    return {};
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

// Transforms

void EndEffectMode() {}

// Printing

bool IsPrintDocumentOpen() {
    return false;
}

}  // namespace kv
