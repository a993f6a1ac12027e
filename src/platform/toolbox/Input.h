// The keys and the mouse as they are now, and the clock. Asking takes in the desktop's events.
#pragma once

#include <cstdint>

#include "platform/base/Geometry.h"

namespace kv {

// Set by the -t switch: the button's state is read from the message queue.
inline bool TabletMode = false;
// The last button message that was taken from the queue was a press.
inline bool ButtonDownFlag = false;

bool IsShiftKeyDown();
bool IsControlKeyDown();
bool IsAltKeyDown();
bool IsSpaceKeyDown();
bool IsEscapeDown();
bool IsCapsLockOn();

bool IsLeftButtonDown();
bool IsMouseButtonStillDown();  // for trackers
Point GetMouseInPort();

// Empties the queue. Messages that keep the windows in order are handled; input is dropped.
void FlushInputMessages();

// A tick is 16 milliseconds.
uint32_t GetTicks();
// The ticks of a message's time, which holds only the low 32 bits of the clock's milliseconds.
uint32_t TicksOfMessageTime(uint32_t time);
void BeepFourTimes();

}  // namespace kv
