// Ending the selection. Many commands chain this one.
#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/Upcalls.h"
#include "platform/base/Commands.h"

namespace kv {
namespace {

class TDeselect : public TImageCommand {
public:
    explicit TDeselect(bool hideOutline) : hideOutline(hideOutline) {}

private:
    void DoChange() override {
        // The flag is kept along with the mask, because undoing has to hand both back to the
        // document.
        faint = Document().faintMask;
        mask = Document().DropSelection(hideOutline);
    }

    void UndoChange() override {
        // The mask is empty when there was no selection to drop, and undoing then changes nothing.
        if (mask) Document().SetSelectionMask(std::move(mask), faint, false);
    }

    bool hideOutline;
    Owned<TVMArray> mask;
    bool faint = false;
};

}  // namespace

Owned<TImageCommand> NewDeselectCommand(TImageView& view, bool hideOutline) {
    Owned<TDeselect> command = New<TDeselect>(hideOutline);
    command->InitImageCommand(kCmdDeselect, view, CommandEffect::undoableNoChange);
    // A floating selection is dealt with by the chained command, so callers need not post one for
    // it themselves.
    command->ChainImageCommand(MakeDefloatCommand(view));
    return command;
}

}  // namespace kv
