#include "framework/utilities/BusyAlert.h"

#include "framework/core/Progress.h"
#include "platform/base/Alerts.h"

namespace kv {

void AlertWithBusyPause(AlertId alert) {
    FinishBusyPeriod();  // the next poll of the work starts another
    if (RunAlert(alert) != kAlertOK) RaiseSilentFailure();
}

}  // namespace kv
