// Commands, and the one level of undo.
//
// A handler makes a command and posts or executes it. One that can be undone then stays with the
// application, to be undone and redone at will, until the next change commits it.
#pragma once

#include <memory>

#include "framework/events/Event.h"

namespace kv {

class ClipboardContents;
class TCommandHandler;
class TView;

class TCommand : public TEvent {
public:
    // The context performs the command; null means the application. A queued command whose context has
    // ended is dropped.
    void InitCommand(int number, TCommandHandler* context, bool canUndo, bool causesChange,
                     TObject* objectToNotify);

    // A failure in one of these three must leave the data as it found it.
    virtual void DoFirstTime() {}
    virtual void Undo() {}
    virtual void Redo() {}
    // The command can no longer be undone. It may be done or undone at this point.
    virtual void Commit() {}

    void Process() override;

    int CommandNumber() const { return Number(); }
    TCommandHandler* Context() const { return context; }

    // Puts a view's data on the clipboard. Undo and failure bring back what was there before. The view, or
    // its document if it has one, ends when neither the clipboard nor a command needs it any longer.
    void SetClipboardView(Owned<TView> view);
    bool OwnsClipboardData() const { return clipboard != nullptr; }

    bool done = false;
    bool canUndo = true;
    bool causesChange = true;     // to the object to notify
    Ref<TObject> objectToNotify;  // usually the document

protected:
    void Destroy() override;

private:
    friend class TCommandHandler;

    void Perform();
    void UndoOrRedo();
    void NotifyChange(int change);
    void ClaimClipboard();
    void RestoreClipboard();

    Ref<TCommandHandler> context;
    std::shared_ptr<ClipboardContents> clipboard;
    std::shared_ptr<ClipboardContents> previousClipboard;
};

// The command that Undo acts on, or null.
TCommand* GetLastCommand();
// Makes the last command final.
void CommitLastCommand();

}  // namespace kv
