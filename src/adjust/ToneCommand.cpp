/*
 * Sends blocks of pixels through one look-up table per channel; the channel number becomes a tone
 * index first, so the master's table at 0 is never picked here.
 */
#include "adjust/ToneCommand.h"

#include "adjust/LevelTables.h"
#include "engine/suites/MemorySuite.h"

namespace kv {

void TToneCommand::MapChannel(int channel, ConstBlock source, Block destination) const {
    MemorySuite::MapBlock(source, destination, maps[ToneOfChannel(channel, Mode())]);
}

void TToneCommand::MapChannel16(int channel, ConstBlock source, Block destination) const {
    MemorySuite::MapBlock16(source, destination, maps[ToneOfChannel(channel, Mode())]);
}

void TToneCommand::MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const {
    // Plane 0 goes through maps[1] and plane 2 through maps[3].
    for (int gun = 0; gun < 3; ++gun) MemorySuite::MapBlock(source[gun], destination[gun], maps[gun + 1]);
}

void TToneCommand::WidenFlatMaps() {
    for (int tone = 1; tone < kToneCount; ++tone) WidenFlatTable(maps[tone]);
}

}  // namespace kv
