// What long work calls many times a second: the progress report and the abort poll. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

// The outermost display owns the title. One inside it fills what is left of the current part.
void BeginProgress(std::string_view title);
void BeginProgressForCommand(int command);
void EndProgress();

void UpdateProgress(int64_t done, int64_t total);

// The weight is a share of what is left of the current part, from 0 to 1.
void BeginProgressPart(double weight);
void EndProgressPart();

// The weight of the next of the equal steps from first up to last.
constexpr double ComputeProgressShare(int64_t first, int64_t last) {
    return last > first ? 1.0 / double(last - first) : 1.0;
}

bool IsProgressActive();
int GetProgressPercent();

class [[nodiscard]] ProgressScope {
public:
    explicit ProgressScope(std::string_view title) { BeginProgress(title); }
    explicit ProgressScope(int command) { BeginProgressForCommand(command); }
    ProgressScope(const ProgressScope&) = delete;
    ~ProgressScope() { EndProgress(); }
};

class [[nodiscard]] ProgressPart {
public:
    explicit ProgressPart(double weight) { BeginProgressPart(weight); }
    // Step `step`, from 0, of `steps` equal ones.
    ProgressPart(int64_t step, int64_t steps) : ProgressPart(ComputeProgressShare(step, steps)) {}
    ProgressPart(const ProgressPart&) = delete;
    ~ProgressPart() { EndProgressPart(); }
};

// Progress calls do nothing while one of these exists.
class [[nodiscard]] ProgressSuspension {
public:
    ProgressSuspension();
    ProgressSuspension(const ProgressSuspension&) = delete;
    ~ProgressSuspension();
};

// Shows that the program is busy, and raises the silent failure when the user has pressed Escape.
void PollAbort(bool mayCancel = true);

// Work under one of these cannot be cancelled.
class [[nodiscard]] CancelBlock {
public:
    CancelBlock();
    CancelBlock(const CancelBlock&) = delete;
    ~CancelBlock();
};

// While the application handles a user's event, Escape is read from the key; at other times from the
// queue, which cancelling then empties. Answers the previous state.
bool SetInEvent(bool inEvent);

// A step of a drag gives up, with the silent failure, once the pointer leaves this rectangle of the screen
// or the button comes up. An empty one pins nothing.
void SetPinningRect(const Rect& onScreen);
void CancelUnlessMouseInRect();

// A busy period starts with a poll. The application ends it when it is idle or about to ask something.
bool InBusyPeriod();
void FinishBusyPeriod();
void StartBusyTimer();
void ClearBusyTimer();
void SignalOperationDone();

// Shows that the program is busy in place of the busy cursor.
class TMoveHandsBehavior : public TObject {
public:
    virtual void ShowBusy(bool /*cancellable*/) {}
};

// Not owned.
void SetBusyBehavior(TMoveHandsBehavior* behavior);
void ClearBusyBehavior();

}  // namespace kv
