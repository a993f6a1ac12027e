#pragma once

#include <deque>

#include "framework/events/Event.h"

namespace kv {

// Pending events by rising priority. Equal ones leave in the order in which they came.
class TEventList {
public:
    void Insert(Owned<TEvent> event);
    // Null when none is left.
    Owned<TEvent> TakeFirst();
    void Clear();

private:
    std::deque<Owned<TEvent>> events;
};

}  // namespace kv
