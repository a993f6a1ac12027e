// Which of an image's screens and transfer functions apply to what it prints.
#pragma once

#include "document/PageSetup.h"
#include "platform/base/ImageMode.h"

namespace kv {

class TImageDocument;

// Every mode uses one of the three sets in the page set-up.
enum class InkSet { gray, color, duotone };
InkSet InkSetOfMode(ImageMode mode);

// For a plate that prints with one ink. A duotone's inks count from 1, and 0 stands for the first.
GrayScreenSet ScreenOfPlate(const TImageDocument& document, int plate, int duotoneInk = 0);
GrayTransferSet TransferOfPlate(const TImageDocument& document, int plate, int duotoneInk = 0);

}  // namespace kv
