#include "color/picker/ScratchPad.h"

#include "document/ImageCommand.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "framework/application/Application.h"
#include "framework/views/Scroller.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/Modifiers.h"

namespace kv {

void TScratchView::StepSelectionEdges(bool step) {
    if (Application().IsApplicationActive()) DrawSelectionEdges(step);
}

// The drawing mode is meant for the image window that the user has just scrolled.
void TScratchView::Draw(const VRect& area) {
    const ScopedValue mode(imageDrawingMode, DrawingMode::normal);
    TImageView::Draw(area);
}

// The application does this only for the windows of images.
void TScratchView::MouseDownInView(VPoint point, TToolboxEvent& event) {
    ChooseActingTool(ModifierStateFromEvent(event));
    TImageView::MouseDownInView(point, event);
}

void TScratchDocument::InitScratchDocument(TScroller& scroller) {
    InitImageDocument();
    LeaveDocumentList();
    InitNewImage({.size = scroller.Size()});

    Owned<TScratchView> scratchView = New<TScratchView>();
    scratchView->mayBecomeCurrent = false;
    scratchView->drawWithSharedCube = true;
    scratchView->InitImageView(*this);
    view = &scroller.AttachScrolledView(std::move(scratchView));
}

void TScratchDocument::IdleWork(IdlePhase phase) {
    if (phase == kIdleEnd) return;
    const SavedViewFocus savedFocus;
    if (view->HasPendingArea()) view->UpdateNow();
    view->StepOutlinePhase();
}

// Hiding the palette is no edit, and must leave Undo to whatever the user did last.
void TScratchDocument::Deselect() {
    if (!HasSelection()) return;
    Owned<TImageCommand> command = NewDeselectCommand(*view, true);
    command->canUndo = false;
    Application().ExecuteCommand(std::move(command));
}

void TScratchDocument::ReadPixels(TReadStream& stream) {
    for (int channel = 0; channel < ChannelCount(); ++channel)
        ReadVMArray(*GetDocumentPlane(channel), stream);
}

void TScratchDocument::WritePixels(TWriteStream& stream) const {
    for (int channel = 0; channel < ChannelCount(); ++channel)
        WriteVMArray(*GetDocumentPlane(channel), stream);
}

}  // namespace kv
