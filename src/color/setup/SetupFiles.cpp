/*
 * Reads monitor and ink values from presets and settings files, and reads and writes the bare
 * records that the files and the preferences share. A file is a version number followed by such a
 * record; ReadVersion tells the current layout from the one before it, and the result is validated
 * before it is returned. Values are integers in fixed units, so a gamma of 1.8 in a preset becomes
 * 180. A reader and its writer must go through the fields in the same order, since nothing in the
 * stream names them.
 */
#include "color/setup/SetupFiles.h"

#include <cmath>

#include "framework/core/Streams.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"

namespace kv {
namespace {

constexpr int kMonitorFileVersion = 2;
constexpr int kInkFileVersion = 4;

// This order is that of the shorts in a record, after the gamma. The first two entries are the
// white point and the rest the phosphors, which is where WhitePointFields and PhosphorFields cut
// the table.
constexpr int MonitorValues::*kChromaticities[] = {
    &MonitorValues::whiteX, &MonitorValues::whiteY, &MonitorValues::redX,  &MonitorValues::redY,
    &MonitorValues::greenX, &MonitorValues::greenY, &MonitorValues::blueX, &MonitorValues::blueY};

int Scaled(const ResourceNode& line, size_t word, int unit) {
    // Rounds, because a decimal fraction may fall just short in binary: 0.29 times 100 can come
    // out below 29, and a plain cast would give 28.
    return int(std::lround(line.Real(word) * unit));
}

void ReadFields(TReadStream& stream, MonitorFields fields, MonitorValues& values) {
    for (const auto field : fields) values.*field = stream.ReadShort();
}

void ReadColorsAndBalance(TReadStream& stream, InkValues& values) {
    // The braces fix the order of the three reads from left to right, which the arguments of a
    // plain function call would not.
    for (InkColor& color : values.colors)
        color = {stream.ReadShort(), stream.ReadShort(), stream.ReadShort()};
    for (int& balance : values.grayBalance) balance = stream.ReadShort();
}

// The older versions hold names of presets between the values.

MonitorValues ReadOlderMonitorValues(TReadStream& stream) {
    constexpr int kNameBytes = 32;
    MonitorValues values{stream.ReadShort()};
    stream.Skip(kNameBytes);
    ReadFields(stream, WhitePointFields(), values);
    stream.Skip(kNameBytes);
    ReadFields(stream, PhosphorFields(), values);
    return values;
}

// Here the dot gain leads and the name follows it; ReadInkValues finds the dot gain at the end.
InkValues ReadOlderInkValues(TReadStream& stream) {
    constexpr int kNameBytes = 34;
    InkValues values{.dotGain = stream.ReadShort()};
    stream.Skip(kNameBytes);
    ReadColorsAndBalance(stream, values);
    return values;
}

// True for the version before.
bool ReadVersion(TReadStream& stream, int current) {
    const int version = stream.ReadShort();
    // Monitor files of version 1 and 2 pass, and ink files of 3 and 4.
    if (version != current && version != current - 1) RaiseFailure(kErrBadData);
    return version != current;
}

}  // namespace

MonitorFields WhitePointFields() {
    return std::span(kChromaticities).first(2);
}

MonitorFields PhosphorFields() {
    return std::span(kChromaticities).subspan(2);
}

void TakeChromaticities(const ResourceNode& line, MonitorFields fields, MonitorValues& values) {
    for (size_t i = 0; i < fields.size(); ++i) values.*fields[i] = Scaled(line, i + 1, kChromaticityOne);
}

MonitorValues MonitorValuesOfPreset(const ResourceNode& preset) {
    MonitorValues values{Scaled(preset.Child("gamma"), 1, 100)};
    TakeChromaticities(preset.Child("white"), WhitePointFields(), values);
    TakeChromaticities(preset.Child("phosphors"), PhosphorFields(), values);
    return values;
}

InkValues InkValuesOfPreset(const ResourceNode& preset) {
    // A patch's place here is its index in InkValues::colors, so the two orders must agree.
    constexpr std::string_view kPatches[kInkPatchCount] = {"C",  "M",   "Y",     "MY", "CY",
                                                           "CM", "CMY", "paper", "K"};
    InkValues values{.dotGain = preset.Child("gain").Integer(1)};
    for (int patch = 0; patch < kInkPatchCount; ++patch) {
        const ResourceNode& line = preset.Child(kPatches[patch]);
        values.colors[patch] = {Scaled(line, 1, kChromaticityOne), Scaled(line, 2, kChromaticityOne),
                                Scaled(line, 3, 100)};
    }
    for (int ink = 0; ink < 4; ++ink) values.grayBalance[ink] = Scaled(preset.Child("balance"), ink + 1, 100);
    return values;
}

MonitorValues ReadMonitorValues(TReadStream& stream) {
    MonitorValues values{stream.ReadShort()};
    ReadFields(stream, kChromaticities, values);
    return values;
}

void WriteMonitorValues(TWriteStream& stream, const MonitorValues& values) {
    stream.WriteShort(values.gamma);
    for (const auto field : kChromaticities) stream.WriteShort(values.*field);
}

InkValues ReadInkValues(TReadStream& stream) {
    InkValues values;
    ReadColorsAndBalance(stream, values);
    values.dotGain = stream.ReadShort();
    return values;
}

void WriteInkValues(TWriteStream& stream, const InkValues& values) {
    for (const InkColor& color : values.colors)
        for (const int value : {color.x, color.y, color.luminance}) stream.WriteShort(value);
    for (const int balance : values.grayBalance) stream.WriteShort(balance);
    stream.WriteShort(values.dotGain);
}

MonitorValues ReadMonitorFile(TReadStream& stream) {
    const MonitorValues values =
        ReadVersion(stream, kMonitorFileVersion) ? ReadOlderMonitorValues(stream) : ReadMonitorValues(stream);
    // Fails before anything is returned, so the caller's own values are still whole after a bad
    // file.
    FailOnError(ValidateMonitorValues(values));
    return values;
}

void WriteMonitorFile(TWriteStream& stream, const MonitorValues& values) {
    stream.WriteShort(kMonitorFileVersion);
    WriteMonitorValues(stream, values);
}

InkValues ReadInkFile(TReadStream& stream) {
    const InkValues values =
        ReadVersion(stream, kInkFileVersion) ? ReadOlderInkValues(stream) : ReadInkValues(stream);
    FailOnError(ValidateInkValues(values));
    return values;
}

void WriteInkFile(TWriteStream& stream, const InkValues& values) {
    stream.WriteShort(kInkFileVersion);
    WriteInkValues(stream, values);
}

}  // namespace kv
