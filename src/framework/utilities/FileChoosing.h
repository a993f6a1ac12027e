// The Load and Save buttons of the dialogs. Cancel raises the silent failure.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "framework/core/Object.h"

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

std::string ChooseFolder(const std::string& start, const std::string& prompt);

}  // namespace kv
