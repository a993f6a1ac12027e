// The modifier keys, as tools and trackers see them.
#pragma once

namespace kv {

class TToolboxEvent;

struct ModifierState {
    bool shift = false;
    bool alt = false;
    bool control = false;
    bool capsLock = false;
    bool space = false;

    bool operator==(const ModifierState&) const = default;
};

ModifierState ReadModifierState();
// The space bar is read from the keyboard.
ModifierState ModifierStateFromEvent(const TToolboxEvent& event);
inline bool ModifierStatesDiffer(const ModifierState& a, const ModifierState& b) {
    return a != b;
}

// As last seen. While a menu command runs, `alt` tells whether it was chosen with Alt held.
ModifierState& CurrentModifiers();
void NoteEventModifiers(const TToolboxEvent& event);
// Reads the keyboard, unless an event was noted since the last call.
void RefreshModifiers();

}  // namespace kv
