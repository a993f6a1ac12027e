/*
 * Runs a command, then switches it between done and undone, keeping the clipboard and the notified
 * object in step. The context's ExecuteCommand takes over ownership from Process.
 */
#include "framework/events/Command.h"

#include "framework/application/Application.h"
#include "framework/application/ClipboardMgr.h"
#include "framework/views/View.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"

namespace kv {

void TCommand::InitCommand(int commandNumber, TCommandHandler* performer, bool undoable, bool changes,
                           TObject* toNotify) {
    context = performer ? performer : &Application();
    InitEvent(commandNumber, context);
    canUndo = undoable;
    causesChange = changes;
    objectToNotify = toNotify;
}

void TCommand::Process() {
    // Takes ownership of this object, so the caller must already have given it up.
    Owned<TCommand> self(this);
    if (context)
        context->ExecuteCommand(std::move(self));
    else
        DisposeEvent(std::move(self));
}

void TCommand::Perform() {
    // If a step below fails, the old clipboard returns; a second failure while restoring is caught
    // here.
    const OnFailure giveBack([&] { CatchFailure([&] { RestoreClipboard(); }); });
    DoFirstTime();
    done = true;
    NotifyChange(CommandNumber());
}

void TCommand::UndoOrRedo() {
    if (done) {
        Undo();
        // Changed only after Undo has returned, so a command whose Undo fails still counts as
        // done.
        done = false;
        // With nothing to go back to, the copy stays: it is of more use than an empty clipboard.
        if (previousClipboard) RestoreClipboard();
        NotifyChange(kCmdUndo);
    } else {
        Redo();
        done = true;
        ClaimClipboard();
        NotifyChange(CommandNumber());
    }
}

void TCommand::NotifyChange(int change) {
    // Passing the command lets TDocument recognise a redo: after a save the count is 0, Undo makes
    // it -1, and Redo brings it back to 0.
    if (causesChange && objectToNotify) objectToNotify->NotifyDependents(change, this);
}

void TCommand::SetClipboardView(Owned<TView> view) {
    clipboard = view ? std::make_shared<ClipboardContents>(std::move(view)) : nullptr;
    ClaimClipboard();
}

void TCommand::ClaimClipboard() {
    // Claiming twice would record the command's own data as the previous contents, and Undo could
    // not bring back the earlier ones.
    if (!clipboard || ClipboardMgr().Contents() == clipboard) return;
    previousClipboard = ClipboardMgr().Contents();
    ClipboardMgr().SetClipboardView(clipboard);
}

// Whatever has been put on the clipboard since is left alone.
void TCommand::RestoreClipboard() {
    if (clipboard && ClipboardMgr().Contents() == clipboard)
        ClipboardMgr().SetClipboardView(std::move(previousClipboard));
}

void TCommand::Destroy() {
    clipboard.reset();
    previousClipboard.reset();
    TEvent::Destroy();
}

TCommand* GetLastCommand() {
    return ApplicationExists() ? Application().lastCommand.get() : nullptr;
}

void CommitLastCommand() {
    if (GetLastCommand()) Application().CommitCommand();
}

}  // namespace kv
