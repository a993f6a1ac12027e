// Every place the pointer passes while its button is down, with time and pen pressure. Painting reads these
// and not the mouse messages, which lose samples when the program is busy.
#pragma once

#include <array>
#include <cstdint>

#include "platform/base/Geometry.h"

namespace kv {

struct ToolboxEventRecord;

constexpr int kNoPressure = -1;

struct PointerSample {
    uint32_t time = 0;           // ticks of 16 ms
    Point position;              // on the screen
    int pressure = kNoPressure;  // 0 to 255 from a pen
};

// A queue of samples. When it is full, a new sample pushes the oldest out.
class PointerEventRing {
public:
    static constexpr int kSize = 2048;

    int Count() const { return (writeIndex - readIndex + kSize) % kSize; }
    const PointerSample& operator[](int index) const { return samples[(readIndex + index) % kSize]; }
    void Discard(int count) { readIndex = (readIndex + std::min(count, Count())) % kSize; }
    void Clear() { readIndex = writeIndex; }

    PointerSample Take();  // the oldest; there must be one
    void Add(const PointerSample& sample);

private:
    std::array<PointerSample, kSize> samples;
    int readIndex = 0;
    int writeIndex = 0;
};

// It changes only in DrainPenDriverEvents, so never under a reader.
PointerEventRing& PointerRing();

void OpenPointingDrivers();
void ClosePointingDrivers();
// Moves the samples that have arrived into the ring.
void DrainPenDriverEvents();
// A drag has ended at this tick: what is left of it must not pass for the start of the next.
void ForgetPointerSamples(uint32_t releaseTime);

bool HasPenDriver();       // a pen is connected or has been seen
int CurrentPenPressure();  // kNoPressure with a mouse

// From raw pressure to 0..255: nothing below the lower bound, everything from the upper one on.
struct PressureTable {
    std::array<int, 256> entries{};
    int upper = 0;
};

PressureTable BuildPressureTable(int upper, int lower);
const PressureTable& GetPressureTable();

enum MouseEventMask { kMouseDownMask = 2, kMouseUpMask = 4 };  // with both, the release is looked for

// Taking a button message throws away the mouse messages before it.
bool TakeMouseEvent(int mask, ToolboxEventRecord& event);
bool PeekMouseEvent(int mask, ToolboxEventRecord& event);

}  // namespace kv
