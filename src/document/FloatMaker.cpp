/*
 * Runs commands that end in a new float. Preparation builds the float, fits it to its mask and
 * sets up backups, and it comes before the chained command has ended the old selection. The change
 * then saves what lies under the float, composites it and hands it to the document, and undo takes
 * it back and restores the image. The float and one set of backups pass between command and
 * document, so each is held by one side at a time.
 */
#include "document/FloatMaker.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/VMemory.h"
#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"

namespace kv {

void TFloatMaker::InitFloatMaker(int number, TImageView& view, OldSelection oldSelection) {
    InitImageCommand(number, view);
    targetChannels = view.TargetChannels();
    ChainImageCommand(oldSelection == OldSelection::clear ? MakeClearCommand(view)
                                                          : NewDeselectCommand(view, true));
}

void TFloatMaker::DoFirstTime() {
    // Done ahead of the base class so that BuildFloat still finds the old selection.
    EnsurePrepared();
    SetBusyCursorObject(nullptr);
    // Building the float may have been long: the busy cursor takes its turn before the change.
    if (InBusyPeriod()) PollAbort(false);
    TImageCommand::DoFirstTime();
}

// The flag makes sure that only a behavior set here is cleared, so a call with null may be
// repeated, as DoFirstTime and Destroy do.
void TFloatMaker::SetBusyCursorObject(TMoveHandsBehavior* behavior) {
    if (behavior)
        SetBusyBehavior(behavior);
    else if (hasBusyObject)
        ClearBusyBehavior();
    hasBusyObject = behavior != nullptr;
}

void TFloatMaker::MakeEmptyFloat(const VRect& bounds) {
    newFloat =
        MakeFloatLayerFromPlanes(Document(), MakeChannelPlanes(targetChannels, bounds, Document().Depth()));
}

bool TFloatMaker::ClipFloat() {
    if (!newFloat) return false;
    const bool faint = CompactMask(newFloat->mask);
    // CompactMask leaves no mask when nothing is selected, and a float without one is dropped.
    if (!newFloat->mask) {
        newFloat.reset();
    } else if (const VRect bounds = newFloat->mask->Bounds(); bounds != newFloat->bounds) {
        // Planes, mask and float must share one rectangle, so the planes are cut down to the
        // smaller mask.
        newFloat->planes = CopyChannelPlanes(BorrowPlanes(newFloat->planes), bounds);
        newFloat->bounds = bounds;
    }
    return faint;
}

void TFloatMaker::Prepare() {
    BuildFloat();
    faintMask = ClipFloat();
    if (!newFloat) return;

    const VRect inside = Document().ClipToImageBounds(newFloat->bounds);
    // A float that sticks out may have its whole selection outside. In an image 100 wide, one from
    // 90 to 130 that selects only from 105 on would show nothing, so it is let go.
    if (inside != newFloat->bounds && ClassifyMaskArea(newFloat->mask.get(), inside).nothingSelected) {
        newFloat.reset();
        return;
    }
    // The backups cover the whole image and not just the float, and are made only if there are
    // none yet.
    if (!FirstChannelPlane(otherBackups))
        otherBackups = MakeChannelPlanes(targetChannels, Document().GetImageBounds(), Document().Depth());
}

void TFloatMaker::DoChange() {
    if (!newFloat) return;
    PollAbort();
    TImageDocument& document = Document();
    const VRect area = document.ClipToImageBounds(newFloat->bounds);

    // The chain may have changed the image since these backups were last filled.
    for (const Owned<TVMArray>& backup : otherBackups)
        if (backup) backup->DiscardAllPages();
    // The layer needs the emptied set before it backs up the area, and its former set is kept here
    // for undo.
    std::swap(document.layer->backups, otherBackups);
    {
        // Putting back what lay under the float must not stop halfway, as in Undo.
        const OnFailure restore([&] {
            CatchFailure([&] {
                const VMOverdraft whole;
                RestoreImage(area);
            });
        });
        // The backup must come before the compositing, or it would save pixels with the float
        // already in them.
        document.layer->BackUpLayerArea(area);
        document.layer->CompositeFloatArea(*newFloat, area);
    }
    document.InvalidateDocumentArea(targetChannels, area);
    // Handed over last, so that after a failure above the command still has the float.
    document.SetFloat(std::move(newFloat), faintMask, true);
}

void TFloatMaker::UndoChange() {
    TImageDocument& document = Document();
    if (!document.layer->floatLayer) return;
    PollAbort(false);
    // The area is taken from the float while the layer still has it; after RemoveFloat that
    // pointer is null.
    const VRect area = document.ClipToImageBounds(document.layer->floatLayer->bounds);
    newFloat = document.RemoveFloat();
    RestoreImage(area);
}

// The layer restores from its own backups, so they may be swapped out only afterwards.
void TFloatMaker::RestoreImage(const VRect& area) {
    Document().layer->RestoreLayerArea(area);
    std::swap(Document().layer->backups, otherBackups);
    Document().InvalidateDocumentArea(targetChannels, area);
}

void TFloatMaker::Destroy() {
    SetBusyCursorObject(nullptr);
    newFloat.reset();
    otherBackups = {};
    TImageCommand::Destroy();
}

namespace {

// Makes a float of flat foreground colour whose shape is all in its mask.
class TMaskCalculatorFloatMaker : public TFloatMaker {
public:
    TMaskCalculatorFloatMaker(Owned<TMaskCalculator> calculator, const PasteControls& controls)
        : calculator(std::move(calculator)), controls(controls) {}

private:
    void BuildFloat() override {
        const VRect bounds = calculator->GetBounds();
        if (bounds.IsEmpty()) RaiseSilentFailure();
        Owned<TVMArray> mask = NewVMArray(bounds, 8);
        calculator->ComputeMask(*mask);
        // Compacted before the planes are made, so that they are only as large as what is
        // selected.
        faint = CompactMask(mask);
        // Fails before newFloat is set, so no half-built float is left behind.
        if (!mask) RaiseSilentFailure();

        MakeEmptyFloat(mask->Bounds());
        newFloat->mask = std::move(mask);
        newFloat->controls = controls;
        for (int channel = 0; channel < kMaxChannels; ++channel)
            if (const Owned<TVMArray>& plane = newFloat->planes[channel])
                plane->FillPagesWithValue(View().GetForegroundLevel(channel));
    }

    // BuildFloat has fitted the planes to the mask already, so only its answer is passed on.
    bool ClipFloat() override { return faint; }

    Owned<TMaskCalculator> calculator;
    PasteControls controls;
    bool faint = false;
};

}  // namespace

Owned<TImageCommand> MakeMaskCalculatorFloatMaker(int number, TImageView& view, int opacityPercent,
                                                  BlendMode blendMode, Owned<TMaskCalculator> calculator) {
    PasteControls controls;
    controls.blendMode = blendMode;
    controls.opacity = OpacityFromPercent(opacityPercent);
    auto command = New<TMaskCalculatorFloatMaker>(std::move(calculator), controls);
    command->InitFloatMaker(number, view, TFloatMaker::OldSelection::deselect);
    return command;
}

}  // namespace kv
