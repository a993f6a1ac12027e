/*
 * Lifts selected pixels into a float and drops a float back into a selection, as undoable
 * commands. Lifting does its building in Prepare: the float's planes, a mask cut to the image and
 * the pixels that will show in the gap. The change itself then mostly swaps or moves these arrays
 * into the document, and the command keeps what they replace for undo. Dropping a float is a
 * single exchange that undoes itself when run again. Lifting chains it first when the layer has a
 * float of other channels.
 */
#include "document/FloatCommands.h"

#include "document/Compositing.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "engine/VMemory.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"

namespace kv {
namespace {

// The planes show the composite already, so nothing has to be drawn.
class TDefloat : public TImageCommand {
    // Going forward, the float moves into keptFloat and its mask into the document's selection.
    // Run again, the same swaps put both back, together with the backups.
    void Exchange() override {
        TLayer& layer = *Document().layer;
        std::swap(layer.floatLayer, keptFloat);
        // After the swap the float is on one side or the other, and the mask has to be exchanged
        // with that one.
        TFloatLayer* const floatLayer = keptFloat ? keptFloat.get() : layer.floatLayer.get();
        // With no float on either side the selection and the backups must stay as they are.
        if (!floatLayer) return;
        std::swap(floatLayer->mask, Document().selectionMask);
        std::swap(layer.backups, keptBackups);
    }

    Owned<TFloatLayer> keptFloat;
    ChannelPlanes keptBackups;
};

class TFloat : public TImageCommand {
public:
    void InitFloat(TImageView& view, bool makeCopy) {
        InitImageCommand(kCmdFloat, view);
        copy = makeCopy;
        channels = view.TargetChannels();
        alreadyFloating = Document().FloatMatchesChannels(channels);
        if (!alreadyFloating && Document().layer->floatLayer) ChainImageCommand(MakeDefloatCommand(view));
    }

private:
    // A float that only comes up from the image again goes on with the backups it has.
    bool NeedsBackups() const { return copy || !alreadyFloating; }

    void Prepare() override {
        TImageDocument& document = Document();
        const Selection selection = alreadyFloating ? document.GetSelection() : document.GetSelectionArea();
        // Catches both an absent selection and one that lies wholly outside the image.
        if (selection.bounds.IsEmpty()) RaiseSilentFailure();
        bounds = selection.bounds;
        if (NeedsBackups())
            otherBackups = MakeChannelPlanes(channels, document.GetImageBounds(), document.Depth());
        // The float already has its planes and mask, so what follows is only for making a new one.
        if (alreadyFloating) return;

        // The float's mask must have the bounds of its planes. In an image 100 wide, a mask from
        // 80 to 120 is cut to 80 to 100, and the uncut one is kept so that undo can give it back.
        if (!selection.mask || selection.mask->Bounds() != bounds) {
            otherMask = selection.plain ? NewConstantVMArray(bounds, 8, 255)
                                        : NewArrayFromRect(*selection.mask, bounds);
            maskIsCut = true;
        }
        const PlaneRefs selected = BorrowPlanes(document.layer->planes, channels);
        otherFloat = MakeFloatLayerFromPlanes(document, CopyChannelPlanes(selected, bounds));
        otherFloat->active = true;
        if (!copy) EraseSelectionToBackground(selection);
    }

    // Makes what the image will show in the place of the selected pixels.
    void EraseSelectionToBackground(const Selection& selection) {
        const TImageDocument& document = Document();
        otherPixels = MakeChannelPlanesLike(channels, bounds, *document.layer->FirstLayerPlane());
        ChannelPlanes background;
        for (int channel = 0; channel < kMaxChannels; ++channel) {
            if (!otherPixels[channel]) continue;
            PollAbort();
            const int level = View().GetBackgroundLevel(channel);
            // A fully selected channel is simply the background level. It gets no background
            // plane, so the compositing below, which works on channels that both sides have,
            // leaves it alone.
            if (selection.plain) {
                otherPixels[channel]->FillPagesWithValue(level);
            } else {
                // With a soft mask the gap starts as a copy of the image, and the background is
                // then laid over it through the mask, so partly selected pixels become a mix.
                CopyArrayRect(*otherPixels[channel], bounds, false, *document.GetDocumentPlane(channel));
                background[channel] = NewConstantVMArray(bounds, document.Depth(), level);
            }
        }
        CompositeFloatOverLayer(
            BorrowPlanes(otherPixels), bounds,
            {.document = document, .planes = BorrowPlanes(background), .mask = selection.mask});
    }

    void DoChange() override {
        // Polled before anything is touched, so a cancel here leaves the document as it was.
        PollAbort();
        TImageDocument& document = Document();
        TLayer& layer = *document.layer;
        if (!copy) {
            if (alreadyFloating)
                LiftFloat();
            else
                ExchangePixels();
            document.InvalidateDocumentArea(channels, bounds);
        }
        // For a copy of a float that is already up, this exchange is the whole change.
        if (NeedsBackups()) {
            // After an undo these still hold pages from the last time, so they are emptied before
            // each use.
            for (const Owned<TVMArray>& backup : otherBackups)
                if (backup) backup->DiscardAllPages();
            ExchangeChannelPlanes(layer.backups, otherBackups, channels);
        }
        if (!alreadyFloating) {
            // The cut mask has to be in the document before the next line moves it into the float.
            // UndoChange takes these steps in reverse.
            if (maskIsCut) std::swap(document.selectionMask, otherMask);
            otherFloat->mask = std::move(document.selectionMask);
            layer.floatLayer = std::move(otherFloat);
        }
    }

    void UndoChange() override {
        TImageDocument& document = Document();
        TLayer& layer = *document.layer;
        if (!copy) {
            // The float never left the layer, so it is composited again where it was lifted. A new
            // float has its old pixels waiting in otherPixels.
            if (alreadyFloating)
                layer.RecompositeLayerArea(bounds);
            else
                ExchangePixels();
            document.InvalidateDocumentArea(channels, bounds);
        }
        if (NeedsBackups()) ExchangeChannelPlanes(layer.backups, otherBackups, channels);
        if (!alreadyFloating) {
            otherFloat = std::move(layer.floatLayer);
            document.selectionMask = std::move(otherFloat->mask);
            if (maskIsCut) std::swap(document.selectionMask, otherMask);
        }
    }

    void RedoChange() override { DoChange(); }

    // As for Undo, putting back what lies under the float must not stop halfway on a full scratch disk.
    void LiftFloat() {
        const VMOverdraft whole;
        Document().layer->RestoreLayerArea(bounds);
    }

    // A swap is its own inverse, so the same call takes the pixels out and puts them back. Without
    // otherPixels it does nothing.
    void ExchangePixels() {
        for (int channel = 0; channel < kMaxChannels; ++channel)
            if (otherPixels[channel])
                SwapArrayRects(*Document().GetDocumentPlane(channel), bounds, *otherPixels[channel]);
    }

    bool copy = false;
    bool alreadyFloating = false;  // in exactly these channels
    bool maskIsCut = false;        // the selection reached beyond the image
    ChannelSet channels = 0;
    VRect bounds;

    // What the document does not hold now.
    Owned<TFloatLayer> otherFloat;
    // Holds the cut mask before the change and the uncut one after it, and is null if no cut was
    // needed.
    Owned<TVMArray> otherMask;
    ChannelPlanes otherBackups;
    // The pixels for the gap before the change, the image's own after it. Empty for a copy or an
    // existing float.
    ChannelPlanes otherPixels;
};

}  // namespace

Owned<TImageCommand> MakeFloatCommand(TImageView& view, bool copy) {
    Owned<TFloat> command = New<TFloat>();
    command->InitFloat(view, copy);
    return command;
}

Owned<TImageCommand> MakeDefloatCommand(TImageView& view) {
    Owned<TDefloat> command = New<TDefloat>();
    command->InitImageCommand(kCmdDefloat, view, CommandEffect::undoableNoChange);
    return command;
}

}  // namespace kv
