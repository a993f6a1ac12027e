// Cut, Copy and the three kinds of Paste.
#include <algorithm>

#include "document/CompositeControls.h"
#include "document/FloatMaker.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/MaskSpreading.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "formats/clipboard/ClipboardView.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"

namespace kv {
namespace {

// Copies the pixels in Prepare and hands them to the clipboard in DoChange, so a copy that fails
// leaves the old contents in place. Cut is the same command with a clear chained to it.
class TCutCopyCommand : public TImageCommand {
public:
    void InitCutCopyCommand(int number, TImageView& view) {
        const bool cut = number == kCmdCut;
        InitImageCommand(number, view, cut ? CommandEffect::undoableChange : CommandEffect::undoableNoChange);
        if (cut) ChainImageCommand(MakeClearCommand(view));
    }

private:
    void Prepare() override {
        const ProgressScope progress(CommandNumber());
        copy = NewImageClipboardView(CopySelectedPixels(View()));
    }

    // From then on the framework exchanges the clipboard's contents.
    void DoChange() override {
        // The move empties copy, so a second DoChange leaves the clipboard alone.
        if (copy) SetClipboardView(std::move(copy));
    }

    Owned<TView> copy;
};

// Makes a float from the clipboard's image, converted for the target channels. Into and behind
// differ from a plain paste in their clip mask and in where the float may lie.
class TPasteCommand : public TFloatMaker {
public:
    void InitPasteCommand(TImageView& view, PasteKind pasteKind) {
        kind = pasteKind;
        const int number = kind == PasteKind::into     ? kCmdPasteInto
                           : kind == PasteKind::behind ? kCmdPasteBehind
                                                       : kCmdPaste;
        InitFloatMaker(number, view, OldSelection::deselect);
    }

private:
    void BuildFloat() override {
        // The image still belongs to the clipboard and can be pasted again, so planes and mask are
        // copied, never moved, into the float.
        const ClipboardImage* const image = CurrentClipboardImage();
        if (!image) RaiseSilentFailure();
        const ProgressScope progress(CommandNumber());
        newFloat =
            MakeFloatLayerFromPlanes(Document(), ConvertForChannels(*image, Document(), targetChannels));
        if (image->mask) {
            // What the mask leaves out takes the colours of its edge, so that a softened edge blends well.
            if (Document().Depth() == 8)
                FillOutsideMaskFromEdges(*image->mask, BorrowPlanes(newFloat->planes));
            newFloat->mask = DuplicateVMArray(*image->mask);
        } else {
            newFloat->mask = NewConstantVMArray(image->Bounds(), 8, 255);
        }
        // The planes still have the bounds they were copied with: a picture copied at 300 that
        // belongs at 120 moves by -180.
        newFloat->OffsetBy(ChooseCorner(image->Bounds().Size()) - image->Bounds().TopLeft());
        if (kind != PasteKind::over) newFloat->clipMask = MakeClipMask();
    }

    // In the middle of the selection, or else of what the window shows; and inside the image if it fits.
    VPoint ChooseCorner(Point size) const {
        const VRect image = Document().GetImageBounds();
        VRect around = Document().GetSelectionArea().bounds;
        // The window counts only when nothing is selected. If it shows no part of the image, the
        // overlap is empty too and the next step takes the whole image.
        if (around.IsEmpty() && View().Focus())
            around = Overlap(View().MapViewRectToImage(View().GetVisibleRect()), image);
        if (around.IsEmpty()) around = image;
        VPoint corner;
        for (const Axis axis : kBothAxes) {
            // Take an image 1000 wide, a picture of 300 and a selection from 850 to 950. Room is
            // 700 and centred is 850 + (100 - 300) / 2 = 750, so a plain paste is held at 700. A
            // picture of 1400 has room -400 and lands between -400 and 0, which leaves no gap at
            // either side; min and max keep the limits of the clamp in order. Into and behind stay
            // centred on the selection, even across the image's edge.
            const int room = image.Size()[axis] - size[axis];
            const int centred = around.TopLeft()[axis] + (around.Size()[axis] - size[axis]) / 2;
            corner[axis] =
                kind == PasteKind::over ? std::clamp(centred, std::min(room, 0), std::max(room, 0)) : centred;
        }
        return corner;
    }

    // The selection, or all but the selection.
    Owned<TVMArray> MakeClipMask() const {
        const bool behind = kind == PasteKind::behind;
        const Selection selection = Document().GetSelectionArea();
        Owned<TVMArray> mask = NewVMArray(Document().GetImageBounds(), 8);
        // The whole image gets the value for outside the selection first, then the selection's
        // bounds are written over it.
        mask->FillPagesWithValue(behind ? 255 : 0);
        if (selection.plain)
            FillArrayRect(*mask, selection.bounds, behind ? 0 : 255);
        else
            CopyArrayRect(*mask, selection.bounds, behind, *selection.mask);
        return mask;
    }

    PasteKind kind = PasteKind::over;
};

void PostCutCopy(int number, TImageView& view) {
    Owned<TCutCopyCommand> command = New<TCutCopyCommand>();
    command->InitCutCopyCommand(number, view);
    PostImageCommand(std::move(command));
}

}  // namespace

void CutSelection(TImageView& view) {
    PostCutCopy(kCmdCut, view);
}

void CopySelection(TImageView& view) {
    PostCutCopy(kCmdCopy, view);
}

void PasteClipboard(TImageView& view, PasteKind kind, bool withOption) {
    Owned<TPasteCommand> command = New<TPasteCommand>();
    command->InitPasteCommand(view, kind);
    if (!withOption) return PostImageCommand(std::move(command));

    // Fetched before the move, after which command is empty. The command is executed here and not
    // posted, because the next step asks about the float that it makes.
    TCommandHandler* const context = command->Context();
    context->ExecuteCommand(std::move(command));
    if (view.Document().FloatMatchesChannels(view.TargetChannels())) OpenCompositeControls(view);
}

}  // namespace kv
