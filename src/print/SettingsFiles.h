// The files behind the Load and Save buttons of the screen and transfer dialogs. Both operations ask for the
// file and report their own failures, so that the dialog stays open.
#pragma once

#include <functional>
#include <span>

#include "platform/base/Failure.h"
#include "platform/base/FourCC.h"

namespace kv {

class TReadStream;
class TWriteStream;

// True when the file was read.
bool LoadPrintSettings(std::span<const FourCC> types, FailureMessage message,
                       const std::function<void(TReadStream&, FourCC type)>& read);
void SavePrintSettings(FourCC type, IndexedString defaultName, FailureMessage message,
                       const std::function<void(TWriteStream&)>& write);

}  // namespace kv
