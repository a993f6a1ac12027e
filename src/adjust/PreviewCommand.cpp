/*
 * Shows a command's result on the image and takes it back, one rectangle at a time.
 * ApplyPreviewState clips the rectangle to the area, has the subclass compute or restore its
 * pixels, samples what a reduced copy still lacks and composites the float again. ComputePreview's
 * work is kept until the settings change, so undo, redo and reading before and after do not repeat
 * it. InitPreviewCommand must come first, since it finds the layers and the area.
 */
#include "adjust/PreviewCommand.h"

#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/VMemory.h"
#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"

namespace kv {

void TPreviewCommand::InitPreviewCommand(int number, TImageView& view) {
    InitImageCommand(number, view);
    targetChannels = view.TargetChannels();
    SetUpArea();
    // This has to follow SetUpArea, which decides worksOnFloat.
    if (!worksOnFloat && Document().GetFloat()) ChainImageCommand(MakeDefloatCommand(view));
}

void TPreviewCommand::SetUpArea() {
    TImageDocument& image = Document();
    const bool selected = image.HasSelection() && !IgnoresSelection();
    worksOnFloat = selected && image.FloatHasChannels(targetChannels);
    documentLayer = image.layer.get();
    workingLayer = worksOnFloat ? image.GetFloat() : image.layer.get();

    const Selection selection = worksOnFloat ? image.GetSelection()
                                : selected   ? image.GetSelectionArea()
                                             : Selection{image.GetImageBounds()};
    selectionHasMask = !worksOnFloat && !selection.plain;
    mask = worksOnFloat || selectionHasMask ? selection.mask : nullptr;
    area = Overlap(selection.bounds, workingLayer->bounds);
    clippedArea = image.ClipToImageBounds(area);
}

void TPreviewCommand::BeginCommandProgress() {
    BeginProgressForCommand(CommandNumber());
}

void TPreviewCommand::EnsurePreviewBuffer() {
    if (bufferMade) return;
    MakePreviewBuffer();
    bufferMade = true;
}

void TPreviewCommand::BeginPreview() {
    if (previewing && previewValid) return;
    if (!previewValid) ComputePreview();
    previewValid = true;
    ShowPreview();
    previewing = true;
    if (!suspended) RedrawPreviewArea();
}

void TPreviewCommand::EndPreview() {
    if (!previewing) return;
    HidePreview();
    previewing = false;
    if (!suspended) RedrawPreviewArea();
}

void TPreviewCommand::RefreshPreview(bool shown) {
    // Pixels made with old settings go back before BeginPreview computes the new ones. If the
    // preview is still valid they stay, and showing it again does not start from nothing.
    if (!shown || !previewValid) RestoreRect(area);
    if (shown)
        BeginPreview();
    else
        EndPreview();
    previewApplied = shown;
}

void TPreviewCommand::ApplyPreviewState(bool shown, const VRect& wanted) {
    const VRect rect = Overlap(wanted, area);
    if (rect.IsEmpty()) return;
    {
        // Compositing the float counts 1 beside this weight. With weights of 1 and 2 the pixels
        // get 4/5 of the progress and the float 1/5.
        const double weight = exchangeWeight + computeWeight + 1;
        const ProgressPart part(worksOnFloat ? weight / (weight + 1) : 1.0);
        if (shown) {
            BeginPreview();
            PreviewRect(rect);
        } else {
            RestoreRect(rect);
            EndPreview();
        }
    }
    // This samples tiles that hold no data yet, so what PreviewRect has just written stays.
    FillReducedCopy(rect);
    RecompositeFloat(rect);
}

void TPreviewCommand::MarkFloatForRecomposite(const VRect& rect) {
    if (worksOnFloat) staleComposite |= rect;
}

void TPreviewCommand::RecompositeFloat(const VRect& rect) {
    const std::vector<VRect> pieces = (staleComposite & rect).Rects();
    for (int step = 0; step < std::ssize(pieces); ++step) {
        const ProgressPart part(step, std::ssize(pieces));
        documentLayer->RecompositeLayerArea(pieces[step]);
    }
    // Subtracted last, so that the rectangle stays marked if compositing fails.
    staleComposite -= rect;
}

void TPreviewCommand::ReadBeforeAndAfter(const VRect& rect, const std::function<void(bool adjusted)>& read) {
    // Comes before redrawing is suspended, so that a redraw which new settings call for still
    // happens. The switch to the other state and back then leaves the views as they were.
    UpdatePreviewArea(rect);
    const ScopedValue quiet(suspended, true);
    ApplyPreviewState(!previewApplied, rect);
    read(!previewApplied);
    UpdatePreviewArea(rect);
    read(previewApplied);
}

void TPreviewCommand::WithdrawPreview() {
    previewApplied = false;
    const CancelBlock block;
    const VMOverdraft whole;
    ApplyPreviewState(false, area);
}

void TPreviewCommand::RedrawPreviewArea() {
    if (redrawWholeViews)
        ForEachElement(Document().imageViews, [](TImageView& view) { view.RefreshViewDisplay(true); });
    else
        Document().InvalidateDocumentArea(targetChannels, clippedArea);
}

void TPreviewCommand::DoChange() {
    // The inner CatchFailure keeps a failure during the withdrawal from replacing the one that
    // caused it.
    const OnFailure withdraw([&] { CatchFailure([&] { WithdrawPreview(); }); });
    BeginCommandProgress();
    const OnExit endProgress(EndProgress);
    PollAbort();
    std::optional<ProgressSuspension> quiet;
    if (!showsProgress) quiet.emplace();

    EnsurePreviewBuffer();
    ApplyPreviewState(true, area);
    previewApplied = true;
    // A view may have shown only a reduced copy so far.
    RedrawPreviewArea();
}

void TPreviewCommand::Destroy() {
    // The document must let go of the copy before reducedLayer is freed below.
    if (reducedLayer)
        CatchFailure([&] { ReleaseReducedCopy(); });
    else if (workingLayer && documentLayer && !ChangeIsInEffect())
        CatchFailure([&] { WithdrawPreview(); });
    reducedLayer.reset();
    reducedMask.reset();
    TImageCommand::Destroy();
}

}  // namespace kv
