// A document's selection and float, and keeping their outline on the screen in step.
#include "document/ImageDocument.h"
#include "document/ImageUpdates.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"

namespace kv {

// A float that is there but not active counts as none, so callers that must find it too test the
// layer's pointer instead.
TFloatLayer* TImageDocument::GetFloat() const {
    return layer->floatLayer && layer->floatLayer->active ? layer->floatLayer.get() : nullptr;
}

// The float may have more channels than asked for: one of channels 0 to 2 passes for 0 and 1, but
// FloatMatchesChannels refuses it.
bool TImageDocument::FloatHasChannels(ChannelSet channels) const {
    return GetFloat() && (channels & ~ChannelSetOfPlanes(GetFloat()->planes)) == 0;
}

bool TImageDocument::FloatMatchesChannels(ChannelSet channels) const {
    return GetFloat() && ChannelSetOfPlanes(GetFloat()->planes) == channels;
}

// The mask is only borrowed from the float or the document, and a float comes before a selection
// mask. With neither, the mask is null and plain is still true, so plain alone does not tell that
// something is selected.
Selection TImageDocument::GetSelection() const {
    Selection selection;
    if (const TFloatLayer* floating = GetFloat()) {
        selection.mask = floating->mask.get();
        selection.bounds =
            selection.mask ? Overlap(floating->bounds, selection.mask->Bounds()) : floating->bounds;
    } else if (selectionMask) {
        selection.mask = selectionMask.get();
        selection.bounds = selectionMask->Bounds();
    }
    selection.plain = !selection.mask || selection.mask->ArrayIsConstant(255, false);
    return selection;
}

// The bounds can come out empty, when the selection lies wholly outside the image. The mask is not
// cut with them and may reach further.
Selection TImageDocument::GetSelectionArea() const {
    Selection selection = GetSelection();
    selection.bounds = ClipToImageBounds(selection.bounds);
    return selection;
}

bool TImageDocument::IsAllSelected() const {
    const Selection selection = GetSelection();
    // The mask is tested as well because plain is also true when there is no selection.
    return !GetFloat() && selection.mask && selection.plain && selection.bounds.Contains(layer->bounds);
}

void TImageDocument::HideOutline() {
    if (TImageView* view = CurrentView()) view->EraseSelectionEdges(true);
}

void TImageDocument::ShowOutline() {
    if (TImageView* view = CurrentView()) view->StepSelectionEdges(false);
    SetIdleInterval(kOutlineStepTicks);
}

void TImageDocument::UnhideEdges() {
    ForEachElement(imageViews, [](TImageView& view) { view.edgesHidden = false; });
}

// The caller gets the mask to keep or let go, and the document is left without one.
Owned<TVMArray> TImageDocument::DropSelection(bool hideOutline) {
    if (!HasSelection()) return nullptr;
    if (hideOutline) HideOutline();
    faintMask = false;
    SetIdleInterval(kNeverIdle);
    return std::move(selectionMask);
}

void TImageDocument::SetSelectionMask(Owned<TVMArray> mask, bool faint, bool showEdges) {
    DropSelection();
    if (showEdges) UnhideEdges();
    // A null mask is a plain deselect: the old one has gone by now.
    if (!mask) return;
    ForgetOutlineCache(*this);
    selectionMask = std::move(mask);
    faintMask = faint;
    ShowOutline();
}

void TImageDocument::OffsetSelection(VPoint offset, bool faint) {
    if (offset == VPoint{} || !HasSelection()) return;
    HideOutline();
    // While faintness stays the same, the outline is not forgotten but moved along by the same
    // offset below.
    if (faint != faintMask) ForgetOutlineCache(*this);
    if (TFloatLayer* floating = GetFloat())
        floating->OffsetBy(offset);
    else
        selectionMask->OffsetBy(offset);
    faintMask = faint;
    OffsetOutlineCache(*this, offset);
    ShowOutline();
}

void TImageDocument::SetFloat(Owned<TFloatLayer> newFloat, bool faint, bool showEdges) {
    if (showEdges) UnhideEdges();
    ForgetOutlineCache(*this);
    // Without this GetFloat would not see the new float.
    newFloat->active = true;
    layer->floatLayer = std::move(newFloat);
    faintMask = faint;
    ShowOutline();
}

Owned<TFloatLayer> TImageDocument::RemoveFloat(bool hideOutline) {
    // Tests the pointer and not GetFloat, so an inactive float is taken out too.
    if (!layer->floatLayer) return nullptr;
    if (hideOutline) HideOutline();
    SetIdleInterval(kNeverIdle);
    return std::move(layer->floatLayer);
}

void TImageDocument::SetSelectionEditing(bool editing, bool option) {
    if (editing == editingSelection) return;
    editingSelection = editing;
    selectionEditOption = option;
    ShowQuickMaskState();
}

}  // namespace kv
