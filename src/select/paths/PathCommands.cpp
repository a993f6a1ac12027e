/*
 * Holds the undoable commands that edit the subpaths of a path, choose the path a view shows, and
 * change the document's list of paths. Subpath commands fill a remove list and an install list in
 * Prepare; TSubPathListCommand::Exchange then trades them with the path and turns the lists round,
 * so that running it again reverses the edit. The two piece functions cut a subpath by its
 * selection and feed those lists as well as the clipboard. Path list commands swap owners or
 * transformed copies in the same way. What Undo needs is released only on commit or when a command
 * is destroyed.
 */
#include "select/paths/PathCommands.h"

#include <algorithm>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "select/Overlay.h"
#include "select/PathCommands.h"
#include "select/paths/PathChanges.h"
#include "select/paths/PathList.h"
#include "select/paths/tools/KnotChanges.h"

namespace kv {
namespace {

bool IsWorkPath(const TImageView& view, const TPath* path) {
    return path && view.workPath.get() == path;
}

// Empty subpaths are passed over, and any stays false if there are no others; the returned
// rectangle then means nothing.
VRect BoundsOf(const std::vector<const TSubPath*>& subPaths, bool& any) {
    VRect bounds;
    any = false;
    for (const TSubPath* subPath : subPaths) {
        if (subPath->IsEmpty()) continue;
        bounds = any ? ComputeRectUnion(bounds, subPath->GetBounds()) : subPath->GetBounds();
        any = true;
    }
    return bounds;
}

// A piece grows along segments that the test lets through.
Owned<TSubPath> PieceOf(const TSubPath& source, int first, int count) {
    // The piece is open even when cut from a ring. Indices wrap at the end: first 4 and count 3 in
    // a ring of 6 take knots 4, 5 and 0.
    Owned<TSubPath> piece = New<TSubPath>(false);
    piece->Reserve(count);
    for (int step = 0; step < count; ++step) piece->AppendKnot(source.At((first + step) % source.Count()));
    return piece;
}

void FinishPiece(TSubPath& piece) {
    piece.Compact();
    piece.RestoreVisibility();
    piece.SelectAllKnots();
}

class TDeleteFromPathCommand : public TSubPathListCommand {
public:
    bool whole = false;

private:
    // A subpath is never edited in place: it goes out as a whole and the pieces left between its
    // selected parts come in. If everything in it was selected there are no pieces, and the
    // subpath simply disappears. Subpaths without a selection stay in the path untouched.
    void Prepare() override {
        for (TSubPath* subPath : Path().NonEmptySubPaths()) {
            if (!whole && !subPath->HasSelection()) continue;
            AddToRemoveList(*subPath);
            if (whole) continue;
            for (Owned<TSubPath>& piece : UnselectedPieces(*subPath)) AddToInstallList(std::move(piece));
        }
    }
};

class TReverseSubPathsCommand : public TSubPathListCommand {
    void Prepare() override {
        for (TSubPath* subPath : Path().NonEmptySubPaths()) {
            if (!subPath->handlesShown) continue;
            // An abort at this point leaves the path as it was, since Prepare reverses copies and
            // only fills the lists.
            PollAbort();
            Owned<TSubPath> reversed = subPath->Copy();
            reversed->Reverse();
            AddToRemoveList(*subPath);
            AddToInstallList(std::move(reversed));
        }
    }
};

class TDuplicateSubPathsCommand : public TSubPathListCommand {
    void Prepare() override {
        for (TSubPath* subPath : Path().NonEmptySubPaths()) {
            for (Owned<TSubPath>& piece : SelectedPieces(*subPath)) {
                piece->Compact();
                piece->SelectAllKnots();
                // The state has to be saved before the handles are hidden, or the hidden state
                // would be what is saved. The originals are not put on the remove list, so they
                // stay beside their duplicates.
                piece->SaveHandlesShown();
                piece->SetHandlesShown(false);
                AddToInstallList(std::move(piece));
            }
        }
    }
};

}  // namespace

// Edits of the view's work path can be undone but do not count as a change of the document. The
// choice is made here, from what the work path is when the command is set up.
void TPathCommand::InitPathCommand(int number, TImageView& view, TPath& target) {
    InitImageCommand(
        number, view,
        IsWorkPath(view, &target) ? CommandEffect::undoableNoChange : CommandEffect::undoableChange);
    path = &target;
    viewShown = &view;
}

void TPathCommand::ShowCommandPath() {
    View().SetViewPath(path);
}

void TPathCommand::Destroy() {
    // A command that was never done leaves the path alone. Otherwise empty subpaths are cleared
    // now, and if that leaves the shown work path with nothing in it, the view shows no path. The
    // view is tested first, as it may be gone by this time.
    if (WasDoneOnce() && path) {
        path->RemoveEmptySubPaths();
        if (TImageView* view = viewShown.get();
            view && IsWorkPath(*view, path) && view->shownPath.get() == path.get() && path->IsEmpty())
            view->SetViewPath(nullptr);
    }
    TImageCommand::Destroy();
}

// The area covers both what leaves and what arrives, and is measured before either moves. After
// removing A and B and installing C, installList owns A and B and removeList points at C, so the
// next call takes C out and puts A and B back.
void TSubPathListCommand::Exchange() {
    TPath& target = Path();
    std::vector<const TSubPath*> touched(removeList.begin(), removeList.end());
    for (const Owned<TSubPath>& subPath : installList) touched.push_back(subPath.get());
    bool any = false;
    const VRect bounds = BoundsOf(touched, any);
    // Undone, each subpath goes back to its place in the chain, so that the path is again what it was.
    const auto apply = [&] {
        std::vector<int> places;
        std::vector<Owned<TSubPath>> removed = target.UnlinkSubPaths(removeList, places);
        std::vector<TSubPath*> installed;
        // Plain pointers are noted before the owners are moved into the path; they become the next
        // removeList.
        for (const Owned<TSubPath>& subPath : installList) installed.push_back(subPath.get());
        // New subpaths have no recorded places, so on the first run they go in through
        // InsertSubPath. Later runs have one place for each subpath, noted by UnlinkSubPaths when
        // it took them out, and the two lists must stay in the same order.
        if (installPlaces.size() != installList.size()) {
            for (Owned<TSubPath>& subPath : installList) target.InsertSubPath(std::move(subPath));
        } else {
            std::vector<std::pair<int, Owned<TSubPath>>> placed;
            for (size_t i = 0; i < installList.size(); ++i)
                placed.emplace_back(installPlaces[i], std::move(installList[i]));
            target.InsertSubPathsAt(std::move(placed));
        }
        installList = std::move(removed);
        installPlaces = std::move(places);
        removeList = std::move(installed);
    };
    // The function refers to local variables of this call, so ShapeChanged has to run it before it
    // returns.
    View().overlay->ShapeChanged(CShapeChange{&target, bounds, apply, any});
    InvalidatePathHitCache();
    ShowCommandPath();
}

Owned<TSubPathListCommand> NewSubPathListCommand(int number, TImageView& view, TPath& path) {
    Owned<TSubPathListCommand> command = New<TSubPathListCommand>();
    command->InitPathCommand(number, view, path);
    return command;
}

Owned<TImageCommand> NewDeleteFromPathCommand(int number, TImageView& view, TPath& path, bool whole) {
    Owned<TDeleteFromPathCommand> command = New<TDeleteFromPathCommand>();
    command->InitPathCommand(number, view, path);
    command->whole = whole;
    // The current subpath may be among those removed, so the chained command sets it to none. The
    // reversing and duplicating commands do the same.
    command->ChainImageCommand(NewSetCurrentSubPathCommand(view, nullptr, nullptr));
    return command;
}

Owned<TImageCommand> NewReverseSubPathsCommand(TImageView& view, TPath& path) {
    const int shown = path.CountShownSubPaths();
    // Without a subpath that shows its handles there is nothing to reverse, and no command is
    // made. The count also picks between the singular and the plural command number.
    if (shown == 0) RaiseSilentFailure();
    Owned<TReverseSubPathsCommand> command = New<TReverseSubPathsCommand>();
    command->InitPathCommand(shown == 1 ? kCmdReverseSubPath : kCmdReverseSubPathsSeveral, view, path);
    command->ChainImageCommand(NewSetCurrentSubPathCommand(view, nullptr, nullptr));
    return command;
}

Owned<TSubPathListCommand> NewDuplicateSubPathsCommand(int number, TImageView& view, TPath& path) {
    Owned<TDuplicateSubPathsCommand> command = New<TDuplicateSubPathsCommand>();
    command->InitPathCommand(number, view, path);
    command->ChainImageCommand(NewSetCurrentSubPathCommand(view, nullptr, nullptr));
    return command;
}

// A piece is a run of unselected knots joined by unselected segments, so a selected segment splits
// a run even between two unselected knots. Segment i runs from knot i to the next. In a ring of 6
// with only knot 2 selected, the walk back from knot 0 takes 5, 4 and 3 and sets end to 3, then
// the walk forward takes 1, giving one piece: 3, 4, 5, 0, 1.
std::vector<Owned<TSubPath>> UnselectedPieces(const TSubPath& subPath) {
    std::vector<Owned<TSubPath>> pieces;
    const int n = subPath.Count();
    // Where the forward walk stops: a piece that wraps around the end of a ring takes the last knots.
    int end = n;
    for (int index = 0; index < end; ++index) {
        if (subPath.KnotSelected(index)) continue;
        int first = index, count = 1;
        // Only a run through knot 0 can cross the end of a ring, so it alone is also followed
        // backwards. Without this it would be cut in two where the numbering starts.
        if (subPath.closed && index == 0) {
            for (int before = n - 1;
                 before > index && !subPath.SegmentSelected(before) && !subPath.KnotSelected(before);
                 --before) {
                first = before;
                ++count;
                end = before;
            }
        }
        int last = index;
        while (last + 1 < end && !subPath.SegmentSelected(last) && !subPath.KnotSelected(last + 1)) {
            ++last;
            ++count;
        }
        Owned<TSubPath> piece = PieceOf(subPath, first, count);
        FinishPiece(*piece);
        pieces.push_back(std::move(piece));
        index = last;
    }
    return pieces;
}

// A selected segment brings both its end knots, selected or not, and runs on only through selected
// knots. In an open subpath with segments 1 and 2 selected, a selected knot 2 gives one piece of
// knots 1, 2, 3; an unselected one gives two pieces, 1 to 2 and 2 to 3. A selected knot with no
// selected segment at either side becomes a piece of one knot. If all knots are selected the
// subpath is copied as it is, so a ring stays closed.
std::vector<Owned<TSubPath>> SelectedPieces(const TSubPath& subPath) {
    std::vector<Owned<TSubPath>> pieces;
    if (subPath.AllKnotsSelected()) {
        Owned<TSubPath> copy = subPath.Copy();
        copy->RestoreVisibility();
        copy->SelectAllKnots();
        pieces.push_back(std::move(copy));
        return pieces;
    }
    if (!subPath.HasSelection()) return pieces;
    const int n = subPath.Count();
    const int segments = subPath.SegmentCount();
    for (int index = 0; index < segments; ++index) {
        const int previous = subPath.closed ? (index + n - 1) % n : index - 1;
        const bool previousSelected = previous >= 0 && subPath.SegmentSelected(previous);
        if (subPath.SegmentSelected(index)) {
            if (subPath.KnotSelected(index) && previousSelected) continue;  // inside a piece already begun
            int count = 1, at = index;
            while (count <= n && subPath.SegmentSelected(at)) {
                ++count;
                at = subPath.NextIndex(at);
                if (!subPath.KnotSelected(at) || at == index) break;
            }
            pieces.push_back(PieceOf(subPath, index, std::min(count, n)));
        } else if (subPath.KnotSelected(index) && !previousSelected) {
            Owned<TSubPath> lone = PieceOf(subPath, index, 1);
            FinishPiece(*lone);
            pieces.push_back(std::move(lone));
        }
    }
    // The last knot of an open subpath starts no segment, so it is looked at here. If the segment
    // before it is selected, that segment's piece already has it.
    if (!subPath.closed && n > 0 && subPath.KnotSelected(n - 1) && !subPath.SegmentSelected(n - 2))
        pieces.push_back(PieceOf(subPath, n - 1, 1));
    return pieces;
}

// The path list

namespace {

void ShowPathInView(TImageView& view, TPath* path) {
    // Showing the same path again does nothing, so its selection survives. Any other path loses
    // its selection before it appears, on Undo as well.
    if (view.shownPath.get() == path) return;
    if (path) view.overlay->ShapeChanged(NewDropPathSelection(*path));
    view.SetViewPath(path);
}

void EmptyWorkPathUnlessShown(TImageView& view) {
    // A work path that is still shown is in use and keeps its subpaths.
    if (view.workPath && view.shownPath.get() != view.workPath.get()) view.workPath->RemoveAllSubPaths();
}

class TSetPathCommand : public TImageCommand {
public:
    Ref<TPath> newPath;

private:
    void Prepare() override { oldPath = View().shownPath; }
    void DoChange() override { ShowPathInView(View(), newPath); }
    void UndoChange() override { ShowPathInView(View(), oldPath); }
    void RedoChange() override { DoChange(); }
    // The work path is emptied only once the switch is final, because until then Undo may show it
    // again and needs its subpaths.
    void CommitChange() override {
        if (ChangeIsInEffect()) EmptyWorkPathUnlessShown(View());
    }
    // Let go of uncommitted, as when the pen's press is cancelled, a command that showed the path already
    // shown changed nothing, and the work path stays for the Undo of the command before it.
    void Destroy() override {
        if (WasDoneOnce() && ChangeIsInEffect() && viewShown && oldPath.get() != newPath.get())
            EmptyWorkPathUnlessShown(*viewShown);
        TImageCommand::Destroy();
    }

    Ref<TPath> oldPath;

public:
    Ref<TImageView> viewShown;  // the command may outlive it
};

class TSetClippingPathCommand : public TImageCommand {
public:
    Ref<TPath> newPath;
    Fixed newFlatness = kClipFlatnessUnset;
    int newRule = kClipRuleUnset;

private:
    // Path, flatness and rule are noted together, since SetClippingPath sets all three at once and
    // Undo has to put back the same set.
    void Prepare() override {
        const TPathList& list = PathListOf(Document());
        oldPath = list.ClippingPath();
        oldFlatness = list.ClipFlatness();
        oldRule = list.ClipFillRule();
    }
    void DoChange() override { PathListOf(Document()).SetClippingPath(newPath, newFlatness, newRule); }
    void UndoChange() override { PathListOf(Document()).SetClippingPath(oldPath, oldFlatness, oldRule); }
    void RedoChange() override { DoChange(); }

    Ref<TPath> oldPath;
    Fixed oldFlatness = kClipFlatnessUnset;
    int oldRule = kClipRuleUnset;
};

// One class saves, deletes and replaces, depending on which of the two paths is given. The command
// owns a path while it is out of the list and only refers to it while it is in. Saving P starts
// with addPath P and no removePath; after Exchange addPath is null and removePath is P, which is
// just the setup for taking P out again.
class TSaveDeletePathCommand : public TImageCommand {
public:
    Owned<TPath> addPath;  // while it is out of the list
    Ref<TPath> removePath;

private:
    // A deleted clipping path takes the clipping choice with it; a replaced one hands it to its successor
    // (see Exchange), as a file names the clipping path and would give it to the successor anyway.
    void Prepare() override {
        if (!addPath && removePath && PathListOf(Document()).ClippingPath() == removePath.get())
            ChainImageCommand(NewSetClippingPathCommand(View(), nullptr, kClipFlatnessUnset, kClipRuleUnset));
    }

    void Exchange() override {
        TPathList& list = PathListOf(Document());
        // Before anything changes: a replacement needs no room of its own.
        if (addPath && !list.HasRoomFor(removePath ? 0 : 1)) RaiseFailure(kErrPathListFull);
        if (removePath) {
            // All views of the document are checked, not just the command's own, so that none goes
            // on showing a path that has left the list.
            ForEachElement(Document().imageViews, [&](TImageView& view) {
                if (view.shownPath.get() == removePath.get()) view.SetViewPath(nullptr);
            });
        }
        // Out first, so that a replacement finds room in a full list.
        TPath* const added = addPath.get();
        // This is asked before Remove, while the old path is still in the list and can be compared
        // with the clipping path.
        const bool clipping = added && removePath && list.ClippingPath() == removePath.get();
        Owned<TPath> removed = removePath ? list.Remove(*removePath) : nullptr;
        if (addPath) list.Add(std::move(addPath));
        if (clipping) list.SetClippingPath(added, kClipFlatnessUnset, kClipRuleUnset);
        addPath = std::move(removed);
        removePath = added;
        RefreshPathsPalette();
    }

    void CommitChange() override {
        if (ChangeIsInEffect()) EmptyWorkPathUnlessShown(View());
    }
};

// Carries the paths through a change of the image's geometry. The copies are made once.
class TTransformPathListCommand : public TImageCommand {
public:
    AffineTransform transform;
    VRect frame;  // of the image that the transform makes

private:
    // The list is gathered afresh at each use: the document's paths and the work path of each of
    // its views.
    std::vector<TPath*> Paths() const {
        std::vector<TPath*> paths;
        const TPathList& list = PathListOf(Document());
        for (int index = 0; index < list.Count(); ++index) paths.push_back(&list.At(index));
        ForEachElement(Document().imageViews, [&](TImageView& view) {
            if (view.workPath) paths.push_back(view.workPath.get());
        });
        return paths;
    }

    void Prepare() override {
        // Only copies are made here and the visible paths stay as they are. Exchange swaps the two
        // sets, so Undo brings back the exact former points instead of computing an inverse.
        for (TPath* path : Paths()) path->MakeTransformedCopies(frame, transform);
    }

    void Exchange() override {
        TImageView* current = CurrentImageView();
        for (TPath* path : Paths()) {
            const CShapeChange swap = NewSwapTransformed(*path);
            // With no current view there is no overlay to redraw, but the paths must still be
            // swapped, so the change is applied directly.
            current ? current->overlay->ShapeChanged(swap) : swap.apply();
        }
        InvalidatePathHitCache();
    }

    void Destroy() override {
        // Paths() reads the document, so the copies are cleared only if documentHeld still gives
        // one.
        if (Ref<TImageDocument> document = documentHeld)
            for (TPath* path : Paths()) path->ClearTransformedCopies();
        TImageCommand::Destroy();
    }

public:
    Ref<TImageDocument> documentHeld;
};

}  // namespace

Owned<TImageCommand> NewTransformPathListCommand(int number, TImageView& view,
                                                 const AffineTransform& transform,
                                                 const VRect& newImageBounds) {
    Owned<TTransformPathListCommand> command = New<TTransformPathListCommand>();
    command->InitImageCommand(number, view);
    command->transform = transform;
    command->frame = newImageBounds;
    command->documentHeld = &view.Document();
    return command;
}

Owned<TImageCommand> NewSetPathCommand(TImageView& view, TPath* path, int number) {
    Owned<TSetPathCommand> command = New<TSetPathCommand>();
    // A number of 0 stands for the plain command kCmdSetPath.
    command->InitImageCommand(number ? number : kCmdSetPath, view, CommandEffect::undoableNoChange);
    command->newPath = path;
    command->viewShown = &view;
    return command;
}

Owned<TImageCommand> NewSetClippingPathCommand(TImageView& view, TPath* path, Fixed flatness, int rule) {
    Owned<TSetClippingPathCommand> command = New<TSetClippingPathCommand>();
    command->InitImageCommand(kCmdClippingPath, view);
    command->newPath = path;
    command->newFlatness = flatness;
    command->newRule = rule;
    return command;
}

Owned<TImageCommand> NewSaveDeletePathCommand(int number, TImageView& view, Owned<TPath> addPath,
                                              TPath* removePath) {
    Owned<TSaveDeletePathCommand> command = New<TSaveDeletePathCommand>();
    command->InitImageCommand(number, view);
    // The pointer is taken before addPath is moved away. When a path is only deleted it is null,
    // so the chained command shows no path.
    TPath* const shown = addPath.get();
    command->addPath = std::move(addPath);
    command->removePath = removePath;
    command->ChainImageCommand(NewSetPathCommand(view, shown));
    return command;
}

}  // namespace kv
