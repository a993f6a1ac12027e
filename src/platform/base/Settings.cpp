/*
 * Reads and writes the keys of one section of the private settings file. Between
 * DeferSettingWrites and FlushSettingWrites, changes gather in a list that reads consult before
 * the file; the flush hands the whole list to the host in one call. Failed writes are reported
 * through TellSettingsNotKept.
 */
#include "platform/base/Settings.h"

#include <utility>
#include <vector>

#include "host/Profile.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "resources/platform.h"

namespace kv {
namespace {

constexpr std::string_view kSection = "Kelvandor";

// Writes held back while the program starts, in the order they were made.
struct Deferral {
    bool on = false;
    // An entry without a value stands for a deletion.
    std::vector<host::ProfileEntry> entries;
};

Deferral& TheDeferral() {
    static Deferral deferral;
    return deferral;
}

host::ProfileEntry* FindDeferred(std::string_view key) {
    for (host::ProfileEntry& entry : TheDeferral().entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

void Check(host::FileError error) {
    if (error != host::FileError::none)
        TellSettingsNotKept(host::ProfilePath(LoadString(kStrSettingsFileName)), MapFileError(error));
}

void Write(std::string_view key, std::optional<std::string_view> value) {
    if (!TheDeferral().on) {
        Check(host::WritePrivateProfileString(kSection, key, value, LoadString(kStrSettingsFileName)));
        return;
    }
    std::optional<std::string> copy = value ? std::optional<std::string>(*value) : std::nullopt;
    // A key already held is overwritten in its place, so each key occurs once and the first match
    // of FindDeferred is the latest value.
    if (host::ProfileEntry* entry = FindDeferred(key))
        entry->value = std::move(copy);
    else
        TheDeferral().entries.push_back({std::string(key), std::move(copy)});
}

}  // namespace

std::string GetSettingString(std::string_view key, std::string_view fallback) {
    // A held deletion gives the fallback, not the value still in the file.
    if (const host::ProfileEntry* entry = FindDeferred(key))
        return entry->value.value_or(std::string(fallback));
    return host::GetPrivateProfileString(kSection, key, LoadString(kStrSettingsFileName))
        .value_or(std::string(fallback));
}

void SetSettingString(std::string_view key, std::string_view text) {
    Write(key, text);
}

void DeleteSetting(std::string_view key) {
    Write(key, std::nullopt);
}

bool CanReadSettings() {
    return host::CanReadPrivateProfile(LoadString(kStrSettingsFileName));
}

int64_t GetSettingInt(std::string_view key, int64_t fallback) {
    const std::string text = GetSettingString(key);
    // A missing or empty value gives the fallback; "abc" gives 0, and " 12 " gives 12.
    return text.empty() ? fallback : ParseInteger(text).value_or(0);
}

void SetSettingInt(std::string_view key, int64_t value) {
    SetSettingString(key, std::to_string(value));
}

void DeferSettingWrites() {
    TheDeferral().on = true;
}

void FlushSettingWrites() {
    Deferral& deferral = TheDeferral();
    deferral.on = false;
    if (deferral.entries.empty()) return;
    const host::FileError error =
        host::WritePrivateProfileStrings(kSection, deferral.entries, LoadString(kStrSettingsFileName));
    // Emptied before Check, which may show an alert. From here on reads go to the file again,
    // whether or not the write worked.
    deferral.entries.clear();
    Check(error);
}

void TellSettingsNotKept(const std::string& path, int code) {
    static bool told = false;
    // Marked as told before the alert shows, so that a further failure meanwhile stays quiet.
    if (std::exchange(told, true)) return;
    SetAlertParams(path, GetErrorExplanation(code, Explanation::reason));
    ShowAlert(kAlertSettingsNotKept);
}

}  // namespace kv
