// The private settings file: plain keys that a user may edit by hand, so check what they hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

std::string GetSettingString(std::string_view key, std::string_view fallback = {});
void SetSettingString(std::string_view key, std::string_view text);
void DeleteSetting(std::string_view key);

// A text that is not a number reads as 0.
int64_t GetSettingInt(std::string_view key, int64_t fallback);
void SetSettingInt(std::string_view key, int64_t value);

}  // namespace kv
