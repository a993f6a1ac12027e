// The base of every command that works on an image.
//
// A subclass keeps what its undo needs. One whose change is an exchange between its own members and the
// document overrides only Exchange, which do, undo and redo all make. Any other overrides DoChange,
// UndoChange and RedoChange, each of which makes the exchange unless it is overridden.
#pragma once

#include "framework/events/Command.h"

namespace kv {

class TImageDocument;
class TImageView;

enum class CommandEffect {
    undoableChange,    // the usual one
    undoableNoChange,  // leaves the document counted as saved, as selecting does
    permanentChange,
    none,
};

class TImageCommand : public TCommand {
public:
    void InitImageCommand(int number, TImageView& view, CommandEffect effect = CommandEffect::undoableChange);

    // The further command is done before this one and undone after it. Of several, the one chained first is
    // done first. Null is ignored.
    void ChainImageCommand(Owned<TImageCommand> further);

    // Only the first do can be cancelled. A pass that has nothing to do, like a second undo, does nothing.
    void DoFirstTime() override;
    void Undo() override;
    void Redo() override;
    void Commit() override;

    // A command is committed before its view or its document closes.
    TImageView& View() const { return *view; }
    TImageDocument& Document() const { return *document; }

protected:
    // Once, before any command of the chain changes anything. This is the place for what may fail.
    virtual void Prepare() {}
    // When it fails it must leave the document as it was; the chain is then undone.
    virtual void DoChange() { Exchange(); }
    virtual void UndoChange() { Exchange(); }
    virtual void RedoChange() { Exchange(); }
    // The command can no longer be undone.
    virtual void CommitChange() {}

    void EnsurePrepared();
    bool ChangeIsInEffect() const { return inEffect; }
    bool WasDoneOnce() const { return doneOnce; }

    void Destroy() override;

private:
    // Swaps what the command holds with what the document holds.
    virtual void Exchange() {}

    Ref<TImageView> view;
    Ref<TImageDocument> document;
    Owned<TImageCommand> chained;
    bool prepared = false;
    bool inEffect = false;
    bool doneOnce = false;
};

// Hands the command to the application, which performs it when the present event is over.
void PostImageCommand(Owned<TImageCommand> command);

}  // namespace kv
