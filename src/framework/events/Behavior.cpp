/*
 * Passes keys, menu commands and menu set-up along the owner's chain in rising rank, and past the
 * last behaviour to the owner itself. The filters walk the same chain but end there with false.
 */
#include "framework/events/Behavior.h"

#include "framework/events/EventHandler.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Menus.h"

namespace kv {

// Going by rank, a behaviour that has left the chain still finds those that came after it.
TBehavior* TBehavior::NextBehavior() const {
    return owner ? owner->BehaviorAfter(rank) : nullptr;
}

TBehavior* TBehavior::NextEnabledBehavior() const {
    // With ranks 1, 2 (disabled) and 3, a menu command passed on by 1 goes to 3, while a key goes
    // to 2.
    TBehavior* next = NextBehavior();
    while (next && !next->IsEnabled()) next = next->NextBehavior();
    return next;
}

void TBehavior::HandleKey(TToolboxEvent& event) {
    if (TBehavior* next = NextBehavior())
        next->HandleKey(event);
    else if (owner)
        owner->ProcessKey(event);
}

void TBehavior::HandleMenuCommand(int command) {
    if (TBehavior* next = NextEnabledBehavior())
        next->HandleMenuCommand(command);
    else if (owner)
        owner->ProcessMenuCommand(command);
}

void TBehavior::HandleMenuSetup() {
    if (TBehavior* next = NextBehavior())
        next->HandleMenuSetup();
    else if (owner)
        owner->ProcessMenuSetup();
}

bool TBehavior::FilterKey(TToolboxEvent& event) {
    TBehavior* next = NextBehavior();
    return next && next->FilterKey(event);
}

bool TBehavior::FilterEvent(TToolboxEvent& event) {
    TBehavior* next = NextEnabledBehavior();
    return next && next->FilterEvent(event);
}

void TBehavior::Destroy() {
    // The owner pointer is kept, so a call still running here can pass its event on.
    if (owner && TakeFromList(owner->behaviors, this)) MarkMenusDirty();
    TObject::Destroy();
}

}  // namespace kv
