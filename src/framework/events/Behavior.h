#pragma once

#include "framework/events/Event.h"
#include "framework/events/Idle.h"

namespace kv {

// Attached to a handler, which owns it, a behaviour sees that handler's keys, menu commands and menu
// set-up first. What an override does not want it gives to the base's operation, which passes it to the
// next behaviour and at last to the owner. It may do so even after it has ended itself.
class TBehavior : public TObject {
public:
    void SetIdentifier(FourCC code) { identifier = code; }

    // A disabled behaviour misses menu commands and filtered events, but not keys or idle time.
    virtual bool IsEnabled() const { return enabled; }
    virtual void SetEnabled(bool enable) { enabled = enable; }

    virtual void HandleKey(TToolboxEvent& event);
    virtual void HandleMenuCommand(int command);
    virtual void HandleMenuSetup();

    // True consumes the key or the event. The application's behaviours are offered every press.
    virtual bool FilterKey(TToolboxEvent& event);
    virtual bool FilterEvent(TToolboxEvent& event);

    void SetIdleInterval(uint32_t ticks) { idleTimer.interval = ticks; }
    virtual void IdleWork(IdlePhase /*phase*/) {}

    TBehavior* NextBehavior() const;
    TBehavior* NextEnabledBehavior() const;

protected:
    void Destroy() override;

private:
    friend class TEventHandler;

    FourCC identifier = 0;
    Ref<TEventHandler> owner;
    uint64_t rank = 0;  // rises along the owner's chain
    bool enabled = true;
    IdleTimer idleTimer;
};

}  // namespace kv
