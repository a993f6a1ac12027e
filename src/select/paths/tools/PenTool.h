// The pen, which draws paths knot by knot, and its rubber band: while the pointer moves without a press, the
// segment that the next click would add.
//
// The pen extends one open subpath, the current subpath of the path tools. The tool and the band live for
// the whole run; the path tools' unit makes them at start-up.
#pragma once

#include "framework/core/SettingsFields.h"
#include "select/paths/tools/PathTool.h"

namespace kv {

TPathTool& GetPenTool();

// The pen's part of the path tools' settings record: whether the rubber band is shown.
void DeclarePenSettings(SettingsFields& fields);
// Attaches to the application what hides the band at a release or a key.
void StartPenTool();

}  // namespace kv
