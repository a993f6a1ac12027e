#include "platform/base/Settings.h"

#include "host/Profile.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"

namespace kv {
namespace {

constexpr std::string_view kSection = "Kelvandor";
constexpr StringId kStrSettingsFileName{18};

}  // namespace

std::string GetSettingString(std::string_view key, std::string_view fallback) {
    return host::GetPrivateProfileString(kSection, key, LoadString(kStrSettingsFileName))
        .value_or(std::string(fallback));
}

void SetSettingString(std::string_view key, std::string_view text) {
    host::WritePrivateProfileString(kSection, key, text, LoadString(kStrSettingsFileName));
}

void DeleteSetting(std::string_view key) {
    host::WritePrivateProfileString(kSection, key, std::nullopt, LoadString(kStrSettingsFileName));
}

int64_t GetSettingInt(std::string_view key, int64_t fallback) {
    const std::string text = GetSettingString(key);
    return text.empty() ? fallback : ParseInteger(text).value_or(0);
}

void SetSettingInt(std::string_view key, int64_t value) {
    SetSettingString(key, std::to_string(value));
}

}  // namespace kv
