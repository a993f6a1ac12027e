// Large memory outside the tile store, taken from its budget so that pages give way to it. The memory
// starts as zeros and never moves unless it is resized. Made and ended on the main thread.
#pragma once

#include <cstdint>
#include <span>

#include "framework/core/Object.h"

namespace kv {

// ReserveVMBytes for as long as it lives.
class VMReservation {
public:
    VMReservation() = default;
    explicit VMReservation(int64_t count) { Resize(count); }
    VMReservation(VMReservation&& other) noexcept : bytes(std::exchange(other.bytes, 0)) {}
    VMReservation& operator=(VMReservation other) noexcept {
        std::swap(bytes, other.bytes);
        return *this;
    }
    ~VMReservation() { Resize(0); }

    int64_t Size() const { return bytes; }
    void Resize(int64_t count);

private:
    int64_t bytes = 0;
};

// Bytes as a value: copying copies them.
class BudgetedBlock {
public:
    BudgetedBlock() = default;
    explicit BudgetedBlock(int64_t count) { Resize(count); }
    BudgetedBlock(const BudgetedBlock& other);
    BudgetedBlock(BudgetedBlock&& other) noexcept;
    BudgetedBlock& operator=(BudgetedBlock other) noexcept;
    ~BudgetedBlock();

    // Keeps the bytes that still fit. A failure changes nothing.
    void Resize(int64_t count);

    uint8_t* data() { return memory; }
    const uint8_t* data() const { return memory; }
    int64_t size() const { return reservation.Size(); }
    std::span<uint8_t> Span() { return {memory, size_t(size())}; }
    std::span<const uint8_t> Span() const { return {memory, size_t(size())}; }

private:
    VMReservation reservation;
    uint8_t* memory = nullptr;
};

// Working memory that is either its own or the caller's.
class TBuffer : public TObject {
public:
    // Without memory it takes its own, rounded up to a multiple of 4 bytes.
    void InitBuffer(uint8_t* memory, int64_t count);

    uint8_t* BufferPointer() const { return bytes.data(); }
    int64_t ByteCount() const { return int64_t(bytes.size()); }
    void FillBuffer(int value);

protected:
    void Destroy() override;

private:
    BudgetedBlock ownMemory;
    std::span<uint8_t> bytes;
};

Owned<TBuffer> NewBuffer(int64_t count);

}  // namespace kv
