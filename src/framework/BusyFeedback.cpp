// How progress and long work show to the user.
#include "framework/application/Preferences.h"
#include "framework/core/Upcalls.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Splash.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"

namespace kv::feedback {

void ShowProgressTitle(std::string_view title) {
    ShowProgressText(title);
}

void ShowProgress(int percent) {
    ShowProgressPercent(percent);
}

// The desktop animates it.
void ShowBusyCursor() {
    SetCursorById(kBusyCursor);
}

void ShowStartupStep(IndexedString text) {
    ShowStartupStatus(text);
}

void AnnounceLongWorkDone() {
    // Off by default, so long work ends in silence until the user asks for the beeps.
    if (Preferences().beepWhenDone) BeepFourTimes();
}

bool IsEscapeKeyDown() {
    return IsEscapeDown();
}

bool TakeQueuedEscape() {
    // Nothing is flushed unless an Escape is waiting, so other keys and clicks survive a poll that
    // answers false.
    if (!EscapeKeyQueued()) return false;
    FlushInputMessages();
    return true;
}

bool IsButtonDownIn(const Rect& onScreen) {
    // The button is tested first. The pointer is read in the port's coordinates and has to become
    // a screen point before it can be compared with the rectangle.
    return IsMouseButtonStillDown() && onScreen.Contains(PortPointToScreen(GetMouseInPort()));
}

}  // namespace kv::feedback
