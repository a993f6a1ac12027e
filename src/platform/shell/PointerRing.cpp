/*
 * Gathers pointer samples in two rings and takes button messages from the host's queue. The host's
 * hook adds to the ring of arrived samples, and DrainPenDriverEvents moves them in order into the
 * ring that painting reads. Taking a release clears both rings up to its time, so a reader must be
 * done with a drag's samples before that.
 */
#include "platform/shell/PointerRing.h"

#include "framework/events/Event.h"
#include "host/Messages.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr int kMaxPressure = 255;

// Once a sample has carried a pressure this stays true, even if the pen is unplugged later.
bool penSeen = false;

// What the host has reported since the last drain.
PointerEventRing& ArrivedSamples() {
    static PointerEventRing samples;
    return samples;
}

void MouseEventHook(const host::PointerSample& sample) {
    penSeen |= sample.pressure != kNoPressure;
    ArrivedSamples().Add({TicksOfMessageTime(sample.time), FromHost(sample.where), sample.pressure});
}

// A quick second press arrives as a double click.
bool PeekButtonMessage(int mask, host::MSG& message) {
    const auto peek = [&](host::UINT id) {
        return host::PeekMessage(message, {}, id, id, host::PM_NOREMOVE);
    };
    // With the release bit set the answer is final: a waiting press is not looked for, even when
    // no release is found.
    if (mask & kMouseUpMask) return peek(host::WM_LBUTTONUP);
    return (mask & kMouseDownMask) && (peek(host::WM_LBUTTONDOWN) || peek(host::WM_LBUTTONDBLCLK));
}

ToolboxEventRecord RecordOfButtonMessage(const host::MSG& message) {
    return {.kind = message.message == host::WM_LBUTTONUP ? kMouseUpEvent : kMouseDownEvent,
            .time = TicksOfMessageTime(message.time),
            .where = FromHost(message.pt)};
}

}  // namespace

PointerSample PointerEventRing::Take() {
    const PointerSample oldest = samples[readIndex];
    Discard(1);
    return oldest;
}

void PointerEventRing::Add(const PointerSample& sample) {
    // One slot stays empty, because equal indices mean an empty ring. It therefore holds at most
    // 2047 samples.
    if (Count() == kSize - 1) Discard(1);
    samples[writeIndex] = sample;
    writeIndex = (writeIndex + 1) % kSize;
}

PointerEventRing& PointerRing() {
    static PointerEventRing ring;
    return ring;
}

void OpenPointingDrivers() {
    host::SetPointerHook(MouseEventHook);
}

void ClosePointingDrivers() {
    host::SetPointerHook(nullptr);
}

void DrainPenDriverEvents() {
    host::GetQueueStatus(host::QS_MOUSEMOVE);  // takes in what the desktop has
    while (ArrivedSamples().Count() > 0) PointerRing().Add(ArrivedSamples().Take());
}

void ForgetPointerSamples(uint32_t releaseTime) {
    // The signed difference still orders two ticks when the 32-bit count wraps between them: a
    // sample at 3 against a release at 0xFFFFFFFE gives 5 and stays. A sample of the release's own
    // tick goes.
    for (PointerEventRing* ring : {&PointerRing(), &ArrivedSamples()})
        while (ring->Count() > 0 && int32_t((*ring)[0].time - releaseTime) <= 0) ring->Discard(1);
}

bool HasPenDriver() {
    return penSeen || CurrentPenPressure() != kNoPressure || host::HasPenDevice();
}

int CurrentPenPressure() {
    return host::GetPenPressure();
}

PressureTable BuildPressureTable(int upper, int lower) {
    PressureTable table;
    table.upper = upper = std::clamp(upper, 0, kMaxPressure);
    lower = std::clamp(lower, 0, upper);
    // With lower 50 and upper 149, entry 50 becomes 2, entry 99 becomes 127, entry 148 becomes
    // 252, and 149 onwards 255. Entries below lower keep their zero.
    for (int i = lower; i < int(table.entries.size()); ++i)
        table.entries[i] =
            i < upper ? int(double(i - lower + 1) / (upper - lower + 1) * kMaxPressure) : kMaxPressure;
    return table;
}

const PressureTable& GetPressureTable() {
    static const PressureTable table = BuildPressureTable(kMaxPressure, 0);
    return table;
}

bool TakeMouseEvent(int mask, ToolboxEventRecord& event) {
    host::MSG wanted;
    // Peeking first matters: the loop below removes mouse messages until it meets this kind, and
    // would empty the queue of them if none were waiting.
    if (!PeekButtonMessage(mask, wanted)) return false;
    host::MSG message;
    while (host::PeekMessage(message, {}, host::WM_MOUSEFIRST, host::WM_MOUSELAST, host::PM_REMOVE))
        if (message.message == wanted.message) break;
    event = RecordOfButtonMessage(wanted);
    ButtonDownFlag = event.kind == kMouseDownEvent;
    if (!ButtonDownFlag) ForgetPointerSamples(event.time);
    return true;
}

bool PeekMouseEvent(int mask, ToolboxEventRecord& event) {
    host::MSG message;
    if (!PeekButtonMessage(mask, message)) return false;
    event = RecordOfButtonMessage(message);
    return true;
}

}  // namespace kv
