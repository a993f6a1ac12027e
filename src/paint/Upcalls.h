// What the tools need of the adjustments.
#pragma once

namespace kv {

enum class TonePoint;

// Defined in adjust/

// Lets the user choose the colour to which that eyedropper of Levels and Curves maps its sample.
void ChoosePointTargetColor(TonePoint point);

}  // namespace kv
