/*
 * Keeps waiting events sorted as they come in, so that the next one to run is at the front.
 */
#include "framework/events/EventList.h"

namespace kv {

void TEventList::Insert(Owned<TEvent> event) {
    if (!event) return;
    // The comparison is strict, so with 32, 64 and 100 waiting, a new 64 goes in before the 100.
    const auto firstLater = std::ranges::find_if(
        events, [&](const Owned<TEvent>& queued) { return queued && queued->priority > event->priority; });
    events.insert(firstLater, std::move(event));
}

Owned<TEvent> TEventList::TakeFirst() {
    Owned<TEvent> first;
    while (!first && !events.empty()) {  // an event may have been ended while it waited
        first = std::move(events.front());
        events.pop_front();
    }
    return first;
}

void TEventList::Clear() {
    while (Owned<TEvent> event = TakeFirst()) DisposeEvent(std::move(event));
}

}  // namespace kv
