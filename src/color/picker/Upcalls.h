// What the eyedroppers need of the adjustments.
#pragma once

#include "color/model/ColorValue.h"
#include "color/picker/Eyedropper.h"

namespace kv {

// Defined in adjust/

// True when a dialog that shows colour feedback is open, and has taken the colour.
bool SendSampleToFeedbackDialog(const ColorValue& color);
// Does nothing unless such a dialog is open.
void SendPointSampleToFeedbackDialog(TonePoint point, const ColorValue& color);

}  // namespace kv
