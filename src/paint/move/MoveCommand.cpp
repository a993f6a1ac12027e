#include "paint/move/MoveCommand.h"

#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Masks.h"
#include "document/Upcalls.h"
#include "engine/VMemory.h"
#include "engine/geometry/SubPixel.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "resources/paint.h"

namespace kv {
namespace {

class TMoveCommand : public TImageCommand {
public:
    TMoveCommand(VPoint offset, MoveKind kind, bool drawNow) : offset(offset), kind(kind), drawNow(drawNow) {}

    void InitMoveCommand(TImageView& view) {
        const int number = kind == MoveKind::outline ? kCmdMoveOutline
                           : kind == MoveKind::copy  ? kCmdMoveCopy
                                                     : kCmdMove;
        InitImageCommand(number, view,
                         MovesPixels() ? CommandEffect::undoableChange : CommandEffect::undoableNoChange);
        channels = view.TargetChannels();
    }

    FourCC KindCode() const override { return "move"_cc; }

    void DoFirstTime() override {
        try {
            TImageCommand::DoFirstTime();
        } catch (...) {
            RaiseFailureWithDefault(CurrentFailure(), MoveFailureText(kind));
        }
    }

    // False when the further move has to be a command of its own. So it has after a save, for the image to
    // count as changed again.
    bool Extend(const TImageView& view, VPoint further, MoveKind furtherKind, bool drawFurtherNow) {
        if (!ChangeIsInEffect() || &view != &View() || !landing ||
            MovesPixels() != (furtherKind != MoveKind::outline) ||
            (MovesPixels() && Document().ChangeCount() == 0))
            return false;
        // Escape, as during a move of its own, may still stop it before anything has changed.
        PollAbort();
        const std::optional<Landing> next = FindLanding(further);
        if (!next) return false;

        const VRect left = landing->bounds;
        const CancelBlock block;
        // As for Undo and Redo, taking the float up and putting it down again must not stop halfway.
        const VMOverdraft whole;
        Lift();
        landing = next;
        offset += further;
        Land(further);
        if (drawFurtherNow) DrawNow(left);
        return true;
    }

private:
    // The part of the moved selection that lies on the image.
    struct Landing {
        VRect bounds;
        bool faint = false;
    };

    bool MovesPixels() const { return kind != MoveKind::outline; }

    // Only pixels of the image can be lifted, but a float or an outline keeps what hangs over the edge.
    std::optional<Landing> FindLanding(VPoint by) const {
        const TImageDocument& document = Document();
        const bool lifts = MovesPixels() && !document.FloatMatchesChannels(channels);
        const Selection selection = lifts ? document.GetSelectionArea() : document.GetSelection();
        const VRect bounds = document.ClipToImageBounds(selection.bounds + by);
        const MaskContents contents = ClassifyMaskArea(selection.mask, bounds - by);
        return contents.nothingSelected ? std::nullopt : std::optional(Landing{bounds, contents.faint});
    }

    void Prepare() override {
        PollAbort();
        oldBounds = Document().GetSelectionArea().bounds;
        wasFaint = Document().faintMask;
        landing = FindLanding(offset);
        ChainImageCommand(MovesPixels() ? MakeFloatCommand(View(), kind == MoveKind::copy)
                                        : MakeDefloatCommand(View()));
        if (!landing) ChainImageCommand(NewDeselectCommand(View(), true));
    }

    void DoChange() override {
        if (!landing) return;
        Land(offset, true);
        if (std::exchange(drawNow, false)) DrawNow(oldBounds);
    }

    void UndoChange() override {
        if (!landing) return;
        Lift();
        Document().OffsetSelection(-offset, wasFaint);
    }

    void RedoChange() override { DoChange(); }

    // Takes the float's pixels out of the image.
    void Lift() {
        if (!MovesPixels()) return;
        Document().layer->RestoreLayerArea(landing->bounds);
        Document().InvalidateDocumentArea(channels, landing->bounds);
    }

    // Moving the selection erases its old outline at once, from the planes as they are then, and takes that
    // from the area still to be drawn. So the landing area is marked for drawing only once it is composited.
    // When the command's own landing fails, the float goes back to where the lifting left it, as taking the
    // lifting back expects.
    void Land(VPoint by, bool goBackOnFailure = false) {
        if (MovesPixels())
            Document().layer->BackUpLayerArea(landing->bounds);  // this may fail, so it comes before the move
        const bool faint = Document().faintMask;
        Document().OffsetSelection(by, landing->faint);
        if (MovesPixels()) {
            const OnFailure goBack([&] {
                if (!goBackOnFailure) return;
                CatchFailure([&] {
                    const VMOverdraft whole;
                    Lift();
                    Document().OffsetSelection(-by, faint);
                });
            });
            Document().layer->RecompositeLayerArea(landing->bounds, false);
            Document().InvalidateDocumentArea(channels, landing->bounds);
        }
    }

    void DrawNow(const VRect& left) const {
        View().DrawViewAreaNow(View().MapImageRectToView(CombineAreas(left, landing->bounds)));
    }

    VPoint offset;
    MoveKind kind;
    bool drawNow;
    ChannelSet channels = 0;
    VRect oldBounds;
    bool wasFaint = false;
    std::optional<Landing> landing;  // none when the selection leaves the image, and so ends
};

}  // namespace

IndexedString MoveFailureText(MoveKind kind) {
    return kind == MoveKind::outline ? kStrMoveOutline
           : kind == MoveKind::copy  ? kStrDuplicateSelection
                                     : kStrMoveSelection;
}

void MoveSelectionBy(TImageView& view, VPoint offset, MoveKind kind, bool drawNow) {
    const bool floats = view.Document().FloatMatchesChannels(view.TargetChannels());
    if (offset == VPoint{}) {
        // An outline that stays where it is changes nothing unless a float is to be dropped, and a command
        // that changes nothing would still take the one before it from Undo.
        if (kind == MoveKind::outline ? !view.Document().GetFloat() : floats && kind != MoveKind::copy)
            return;
    } else if (kind == MoveKind::outline || (floats && kind == MoveKind::pixels)) {
        auto* const last = dynamic_cast<TMoveCommand*>(GetLastCommand());
        if (last && last->Extend(view, offset, kind, drawNow)) return;
    }
    Owned<TMoveCommand> command = New<TMoveCommand>(offset, kind, drawNow);
    command->InitMoveCommand(view);
    PostImageCommand(std::move(command));
}

VPoint CollectNudge(const TImageView& view, const TToolboxEvent& key, bool subPixels) {
    VPoint step = view.Document().nudgeOffset;
    if (!ModifierStateFromEvent(key).shift)
        step = ScalePoint(PixelToSubPixel({1, 1}),
                          subPixels ? -view.Magnification() : std::max(1, -view.Magnification()));
    if (!subPixels) step = SubPixelToPixelRound(step);
    switch (key.character) {
        case kLeftArrowKey: return {0, -step.h};
        case kRightArrowKey: return {0, step.h};
        case kUpArrowKey: return {-step.v, 0};
        case kDownArrowKey: return {step.v, 0};
        default: return {};
    }
}

void NudgeSelection(TImageView& view, TToolboxEvent& key) {
    const ModifierState keys = ModifierStateFromEvent(key);
    MoveSelectionBy(view, CollectNudge(view, key, false), MoveKindForKeys(keys.alt, keys.control), true);
}

}  // namespace kv
