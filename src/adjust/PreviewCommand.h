// The base of the commands that can show their result before they are done.
//
// One object serves the preview and the change: doing it shows the preview over the whole area, and undoing
// withdraws it. While a dialog is open only what is drawn or sampled is brought up to date. A command that
// fails, or ends without having been done, withdraws what it showed.
#pragma once

#include <functional>

#include "document/ImageCommand.h"
#include "document/Layer.h"
#include "platform/toolbox/Region.h"

namespace kv {

class TPreviewCommand : public TImageCommand {
public:
    // Finds the area. A float that the command does not work on is dropped as a part of it.
    void InitPreviewCommand(int number, TImageView& view);

    ChannelSet TargetChannels() const { return targetChannels; }
    const VRect& Area() const { return area; }
    const TLayer& DocumentLayer() const { return *documentLayer; }

    // The settings have changed.
    virtual void ClearPreviewOn() { previewValid = false; }

    // The rest of the public operations are for TPreviewDialog.

    void EnsurePreviewBuffer();
    // Turns the preview on or off. No pixel is computed before UpdatePreviewArea asks for it.
    void RefreshPreview(bool shown);
    void UpdatePreviewArea(const VRect& rect) { ApplyPreviewState(previewApplied, rect); }
    // Leaves the image as it was.
    void WithdrawPreview();
    // Calls `read` twice: with the rectangle as it was (false), and as it will be.
    void ReadBeforeAndAfter(const VRect& rect, const std::function<void(bool adjusted)>& read);

    // A second command that previews on a point-sampled copy of the area, which the views reduced that
    // much then draw. It needs settings of its own. Null when there can be none.
    Owned<TPreviewCommand> MakeReducedCopy(int magnification);
    int Reduction() const { return reduction; }

protected:
    // The target channels are the view's at first; a subclass may change them before or after.
    virtual void SetUpArea();
    // True makes the whole image the area. It is asked by InitPreviewCommand.
    virtual bool IgnoresSelection() const { return false; }
    // Of the same class and for the same view. Without one, a reduced view previews on the image itself.
    virtual Owned<TPreviewCommand> NewSameCommand() { return nullptr; }
    // The title of the progress report: by default the text of the command's menu item.
    virtual void BeginCommandProgress();

    // Once, before the first rectangle.
    virtual void MakePreviewBuffer() {}
    // Once for each set of settings.
    virtual void ComputePreview() {}
    // For a change that is not one of pixels. ShowPreview comes again after a change of the settings.
    virtual void ShowPreview() {}
    virtual void HidePreview() {}
    // Each may do more than the rectangle, which lies inside the area.
    virtual void PreviewRect(const VRect& /*rect*/) {}
    virtual void RestoreRect(const VRect& /*rect*/) {}

    // This part of the float has changed, and the image under it is out of date.
    void MarkFloatForRecomposite(const VRect& rect);
    // Must come before a rectangle of the layers or the mask is read. It does nothing for the real command.
    void FillReducedCopy(const VRect& rect);
    void RedrawPreviewArea();

    void DoChange() override;
    void UndoChange() override { WithdrawPreview(); }
    void RedoChange() override { DoChange(); }
    void Destroy() override;

    ChannelSet targetChannels = 0;
    VRect area;  // that of a float may reach beyond the image
    Ref<TLayer> documentLayer;
    Ref<TLayer> workingLayer;  // the float if worksOnFloat, else the document's layer
    Ref<TVMArray> mask;        // of the selection or the float; null for a plain rectangle
    bool worksOnFloat = false;
    bool selectionHasMask = false;  // never on a float, whose mask acts when it is composited
    bool redrawWholeViews = false;  // for a change of the colour table
    bool showsProgress = true;
    double exchangeWeight = 0;  // shares of the progress; compositing a float counts 1
    double computeWeight = 0;

private:
    void ApplyPreviewState(bool shown, const VRect& rect);
    void BeginPreview();
    void EndPreview();
    void MoveToReducedLayers(TPreviewCommand& source, int magnification);
    void ReleaseReducedCopy();
    void RecompositeFloat(const VRect& rect);

    bool bufferMade = false;
    bool previewValid = false;    // ComputePreview has seen the present settings
    bool previewing = false;      // between ShowPreview and HidePreview
    bool previewApplied = false;  // what the dialog wants to be seen
    bool suspended = false;       // nothing is redrawn
    VRect clippedArea;            // always in the coordinates of the real image
    Region staleComposite;

    // Of a working copy
    int reduction = 1;
    Ref<TPreviewCommand> sourceCommand;
    Owned<TLayer> reducedLayer;
    Owned<TVMArray> reducedMask;
};

}  // namespace kv
