// Reads and writes the screen's own colour table, through which an adjustment can be previewed without
// touching a pixel, and knows the defaults of the monitor set-up. Main thread only.
#pragma once

#include <string>

#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"
#include "platform/toolbox/Colors.h"

namespace kv {

using VideoTables = std::array<LookUpTable, 3>;  // red, green and blue

// The last two need an extension.
enum class VideoMethod { none, systemPalette, deviceTable, deviceRamps };

// In ten-thousandths.
struct MonitorColor {
    int x = 0;
    int y = 0;
};

namespace VideoSuite {

KV_SUITE("vide"_cc, 16);

KV_SLOT(0, HasRampDevice, bool());
// Answers the length of a ramp.
KV_SLOT(1, ReadRamps, int(ColorRamps& ramps));
KV_SLOT(2, WriteRamps, void(const ColorRamps& ramps));
KV_SLOT(3, HasTableDevice, bool());
KV_SLOT(4, WriteTable, void(const VideoTables& tables));
KV_SLOT(5, HasPaletteDevice, bool());
KV_SLOT(6, ReadSystemPalette, void(ColorRamps& ramps));
KV_SLOT(7, WriteSystemPalette, void(const ColorRamps& ramps));

// Chooses the method for the next three, and saves the screen's table.
KV_SLOT(8, BeginVideoTable, VideoMethod());
// Puts the saved table back.
KV_SLOT(9, ApplyVideoTable, void());
// The saved palette; the identity for the other methods.
KV_SLOT(10, GetVideoTables8, void(VideoTables& tables));
// False when there is no method.
KV_SLOT(11, SetVideoTables8, bool(const VideoTables& tables));

// Leaves the name as it is, unless an extension knows the monitor.
KV_SLOT(12, DefaultMonitorName, void(std::string& name));
// The gamma, in hundredths.
KV_SLOT(13, DefaultMonitorValue, int());
KV_SLOT(14, DefaultWhitePoint, MonitorColor());
KV_SLOT(15, DefaultPhosphors, std::array<MonitorColor, 3>());

}  // namespace VideoSuite
}  // namespace kv
