// Failures are exceptions. Code that only has to clean up uses a guard from ScopeGuard.h; only the entry
// guards (framework/core/EntryGuard.h) tell the user.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "platform/base/Errors.h"
#include "platform/base/ResourceIds.h"

namespace kv {

// What the program was doing when it failed: a command, a text of the library, or an alert that is shown
// in place of the usual one.
class FailureMessage {
public:
    constexpr FailureMessage() = default;
    constexpr FailureMessage(IndexedString text) : FailureMessage(text.list, text.index) {}
    constexpr FailureMessage(AlertId alert) : FailureMessage(kAlertMark, alert.id) {}
    static constexpr FailureMessage ForCommand(int command) { return {kCommandMark, command}; }

    constexpr bool IsEmpty() const { return IsCommand() && number == 0; }
    constexpr bool IsCommand() const { return kind == kCommandMark; }
    constexpr bool IsAlert() const { return kind == kAlertMark; }
    constexpr int Command() const { return number; }
    constexpr AlertId Alert() const { return {number}; }
    constexpr IndexedString Text() const { return {kind, number}; }

    bool operator==(const FailureMessage&) const = default;

private:
    static constexpr int kCommandMark = 0;
    static constexpr int kAlertMark = -1;

    constexpr FailureMessage(int kind, int number) : kind(kind), number(number) {}

    int kind = kCommandMark;  // or a string list
    int number = 0;
};

struct Failure {
    ErrorCode code = kErrSilent;
    FailureMessage message;

    // The user stopped the work, and needs no alert to know it.
    constexpr bool IsSilent() const { return code == kErrSilent || code == kErrUserCancelled; }
};

[[noreturn]] void RaiseFailure(ErrorCode code, FailureMessage message = {});
[[noreturn]] void RaiseSilentFailure();
[[noreturn]] void RaiseNotImplemented();

// Passes a caught failure on, with a message if it had none.
[[noreturn]] void RaiseFailureWithDefault(const Failure& failure, FailureMessage defaultMessage);

inline void FailOnError(ErrorCode code) {
    if (code != kNoError) RaiseFailure(code);
}

template <class T>
T* FailIfNull(T* pointer) {
    if (!pointer) RaiseFailure(kErrMemoryFull);
    return pointer;
}

template <class T>
T* FailIfNullResource(T* pointer) {
    if (!pointer) RaiseFailure(kErrResourceNotFound);
    return pointer;
}

// Inside a catch (...): the exception in flight as a failure. Running out of memory is kErrMemoryFull.
Failure CurrentFailure();

// Runs the work and answers the failure that ended it, if one did.
template <class Work>
std::optional<Failure> CatchFailure(Work&& work) {
    try {
        std::forward<Work>(work)();
        return std::nullopt;
    } catch (...) {
        return CurrentFailure();
    }
}

// Runs the work; a failure that does not say what was being done gets the message.
template <class Work>
decltype(auto) WithFailureMessage(FailureMessage message, Work&& work) {
    try {
        return std::forward<Work>(work)();
    } catch (...) {
        RaiseFailureWithDefault(CurrentFailure(), message);
    }
}

}  // namespace kv
