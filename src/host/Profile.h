// Settings files of [section] and key=value lines, in the settings folder. Names match without case.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace host {

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view fileName);

// No value removes the key. The file is only written when that changes it.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value, std::string_view fileName);

struct ProfileEntry {
    std::string key;
    std::optional<std::string> value;
};

// Several keys of one section, in this order, with at most one rewrite of the file. A value that holds a line
// end is left out, and makes the result false.
bool WritePrivateProfileStrings(std::string_view section, std::span<const ProfileEntry> entries,
                                std::string_view fileName);

}  // namespace host
