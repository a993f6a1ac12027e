/*
 * Throws failures as Failure values and turns the exception in flight back into one, so that
 * handlers deal with a single type.
 */
#include "platform/base/Failure.h"

#include <new>
#include <stdexcept>

namespace kv {

void RaiseFailure(ErrorCode code, FailureMessage message) {
    throw Failure{code, message};
}

void RaiseSilentFailure() {
    RaiseFailure(kErrSilent);
}

void RaiseNotImplemented() {
    RaiseFailure(kErrNotImplemented);
}

void RaiseFailureWithDefault(const Failure& failure, FailureMessage defaultMessage) {
    RaiseFailure(failure.code, failure.message.IsEmpty() ? defaultMessage : failure.message);
}

Failure CurrentFailure() {
    try {
        // Needs an exception being handled; without one, a bare throw ends the program through
        // std::terminate.
        throw;
    } catch (const Failure& failure) {
        return failure;
    } catch (const std::bad_alloc&) {
        return {kErrMemoryFull};
    } catch (const std::length_error&) {
        // A container was asked for more than its max_size.
        return {kErrMemoryFull};
    } catch (const std::exception&) {
        // Has to come last, because bad_alloc and length_error derive from std::exception.
        return {kErrGeneral};
    }
}

}  // namespace kv
