/*
 * Fills in events and ends them through one function that respects freeWhenDone, so that code
 * finishing with an event need not know who made it.
 */
#include "framework/events/Event.h"

#include "framework/application/Application.h"
#include "platform/toolbox/Input.h"

namespace kv {

void TEvent::InitEvent(int eventNumber, TEventHandler* eventSource) {
    number = eventNumber;
    source = eventSource;
}

void TEvent::Process() {
    DisposeEvent(Owned<TEvent>(this));
}

void DisposeEvent(Owned<TEvent> event) noexcept {
    // Releasing gives up ownership without ending the event, because its maker still holds a
    // pointer to it. A null event is accepted and ignored.
    if (event && !event->freeWhenDone) (void)event.release();
}

void TToolboxEvent::InitFromRecord(TEventHandler* eventSource, const ToolboxEventRecord& eventRecord) {
    InitEvent(0, eventSource);
    record = eventRecord;
}

bool TToolboxEvent::IsControlKeyDown() const {
    return kv::IsControlKeyDown();
}

bool TToolboxEvent::IsShiftKeyDown() const {
    return kv::IsShiftKeyDown();
}

bool TToolboxEvent::IsAltKeyDown() const {
    return kv::IsAltKeyDown();
}

Owned<TToolboxEvent> MakeToolboxEventFromRecord(const ToolboxEventRecord& record) {
    Owned<TToolboxEvent> event = New<TToolboxEvent>();
    event->InitFromRecord(&Application(), record);
    return event;
}

}  // namespace kv
