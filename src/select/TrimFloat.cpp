// Subtracting from the floating selection, and intersecting it.
#include "document/Compositing.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/SelectionSuite.h"
#include "framework/core/Progress.h"
#include "select/SelectionCommands.h"

namespace kv {
namespace {

// An exchange after which an area of the image has to be composited anew.
class TChangeFloatCommand : public TImageCommand {
public:
    // The target channels are noted here, so a later change of target in the view does not alter
    // what is redrawn.
    void InitChangeFloatCommand(int number, TImageView& view, const VRect& changed) {
        InitImageCommand(number, view);
        area = changed;
        channels = view.TargetChannels();
    }

protected:
    // The float's part of the exchange.
    virtual void ExchangeFloatState() = 0;

    VRect area;
    ChannelSet channels = 0;

private:
    // The float changes first, since compositing has to see its new state. The overrides swap
    // rather than assign, so a second call brings the former state back.
    void Exchange() final {
        ExchangeFloatState();
        Document().layer->RecompositeLayerArea(area);
        Document().InvalidateDocumentArea(channels, area);
    }
};

// Gives the float another mask. One with other bounds takes a cropped copy of the float.
class TSwapFloatCommand : public TChangeFloatCommand {
public:
    TSwapFloatCommand(Owned<TVMArray> mask, bool faint) : otherMask(std::move(mask)), otherFaint(faint) {}

private:
    void Prepare() override {
        // With equal bounds the mask alone is exchanged later. Otherwise the crop uses up the
        // mask, and the whole float is exchanged.
        if (otherMask->Bounds() != Document().GetSelection().bounds)
            otherFloat = Document().GetFloat()->CropFloatToMask(std::move(otherMask));
    }

    void ExchangeFloatState() override {
        const bool faint = std::exchange(otherFaint, Document().faintMask);
        Owned<TFloatLayer> floating = Document().RemoveFloat();
        // The crop from Prepare decides the branch. After a swap this member holds the former
        // float, so the next exchange takes the same branch again.
        if (otherFloat)
            std::swap(floating, otherFloat);
        else
            std::swap(floating->mask, otherMask);
        Document().SetFloat(std::move(floating), faint, false);
    }

    Owned<TVMArray> otherMask;
    Owned<TFloatLayer> otherFloat;
    bool otherFaint;
};

// Composites a part of the float into the pixels that lie beneath it.
class TDropFloatSectionCommand : public TChangeFloatCommand {
public:
    explicit TDropFloatSectionCommand(Owned<TVMArray> section) : section(std::move(section)) {}

private:
    void Prepare() override {
        // Taking the section into a local frees it when the preparation ends; only the finished
        // pixels are needed afterwards.
        const Owned<TVMArray> mask = std::move(section);
        TLayer& layer = *Document().layer;
        const TFloatLayer& floating = *Document().GetFloat();
        tileArea = Document().ClipToImageBounds(layer.FirstLayerPlane()->ExpandRectToTiles(area));
        // The back-up has to precede the copy below, which starts from the backed-up pixels
        // beneath the float.
        layer.BackUpLayerArea(tileArea);
        PollAbort();
        otherPixels = CopyChannelPlanes(BorrowPlanes(layer.backups, channels), tileArea);
        // Only the changed area is composited. The rest of the copied tiles equals the back-up, so
        // swapping whole tiles does no harm there.
        CompositeFloatOverLayer(BorrowPlanes(otherPixels), area,
                                {.document = Document(),
                                 .planes = BorrowPlanes(floating.planes),
                                 .mask = mask.get(),
                                 .clipMask = floating.clipMask.get(),
                                 .controls = floating.controls});
    }

    void ExchangeFloatState() override {
        // Channels that were not copied have no plane here and are passed over.
        for (int channel = 0; channel < kMaxChannels; ++channel)
            if (otherPixels[channel])
                SwapArrayRects(*Document().layer->backups[channel], tileArea, *otherPixels[channel]);
    }

    Owned<TVMArray> section;
    VRect tileArea;
    ChannelPlanes otherPixels;
};

// All of its change is in the commands that it chains.
class TTrimFloatCommand : public TImageCommand {
public:
    TTrimFloatCommand(SelectionMode mode, Owned<TMaskCalculator> calculator, bool drop)
        : mode(mode), calculator(std::move(calculator)), drop(drop) {}

private:
    void Prepare() override {
        const Owned<TMaskCalculator> shape = std::move(calculator);
        // What of the float hangs past the image's edges is kept, where the shape cannot reach.
        const Selection old = Document().GetSelection();
        const bool subtracts = mode == SelectionMode::subtract;
        // Take a float from 0 to 100 across and a shape from 60 to 150, all inside the image.
        // Subtracting changes 60 to 100 and keeps bounds of 0 to 100; intersecting changes 0 to
        // 100 and keeps 60 to 100.
        const VRect common = Overlap(old.bounds, shape->GetBounds());
        const VRect changed = Document().ClipToImageBounds(subtracts ? common : old.bounds);
        const VRect kept = subtracts ? old.bounds : Document().ClipToImageBounds(common);
        // Nothing visible would change, as when a subtracted shape misses the float, so the
        // command gives up without a message.
        if (changed.IsEmpty()) RaiseSilentFailure();
        if (kept.IsEmpty()) return EndFloat();

        // A float without a mask is selected throughout its bounds, and this constant array lets
        // the code below treat both cases alike.
        const Owned<TVMArray> solid = NewConstantVMArray(old.bounds, 8, 255);
        const TVMArray& oldMask = old.mask ? *old.mask : *solid;
        Owned<TVMArray> mask = ComputeMaskOver(*shape, kept, Document());
        // The section needs the mask of the shape alone, so it is made before the masks are
        // combined in place.
        Owned<TVMArray> section = drop ? NewSectionCutOff(oldMask, changed, *mask) : nullptr;
        const bool faint = CombineMasks(&oldMask, mask, mode);
        // No mask means that the combination selects nothing. Whatever was cut off is then left to
        // the command that ends the float.
        if (!mask) return EndFloat();

        // A section that is background throughout has empty bounds, and then there is nothing to
        // drop. Otherwise the drop is chained before the swap, because it composites from the
        // float while that is still untrimmed.
        if (const VRect dropped = section ? ArrayBoundsOfNonBackground(*section) : VRect{};
            !dropped.IsEmpty())
            Chain(New<TDropFloatSectionCommand>(std::move(section)), dropped);
        Chain(New<TSwapFloatCommand>(std::move(mask), faint), changed);
    }

    Owned<TVMArray> NewSectionCutOff(const TVMArray& oldMask, const VRect& changed,
                                     const TVMArray& shape) const {
        Owned<TVMArray> section = NewArrayFromRect(oldMask, changed);
        // The section starts as the old mask and loses what the float keeps: the outside of the
        // shape counts as kept when subtracting, the inside when intersecting. Where both masks
        // are 255, subtracting leaves 255 in the section and intersecting leaves 0.
        ForEachTile(changed, {Reading(shape), Writing(*section)}, [&](const TileJob& job) {
            SelectionSuite::SubtractMaskBlock(job[0], job[1], mode == SelectionMode::subtract);
        });
        return section;
    }

    void Chain(Owned<TChangeFloatCommand> command, const VRect& area) {
        command->InitChangeFloatCommand(CommandNumber(), View(), area);
        ChainImageCommand(std::move(command));
    }

    // Used when nothing of the float remains: a drop ends it by deselecting, and otherwise it is
    // cleared.
    void EndFloat() { ChainImageCommand(drop ? NewDeselectCommand(View(), true) : MakeClearCommand(View())); }

    SelectionMode mode;
    Owned<TMaskCalculator> calculator;
    bool drop;
};

}  // namespace

// There must be a float, as the chained commands use it unchecked. Any mode but subtract is taken
// as an intersection when the bounds are worked out.
Owned<TImageCommand> MakeTrimFloatCommand(int number, TImageView& view, SelectionMode mode,
                                          Owned<TMaskCalculator> calculator, bool drop) {
    Owned<TTrimFloatCommand> command = New<TTrimFloatCommand>(mode, std::move(calculator), drop);
    command->InitImageCommand(number, view);
    return command;
}

}  // namespace kv
