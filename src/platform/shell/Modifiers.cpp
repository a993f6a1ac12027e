/*
 * Holds one modifier state for the whole program, filled from the keyboard or from an event. A
 * state noted from an event outlives one RefreshModifiers call, which clears the mark; the next
 * call reads the keyboard again.
 */
#include "platform/shell/Modifiers.h"

#include "framework/events/Event.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

ModifierState currentModifiers;
bool modifiersFromEvent = false;

}  // namespace

ModifierState ReadModifierState() {
    return {IsShiftKeyDown(), IsAltKeyDown(), IsControlKeyDown(), IsCapsLockOn(), IsSpaceKeyDown()};
}

ModifierState ModifierStateFromEvent(const TToolboxEvent& event) {
    // Caps Lock counts as off here even while it is on.
    return {event.IsShiftKeyDown(), event.IsAltKeyDown(), event.IsControlKeyDown(), false, IsSpaceKeyDown()};
}

ModifierState& CurrentModifiers() {
    return currentModifiers;
}

void NoteEventModifiers(const TToolboxEvent& event) {
    currentModifiers = ModifierStateFromEvent(event);
    modifiersFromEvent = true;
}

void RefreshModifiers() {
    if (!std::exchange(modifiersFromEvent, false)) currentModifiers = ReadModifierState();
}

}  // namespace kv
