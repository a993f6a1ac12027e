// The Load and Save buttons of the dialogs. Cancel raises the silent failure.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "framework/core/Object.h"
#include "platform/base/Failure.h"

namespace kv {

class TFile;
class TWriteStream;

// The file is open for reading, and has the type that the user chose.
Owned<TFile> ChooseFileToOpen(std::span<const FourCC> types);
Owned<TFile> ChooseFileToOpenOfType(FourCC type);

// The file is open for writing as a replacement: whatever has its name stays until it is committed.
Owned<TFile> ChooseFileToSave(FourCC type, const std::string& defaultName = {});
// Asks where to save and writes the file there, in the place of one of that name only once it is whole.
// Answers its name.
std::string SaveToChosenFile(FourCC type, const std::function<void(TWriteStream&)>& write,
                             const std::string& defaultName = {});

// Runs what a button does under the message, and tells the user of a failure that ends it, unless it is
// Cancel. True when it ran to its end.
bool ReportFailureOf(FailureMessage message, const std::function<void()>& work);

std::string ChooseFolder(const std::string& start, const std::string& prompt);

}  // namespace kv
