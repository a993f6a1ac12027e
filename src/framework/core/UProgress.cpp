/*
 * Turns progress reports into one bar from 0 to 100 and decides, on each poll, whether to read
 * Escape and redraw the busy cursor. Displays and parts nest by narrowing the range that
 * UpdateProgress fills, and each end hands back the rest of the range, so begins and ends must
 * pair up, innermost first. While the module is not initialised no bar or cursor is shown, yet the
 * position and the timers are still kept.
 */
#include <cmath>
#include <vector>

#include "framework/core/Module.h"
#include "framework/core/Progress.h"
#include "framework/core/Upcalls.h"
#include "host/System.h"
#include "platform/base/Upcalls.h"

namespace kv {
namespace {

constexpr int kScale = 100;

// In ticks of 16 ms.
constexpr int64_t kEscapeInterval = 30;
constexpr int64_t kCursorInterval = 10;
constexpr int64_t kLongWork = 480;

int64_t Ticks() {
    return host::GetTickCount() / 16;
}

struct Display {
    int depth = 0;
    int suspensions = 0;
    int position = 0;
    bool started = false;
    double partStart = 0;
    double partEnd = 0;
    // The ends of the parts around the current one. Their starts need no keeping, because a part
    // that ends leaves its end as the next start.
    std::vector<double> enclosingEnds;
};

struct BusyState {
    bool running = false;
    bool inEvent = false;
    int cancelBlocks = 0;
    int64_t nextCursorTime = 0;
    int64_t nextCheckTime = 0;
    int64_t startTime = 0;  // 0 for none
    Rect pinningRect;
};

constinit Display display;
constinit BusyState busy;
bool hasUser = false;

Ref<TMoveHandsBehavior>& BusyBehavior() {
    static Ref<TMoveHandsBehavior> behavior;
    return behavior;
}

// Progress ends in scope guards, which must not raise.
void ShowPosition(int position) {
    display.position = position;
    if (hasUser) CatchFailure([&] { feedback::ShowProgress(position); });
}

void ShowTitle(std::string_view title) {
    if (hasUser) CatchFailure([&] { feedback::ShowProgressTitle(title); });
}

class CProgressModule : public CModule {
    void InitializeModule() override {
        hasUser = true;
        feedback::ShowBusyCursor();
    }
    void TerminateModule() override { hasUser = false; }
};

}  // namespace

CModule& UProgress() {
    static CProgressModule module;
    return module;
}

void BeginProgress(std::string_view title) {
    // A begin made while suspended is not counted, and neither is an end, so a suspension must not
    // cover just one of a pair.
    if (display.suspensions > 0) return;
    if (display.depth > 0) {
        ++display.depth;
        BeginProgressPart(1.0);
    } else {
        display = {.depth = 1, .partEnd = kScale};
        ShowTitle(title);
    }
}

void BeginProgressForCommand(int command) {
    BeginProgress(hasUser ? GetCommandName(command) : std::string());
}

void EndProgress() {
    if (!IsProgressActive()) return;
    if (--display.depth > 0) {
        EndProgressPart();
    } else {
        ShowPosition(0);
        ShowTitle({});
    }
}

void UpdateProgress(int64_t done, int64_t total) {
    // The first report of a display only sets the flag and shows nothing, unless a part has
    // already begun.
    if (!IsProgressActive() || !std::exchange(display.started, true)) return;
    total = std::max<int64_t>(total, 1);
    const int64_t start = std::lround(display.partStart), end = std::lround(display.partEnd);
    // In a part from 20 to 60, 3 of 8 gives 20 + 3 * 40 / 8 = 35.
    ShowPosition(int(start + std::clamp<int64_t>(done, 0, total) * (end - start) / total));
}

void BeginProgressPart(double weight) {
    if (!IsProgressActive()) return;
    display.started = true;
    // Reports made before this part may have moved the bar past its start; it goes back there.
    if (display.position > std::lround(display.partStart)) UpdateProgress(0, 1);
    display.enclosingEnds.push_back(display.partEnd);
    // Three equal steps have the weights 1/3, 1/2 and 1 and end at about 33, 67 and 100, because
    // each takes its share of what remains.
    display.partEnd = display.partStart + weight * (display.partEnd - display.partStart);
}

void EndProgressPart() {
    if (!IsProgressActive() || display.enclosingEnds.empty()) return;
    UpdateProgress(1, 1);
    // After a part from 20 to 60 inside one that ends at 100, 60 to 100 is left.
    display.partStart = std::exchange(display.partEnd, display.enclosingEnds.back());
    display.enclosingEnds.pop_back();
}

bool IsProgressActive() {
    return display.depth > 0 && display.suspensions == 0;
}

int GetProgressPercent() {
    return display.position;
}

ProgressSuspension::ProgressSuspension() {
    ++display.suspensions;
}

ProgressSuspension::~ProgressSuspension() {
    --display.suspensions;
}

void PollAbort(bool mayCancel) {
    const int64_t now = Ticks();
    // Both times fall due at once, so the first poll of a busy period waits for neither interval.
    if (!std::exchange(busy.running, true)) busy.nextCursorTime = busy.nextCheckTime = now;

    const bool cancellable = mayCancel && busy.cancelBlocks == 0;
    if (hasUser && cancellable && now >= busy.nextCheckTime) {
        // Moved on only by a poll that may cancel, so a check that fell due under a CancelBlock is
        // made by the first such poll after it.
        busy.nextCheckTime = now + kEscapeInterval;
        if (busy.inEvent ? feedback::IsEscapeKeyDown() : feedback::TakeQueuedEscape()) {
            // Cancelled work must not be announced as done.
            ClearBusyTimer();
            RaiseSilentFailure();
        }
    }

    if (BusyBehavior()) BusyBehavior()->ShowBusy(cancellable && !busy.inEvent);
    if (now >= busy.nextCursorTime) {
        busy.nextCursorTime = now + kCursorInterval;
        if (hasUser && !BusyBehavior()) feedback::ShowBusyCursor();
        StartBusyTimer();
    }
}

CancelBlock::CancelBlock() {
    ++busy.cancelBlocks;
}

CancelBlock::~CancelBlock() {
    --busy.cancelBlocks;
}

bool SetInEvent(bool inEvent) {
    return std::exchange(busy.inEvent, inEvent);
}

void SetPinningRect(const Rect& onScreen) {
    busy.pinningRect = onScreen;
}

void CancelUnlessMouseInRect() {
    if (!busy.pinningRect.IsEmpty() && !feedback::IsButtonDownIn(busy.pinningRect)) RaiseSilentFailure();
}

bool InBusyPeriod() {
    return busy.running;
}

void FinishBusyPeriod() {
    if (std::exchange(busy.running, false)) SignalOperationDone();
}

void StartBusyTimer() {
    if (busy.startTime == 0) busy.startTime = Ticks();
}

void ClearBusyTimer() {
    busy.startTime = 0;
}

void SignalOperationDone() {
    // Taken and reset together, so a second call announces nothing.
    const int64_t start = std::exchange(busy.startTime, 0);
    if (hasUser && start != 0 && Ticks() - start >= kLongWork) feedback::AnnounceLongWorkDone();
}

void SetBusyBehavior(TMoveHandsBehavior* behavior) {
    BusyBehavior() = behavior;
}

void ClearBusyBehavior() {
    SetBusyBehavior(nullptr);
}

}  // namespace kv
