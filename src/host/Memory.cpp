#include "host/Memory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstring>

namespace host {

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
    // Blocks of work areas and strips stay below the first, so that walks reuse them without faults.
    constexpr int kLargeBlock = 1 << 20;
    constexpr int kTrimmedTop = 128 << 10;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
    mallopt(M_TRIM_THRESHOLD, kTrimmedTop);
}

void ReturnFreedHeap() {
    malloc_trim(0);
}

}  // namespace host
