#pragma once

#include "platform/base/ResourceIds.h"

namespace kv {

// Asks a question in the middle of long work. Any answer but OK raises the silent failure.
void AlertWithBusyPause(AlertId alert);

}  // namespace kv
