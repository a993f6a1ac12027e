// Where the shell hands the dialogs what happens in floating windows.
#include "dialogs/Controls.h"
#include "dialogs/Help.h"
#include "framework/application/Application.h"
#include "framework/views/Window.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/Window.h"

namespace kv {

bool RouteControlNotification(TWindow& window, const CommandMessage& command) {
    auto* const control = dynamic_cast<TControl*>(window.FindSubviewByControlId(command.id));
    if (!control) return false;
    // The event is shared, so the count is set before the control sees it; otherwise a count left
    // by an earlier double click could pass for one here.
    FilterEvent().clickCount = 1;
    control->ControlNotified(command.notification, &FilterEvent());
    Application().idlePhase = kIdleBegin;
    ProcessQueuedEvents();
    return true;
}

bool ViewAcceptsOk(TWindow& window) {
    // The order matters: the entries are validated only if there is an OK button that can be
    // operated.
    auto* const button = dynamic_cast<TButton*>(window.FindSubview(kOKKey));
    return button && IsViewOperable(*button) && window.ValidateEntries();
}

void ShowDialogHelp(TWindow& window) {
    OpenHelp(window.helpTopic);
}

}  // namespace kv
