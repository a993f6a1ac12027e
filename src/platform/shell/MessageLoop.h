// The main message loop, the way of a key into the target chain, and the idle timer.
#pragma once

#include <cstdint>
#include <functional>

#include "host/Types.h"

namespace host {
struct MSG;
}

namespace kv {

class TToolboxEvent;

// Until the quit message, whose code it answers.
int RunMessageLoop();
int GetExitCode();

// Offers a button or key message to the application's behaviours. False when one of them took it.
bool FilterMessage(const host::MSG& message);

// Hands a key-down to the target chain, and lets the view under the pointer choose its cursor anew.
void RouteKeyMessage(unsigned message, host::WPARAM wParam, host::LPARAM lParam);
int KeyCodeFromVirtualKey(int virtualKey);

// Runs the events and commands that were posted to the application.
void ProcessQueuedEvents();

// The two events that are used again for every message: control notifications travel in
// the first, keys in the second.
TToolboxEvent& FilterEvent();
TToolboxEvent& KeyEvent();

void StartIdleTimer(int milliseconds);
void StopIdleTimer();
void IdleTick();
// One more tick, as soon as no other message is waiting.
void RequestEarlyIdle();
// After a command, which may have changed what lies under a pointer at rest, as Select None the selection:
// at the next tick the view under it chooses its cursor and hint anew.
void RefreshCursorAtIdle();

// True while a command, a click, a key or idle work is being handled. Messages that arrive then come from a
// nested loop, and must not start anything that would pull the work's documents away.
bool IsHandlingEvent();

// The entry guard of such work. True when the work ran to its end.
bool HandleEventGuarded(const std::function<void()>& work);

// In ticks of 16 ms.
uint32_t LastMessageTick();
void NoteMessageTime(const host::MSG& message);

// Keeps ButtonDownFlag in step with a message that was taken from the queue.
void TrackQueuedButton(unsigned message, host::LPARAM lParam);

// Throws away waiting key presses up to an Escape, and says whether there was one.
bool EscapeKeyQueued();

}  // namespace kv
