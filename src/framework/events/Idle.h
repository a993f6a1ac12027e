#pragma once

#include <cstdint>

namespace kv {

enum IdlePhase { kIdleBegin = 0, kIdleContinue = 1, kIdleEnd = 2 };

constexpr uint32_t kNeverIdle = 0x7FFFFFFF;  // as an interval, and as a time

// Paces the idle work of one handler or behaviour. Times are in ticks.
struct IdleTimer {
    // True when the work is due, and the interval then starts anew.
    constexpr bool Expire(uint32_t now) {
        if (interval == kNeverIdle || now - last < interval) return false;
        last = now;
        return true;
    }

    uint32_t interval = 0;  // 0: at every pass
    uint32_t last = 0;      // 0: not once so far
};

}  // namespace kv
