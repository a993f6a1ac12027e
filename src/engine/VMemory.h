// The tile store as a whole (the unit UVMemory): its budget, its scratch files and its housekeeping.
// Until it is started it keeps every page in memory. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "platform/base/Errors.h"
#include "platform/base/ResourceIds.h"
#include "resources/engine.h"

namespace kv {

// Each scratch file lies on disk as this many files, its slots dealt out among them in turn, so that workers
// that write pages at once do not all queue for one file in the kernel.
constexpr int kScratchStripes = 8;

struct ScratchFolders {
    std::string primary;    // a folder; empty or missing: the default one
    std::string secondary;  // a folder; empty or missing: none
};

// Raises kErrMemoryFull when the budget is too small to work in.
void StartVM(int64_t budget, const ScratchFolders& folders);
// Closes the scratch files; the pages in them are lost.
void StopVM();

int TilePageSize();

// Holds memory back from the pages, which go to the scratch files if they must; a negative count gives it
// back. Raises kErrMemoryFull, or the failure of a full scratch disk, and then changes nothing.
void ReserveVMBytes(int64_t count);
// What ReserveVMBytes could still give.
int64_t FreeVMMemory();
// The most that one work area should take.
int64_t VMMemoryLimit();
// How many pages one batch of work may hold locked at once.
int64_t VMBatchPages();
// Around a plug-in: lets it have half of the few pages that the store otherwise keeps for itself.
void LowerVMMinimum();
void RestoreVMMinimum();

// Work under one of these, like taking a change back, does not stop halfway when the scratch disk will take
// no more pages: the pages stay in memory beyond the budget. Making arrays and reserving memory still fail.
class [[nodiscard]] VMOverdraft {
public:
    VMOverdraft();
    VMOverdraft(const VMOverdraft&) = delete;
    ~VMOverdraft();
};

// After arrays have gone: shortens the scratch files, with `compact` by moving pages into the gaps.
void ResetVMPool(bool compact);
int64_t ScratchFreeBytes();

// A few milliseconds of housekeeping: finds pages that have become constant, writes changed ones ahead of
// need and gives spare memory back. False when there was nothing to do.
bool VMIdleStep();
// Called when there is work for VMIdleStep again after it answered false.
void SetVMChangeObserver(std::function<void()> observer);

struct VMFigures {
    int64_t pages = 0;             // of all arrays
    int64_t memoryBytes = 0;       // that hold pages now
    int64_t recordBytes = 0;       // that the records of all pages take, in memory or not
    int64_t uniformBytes = 0;      // that the copies of uniform pages, read in place of their own, take
    int64_t scratchBytes[2] = {};  // in the primary and the secondary file
};
VMFigures GetVMFigures();
// Waits until the scratch space given back has gone back to the disk, which happens in the background.
void FinishScratchTrimming();
// While one lives, that space waits until something needs it to have gone back: for tests of what must wait.
class ScratchTrimmingHold {
public:
    ScratchTrimmingHold();
    ScratchTrimmingHold(const ScratchTrimmingHold&) = delete;
    ~ScratchTrimmingHold();
};

// Two areas for work that neither polls nor calls out while it uses them.
int WorkBufferBytes();
int WorkBufferSide();  // of the largest square that fits
std::span<uint8_t> WorkBuffer1();
std::span<uint8_t> WorkBuffer2();

// Tells the user and ends the program at once.
[[noreturn]] void VMErrorAlert(ErrorCode code, AlertId alert);

}  // namespace kv
