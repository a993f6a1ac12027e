/*
 * Picks a plate's screen and transfer function from the page set-up: the gray set as it stands, or
 * one ink's entry from the colour or duotone set.
 */
#include "print/PlateSettings.h"

#include "document/ImageDocument.h"

namespace kv {
namespace {

constexpr int kBlackInk = 3;

// Gives an index from 0. A CMYK plate of 1 gives 1, its composite or an extra channel 5 gives 3
// for black, and so does any plate of an RGB image.
int InkOfPlate(ImageMode mode, int plate, int duotoneInk) {
    if (mode == kModeDuotone) return std::max(duotoneInk - 1, 0);
    return mode == kModeCMYK && plate >= 0 ? std::min(plate, kBlackInk) : kBlackInk;
}

}  // namespace

InkSet InkSetOfMode(ImageMode mode) {
    if (mode == kModeDuotone) return InkSet::duotone;
    // Indexed needs a test of its own, as its composite is not one of the negative codes.
    return mode == kModeIndexed || CompositeChannelCode(mode) < 0 ? InkSet::color : InkSet::gray;
}

GrayScreenSet ScreenOfPlate(const TImageDocument& document, int plate, int duotoneInk) {
    const PageSetupRecord& setup = document.pageSetup;
    if (InkSetOfMode(document.Mode()) == InkSet::gray) return setup.grayScreens;
    const InkScreenSet& set = document.Mode() == kModeDuotone ? setup.duotoneScreens : setup.colorScreens;
    return {set.usePrinterDefault, set.accurate, set.screens[InkOfPlate(document.Mode(), plate, duotoneInk)]};
}

GrayTransferSet TransferOfPlate(const TImageDocument& document, int plate, int duotoneInk) {
    const PageSetupRecord& setup = document.pageSetup;
    if (InkSetOfMode(document.Mode()) == InkSet::gray) return setup.grayTransfer;
    const InkTransferSet& set =
        document.Mode() == kModeDuotone ? setup.duotoneTransfers : setup.colorTransfers;
    return {set.overridePrinter, set.transfers[InkOfPlate(document.Mode(), plate, duotoneInk)]};
}

}  // namespace kv
