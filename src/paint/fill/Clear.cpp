// Giving the selection, or the whole image, the background colour.
#include "document/Compositing.h"
#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "engine/VMemory.h"
#include "paint/fill/FillCommand.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "resources/paint.h"

namespace kv {
namespace {

ChannelPlanes BackgroundPlanes(const TImageView& view, const VRect& area) {
    ChannelPlanes planes = MakeChannelPlanes(view.TargetChannels(), area, view.Document().Depth());
    ForEachChannelOf(view.TargetChannels(), [&](int channel, int) {
        planes[channel]->FillPagesWithValue(view.GetBackgroundLevel(channel));
    });
    return planes;
}

// Takes a float's pixels out of the image, so that deselecting leaves nothing of it.
class TZapFloat : public TImageCommand {
    void DoChange() override {
        // As for Undo, putting back what lay under the float must not stop halfway on a full scratch disk.
        const VMOverdraft whole;
        // Area() reads the selection at the time of the call, so this has to run while the float
        // is still there. InitClearCommand therefore chains it ahead of the deselect command.
        Document().layer->RestoreLayerArea(Area());
        Document().InvalidateDocumentArea(kAllChannels, Area());
    }

    void UndoChange() override {
        Document().layer->RecompositeLayerArea(Area());
        Document().InvalidateDocumentArea(kAllChannels, Area());
    }

    void RedoChange() override { DoChange(); }

    VRect Area() const { return Document().GetSelectionArea().bounds; }
};

// Clears in one of two ways. A float that matches the target channels is removed by a chained
// TZapFloat, and this command then has no pixels of its own. Otherwise Prepare works out the
// cleared pixels and Exchange swaps them with the image's.
class TClearCommand : public TImageCommand {
public:
    void InitClearCommand(TImageView& view, bool deselect) {
        InitImageCommand(kCmdClear, view);
        channels = view.TargetChannels();
        floatMatches = Document().FloatMatchesChannels(channels);
        if (floatMatches) {
            Owned<TImageCommand> zap = New<TZapFloat>();
            zap->InitImageCommand(kCmdClear, view);
            ChainImageCommand(std::move(zap));
        }
        // A float that is zapped leaves nothing to keep selected, so it is deselected even when
        // the caller asked to keep the selection.
        ChainImageCommand(floatMatches || deselect ? NewDeselectCommand(view, true)
                                                   : MakeDefloatCommand(view));
    }

private:
    void Prepare() override {
        const Selection selection = Document().GetSelectionArea();
        // Leaves the area empty, which makes Exchange do nothing.
        if (floatMatches || selection.bounds.IsEmpty()) return;
        area = selection.bounds;
        otherPixels = BackgroundPlanes(View(), area);
        // A plain selection takes in its whole rectangle, so the background planes are already the
        // result.
        if (selection.plain) return;

        // For a masked selection, otherPixels becomes a copy of the image's pixels and the
        // background is composited over it through the mask. Where the mask is off, the swap then
        // puts back the same pixels.
        const ChannelPlanes background = std::exchange(
            otherPixels, CopyChannelPlanes(BorrowPlanes(Document().layer->planes, channels), area));
        CompositeFloatOverLayer(
            BorrowPlanes(otherPixels), area,
            {.document = Document(), .planes = BorrowPlanes(background), .mask = selection.mask});
    }

    void Exchange() override {
        if (area.IsEmpty()) return;
        // An exchange that stopped partway would leave part of the selection cleared and nothing to undo it.
        const VMOverdraft whole;
        ForEachChannelOf(channels, [&](int channel, int) {
            // After the first swap otherPixels holds the old pixels, so the same step serves to
            // undo and to redo.
            SwapArrayRects(*otherPixels[channel], area, *Document().GetDocumentPlane(channel));
        });
        Document().InvalidateDocumentArea(channels, area);
    }

    void Destroy() override {
        otherPixels = {};
        TImageCommand::Destroy();
    }

    ChannelSet channels = 0;
    bool floatMatches = false;
    VRect area;
    ChannelPlanes otherPixels;  // those that the image does not hold now
};

// Swaps whole planes with the document instead of copying pixels, so the old ones wait in
// otherPlanes for Undo.
class TEraseAll : public TImageCommand {
    void Prepare() override {
        ChainImageCommand(MakeDefloatCommand(View()));
        // Made for the target channels alone, and Exchange swaps just the channels that have a
        // plane here.
        otherPlanes = BackgroundPlanes(View(), Document().GetImageBounds());
    }

    void Exchange() override { Document().SwapPlanes(ChannelSetOfPlanes(otherPlanes), otherPlanes); }

    void Destroy() override {
        otherPlanes = {};
        TImageCommand::Destroy();
    }

    ChannelPlanes otherPlanes;
};

Owned<TImageCommand> NewClearCommand(TImageView& view, bool deselect) {
    Owned<TClearCommand> command = New<TClearCommand>();
    command->InitClearCommand(view, deselect);
    return command;
}

}  // namespace

Owned<TImageCommand> MakeClearCommand(TImageView& view) {
    return NewClearCommand(view, true);
}

// Posts the command itself, unlike MakeClearCommand, which leaves that to its caller.
void ClearKeepingSelection(TImageView& view) {
    PostImageCommand(NewClearCommand(view, false));
}

void EraseAll(TImageView& view) {
    RejectSixteenBitImage(view, FailureMessage::ForCommand(kCmdEraseAll));
    // The channels of a multichannel document do not make up one picture, so there the question is
    // about channels even when they are all targets.
    const bool wholeImage = view.IsCompositeTarget() && view.Document().Mode() != kModeMultichannel;
    const AlertId question = wholeImage              ? kAlertEraseImage
                             : view.IsSingleTarget() ? kAlertEraseChannel
                                                     : kAlertEraseChannels;
    // The command is made after the answer, so declining leaves the image and Undo as they were.
    if (RunAlert(question) != kAlertOK) return;

    Owned<TImageCommand> command = New<TEraseAll>();
    command->InitImageCommand(kCmdEraseAll, view);
    PostImageCommand(std::move(command));
}

}  // namespace kv
