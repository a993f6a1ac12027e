/*
 * Starts and stops virtual memory with the application, and puts plain functions in front of the
 * one page cache and its scratch space. StartVM lets the memory budget decide both the page size
 * and how much of the two static work buffers is handed out. Code that runs before the start or
 * after the stop still gets a memory figure and full-sized buffers.
 */
#include <cmath>

#include "engine/Upcalls.h"
#include "engine/VMemory.h"
#include "engine/Workers.h"
#include "engine/store/PageCache.h"
#include "engine/suites/VMSuite.h"
#include "framework/core/Module.h"
#include "host/Memory.h"
#include "platform/base/Alerts.h"
#include "platform/base/MemoryBudget.h"
#include "platform/toolbox/Utilities.h"

namespace kv {
namespace {

constexpr int kLargestWorkBuffer = 65536;

// How much of each buffer is in use, up to the full 65536 bytes.
int workBufferBytes = kLargestWorkBuffer;
// One pair serves the whole program, so what a caller leaves in a buffer lasts only until the next
// one writes there.
alignas(64) uint8_t workBuffers[2][kLargestWorkBuffer];

class CVMemoryModule : public CModule {
public:
    void InitializeModule() override {
        host::KeepHeapLean();
        // Made later, the workers' stacks would take room that the budget counts on.
        StartWorkers();
        // The cache has to be started before idle time begins to call VMIdleStep on it.
        StartVM(ComputeMemoryBudget(), PreferredScratchFolders());
        AttachIdleVMBehavior();
    }

    void TerminateModule() override { StopVM(); }
};

}  // namespace

CModule& UVMemory() {
    static CVMemoryModule module;
    return module;
}

void StartVM(int64_t budget, const ScratchFolders& folders) {
    const PageSizes sizes = VMSuite::ChoosePageSize(budget);
    ThePageCache().Start(budget, std::min(sizes.page, kLargestPageSize), folders);
    // The arrays have a fixed size, so a larger choice is cut to it; without that the spans would
    // run past their end.
    workBufferBytes = std::min(sizes.workBuffer, kLargestWorkBuffer);
}

void StopVM() {
    ThePageCache().Stop();
    workBufferBytes = kLargestWorkBuffer;
}

int TilePageSize() {
    return ThePageCache().PageSize();
}

void ReserveVMBytes(int64_t count) {
    ThePageCache().ReserveBytes(count);
}

int64_t FreeVMMemory() {
    if (ThePageCache().IsStarted()) return ThePageCache().FreeBytes();
    // While the cache is not running the whole budget counts as free. It is computed once, so
    // later calls repeat the same figure.
    static const int64_t budget = ComputeMemoryBudget();
    return budget;
}

int64_t VMBatchPages() {
    return ThePageCache().BatchLimit();
}

int64_t VMMemoryLimit() {
    return FreeVMMemory();
}

void LowerVMMinimum() {
    ThePageCache().SetMinimumPages(PageCache::kLoweredMinimumPages);
}

void RestoreVMMinimum() {
    ThePageCache().SetMinimumPages(PageCache::kMinimumPages);
}

// Grants add up: with two of these alive the count is 2, and it returns to 0 when both are gone.
VMOverdraft::VMOverdraft() {
    ThePageCache().GrantOverdraft(1);
}

VMOverdraft::~VMOverdraft() {
    ThePageCache().GrantOverdraft(-1);
}

void ResetVMPool(bool compact) {
    ThePageCache().Reset(compact);
}

int64_t ScratchFreeBytes() {
    return ThePageCache().ScratchFreeBytes();
}

bool VMIdleStep() {
    return ThePageCache().IdleStep();
}

void SetVMChangeObserver(std::function<void()> observer) {
    ThePageCache().SetObserver(std::move(observer));
}

VMFigures GetVMFigures() {
    return ThePageCache().Figures();
}

void FinishScratchTrimming() {
    ScratchSpace::FinishTrimming();
}

ScratchTrimmingHold::ScratchTrimmingHold() {
    ScratchSpace::HoldTrimming(true);
}

ScratchTrimmingHold::~ScratchTrimmingHold() {
    ScratchSpace::HoldTrimming(false);
}

int WorkBufferBytes() {
    return workBufferBytes;
}

int WorkBufferSide() {
    // The side of the largest square of single bytes that fits: 65536 bytes give 256, and 32768
    // give 181, rounded down.
    return int(std::sqrt(workBufferBytes));
}

std::span<uint8_t> WorkBuffer1() {
    return std::span(workBuffers[0]).first(workBufferBytes);
}

std::span<uint8_t> WorkBuffer2() {
    return std::span(workBuffers[1]).first(workBufferBytes);
}

void VMErrorAlert(ErrorCode code, AlertId alert) {
    // Windows that redraw behind the alert may meet the same fault.
    static bool showing = false;
    // The flag is never cleared, so a call made while the alert is up raises silently instead of
    // opening a second one.
    if (std::exchange(showing, true)) RaiseSilentFailure();
    // A failure while the alert is being shown is caught, so that FatalStop is still reached.
    CatchFailure([&] {
        SetAlertParams(std::to_string(code));
        ShowAlert(alert);
    });
    FatalStop();
}

}  // namespace kv
