/*
 * Shows alerts described by resources, with the marks ^0 to ^3 in their texts replaced by four
 * shared parameters. A caller sets the parameters first and then shows the alert, which reads them
 * at that moment and leaves them set. DeliverFailure builds on this: it turns a failure into
 * explanations and an operation, stores them as parameters and picks the alert, naming the subject
 * left by SetFailureSubject.
 */
#include "platform/base/Alerts.h"

#include <algorithm>
#include <array>
#include <utility>

#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/base/Upcalls.h"
#include "resources/platform.h"

namespace kv {
namespace {

constinit std::array<std::string, 4> alertParams;
constinit std::string failureSubject;

// The place of one of a resource's words among the choices, as an enumerator.
template <class Enum>
Enum ChooseByWord(const ResourceNode& node, size_t word, std::initializer_list<std::string_view> choices) {
    const auto found = std::find(choices.begin(), choices.end(), node.Word(word));
    if (found == choices.end()) node.Reject(node.Word(word) + " has no meaning here");
    return Enum(found - choices.begin());
}

std::string DescribeOperation(FailureMessage message) {
    // The empty text also tells DeliverFailure to use the alert that names no operation.
    if (message.IsEmpty()) return {};
    return message.IsCommand() ? GetCommandName(message.Command()) : GetIndexedString(message.Text());
}

}  // namespace

void SetAlertParams(std::string text0, std::string text1, std::string text2, std::string text3) {
    alertParams = {std::move(text0), std::move(text1), std::move(text2), std::move(text3)};
}

void SetAlertParam(int index, std::string text) {
    // An index outside 0 to 3 throws, as at() checks it.
    alertParams.at(index) = std::move(text);
}

// One pass, going on behind each inserted text, so that a file name holding "^1" is shown as it is.
std::string SubstituteAlertParams(std::string_view text) {
    std::string result;
    for (size_t at = 0; at < text.size(); ++at) {
        const int index = at + 1 < text.size() ? text[at + 1] - '0' : -1;
        // "^3" inserts the last parameter, while "^9" or a caret at the very end is copied as it
        // stands.
        if (text[at] == '^' && index >= 0 && index < std::ssize(alertParams)) {
            result += alertParams[index];
            ++at;
        } else {
            result += text[at];
        }
    }
    return result;
}

// The resource's words 2, 3 and 4 are the icon, the buttons and the text. With no such resource
// nothing is shown and the caller gets kAlertMissing.
AlertAnswer ShowAlert(AlertId id, ErrorCode code) {
    const ResourceNode* alert = FindResource("alert", id.id);
    if (!alert) return kAlertMissing;
    std::string text = SubstituteAlertParams(alert->Word(4));
    while (text.ends_with('\n')) text.pop_back();
    if (code != kNoError) text += "\nError Code = " + std::to_string(code);
    return PresentAlert(
        text, ChooseByWord<AlertIcon>(*alert, 2, {"note", "question", "warning", "stop"}),
        ChooseByWord<AlertButtons>(*alert, 3, {"ok", "ok-cancel", "yes-no", "yes-no-cancel"}));
}

AlertAnswer RunAlert(AlertId alert) {
    return RunAlertWithCode(alert, kNoError);
}

AlertAnswer RunAlertWithCode(AlertId alert, ErrorCode code) {
    const AlertAnswer answer = ShowAlert(alert, code);
    // Unlike ShowAlert, this raises for a missing alert, so callers only see answers from one that
    // was shown.
    if (answer == kAlertMissing) RaiseNotImplemented();
    return answer;
}

std::string GetErrorExplanation(ErrorCode code, Explanation kind) {
    const ResourceNode* error = FindResource("error", code);
    // A code without its own entry is explained by the general one.
    if (!error) error = &GetResource("error", kErrGeneral);
    return error->Word(kind == Explanation::reason ? 2 : 3);
}

void SetFailureSubject(std::string fileName) {
    failureSubject = std::move(fileName);
}

void DeliverFailure(const Failure& failure) {
    // Taken before the silent case returns, so that the name cannot turn up in the report of a
    // later failure.
    std::string subject = std::exchange(failureSubject, {});
    if (failure.IsSilent()) return;
    if (failure.message.IsAlert()) {
        // Such an alert uses whatever parameters were set before the failure; the subject is not
        // added.
        ShowAlert(failure.message.Alert());
        return;
    }
    // The texts of the operation and the error name the subject as ^3. They are filled in first, so that
    // nothing that the subject itself holds is taken for a mark.
    SetAlertParams({}, {}, {}, subject);
    const std::string operation = SubstituteAlertParams(DescribeOperation(failure.message));
    // Both explanations are filled in before the call replaces the parameters, so they still find
    // the subject at ^3.
    SetAlertParams(SubstituteAlertParams(GetErrorExplanation(failure.code, Explanation::reason)),
                   SubstituteAlertParams(GetErrorExplanation(failure.code, Explanation::remedy)), operation,
                   std::move(subject));
    // ShowAlert rather than RunAlert, so that a missing alert does not raise another failure while
    // this one is reported.
    ShowAlert(operation.empty()             ? kAlertRequestFailed
              : failure.message.IsCommand() ? kAlertCommandFailed
                                            : kAlertOperationFailed);
}

}  // namespace kv
