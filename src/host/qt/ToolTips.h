// The tip beside the pointer, as the input filter sees the pointer move.
#pragma once

#include "host/Types.h"

namespace host {

// A pointer that leaves the tip's area takes it away, whether or not the program follows the move.
void ToolTipPointerMoved(POINT where);
// A click puts the tip away until the pointer leaves its area, as the desktop's tips go.
void ToolTipButtonPressed();
// A dialog that takes the frame's input takes the tip away too.
void DropToolTip();

}  // namespace host
