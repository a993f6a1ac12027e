// The Load and Save buttons of the dialogs. Cancel raises the silent failure.
#pragma once

#include <span>
#include <string>

#include "framework/core/Object.h"

namespace kv {

class TFile;

// The file is open for reading, and has the type that the user chose.
Owned<TFile> ChooseFileToOpen(std::span<const FourCC> types);
Owned<TFile> ChooseFileToOpenOfType(FourCC type);

// The file is open for writing as a replacement: whatever has its name stays until it is committed.
Owned<TFile> ChooseFileToSave(FourCC type, const std::string& defaultName = {});

std::string ChooseFolder(const std::string& start, const std::string& prompt);

}  // namespace kv
