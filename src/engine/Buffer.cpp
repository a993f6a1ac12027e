/*
 * Counts heap memory against a budget and gives buffers such memory or the caller's. BudgetedBlock
 * reserves before it allocates, and TBuffer points into its own block or into memory that it does
 * not own.
 */
#include "engine/Buffer.h"

#include <algorithm>
#include <cstdlib>

#include "engine/VMemory.h"
#include "engine/suites/MemorySuite.h"
#include "platform/base/ScopeGuard.h"

namespace kv {

void VMReservation::Resize(int64_t count) {
    if (count < 0) RaiseFailure(kErrMemoryFull);
    if (count != bytes) ReserveVMBytes(count - bytes);
    bytes = count;
}

BudgetedBlock::BudgetedBlock(const BudgetedBlock& other) : BudgetedBlock(other.size()) {
    MemorySuite::CopyBytes(other.memory, memory, size());
}

BudgetedBlock::BudgetedBlock(BudgetedBlock&& other) noexcept
    : reservation(std::move(other.reservation)), memory(std::exchange(other.memory, nullptr)) {}

// The parameter is already a copy, so a failed allocation leaves this block alone, and the old
// memory goes with the parameter.
BudgetedBlock& BudgetedBlock::operator=(BudgetedBlock other) noexcept {
    std::swap(reservation, other.reservation);
    std::swap(memory, other.memory);
    return *this;
}

BudgetedBlock::~BudgetedBlock() {
    std::free(memory);
}

void BudgetedBlock::Resize(int64_t count) {
    const int64_t before = size();
    if (count == before) return;
    if (count < 0) RaiseFailure(kErrMemoryFull);
    // While the memory changes hands the larger size stays reserved; going from 100 to 40 bytes,
    // the 60 are given back only at the end.
    reservation.Resize(std::max(count, before));
    const OnFailure giveBack([&] { reservation.Resize(before); });
    // At least one byte, so that a null result can only mean failure.
    const size_t allocated = std::max<int64_t>(count, 1);
    if (!memory) {
        // Large blocks come as zeros from the system, untouched until they are used.
        memory = static_cast<uint8_t*>(FailIfNull(std::calloc(allocated, 1)));
    } else {
        memory = static_cast<uint8_t*>(FailIfNull(std::realloc(memory, allocated)));
        if (count > before) MemorySuite::FillBytes(memory + before, count - before, 0);
    }
    reservation.Resize(count);
}

void TBuffer::InitBuffer(uint8_t* memory, int64_t count) {
    if (count < 0) RaiseFailure(kErrMemoryFull);
    // Rounded up to a multiple of 4 bytes: 10 becomes 12.
    if (!memory) ownMemory.Resize((count + 3) / 4 * 4);
    bytes = memory ? std::span(memory, count) : ownMemory.Span();
}

void TBuffer::FillBuffer(int value) {
    MemorySuite::FillBytes(BufferPointer(), ByteCount(), value);
}

void TBuffer::Destroy() {
    // Cleared first so as not to point into freed memory.
    bytes = {};
    ownMemory = {};
    TObject::Destroy();
}

Owned<TBuffer> NewBuffer(int64_t count) {
    Owned<TBuffer> buffer = New<TBuffer>();
    buffer->InitBuffer(nullptr, count);
    return buffer;
}

}  // namespace kv
