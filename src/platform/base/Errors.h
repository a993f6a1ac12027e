// Every error code of the program. Those that the user can meet are named where their texts are, in the
// error lines of resources/*/*.res, and the build makes their constants.
#pragma once

#include "platform/base/ResourceIds.h"
#include "resources/errors.h"

namespace kv {

constexpr ErrorCode kNoError = 0;              // as an answer
constexpr ErrorCode kErrSilent = 0;            // raised: stops the work without an alert
constexpr ErrorCode kErrUserCancelled = -128;  // from a plug-in; silent too

}  // namespace kv
