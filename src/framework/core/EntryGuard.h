// The guard at each place where the host enters the program: start-up, command, key, mouse, paint, idle
// and shut-down. No failure gets past one.
#pragma once

#include "framework/core/Object.h"
#include "platform/base/Alerts.h"

namespace kv {

// Tells the user of a failure that ends the work. True when the work ran to its end.
template <class Work>
bool RunEntryGuarded(Work&& work) noexcept {
    const DeferredDeletion deferred;
    const std::optional<Failure> failure = CatchFailure(std::forward<Work>(work));
    if (failure) CatchFailure([&] { DeliverFailure(*failure); });
    return !failure;
}

}  // namespace kv
