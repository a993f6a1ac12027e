/*
 * Performs a command and those chained to it as one change to an image. Doing, redoing and
 * committing reach the chain first, undoing reaches it last, so changes come off in reverse order.
 * Each command's inEffect tells whether its own change stands, which makes a repeated pass skip
 * it.
 */
#include "document/ImageCommand.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/VMemory.h"
#include "engine/suites/Directory.h"
#include "framework/application/Application.h"
#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"

namespace kv {

void TImageCommand::InitImageCommand(int number, TImageView& imageView, CommandEffect effect) {
    view = &imageView;
    document = &imageView.Document();
    const bool undoable =
        effect == CommandEffect::undoableChange || effect == CommandEffect::undoableNoChange;
    const bool changes = effect == CommandEffect::undoableChange || effect == CommandEffect::permanentChange;
    InitCommand(number, view, undoable, changes, document);
}

void TImageCommand::ChainImageCommand(Owned<TImageCommand> further) {
    if (!further) return;
    TImageCommand* last = further.get();
    while (last->chained) last = last->chained.get();
    // The newcomer's own chain is kept, and the older one hangs from its end: after chaining A,
    // then B, this leads to B and B to A, so A is done first.
    last->chained = std::move(chained);
    chained = std::move(further);
}

void TImageCommand::EnsurePrepared() {
    if (prepared) return;
    Prepare();
    // Set only on success, so a Prepare that failed runs again at the next try.
    prepared = true;
}

void TImageCommand::DoFirstTime() {
    const SuiteWork work;
    // Comes before the chain is done, so that a failure here finds nothing changed.
    EnsurePrepared();
    if (chained) chained->DoFirstTime();
    if (inEffect) return;
    {
        // The failure goes on as it was, even if taking the chain back fails too.
        const OnFailure takeBackChain([&] {
            if (chained && chained->canUndo) CatchFailure([&] { chained->Undo(); });
        });
        DoChange();
    }
    inEffect = doneOnce = true;
}

void TImageCommand::Undo() {
    const SuiteWork work;
    if (inEffect) {
        const CancelBlock block;
        const VMOverdraft whole;
        UndoChange();
        inEffect = false;
    }
    // Outside the test, as the chain may stand where this change does not.
    if (chained) chained->Undo();
}

void TImageCommand::Redo() {
    const SuiteWork work;
    if (chained) chained->Redo();
    if (inEffect) return;
    const CancelBlock block;
    const VMOverdraft whole;
    RedoChange();
    inEffect = true;
}

void TImageCommand::Commit() {
    if (chained) chained->Commit();
    const CancelBlock block;
    CommitChange();
}

void TImageCommand::Destroy() {
    chained.reset();
    TCommand::Destroy();
}

void PostImageCommand(Owned<TImageCommand> command) {
    Application().PostCommand(std::move(command));
}

}  // namespace kv
