// The private settings file: plain keys that a user may edit by hand, so check what they hold.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

std::string GetSettingString(std::string_view key, std::string_view fallback = {});
void SetSettingString(std::string_view key, std::string_view text);
void DeleteSetting(std::string_view key);

// Whether the file can be read, so that a key that reads as missing is missing from it.
bool CanReadSettings();

// A text that is not a number reads as 0.
int64_t GetSettingInt(std::string_view key, int64_t fallback);
void SetSettingInt(std::string_view key, int64_t value);

// Tells the user, once in a run, that a file of settings cannot be written, so that changes are not lost
// without a word.
void TellSettingsNotKept(const std::string& path, int code);

// From here until the flush, writes are held in memory, where reads find them, and then reach the file in one
// rewrite: the program's start writes several keys, and each rewrite waits for the disk.
void DeferSettingWrites();
void FlushSettingWrites();

}  // namespace kv
