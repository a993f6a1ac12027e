/*
 * Previews an adjustment through the screen's colour table, by way of whichever device the slots
 * report. BeginVideoTable picks the method and saves what the screen holds; the calls that set,
 * read back and restore tables then depend on that shared method and the saved ramps, so it has to
 * come first. Device access goes through the slots, so a replaced routine takes part at once.
 */
#include "engine/suites/VideoSuite.h"

#include "engine/suites/SharedTables.h"
#include "platform/toolbox/Calibration.h"

namespace kv {

KV_SUITE_TABLE(VideoSuite);

namespace {

constinit VideoMethod method = VideoMethod::none;
constinit ColorRamps savedRamps{};

VideoTables IdentityTables() {
    return {IdentityByteTable, IdentityByteTable, IdentityByteTable};
}

template <class Tables, class EntryOf>
Tables MakeTables(EntryOf entryOf) {
    Tables tables;
    for (int gun = 0; gun < 3; ++gun)
        for (int level = 0; level < 256; ++level) tables[gun][level] = entryOf(gun, level);
    return tables;
}

}  // namespace

namespace VideoSuite::builtin {

bool HasRampDevice() {
    return false;
}

int ReadRamps(ColorRamps& ramps) {
    // Multiplying by 257 spreads a byte over 16 bits, so 255 becomes 65535 and a shift right by 8
    // gives the level back.
    ramps = MakeTables<ColorRamps>([](int, int level) { return level * 257; });
    return 256;
}

void WriteRamps(const ColorRamps&) {}

bool HasTableDevice() {
    return false;
}

void WriteTable(const VideoTables&) {}

bool HasPaletteDevice() {
    return IsScreenEightBit();
}

void ReadSystemPalette(ColorRamps& ramps) {
    ReadSystemPaletteToPlanes(ramps);
}

void WriteSystemPalette(const ColorRamps& ramps) {
    SetScreenPaletteFromPlanes(ramps);
}

VideoMethod BeginVideoTable() {
    if (VideoSuite::HasPaletteDevice()) {
        VideoSuite::ReadSystemPalette(savedRamps);
        return method = VideoMethod::systemPalette;
    }
    // Nothing is saved for this method, as the device table has no routine to read it.
    // ApplyVideoTable writes the identity instead.
    if (VideoSuite::HasTableDevice()) return method = VideoMethod::deviceTable;
    if (!VideoSuite::HasRampDevice()) return method = VideoMethod::none;
    VideoSuite::ReadRamps(savedRamps);
    return method = VideoMethod::deviceRamps;
}

void ApplyVideoTable() {
    switch (method) {
        case VideoMethod::none: break;
        case VideoMethod::systemPalette: VideoSuite::WriteSystemPalette(savedRamps); break;
        case VideoMethod::deviceTable: VideoSuite::WriteTable(IdentityTables()); break;
        case VideoMethod::deviceRamps: VideoSuite::WriteRamps(savedRamps); break;
    }
}

void GetVideoTables8(VideoTables& tables) {
    tables = method == VideoMethod::systemPalette
                 ? MakeTables<VideoTables>([](int gun, int level) { return savedRamps[gun][level] >> 8; })
                 : IdentityTables();
}

bool SetVideoTables8(const VideoTables& tables) {
    switch (method) {
        // Until BeginVideoTable has found a device the method is none, and the caller learns that
        // nothing was shown.
        case VideoMethod::none: return false;
        case VideoMethod::systemPalette:
            VideoSuite::WriteSystemPalette(
                MakeTables<ColorRamps>([&](int gun, int level) { return tables[gun][level] * 257; }));
            break;
        case VideoMethod::deviceTable: VideoSuite::WriteTable(tables); break;
        case VideoMethod::deviceRamps:
            // The new table is applied first and its result looked up in the saved ramp, so the
            // correction already in the ramp stays in force. The palette method above replaces the
            // saved colours outright.
            VideoSuite::WriteRamps(MakeTables<ColorRamps>(
                [&](int gun, int level) { return savedRamps[gun][tables[gun][level]]; }));
            break;
    }
    return true;
}

void DefaultMonitorName(std::string&) {}

int DefaultMonitorValue() {
    return kDefaultTargetGamma;
}

MonitorColor DefaultWhitePoint() {
    const MonitorValues values = DefaultMonitorValues();
    return {values.whiteX, values.whiteY};
}

std::array<MonitorColor, 3> DefaultPhosphors() {
    const MonitorValues values = DefaultMonitorValues();
    return {{{values.redX, values.redY}, {values.greenX, values.greenY}, {values.blueX, values.blueY}}};
}

}  // namespace VideoSuite::builtin
}  // namespace kv
