// Where the shell hands the dialogs what happens in floating windows.
#include "dialogs/Controls.h"
#include "dialogs/Help.h"
#include "framework/application/Application.h"
#include "framework/views/Window.h"
#include "host/Messages.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Upcalls.h"

namespace kv {

bool RouteControlNotification(TWindow& window, int controlId, host::LPARAM lParam) {
    auto* const control = dynamic_cast<TCtlMgr*>(window.FindSubviewByControlId(controlId));
    if (!control) return false;
    FilterEvent().clickCount = 1;
    control->ControlNotified(host::HIWORD(lParam), &FilterEvent());
    Application().idlePhase = kIdleBegin;
    ProcessQueuedEvents();
    return true;
}

bool ViewAcceptsOk(TWindow& window) {
    auto* const button = dynamic_cast<TButton*>(window.FindSubview(kOKKey));
    return button && IsViewOperable(*button) && window.ValidateEntries();
}

void ShowDialogHelp(TWindow& window) {
    OpenHelp(window.helpTopic);
}

}  // namespace kv
