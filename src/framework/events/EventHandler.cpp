/*
 * Sends keys, menu commands and menu set-up along the chain of handlers. At a handler, a Handle
 * operation starts with a behaviour if there is one to ask, and otherwise goes to the matching
 * Process operation, which calls Handle on the next handler. The second half performs commands: an
 * undoable one ends up as the application's last command, where it stays until it is committed.
 */
#include "framework/events/EventHandler.h"

#include "framework/application/Application.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Menus.h"

namespace kv {

void TEventHandler::SetDefaults() {
    if (ApplicationExists()) nextHandler = &Application();
}

void TEventHandler::HandleKey(TToolboxEvent& event) {
    // Keys start at the first behaviour even if it is disabled, whereas menu commands and menu
    // set-up start at the first enabled one.
    if (TBehavior* first = FirstBehavior())
        first->HandleKey(event);
    else
        ProcessKey(event);
}

void TEventHandler::ProcessKey(TToolboxEvent& event) {
    if (nextHandler) nextHandler->HandleKey(event);
}

void TEventHandler::HandleMenuCommand(int command) {
    if (TBehavior* first = FirstEnabledBehavior())
        first->HandleMenuCommand(command);
    else
        ProcessMenuCommand(command);
}

void TEventHandler::ProcessMenuCommand(int command) {
    if (nextHandler) nextHandler->HandleMenuCommand(command);
}

void TEventHandler::HandleMenuSetup() {
    if (TBehavior* first = FirstEnabledBehavior())
        first->HandleMenuSetup();
    else
        ProcessMenuSetup();
}

void TEventHandler::ProcessMenuSetup() {
    if (nextHandler) nextHandler->HandleMenuSetup();
}

void TEventHandler::DeliverNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    RespondToNotice(notice, source, event);
}

void TEventHandler::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    // Goes straight to RespondToNotice of the next handler, so its DeliverNotice is not called.
    if (nextHandler) nextHandler->RespondToNotice(notice, source, event);
}

void TEventHandler::RunIdle(IdlePhase phase) {
    const DeferredDeletion deferred;
    const uint32_t now = GetTicks();
    ForEachElement(behaviors, [&](TBehavior& behavior) {
        // Idle work may remove a later behaviour, which RemoveBehavior marks by clearing its
        // owner. The owner is tested before Expire, since Expire restarts the timer when it
        // answers true.
        if (behavior.owner == this && behavior.idleTimer.Expire(now)) behavior.IdleWork(phase);
    });
    // A behaviour's idle work may have destroyed this handler.
    if (!IsDestroyed() && idleTimer.Expire(now)) IdleWork(phase);
}

bool TEventHandler::IsTarget() const {
    return ApplicationExists() && Application().target == this;
}

void TEventHandler::AppendBehavior(Owned<TBehavior> behavior) {
    behavior->owner = this;
    // Ranks start at 1, rise and are not reused, so the list stays sorted, as the binary search in
    // BehaviorAfter requires. With ranks 1, 2 and 3, removing 2 makes BehaviorAfter(1) find 3.
    behavior->rank = ++lastRank;
    behaviors.push_back(std::move(behavior));
    MarkMenusDirty();
}

Owned<TBehavior> TEventHandler::RemoveBehavior(const TBehavior* behavior) {
    Owned<TBehavior> removed = TakeFromList(behaviors, behavior);
    if (removed) {
        removed->owner = nullptr;
        MarkMenusDirty();
    }
    return removed;
}

TBehavior* TEventHandler::FindBehavior(FourCC code) const {
    const auto found = std::ranges::find(behaviors, code, &TBehavior::identifier);
    return found == behaviors.end() ? nullptr : found->get();
}

TBehavior* TEventHandler::BehaviorAfter(uint64_t rank) const {
    const auto found = std::ranges::upper_bound(behaviors, rank, {}, &TBehavior::rank);
    return found == behaviors.end() ? nullptr : found->get();
}

TBehavior* TEventHandler::FirstEnabledBehavior() const {
    TBehavior* first = FirstBehavior();
    return !first || first->IsEnabled() ? first : first->NextEnabledBehavior();
}

void TEventHandler::PostCommand(Owned<TCommand> command) {
    Application().PostEvent(std::move(command));
}

void TEventHandler::Destroy() {
    if (IsTarget()) Application().SetTarget(nextHandler);
    ReleaseListObjects(behaviors);
    TObject::Destroy();
}

void TCommandHandler::ProcessMenuCommand(int command) {
    if (command != kCmdUndo && command != kCmdRedoKey) return TEventHandler::ProcessMenuCommand(command);
    const DeferredDeletion deferred;
    TCommand* last = GetLastCommand();
    // Undo is taken whether the last command is done or undone, but the redo key needs an undone
    // one. When nothing can be done, the command still stops here.
    if (!last || !last->canUndo || (command == kCmdRedoKey && last->done)) return;
    last->UndoOrRedo();
}

void TCommandHandler::ExecuteCommand(Owned<TCommand> command) {
    if (!command) return;
    const DeferredDeletion deferred;
    // Runs on failure too. Once the command has moved to lastCommand, this finds null and ends
    // nothing.
    const OnExit dispose([&] { DisposeEvent(std::move(command)); });
    if (command->causesChange || command->canUndo) {
        CommitCommand();
        MarkMenusDirty();
    }
    if (command) command->Perform();
    if (command && command->canUndo) {
        CommitLastCommand();  // one that was performed from inside this one
        Application().lastCommand = std::move(command);
    }
}

void TCommandHandler::CommitCommand() {
    if (!GetLastCommand()) return;
    const DeferredDeletion deferred;
    // Forgotten first, so that it is committed once even if it fails, or asks for a commit itself.
    Owned<TCommand> last = std::move(Application().lastCommand);
    const OnExit dispose([&] { DisposeEvent(std::move(last)); });
    MarkMenusDirty();
    last->canUndo = false;
    last->Commit();
}

}  // namespace kv
