// Alerts, in the desktop's message box.

#include "framework/core/Progress.h"
#include "host/CommonDialogs.h"
#include "platform/base/Resources.h"
#include "platform/base/Upcalls.h"
#include "platform/shell/Program.h"
#include "platform/shell/ViewEvents.h"

namespace kv {

using namespace host;

// Shows an alert as a message box and turns the button pressed into an AlertAnswer. Icon and
// buttons index the two flag tables by their enumeration values, so a new enumerator needs its
// flag at the same position.
AlertAnswer PresentAlert(const std::string& text, AlertIcon icon, AlertButtons buttons) {
    // In the order of the two enumerations.
    static constexpr UINT kIcons[] = {MB_ICONINFORMATION, MB_ICONQUESTION, MB_ICONEXCLAMATION, MB_ICONSTOP};
    static constexpr UINT kButtons[] = {MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL};

    EndMouseCapture();
    FinishBusyPeriod();
    switch (MessageBox(text, LoadString(kStrProgramName), kIcons[int(icon)] | kButtons[int(buttons)])) {
        case IDOK: return kAlertOK;
        case IDYES: return kAlertYes;
        case IDNO: return kAlertNo;
        // Cancel comes here, with whatever else is not named above.
        default: return kAlertCancel;
    }
}

}  // namespace kv
