// Settings files of [section] and key=value lines, in the settings folder. Names match without case.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/Files.h"

namespace host {

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view fileName);

// No value removes the key. The file is only written when that changes it; the result is what kept the
// file from being written.
FileError WritePrivateProfileString(std::string_view section, std::string_view key,
                                    std::optional<std::string_view> value, std::string_view fileName);

struct ProfileEntry {
    std::string key;
    std::optional<std::string> value;
};

// Several keys of one section, in this order, with at most one rewrite of the file. A value that holds a line
// end is left out, since it would write further keys.
FileError WritePrivateProfileStrings(std::string_view section, std::span<const ProfileEntry> entries,
                                     std::string_view fileName);

// Whether the settings file of that name can be read, so that a key that it does not give is not in it. A
// missing file can: it holds no keys.
bool CanReadPrivateProfile(std::string_view fileName);

// The path of a settings file of that name.
std::string ProfilePath(std::string_view fileName);

}  // namespace host
