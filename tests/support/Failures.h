#pragma once

#include "platform/base/Failure.h"

namespace kv {

constexpr ErrorCode kDidNotFail = 1;

// The code of the failure that the work raises.
template <class Work>
ErrorCode FailureOf(Work&& work) {
    return CatchFailure(std::forward<Work>(work)).value_or(Failure{kDidNotFail}).code;
}

}  // namespace kv
