// File names, the program's folders, and the error codes of the file system.
#pragma once

#include <string>
#include <string_view>

#include "host/Files.h"
#include "platform/base/Errors.h"
#include "platform/base/FourCC.h"

namespace kv {

ErrorCode MapFileError(host::FileError error);

// "/a/b.tif" has the folder "/a", the name "b.tif" and the extension ".tif".
std::string StripPathDirectory(std::string_view path);
std::string FolderOfPath(std::string_view path);
std::string ExtensionOfPath(std::string_view path);
std::string StripExtension(std::string_view path);
std::string JoinPath(std::string_view folder, std::string_view name);
bool HasExtension(std::string_view path, std::string_view extension);  // without case

// One file under two names, or one name for a file that does not exist.
bool IsSamePath(const std::string& a, const std::string& b);

constexpr FourCC kPreferencesFolder = "pref"_cc;
constexpr FourCC kTemporaryFolder = "temp"_cc;
constexpr FourCC kPlugInFolder = "extn"_cc;

// The plug-in folder is empty until the user has chosen one.
std::string LookUpFolderByCode(FourCC folder);
void SetPlugInFolder(const std::string& folder);

// The kind of plug-in that a file's extension promises; the blank code for none.
FourCC GetPlugInFileType(std::string_view name);

}  // namespace kv
