// Events: what waits in the application's queue, and what the mouse and the keyboard send.
#pragma once

#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

class TEventHandler;

constexpr int kNormalPriority = 64;

class TEvent : public TObject {
public:
    void InitEvent(int number, TEventHandler* source);

    int Number() const { return number; }
    TEventHandler* Source() const { return source; }

    // Runs an event that has left the queue. The event owns itself from here on: an override ends it, or
    // hands it to a new owner, also when it fails.
    virtual void Process();

    int priority = kNormalPriority;  // lower ones leave the queue first
    bool runWhenQueued = true;       // false: dropped when its turn comes
    bool freeWhenDone = true;        // false: its maker ends it, through a pointer that it kept

private:
    int number = 0;
    Ref<TEventHandler> source;
};

// Ends an event that is finished with, unless its maker wants it back.
void DisposeEvent(Owned<TEvent> event) noexcept;

enum EventKind { kNullEvent = 0, kMouseDownEvent = 1, kMouseUpEvent = 2, kKeyDownEvent = 3 };

enum EventModifier : unsigned { kControlModifier = 0x0100, kShiftModifier = 0x0200, kAltModifier = 0x0800 };

// The characters of keys that print nothing.
enum KeyCharacter {
    kHomeKey = 1,
    kEndKey = 4,
    kBackspaceKey = 8,
    kTabKey = 9,
    kPageUpKey = 11,
    kPageDownKey = 12,
    kEnterKey = 13,
    kEscapeKey = 27,
    kLeftArrowKey = 28,
    kRightArrowKey = 29,
    kUpArrowKey = 30,
    kDownArrowKey = 31,
};

struct ToolboxEventRecord {
    EventKind kind = kNullEvent;
    int message = 0;    // the key code of a key
    uint32_t time = 0;  // ticks
    Point where;        // on the screen
    unsigned modifiers = 0;
};

// A press of the mouse button or of a key. It is passed along, never queued.
class TToolboxEvent : public TEvent {
public:
    void InitFromRecord(TEventHandler* source, const ToolboxEventRecord& record);

    // These tell how things stand now, not how they stood at the event.
    bool IsControlKeyDown() const;
    bool IsShiftKeyDown() const;
    bool IsAltKeyDown() const;

    ToolboxEventRecord record;
    int character = 0;  // letters in upper case
    int clickCount = 1;
};

Owned<TToolboxEvent> MakeToolboxEventFromRecord(const ToolboxEventRecord& record);

}  // namespace kv
