/*
 * Builds the undoable commands that replace, combine or drop the selection. A new mask is made in
 * Prepare, while the old one still exists; a chained TDeselect removes the old mask and keeps it
 * for undo, and DoChange gives the new one to the document. Masks are moved and not copied, so a
 * mask is either with its command or with the document. ComputeMaskOver and CombineMasks do the
 * pixel work for a calculator's shape: the first computes its mask over an area, the second merges
 * the selection into that mask.
 */
#include "select/SelectionCommands.h"

#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "resources/select.h"

namespace kv {
namespace {

class TDeselect : public TImageCommand {
public:
    void InitDeselect(int number, TImageView& view, bool hide) {
        InitImageCommand(number, view, CommandEffect::undoableNoChange);
        hideOutline = hide;
        ChainImageCommand(MakeDefloatCommand(view));
    }

private:
    void DoChange() override {
        // Read before the drop, because undo has to give it back together with the mask it
        // describes.
        faint = Document().faintMask;
        mask = Document().DropSelection(hideOutline);
    }

    void UndoChange() override {
        if (mask) Document().SetSelectionMask(std::move(mask), faint, false);
    }

    void RedoChange() override { DoChange(); }

    bool hideOutline = true;
    Owned<TVMArray> mask;
    bool faint = false;
};

class TSelectRectCommand : public TNewSelection {
public:
    explicit TSelectRectCommand(const VRect& rect) : rect(rect) {}

private:
    void Prepare() override {
        const VRect area = Document().ClipToImageBounds(rect);
        // An area wholly outside the image leaves the mask null, which DoChange reports as nothing
        // selected.
        if (!area.IsEmpty()) newMask = NewConstantVMArray(area, 8, 255);
    }

    VRect rect;
};

class TSelectInverse : public TNewSelection {
    void Prepare() override {
        PollAbort();
        const Selection old = Document().GetSelectionArea();
        // The bounding box of what lies outside the old bounds. For a selection along the left
        // half of the image it is the right half; for one in the middle it is the whole image.
        const VRect outside = (Region(Document().GetImageBounds()) - old.bounds).Bounds();
        // Within the old bounds, pixels that were not fully selected have something to give to the
        // inverse. A plain selection has none.
        const VRect holes = old.plain ? VRect{} : BoundsOfNonBackground(*old.mask, old.bounds, true);
        const VRect area = CombineAreas(outside, holes);
        if (area.IsEmpty()) return;

        newMask = NewVMArray(area, 8);
        newMask->FillPagesWithValue(255);
        FillArrayRect(*newMask, old.bounds, 0);
        // The old mask goes in inverted, so a level of 200 becomes 55. The rest of the old bounds
        // was fully selected and keeps the 0 from the line before.
        if (!holes.IsEmpty()) CopyArrayRect(*newMask, holes, true, *old.mask);
        faint = CompactMask(newMask);
    }
};

class TMaskCommand : public TNewSelection {
public:
    TMaskCommand(SelectionMode mode, Owned<TMaskCalculator> calculator)
        : mode(mode), calculator(std::move(calculator)) {}

private:
    VRect ResultBounds(const VRect& shape, const VRect& selection) const {
        switch (mode) {
            case SelectionMode::add: return CombineAreas(shape, selection);
            // Subtracting cannot reach past the selection, however large the shape is. Where the
            // shape does not lie, its mask is 0 and takes nothing away.
            case SelectionMode::subtract: return selection;
            case SelectionMode::intersect: return Overlap(shape, selection);
            default: return shape;
        }
    }

    void Prepare() override {
        // Moved into a local, so that the calculator, and a shape it may own, ends with this
        // method and does not last as long as the command.
        const Owned<TMaskCalculator> shape = std::move(calculator);
        const Selection old = Document().GetSelection();
        // This has to come before ResultBounds, which for subtract or intersect would work from
        // empty old bounds and find nothing to select.
        if (!old.mask) mode = SelectionMode::replace;
        const VRect area = Document().ClipToImageBounds(ResultBounds(shape->GetBounds(), old.bounds));
        if (area.IsEmpty()) return;

        const ProgressScope progress(CommandNumber());
        {
            const ProgressPart part(0.8);
            newMask = ComputeMaskOver(*shape, area, Document());
        }
        faint = CombineMasks(old.mask, newMask, mode);
    }

    SelectionMode mode;
    Owned<TMaskCalculator> calculator;
};

template <class Command, class... Arguments>
Owned<TImageCommand> MakeNewSelection(int number, TImageView& view, Arguments&&... arguments) {
    Owned<Command> command = New<Command>(std::forward<Arguments>(arguments)...);
    command->InitNewSelection(number, view, true);
    return command;
}

}  // namespace

void TNewSelection::InitNewSelection(int number, TImageView& view, bool warnIfEmpty) {
    InitImageCommand(number, view, CommandEffect::undoableNoChange);
    warn = warnIfEmpty;
    // The chained command holds the old mask and puts it back on undo; UndoChange here just takes
    // the new one away.
    if (Document().HasSelection()) ChainImageCommand(NewDeselectCommand(view, true));
}

void TNewSelection::DoChange() {
    if (warn && !newMask) {
        // The busy period ends before the alert starts to wait for the user.
        FinishBusyPeriod();
        ShowAlert(kAlertNothingSelected);
    }
    RedoChange();
}

void TNewSelection::RedoChange() {
    // Leaves newMask null while the document has the mask; UndoChange fetches it again for the
    // next redo. The faint flag stays here throughout.
    if (newMask) Document().SetSelectionMask(std::move(newMask), faint, true);
}

void TNewSelection::UndoChange() {
    newMask = Document().DropSelection();
}

void TNewSelection::Destroy() {
    newMask.reset();
    TImageCommand::Destroy();
}

Owned<TImageCommand> NewDeselectCommand(TImageView& view, bool hideOutline) {
    Owned<TDeselect> command = New<TDeselect>();
    command->InitDeselect(kCmdDeselect, view, hideOutline);
    return command;
}

Owned<TImageCommand> MakeDeselectCommand(int number, TImageView& view) {
    Owned<TDeselect> command = New<TDeselect>();
    command->InitDeselect(number, view, true);
    return command;
}

Owned<TImageCommand> MakeSelectRectCommand(int number, TImageView& view, const VRect& rect) {
    return MakeNewSelection<TSelectRectCommand>(number, view, rect);
}

Owned<TImageCommand> MakeSelectInverseCommand(TImageView& view) {
    return MakeNewSelection<TSelectInverse>(kCmdSelectInverse, view);
}

Owned<TImageCommand> MakeMaskCommand(int number, TImageView& view, SelectionMode mode,
                                     Owned<TMaskCalculator> calculator) {
    return MakeNewSelection<TMaskCommand>(number, view, mode, std::move(calculator));
}

void PostSelectionCommand(int number, TImageView& view, SelectionMode mode, Owned<TMaskCalculator> calculator,
                          Owned<TImageCommand> extra, bool drop) {
    // Trimming is for the modes that take something away. Add and replace go to a mask command,
    // and the deselect that it chains sees to dropping the float.
    const bool trims = (mode == SelectionMode::subtract || mode == SelectionMode::intersect) &&
                       view.Document().FloatMatchesChannels(view.TargetChannels());
    Owned<TImageCommand> command = trims
                                       ? MakeTrimFloatCommand(number, view, mode, std::move(calculator), drop)
                                       : MakeMaskCommand(number, view, mode, std::move(calculator));
    command->ChainImageCommand(std::move(extra));
    PostImageCommand(std::move(command));
}

void PostDeselect(TImageView& view) {
    if (view.Document().HasSelection()) PostImageCommand(NewDeselectCommand(view, true));
}

Owned<TVMArray> ComputeMaskOver(TMaskCalculator& calculator, const VRect& area, const TImageDocument& image) {
    // For an area from 100 to 200 and a reach of 10 this can run from 90 to 210, or from 95 if the
    // image starts there. The surplus is cut off again at the end.
    const VRect wider = image.ClipToImageBounds(calculator.AreaToCompute(area));
    Owned<TVMArray> mask = NewVMArray(wider, 8);
    calculator.ComputeMask(*mask);
    return wider == area ? std::move(mask) : NewArrayFromRect(*mask, area);
}

bool CombineMasks(const TVMArray* selection, Owned<TVMArray>& shape, SelectionMode mode) {
    if (selection && mode != SelectionMode::replace) {
        ForEachTile(shape->Bounds(), {Reading(selection), Writing(*shape)}, [mode](const TileJob& job) {
            // The result lands in the shape's block. With a selection level of 200 and a shape
            // level of 100, add gives 200 and intersect 100; subtract inverts the shape to 155 and
            // keeps the lesser, 155.
            if (mode == SelectionMode::add) return BlendSuite::MaxBlock(job[0], job[1]);
            if (mode == SelectionMode::subtract) MemorySuite::InvertBlock(job[1]);
            BlendSuite::MinBlock(job[0], job[1]);
        });
    }
    return CompactMask(shape);
}

}  // namespace kv
