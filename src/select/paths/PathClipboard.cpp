/*
 * Copies a path or its selected parts into a clipboard view, writes that view out in two forms,
 * and maps it back into an image for pasting. Cut and copy commands build the view with
 * MakePathClipboard and hand it to the framework; pasting goes through TransformedClipboardPath,
 * which works on a copy so that the clipboard can be pasted again. The wholePath flag steers both
 * ways: a whole path is measured against the image frame it came from, parts against their own
 * bounds. Path coordinates are divided by 32 wherever they meet image pixels.
 */
#include "select/paths/PathClipboard.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/application/ClipboardMgr.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/shell/SystemClipboard.h"
#include "print/postscript/Writer.h"
#include "select/paths/PathCommands.h"
#include "select/paths/PathText.h"

namespace kv {
namespace {

// Gives null when the clipboard has no view or one of another kind. The import comes first because
// it can change which view is current.
const TPathClipboard* CurrentPathClipboard() {
    ClipboardMgr().ImportSystemClipboard();
    return dynamic_cast<const TPathClipboard*>(ClipboardMgr().ClipboardView());
}

class TCutCopyPathCommand : public TImageCommand {
public:
    Ref<TPath> path;
    bool whole = false;

private:
    // The copy is made here, from the path as it stands before the command does its change, and
    // ownership passes to the clipboard in DoChange.
    void Prepare() override { copy = MakePathClipboard(Document(), *path, whole); }

    // From then on the framework exchanges the clipboard's contents.
    void DoChange() override {
        if (copy) SetClipboardView(std::move(copy));
    }

    Owned<TView> copy;
};

}  // namespace

void TPathClipboard::Destroy() {
    heldPath.reset();
    TView::Destroy();
}

Bytes TPathClipboard::PrivateForm() const {
    return WriteClipboardPathRecords(*heldPath, frame);
}

std::string TPathClipboard::VectorText() const {
    RealRect source = RectToRealRect(frame.frame);
    // Parts have no frame of their own, so their bounds serve, brought to pixels: a top of 640
    // becomes 20.
    if (!wholePath) {
        const VRect bounds = heldPath->GetBounds();
        source = {bounds.top / 32.0, bounds.left / 32.0, bounds.bottom / 32.0, bounds.right / 32.0};
    }
    // The resolution is pixels per inch times 65536, and a point is 1/72 inch. At 300 pixels per
    // inch this gives 0.24, so a source 600 pixels wide comes out 144 points wide. The max keeps a
    // resolution of 0 from dividing by zero.
    const double pointsPerPixel = 72.0 * 65536 / std::max(frame.resolution, 1);
    const double width = (source.right - source.left) * pointsPerPixel;
    const double height = (source.bottom - source.top) * pointsPerPixel;
    const Bytes text = WriteToBlock([&](TWriteStream& stream) {
        // The writing calls below name no stream, so this object has to stay alive until the last
        // of them is done.
        const PostScriptOutput output(stream);
        WritePostScriptLine("%!PS-Adobe-3.0 EPSF-3.0");
        WritePostScriptLine("%%BoundingBox: 0 0 ", int64_t(std::round(width)), " ",
                            int64_t(std::round(height)));
        WritePostScriptLine("%%HiResBoundingBox: 0 0 ", width, " ", height);
        WritePostScriptLines(R"(
%%EndComments
%%BeginProlog
%%EndProlog
%%BeginSetup
%%EndSetup)");
        // PostScript's y axis points up, from the bottom-left corner.
        const AffineTransform mapping =
            source.IsEmpty() ? AffineTransform{} : MakeRectMapping(source, {height, 0, 0, width});
        WritePathText(*heldPath, 4, mapping);
        WritePostScriptLine("%%Trailer");
        WritePostScriptLine("%%EOF");
    });
    return {text.begin(), text.end()};
}

void TPathClipboard::WriteClipboardData() {
    ClipboardMgr().PutSystemData(kClipboardPrivatePaths, PrivateForm());
    const std::string text = VectorText();
    ClipboardMgr().PutSystemData(kClipboardVectorText,
                                 {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

Owned<TPathClipboard> NewPathClipboard(const ClipboardFrame& frame) {
    Owned<TPathClipboard> view = New<TPathClipboard>();
    view->InitView(nullptr, {}, {});
    view->identifier = "pclp"_cc;
    view->frame = frame;
    return view;
}

Owned<TPathClipboard> MakePathClipboard(const TImageDocument& document, const TPath& path, bool whole) {
    Owned<TPathClipboard> view = NewPathClipboard({document.GetImageBounds(), document.pageSetup.resolution});
    if (whole) {
        view->heldPath = path.Copy(path.Name());
        view->heldPath->SetFillRule(path.GetFillRule());
        view->wholePath = true;
        return view;
    }
    // The path made by NewPathClipboard has no name and wholePath stays false, so the parts are
    // pasted at their physical size. With nothing selected the view holds an empty path.
    view->heldPath->SetFillRule(path.GetFillRule());
    for (const TSubPath* subPath : path.NonEmptySubPaths())
        for (Owned<TSubPath>& piece : SelectedPieces(*subPath))
            view->heldPath->InsertSubPath(std::move(piece));
    view->heldPath->Compact();
    return view;
}

Owned<TPathClipboard> ImportPathScrap(ByteSpan records) {
    Owned<TPath> path = NewPath({});
    const std::optional<ClipboardFrame> frame = ReadClipboardPathRecords(records, *path);
    if (!frame) return nullptr;
    Owned<TPathClipboard> view = NewPathClipboard(*frame);
    // The wholePath flag stays false for imported records, so they are pasted by the rule for
    // parts and ClipboardPathName reports no name for them.
    view->heldPath = std::move(path);
    return view;
}

bool ClipboardHoldsPath() {
    return CurrentPathClipboard() != nullptr;
}

bool ClipboardPathName(std::string& name) {
    const TPathClipboard* clipboard = CurrentPathClipboard();
    if (!clipboard || !clipboard->wholePath) return false;
    // The caller's string is overwritten even when the name is empty and the answer is false; it
    // is left alone only when there is no whole path.
    name = clipboard->heldPath->Name();
    return !name.empty();
}

AffineTransform PasteTransform(const TImageView& view, const TPathClipboard& clipboard) {
    const VRect imageBounds = view.Document().GetImageBounds();
    if (clipboard.wholePath)
        return MakeRectMapping(RectToRealRect(clipboard.frame.frame), RectToRealRect(imageBounds));
    const VRect bounds = clipboard.heldPath->GetBounds();
    // Dividing by 64 takes the middle and converts to pixels in one step: a top of 640 and a
    // bottom of 1280 give 30.
    const RealPoint from{(bounds.top + bounds.bottom) / 64.0, (bounds.left + bounds.right) / 64.0};
    VRect target = imageBounds;
    // The aim is the middle of the part of the image that can be seen. If the view shows nothing
    // of the image, the middle of the whole image is used.
    if (const VRect visible = view.MapViewRectToImage(view.GetVisibleRect()); !visible.IsEmpty())
        target = Overlap(visible, imageBounds).IsEmpty() ? imageBounds : Overlap(visible, imageBounds);
    const RealPoint to{(target.top + target.bottom) / 2.0, (target.left + target.right) / 2.0};
    const double scale =
        double(view.Document().pageSetup.resolution) / std::max(clipboard.frame.resolution, 1);
    // The scaling must happen around the origin, so the parts' centre is moved there first and to
    // the target last. Going from 150 to 300 pixels per inch, a knot 10 pixels right of the centre
    // lands 20 pixels right of the target.
    return ConcatTransforms(ConcatTransforms(MakeTranslation(-from), MakeScaling(scale, scale)),
                            MakeTranslation(to));
}

Owned<TPath> TransformedClipboardPath(const TImageView& view, std::string name) {
    const TPathClipboard* clipboard = CurrentPathClipboard();
    // This must not return, as clipboard is dereferenced right after it.
    if (!clipboard) RaiseSilentFailure();
    Owned<TPath> path = clipboard->heldPath->Copy(std::move(name));
    path->SetFillRule(clipboard->heldPath->GetFillRule());
    const AffineTransform transform = PasteTransform(view, *clipboard);
    for (TSubPath* subPath : path->NonEmptySubPaths()) {
        subPath->Transform(view.Document().GetImageBounds(), transform);
        subPath->RestoreVisibility();
        subPath->SelectAllKnots();
        subPath->Compact();
    }
    return path;
}

Owned<TImageCommand> NewCutPathCommand(TImageView& view, TPath& path, bool whole, bool withDelete) {
    Owned<TCutCopyPathCommand> command = New<TCutCopyPathCommand>();
    command->InitImageCommand(kCmdCut, view);
    command->path = &path;
    command->whole = whole;
    if (withDelete) command->ChainImageCommand(NewDeleteFromPathCommand(kCmdCut, view, path, whole));
    return command;
}

Owned<TImageCommand> NewCopyPathCommand(TImageView& view, TPath& path, bool whole) {
    Owned<TCutCopyPathCommand> command = New<TCutCopyPathCommand>();
    command->InitImageCommand(kCmdCopy, view, CommandEffect::undoableNoChange);
    command->path = &path;
    command->whole = whole;
    return command;
}

Owned<TImageCommand> NewPastePathCommand(TImageView& view, TPath& path) {
    Owned<TSubPathListCommand> command = NewSubPathListCommand(kCmdPaste, view, path);
    Owned<TPath> pasted = TransformedClipboardPath(view, {});
    if (path.IsEmpty()) path.SetFillRule(pasted->GetFillRule());
    // The subpaths are listed before the loop starts, so unlinking them one by one does not
    // disturb the walk. The command then owns them, and pasted goes away empty of them.
    for (TSubPath* subPath : pasted->NonEmptySubPaths())
        command->AddToInstallList(pasted->UnlinkSubPath(*subPath));
    return command;
}

Owned<TView> ImportPathsFromClipboard() {
    const Bytes records = ReadClipboardData(ClipboardKind::privatePaths);
    return records.empty() ? nullptr : Owned<TView>(ImportPathScrap(records));
}

}  // namespace kv
