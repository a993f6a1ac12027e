// Address space straight from the system, for the tile store.
#pragma once

#include <cstdint>

namespace host {

constexpr int64_t kHugePageSize = 2 << 20;

// Zeros, in huge pages where the system has them; null when there is no room. The size is a multiple of
// kHugePageSize.
uint8_t* MapMemory(int64_t size);
void UnmapMemory(uint8_t* memory, int64_t size);

// Has the system supply the memory now, which is where the time goes. Any thread may call it.
void PopulateMemory(uint8_t* memory, int64_t size);
// Gives the memory back but keeps the addresses, which read as zeros again.
void DepopulateMemory(uint8_t* memory, int64_t size);

// Large blocks of the heap come from the system and go back to it when they are freed, and the heap gives
// back what is free at its top. Otherwise it keeps, beyond the tile store's budget, what a long job freed: by
// default a freed window surface makes every later block up to its size come from the heap, and the heap
// then keeps twice that size free at its top.
void KeepHeapLean();
// Gives the system the pages of the heap that hold only freed blocks, after many small ones went.
void ReturnFreedHeap();

}  // namespace host
