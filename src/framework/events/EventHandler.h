// The target chain. Keys, menu commands and menu set-up start at the application's target and travel from
// handler to handler: a view, its window, the document, the application.
#pragma once

#include "framework/core/List.h"
#include "framework/events/Behavior.h"

namespace kv {

class TCommand;

// Call the Handle operations, which ask the behaviours first. Override the Process operations, and give
// what you do not want to the base's, which passes it to the next handler.
class TEventHandler : public TObject {
public:
    // The next handler is the application.
    void SetDefaults() override;
    void InitEventHandler(TEventHandler* next) { nextHandler = next; }
    TEventHandler* NextHandler() const { return nextHandler; }

    virtual void HandleKey(TToolboxEvent& event);
    virtual void ProcessKey(TToolboxEvent& event);
    // A key pressed with Control. It does not travel.
    virtual void HandleCharacter(TToolboxEvent& /*event*/) {}

    virtual void HandleMenuCommand(int command);
    virtual void ProcessMenuCommand(int command);

    // Every command starts disabled. Let the base go first, so that the nearer handler has the last word.
    virtual void HandleMenuSetup();
    virtual void ProcessMenuSetup();

    // Notices come from controls, and travel like commands. The source and the event may be null.
    virtual void DeliverNotice(int notice, TEventHandler* source, TToolboxEvent* event);
    virtual void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event);

    // Runs the idle work that is due, the behaviours' first.
    virtual void RunIdle(IdlePhase phase);
    virtual void IdleWork(IdlePhase /*phase*/) {}
    uint32_t IdleInterval() const { return idleTimer.interval; }
    void SetIdleInterval(uint32_t ticks) { idleTimer.interval = ticks; }

    virtual bool IsEnabled() const { return enabled; }
    virtual void SetEnabled(bool enable) { enabled = enable; }
    bool IsTarget() const;

    // The behaviour goes to the end of the chain.
    template <std::derived_from<TBehavior> T>
    T& AddBehavior(Owned<T> behavior) {
        T& added = *behavior;
        AppendBehavior(std::move(behavior));
        return added;
    }
    // Hands the behaviour back; null when it is not one of this handler's.
    Owned<TBehavior> RemoveBehavior(const TBehavior* behavior);
    TBehavior* FindBehavior(FourCC code) const;
    TBehavior* FirstBehavior() const { return BehaviorAfter(0); }
    TBehavior* FirstEnabledBehavior() const;

    // Queues a command, to be performed when the present click, key or menu command has been handled.
    void PostCommand(Owned<TCommand> command);

    FourCC identifier = 0;  // a view's key in its dialog

protected:
    void Destroy() override;

private:
    friend class TBehavior;

    void AppendBehavior(Owned<TBehavior> behavior);
    TBehavior* BehaviorAfter(uint64_t rank) const;

    Ref<TEventHandler> nextHandler;
    TOwningList<TBehavior> behaviors;
    uint64_t lastRank = 0;
    IdleTimer idleTimer;
    bool enabled = true;
};

// A handler that performs commands, and answers Undo.
class TCommandHandler : public TEventHandler {
public:
    void ProcessMenuCommand(int command) override;

    // Performs the command now. If it changes anything or can be undone, the last command is committed
    // first. A failure ends the command and is passed on.
    virtual void ExecuteCommand(Owned<TCommand> command);
    // Makes the application's last command final, whoever performed it.
    virtual void CommitCommand();

    // The handler that should perform the commands made here.
    virtual TCommandHandler* GetCommandContext() { return this; }
};

}  // namespace kv
