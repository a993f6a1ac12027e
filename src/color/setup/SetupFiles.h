// The values of the monitor and of the inks: as presets, in settings files, and inside the preferences.
#pragma once

#include <span>
#include <string_view>

#include "color/model/InkModel.h"
#include "color/model/Monitor.h"
#include "platform/base/FourCC.h"

namespace kv {

struct ResourceNode;

// Presets and files have the same type.
constexpr FourCC kMonitorFileType = "Q4MS"_cc;
constexpr FourCC kInkFileType = "Q4IC"_cc;
constexpr std::string_view kMonitorPresets = "Q4MS";
constexpr std::string_view kInkPresets = "Q4IC";
constexpr int kDefaultPreset = 1;

// The chromaticities of a monitor, x and y in turn.
using MonitorFields = std::span<int MonitorValues::*const>;
MonitorFields WhitePointFields();
MonitorFields PhosphorFields();
// Sets the fields from the words of the line after its first.
void TakeChromaticities(const ResourceNode& line, MonitorFields fields, MonitorValues& values);

MonitorValues MonitorValuesOfPreset(const ResourceNode& preset);
InkValues InkValuesOfPreset(const ResourceNode& preset);

// Unchecked.
MonitorValues ReadMonitorValues(TReadStream& stream);
void WriteMonitorValues(TWriteStream& stream, const MonitorValues& values);
InkValues ReadInkValues(TReadStream& stream);
void WriteInkValues(TWriteStream& stream, const InkValues& values);

// Reading raises kErrBadData for an unknown version and kErrValueOutOfRange for a bad value.
MonitorValues ReadMonitorFile(TReadStream& stream);
void WriteMonitorFile(TWriteStream& stream, const MonitorValues& values);
InkValues ReadInkFile(TReadStream& stream);
void WriteInkFile(TWriteStream& stream, const InkValues& values);

}  // namespace kv
