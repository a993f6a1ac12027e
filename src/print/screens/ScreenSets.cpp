#include <cmath>
#include <numbers>

#include "engine/suites/PrintSuite.h"
#include "framework/core/Streams.h"
#include "print/Screens.h"
#include "print/SettingsFiles.h"

namespace kv {
namespace {

constexpr FourCC kScreensFileType = "Q4HS"_cc;
constexpr int kOldestVersion = 2;
constexpr int kFirstVersionWithFlags = 4;
constexpr int kVersion = 5;

constexpr Fixed kDefaultResolution = 300 * kFixedOne;

// By their stored codes. A negative code is the length of a custom text.
constexpr int kPrinterDefaultCode = 5;
constexpr int kEllipticalCode = 6;
constexpr SpotShape kStoredShapes[] = {SpotShape::round,     SpotShape::ellipse, SpotShape::line,
                                       SpotShape::square,    SpotShape::cross,   SpotShape::elliptical,
                                       SpotShape::elliptical};

int ShapeCode(const ScreenRecord& record) {
    if (record.shape == SpotShape::custom) return -int(record.customText.size());
    if (record.shape == SpotShape::elliptical) return kEllipticalCode;
    return int(std::ranges::find(kStoredShapes, record.shape) - kStoredShapes);
}

// Leaves a custom text with its length, to be filled.
GrayScreenSet ReadFixedPart(TReadStream& stream, int version) {
    GrayScreenSet set;
    ScreenRecord& record = set.screen;
    record.frequency = stream.ReadLong();
    record.unit = stream.ReadShort() == kPerCentimetre ? kPerCentimetre : kPerInch;
    record.angle = stream.ReadLong();
    const int code = stream.ReadShort();
    stream.Skip(4);
    if (version >= kFirstVersionWithFlags) {
        set.accurate = stream.ReadBoolean();
        set.usePrinterDefault = stream.ReadBoolean();
    }

    constexpr Fixed kHalfTurn = 180 * kFixedOne;
    if (record.frequency <= 0 || record.angle < -kHalfTurn || record.angle > kHalfTurn ||
        code > kEllipticalCode)
        RaiseFailure(kErrBadData);
    record.shape = code < 0 ? SpotShape::custom : kStoredShapes[code];
    record.customText.resize(std::max(-code, 0));
    set.usePrinterDefault |= code == kPrinterDefaultCode;
    return set;
}

void WriteFixedPart(TWriteStream& stream, const GrayScreenSet& set) {
    stream.WriteLong(set.screen.frequency);
    stream.WriteShort(set.screen.unit);
    stream.WriteLong(set.screen.angle);
    stream.WriteShort(ShapeCode(set.screen));
    stream.WriteLong(0);
    stream.WriteBoolean(set.accurate);
    stream.WriteBoolean(set.usePrinterDefault);
}

void ReadCustomText(TReadStream& stream, ScreenRecord& record) {
    stream.ReadBytes(record.customText.data(), std::ssize(record.customText));
}

void WriteCustomText(TWriteStream& stream, const ScreenRecord& record) {
    if (record.shape == SpotShape::custom) stream.WriteText(record.customText);
}

// The flags are stored with each record, and the last ones count.
InkScreenSet ReadScreenSetOfVersion(TReadStream& stream, int version) {
    InkScreenSet set;
    for (ScreenRecord& record : set.screens) {
        const GrayScreenSet ink = ReadFixedPart(stream, version);
        record = ink.screen;
        set.accurate = ink.accurate;
        set.usePrinterDefault = ink.usePrinterDefault;
    }
    for (ScreenRecord& record : set.screens) ReadCustomText(stream, record);
    return set;
}

}  // namespace

ScreenRecord DefaultScreenRecord(Fixed deviceResolution) {
    const int lines = int(std::lround(FIX2X(deviceResolution) / (4 * std::numbers::sqrt2)));
    ScreenRecord record;
    record.frequency = std::clamp(lines, 25, 120) * kFixedOne;
    return record;
}

InkScreenSet DefaultInkScreenSet(bool duotone) {
    InkScreenSet set;
    FitScreens(set, {.resolution = kDefaultResolution, .frequency = 50 * kFixedOne, .rotate = duotone});
    return set;
}

void FitScreens(InkScreenSet& set, const ScreenRequest& request) {
    const ProcessScreens fitted = PrintSuite::ComputeScreen(request);
    for (size_t ink = 0; ink < set.screens.size(); ++ink) {
        set.screens[ink].frequency = fitted.frequencies[ink];
        set.screens[ink].angle = fitted.angles[ink];
    }
}

bool SameScreenShape(const ScreenRecord& a, const ScreenRecord& b) {
    return a.shape == b.shape && (a.shape != SpotShape::custom || a.customText == b.customText);
}

void CopyScreenShape(const ScreenRecord& source, ScreenRecord& destination) {
    destination.shape = source.shape;
    destination.customText = source.customText;
}

ScreenRecord ReadScreenRecord(TReadStream& stream) {
    return ReadGrayScreenSet(stream).screen;
}

void WriteScreenRecord(TWriteStream& stream, const ScreenRecord& record) {
    WriteGrayScreenSet(stream, {.screen = record});
}

GrayScreenSet ReadGrayScreenSet(TReadStream& stream) {
    GrayScreenSet set = ReadFixedPart(stream, kVersion);
    ReadCustomText(stream, set.screen);
    return set;
}

void WriteGrayScreenSet(TWriteStream& stream, const GrayScreenSet& set) {
    WriteFixedPart(stream, set);
    WriteCustomText(stream, set.screen);
}

InkScreenSet ReadScreenSet(TReadStream& stream) {
    return ReadScreenSetOfVersion(stream, kVersion);
}

void WriteScreenSet(TWriteStream& stream, const InkScreenSet& set) {
    for (const ScreenRecord& record : set.screens)
        WriteFixedPart(stream, {set.usePrinterDefault, set.accurate, record});
    for (const ScreenRecord& record : set.screens) WriteCustomText(stream, record);
}

InkScreenSet ReadScreensFile(TReadStream& stream) {
    const int version = stream.ReadShort();
    if (version < kOldestVersion || version > kVersion) RaiseFailure(kErrBadData);
    return ReadScreenSetOfVersion(stream, version);
}

void WriteScreensFile(TWriteStream& stream, const InkScreenSet& set) {
    stream.WriteShort(kVersion);
    WriteScreenSet(stream, set);
}

std::optional<InkScreenSet> LoadScreens(FailureMessage message) {
    std::optional<InkScreenSet> set;
    LoadPrintSettings({&kScreensFileType, 1}, message,
                      [&](TReadStream& stream, FourCC) { set = ReadScreensFile(stream); });
    return set;
}

void SaveScreens(const InkScreenSet& set, IndexedString defaultName, FailureMessage message) {
    SavePrintSettings(kScreensFileType, defaultName, message,
                      [&](TWriteStream& stream) { WriteScreensFile(stream, set); });
}

}  // namespace kv
