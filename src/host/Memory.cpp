#include "host/Memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace host {
namespace {

// A thread that finds the heap busy makes a heap of its own, which takes 64 MB of address space at once.
// Under a limit on the address space or the data that room is what the memory budget counts on, so the
// threads share the one heap. The C library fixes its ceiling on heaps as a thread first needs one, and a
// thread that made its heap before the ceiling was set keeps it: set before any thread runs, the ceiling
// leaves none to chance.
[[gnu::constructor]] void ShareOneHeapUnderALimit() {
    if (std::getenv("MALLOC_ARENA_MAX")) return;  // the user's own choice
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA})
        if (rlimit limit{}; getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            mallopt(M_ARENA_MAX, 1);
}

}  // namespace

uint8_t* MapMemory(int64_t size) {
    // Huge pages need their alignment, so map one more and cut the ends off.
    void* const mapped =
        mmap(nullptr, size + kHugePageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const int64_t lead = -uintptr_t(mapped) % kHugePageSize;
    uint8_t* const memory = static_cast<uint8_t*>(mapped) + lead;
    if (lead > 0) munmap(mapped, lead);
    munmap(memory + size, kHugePageSize - lead);
    madvise(memory, size, MADV_HUGEPAGE);
    return memory;
}

void UnmapMemory(uint8_t* memory, int64_t size) {
    munmap(memory, size);
}

void PopulateMemory(uint8_t* memory, int64_t size) {
    // An older kernel refuses, and then supplies the memory at its first use.
    madvise(memory, size, MADV_POPULATE_WRITE);
}

void DepopulateMemory(uint8_t* memory, int64_t size) {
    if (madvise(memory, size, MADV_DONTNEED) != 0) std::memset(memory, 0, size);
}

void KeepHeapLean() {
    // Fixing the thresholds also stops the allocator from raising them each time a large block is freed.
    // Work areas, strips and the buffers of turns and filters stay below the first, so that walks reuse them
    // without faults; the heap keeps at most the second free at its top, a bound that does not grow with the
    // picture.
    constexpr int kLargeBlock = 4 << 20;
    constexpr int kTrimmedTop = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kTrimmedTop);
}

void ReturnFreedHeap() {
    malloc_trim(0);
}

}  // namespace host
