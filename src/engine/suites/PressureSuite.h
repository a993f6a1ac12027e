// Pen pressure.
#pragma once

#include "engine/suites/Suite.h"

namespace kv {

namespace PressureSuite {

KV_SUITE("prss"_cc, 3);

KV_SLOT(0, PressureAvailable, bool());
// For a pointer sample that came without a pressure: -1, unless an extension knows better.
KV_SLOT(1, CurrentPressure, int());
// Through the curve; 255 for a value outside 0 to 255.
KV_SLOT(2, MapPressure, int(int raw));

}  // namespace PressureSuite
}  // namespace kv
