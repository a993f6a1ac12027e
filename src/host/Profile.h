// Settings files of [section] and key=value lines, in the settings folder. Names match without case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace host {

std::optional<std::string> GetPrivateProfileString(std::string_view section, std::string_view key,
                                                   std::string_view fileName);

// No value removes the key. The file is only written when that changes it.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::optional<std::string_view> value, std::string_view fileName);

}  // namespace host
