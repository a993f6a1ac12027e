// Alerts, and the texts that explain an error code.
//
// An alert resource is: alert ID ICON BUTTONS "text". The icon is note, question, warning or stop; the
// buttons are ok, ok-cancel, yes-no or yes-no-cancel. ^0 to ^3 in the text stand for the alert parameters.
#pragma once

#include <string>
#include <string_view>

#include "platform/base/Failure.h"

namespace kv {

enum AlertAnswer { kAlertMissing = -1, kAlertOK = 1, kAlertYes = 1, kAlertCancel = 2, kAlertNo = 3 };

// The parameters keep their values until they are set again.
void SetAlertParams(std::string text0, std::string text1 = {}, std::string text2 = {},
                    std::string text3 = {});
void SetAlertParam(int index, std::string text);
std::string SubstituteAlertParams(std::string_view text);

AlertAnswer ShowAlert(AlertId alert, ErrorCode code = kNoError);
// These two raise kErrNotImplemented when the alert is not in the library.
AlertAnswer RunAlert(AlertId alert);
AlertAnswer RunAlertWithCode(AlertId alert, ErrorCode code);

enum class Explanation { reason, remedy };
std::string GetErrorExplanation(ErrorCode code, Explanation kind);

// Names the file in the alert of the next failure: an operation text such as "open “^3”" shows it.
void SetFailureSubject(std::string fileName);

// Shows the alert for a failure, unless it is a silent one.
void DeliverFailure(const Failure& failure);

}  // namespace kv
