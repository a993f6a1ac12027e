// What the other tools and the tools palette need of painting.
#pragma once

#include "platform/base/Geometry.h"

namespace kv {

class TImageView;
class TTool;

// The next stroke starts anew, from the settings as they are then. Call it when a tool, its tip or its
// settings change.
void EndPaintContinuation();

// The pixel from which the rubber stamp's next stroke copies.
void SetCloneSource(TImageView& view, VPoint imagePoint);

// The brushes palette follows the current tool: its tips, and its mode and percentage.
void SyncBrushesPalette();
void RefreshBlendReadout();

// A tip chosen in the brushes palette while the current tool took none goes to this tool, if it takes one.
void PassSelectedBrush(TTool& tool);

}  // namespace kv
