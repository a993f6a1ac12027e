// Notes where the progress bar stands each time long work looks for Escape, as a user would see it.
#pragma once

#include <algorithm>
#include <vector>

#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"

namespace kv {

class TProgressWatch : public TMoveHandsBehavior {
public:
    void ShowBusy(bool) override {
        if (IsProgressActive()) percents.push_back(GetProgressPercent());
    }

    std::vector<int> percents;  // one for each poll under a progress display
};

// Watches while `work` runs.
template <class Work>
std::vector<int> WatchProgress(Work&& work) {
    const Owned<TProgressWatch> watch = New<TProgressWatch>();
    SetBusyBehavior(watch.get());
    const OnExit clear(ClearBusyBehavior);
    work();
    return watch->percents;
}

// The bar never went back, and stood at three places at least, past half way at the last look. (Work is
// looked at before each of its batches, so the last look sees the bar short of its end.)
inline bool ShowsSteadyProgress(std::vector<int> percents) {
    if (!std::ranges::is_sorted(percents) || percents.empty() || percents.back() < 50) return false;
    const auto [end, last] = std::ranges::unique(percents);
    return end - percents.begin() >= 3;
}

}  // namespace kv
