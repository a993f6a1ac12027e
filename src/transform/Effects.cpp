/*
 * Runs the interactive effects on a selection: scale, skew, perspective, distort and free
 * rotation. Start puts a temporary tool in the current tool's slot, an outline in the overlay and
 * behaviours that guard the view. A press on a handle posts a tracker that reshapes the outline
 * from the shape at the press; on release the tool keeps the new shape and does a quick preview
 * command. Commit takes the preview back and posts the same command at full quality, while Cancel
 * just takes it back. Both go through End, which undoes what Start set up, and one shared tool
 * object holds the state, so one effect runs at a time.
 */
#include "transform/Effects.h"

#include <cmath>
#include <numbers>

#include "document/FloatMaker.h"
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/Tool.h"
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/geometry/Shear.h"
#include "engine/geometry/SubPixel.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "framework/events/Command.h"
#include "paint/ToolSlot.h"
#include "platform/base/Commands.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Cursors.h"
#include "resources/transform.h"
#include "select/Overlay.h"
#include "transform/Distort.h"
#include "transform/EffectCorners.h"
#include "transform/ModalBehaviors.h"
#include "transform/Perspective.h"
#include "transform/Resample.h"
#include "transform/Rotate.h"
#include "transform/UCrop.h"

namespace kv {
namespace {

// The longest extent in pixels that the trackers let an outline's sides reach, or a corner lie
// from another along an axis.
constexpr int kLongest = 30000;

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3, and shapes dragged in opposite
// directions mirror each other.
int RoundHalfAway(double value) {
    return int(std::lround(value));
}

// What the effect has made of the selection: its corners in pixels, or its angle.
struct EffectShape {
    // For a free rotation these stay the source's corners, and the angle alone tells the change.
    QuadCorners corners{};    // top-left, top-right, bottom-right, bottom-left
    // Hundredths of a degree, clockwise on the screen when positive.
    Angle angle = 0;          // for a free rotation
    bool axisChosen = false;  // by the first move of a skew or a perspective, for the rest of the effect
    bool horizontal = false;
};

VRect BoundsOfCorners(const QuadCorners& corners) {
    VRect bounds = VRect::At(corners[0], {});
    for (const VPoint corner : corners) bounds = ExtendRectToPoint(bounds, corner);
    return bounds;
}

QuadCorners CornersOf(const VRect& r) {
    return {VPoint{r.top, r.left}, VPoint{r.top, r.right}, VPoint{r.bottom, r.right},
            VPoint{r.bottom, r.left}};
}

// Centres the turned size on the source. The halves are cut towards zero: a height of 100 that
// becomes 141 starts 20 above the source and ends 21 below it.
VRect RotatedBounds(const VRect& source, Angle angle) {
    const Point size = RotatedSize(source.Width(), source.Height(), angle);
    return VRect::At(
        {source.top + (source.Height() - size.v) / 2, source.left + (source.Width() - size.h) / 2}, size);
}

// Lifts the selection and turns it into a float of the transformed pixels and mask. With `preview` every
// plane is picked, which is quick; otherwise the preferences' interpolation is used, but indexes are picked.
class TEffectCommand : public TFloatMaker {
public:
    // Kind, source and shape are copied, so later drags in the tool do not alter a command already
    // made.
    TEffectCommand(EffectKind kind, const VRect& source, const EffectShape& shape, bool preview)
        : kind(kind), source(source), shape(shape), preview(preview) {}

    void InitEffectCommand(TImageView& view) {
        const int number = kind == EffectKind::scale         ? kCmdScale
                           : kind == EffectKind::skew        ? kCmdSkew
                           : kind == EffectKind::perspective ? kCmdPerspective
                           : kind == EffectKind::distort     ? kCmdDistort
                                                             : kCmdRotateMenu;
        InitFloatMaker(number, view, OldSelection::clear);
    }

private:
    VRect ResultBounds() const {
        return kind == EffectKind::freeRotate ? RotatedBounds(source, shape.angle)
                                              : BoundsOfCorners(shape.corners);
    }

    // Maps one plane, a colour channel or the mask, onto the bounds of `to`. The mask and the
    // planes have to go through the same mapping, or the float's edge would not match its pixels.
    void TransformPlane(const TVMArray& from, TVMArray& to, bool nearest, int outside) const {
        const int method = nearest ? kNearestNeighbor : Preferences().interpolation;
        const VRect& result = to.Bounds();
        const QuadCorners& c = shape.corners;
        switch (kind) {
            case EffectKind::scale: return ResampleArrayRect(from, to, from.Bounds(), result, nearest);
            case EffectKind::freeRotate: return RotateArray(from, to, shape.angle, nearest, outside);
            case EffectKind::distort: return DistortArray(from, to, c, nearest, outside);
            case EffectKind::perspective:
                // The factors are the lengths of the top and the bottom edge against the width of
                // the result: a top of 100 over a bottom of 200 gives 0.5 and 1. This relies on
                // the tracker keeping those two edges level.
                if (shape.horizontal)
                    return PerspectiveVertical(from, to, double(c[1].h - c[0].h) / result.Width(),
                                               double(c[2].h - c[3].h) / result.Width(), nearest, outside);
                return PerspectiveHorizontal(from, to, double(c[3].v - c[0].v) / result.Height(),
                                             double(c[2].v - c[1].v) / result.Height(), nearest, outside);
            case EffectKind::skew:
                // The shear takes where the first and the last row start within the result, and
                // how much each is stretched. A source 100 wide whose top edge is pushed right by
                // 20 has starts of 20 and 0 and stretches of 1 and 1.
                if (shape.horizontal)
                    return ShearScaleRows(
                        from, to, source, result,
                        {double(c[0].h - result.left), double(c[3].h - result.left),
                         double(c[1].h - c[0].h) / source.Width(), double(c[2].h - c[3].h) / source.Width()},
                        method, outside);
                return ShearScaleColumns(
                    from, to, source, result,
                    {double(c[0].v - result.top), double(c[1].v - result.top),
                     double(c[3].v - c[0].v) / source.Height(), double(c[2].v - c[1].v) / source.Height()},
                    method, outside);
        }
    }

    void BuildFloat() override {
        newFloat.reset();
        const VRect result = ResultBounds();
        // Without an area there is nothing to build, and newFloat stays null.
        if (result.IsEmpty()) return;
        TImageDocument& document = Document();
        const ProgressScope progress(CommandNumber());
        const int count = CountChannelsInSet(targetChannels);

        // The mask is made first, with 0 beyond the shape, so that pixels outside the outline are
        // not selected.
        Owned<TVMArray> mask = NewVMArray(result, 8);
        {
            const ProgressPart part(0, count + 1);
            const Selection selection = document.GetSelection();
            // A selection without a mask is a full rectangle and gets a constant 255. A mask with
            // other bounds is cut to the source; one that fits is read in place.
            Owned<TVMArray> cut;
            if (!selection.mask)
                cut = NewConstantVMArray(source, 8, 255);
            else if (selection.mask->Bounds() != source)
                cut = CopyArrayPart(*selection.mask, source);
            PollAbort();
            TransformPlane(cut ? *cut : *selection.mask, *mask, preview, 0);
        }
        Owned<TFloatLayer> floating = MakeFloatLayer(document, result);
        floating->mask = std::move(mask);
        const TLayer* from = document.layer.get();
        // When a float already holds the target channels, its pixels are transformed instead of
        // the layer's, and its controls carry over.
        if (document.FloatMatchesChannels(targetChannels)) {
            from = document.GetFloat();
            floating->controls = document.GetFloat()->controls;
            // What was pasted into a selection stays inside it.
            if (const Owned<TVMArray>& clip = document.GetFloat()->clipMask)
                floating->clipMask = CloneVMArray(*clip);
        }
        floating->planes = MakeChannelPlanes(targetChannels, result, document.Depth());
        // One scratch plane serves all channels in turn. It is null when the layer has exactly the
        // source's bounds, and the planes are then read directly.
        const Owned<TVMArray> part = from->bounds != source ? NewVMArray(source, document.Depth()) : nullptr;
        for (int step = 0; step < count; ++step) {
            PollAbort();
            const ProgressPart share(step, count);
            const int channel = NthChannelInSet(step + 1, targetChannels);
            if (part) CopyArrayRect(*part, source, false, *from->planes[channel]);
            // An index is a place in the colour table, so a mean of two indexes would be an
            // unrelated colour. The planes repeat their edges beyond the shape, so that a soft
            // mask edge shows the picture's own colours there.
            const bool nearest = preview || (channel == 0 && document.Mode() == kModeIndexed);
            TransformPlane(part ? *part : *from->planes[channel], *floating->planes[channel], nearest,
                           kRepeatEdges);
        }
        // Handed over last, so that a cancel or a failure on the way leaves no half-built float.
        newFloat = std::move(floating);
    }

    const EffectKind kind;
    const VRect source;
    const EffectShape shape;
    const bool preview;
};

// While the pointer is over the effect's view, the info palette shows a scale's size, in 1/32 pixel, and its
// scales against the selection in tenths of a percent, and a free rotation's angle in tenths of a degree; the
// other effects have the ordinary readouts. The point is in 1/32 pixel of the image.
bool ShowEffectInfo(TImageView& view, VPoint point, EffectKind kind, const EffectShape& shape,
                    const VRect& source) {
    // Returns false for the kinds without readouts of their own, which sends the caller to the
    // ordinary ones.
    if (kind == EffectKind::scale) {
        const VRect r = BoundsOfCorners(shape.corners);
        // An extent of 150 from a source of 100 gives 1500, shown as tenths of a percent.
        const auto tenths = [](int extent, int of) { return RoundHalfAway(extent * 1000.0 / of); };
        ShowScaleInfo(view, point, PixelToSubPixel(r.Size()),
                      {tenths(r.Height(), source.Height()), tenths(r.Width(), source.Width())},
                      InfoSpace::imageFine);
        return true;
    }
    // The angle is in hundredths, so -1235 gives -123.5 and is shown as -124 tenths.
    if (kind == EffectKind::freeRotate) {
        // Rounded as the drag showed it: a turn counter-clockwise is negative and rounds away from zero too.
        ShowAngleInfo(view, point, RoundHalfAway(shape.angle / 10.0), InfoSpace::imageFine);
        return true;
    }
    return false;
}

class TEffectTool;
// Declared ahead of the class, because the behaviour and the trackers reach the tool through it.
TEffectTool& TheEffectTool();

class TEffectViewBehavior : public TModalViewBehavior {
public:
    // The behaviour holds no state; both calls go on to the shared tool.
    void Commit() override;
    void Cancel() override;
};

// The temporary tool of an effect in progress.
class TEffectTool : public TTool {
public:
    TEffectTool() : TTool({.cursor = kCursorEffect}) {}

    bool IsEffectTool() const override { return true; }

    void Start(TImageView& imageView, EffectKind effect) {
        RejectSixteenBitImage(imageView);
        // The last command is committed before the selection is read, so the effect starts from
        // the settled document.
        CommitLastCommand();
        kind = effect;
        source = imageView.Document().GetSelection().bounds;
        // Angle and axis go back to their defaults here, so nothing of an earlier effect carries
        // over.
        shape = {CornersOf(source)};
        previousTool = CurrentTool();
        // The outline and both behaviours are made before printing is withheld and the overlay
        // touched, so a failure in making them leaves nothing to undo.
        Owned<TEffectCorners> corners = New<TEffectCorners>();
        corners->InitQuadShapeFromPixels(source);
        Owned<TFilterClicksBehavior> filter = New<TFilterClicksBehavior>();
        filter->InitFilterClicksBehavior(imageView);
        Owned<TEffectViewBehavior> guard = New<TEffectViewBehavior>();
        guard->InitModalViewBehavior(imageView);

        printingWasEnabled = WithholdPrinting(imageView);

        view = &imageView;
        outline = std::move(corners);
        // The overlay gets a plain pointer, while the tool owns the outline and has to take it off
        // the overlay before freeing it.
        imageView.overlay->SetShape(outline.get());
        imageView.overlay->ShapeChanged(NewEffectCornersShowHideEdges(*outline, true));
        // The filter goes to the application and the guard to the view. The pointers are kept so
        // that End can remove them.
        clickFilter = &Application().AddBehavior(std::move(filter));
        viewBehavior = &imageView.AddBehavior(std::move(guard));
        active = true;
        // The tool takes the current tool's button for as long as the effect lasts.
        slot = previousTool ? previousTool->GetToolSlot() : nullptr;
        if (slot) {
            // The slot's other tool is remembered, as this tool takes its place before it becomes
            // the current one.
            savedOther = std::exchange(slot->otherTool, this);
            ReplaceCurrentTool(*this);
        }
    }

    void SetToolCursor() override { SetCursorById(cursor); }

    // The tool stays the same wherever the pointer is; the call just chooses the cursor that
    // SetToolCursor then shows.
    TTool& ToolAtPoint(TImageView& imageView, VPoint point) override {
        if (!active || &imageView != view.get()) return *this;
        // A click inside applies the effect once there is a change; anywhere else it abandons it.
        const QuadHit hit = HitTestQuad(imageView, point, *outline);
        cursor = hit.onCorner              ? kCursorEffectCorner
                 : hit.inside && Changed() ? kCursorEffectCommit
                                           : kCursorEffectCancel;
        return *this;
    }

    void ShowPointInfo(TImageView& imageView, VPoint point) override {
        if (!active || &imageView != view.get() ||
            !ShowEffectInfo(imageView, ViewPointToImageFine(imageView, point), kind, shape, source))
            TTool::ShowPointInfo(imageView, point);
    }

    void Deactivate() override {
        // While this is set, End does not select the previous tool, which would interfere with the
        // change of tool under way.
        deactivating = true;
        Commit();
        deactivating = false;
    }
    // Does nothing, so choosing the tool again leaves the effect running.
    void ReselectTool() override {}

    void MouseDownInImage(TImageView& imageView, VPoint point, TToolboxEvent& event) override;

    // A drag has ended with the outline so.
    void Reshaped(const EffectShape& newShape) {
        shape = newShape;
        ShowPreview();
    }

    // Compares the shape itself, not whether a drag took place: an outline dragged back to the
    // source counts as unchanged, even though its axis is chosen.
    bool Changed() const {
        return kind == EffectKind::freeRotate ? shape.angle != 0 : shape.corners != CornersOf(source);
    }

    void Commit() {
        if (!active) return;
        // Both are read before End, which clears the view. End also undoes the preview, so the
        // final command lifts the original pixels and not the previewed ones.
        const bool changed = Changed();
        TImageView* imageView = view.get();
        End();
        if (changed && imageView) PostImageCommand(MakeCommand(*imageView, false));
    }

    // A window action or Quit that abandons the effect may go on to ask a question, over the image as it is.
    void Cancel() {
        // Taken before End clears it. With no effect in progress, End returns at once.
        TImageView* imageView = view.get();
        End();
        if (imageView) imageView->UpdateNow();
    }

    // The trackers copy these three at the press and work on their copies until the release.
    EffectKind kind = EffectKind::scale;
    VRect source;
    EffectShape shape;
    TEffectCorners& Outline() const { return *outline; }

private:
    Owned<TImageCommand> MakeCommand(TImageView& imageView, bool preview) const {
        Owned<TEffectCommand> command = New<TEffectCommand>(kind, source, shape, preview);
        command->InitEffectCommand(imageView);
        return command;
    }

    void RemovePreview() {
        // The preview is a command that has been done, so dropping it without Undo would leave its
        // float in the document.
        if (preview) preview->Undo();
        preview.reset();
    }

    // A failure of the preview ends the effect, and goes on to its alert.
    void ShowPreview() {
        // The old preview goes first, or the new one would transform pixels that are already
        // transformed.
        RemovePreview();
        try {
            Owned<TImageCommand> command = MakeCommand(*view, true);
            command->DoFirstTime();
            // Kept only once it is done, so that End never undoes a command that failed halfway.
            preview = std::move(command);
        } catch (...) {
            End();
            throw;
        }
    }

    void End() {
        if (!active) return;
        // Cleared first, so that a Commit or End called back during the steps below finds nothing
        // to do.
        active = false;
        RemovePreview();
        // The view may be gone by now; its parts are restored only while it is there, the
        // application's filter and the slot in either case.
        if (TImageView* imageView = view.get()) {
            RestorePrinting(*imageView, printingWasEnabled);
            // The overlay lets go of the outline before the outline is freed below.
            imageView->overlay->SetShape(nullptr);
            imageView->RemoveBehavior(std::exchange(viewBehavior, nullptr));
        }
        Application().RemoveBehavior(std::exchange(clickFilter, nullptr));
        outline.reset();
        view = nullptr;
        // Reverses Start's exchange: if the previous tool has become the slot's other one, it is
        // swapped back in, and then the remembered other tool returns in place of this one.
        if (slot) {
            if (slot->otherTool == previousTool) slot->SwapTools();
            slot->otherTool = savedOther;
            slot = nullptr;
        }
        // Comes last, when the slot is in order again, and only if this is still the current tool.
        if (!deactivating && CurrentTool() == this) SelectTool(previousTool);
    }

    bool active = false;
    int cursor = kCursorEffect;
    Ref<TImageView> view;
    Owned<TEffectCorners> outline;
    Owned<TImageCommand> preview;  // done while it is shown
    TFilterClicksBehavior* clickFilter = nullptr;
    TEffectViewBehavior* viewBehavior = nullptr;
    TTool* previousTool = nullptr;
    TToolSlot* slot = nullptr;  // that the tool shares with the previous one meanwhile
    TTool* savedOther = nullptr;
    bool deactivating = false;
    bool printingWasEnabled = true;
};

// Made at the first call and kept for the rest of the run.
TEffectTool& TheEffectTool() {
    static TEffectTool tool;
    return tool;
}

void TEffectViewBehavior::Commit() {
    TheEffectTool().Commit();
}

void TEffectViewBehavior::Cancel() {
    TheEffectTool().Cancel();
}

// Follows a handle. The outline changes as it moves; the effect takes the new shape when it is let go.
class TEffectTracker : public TImageTracker {
public:
    void InitEffectTracker(TImageView& view, const TToolboxEvent& event, int grabbed) {
        const TEffectTool& tool = TheEffectTool();
        // A scale and a free rotation report the outline as it is dragged, not as it was pressed.
        reportsItself = tool.kind == EffectKind::scale || tool.kind == EffectKind::freeRotate;
        InitImageTrackerAt(view, event, !reportsItself);
        corner = grabbed;
        // The shape at the press stays fixed during the drag, and each move starts from it again.
        // Rounding therefore does not add up, and dragging back to the start restores the shape.
        pressShape = shape = tool.shape;
        // Taken from the outline in whole pixels, since that is what the user sees and grabs.
        pressCorners = CornersToPixels(tool.Outline().Corners());
        source = tool.source;
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& point,
                             bool moved) override {
        // A change of modifier keys counts like a move, so pressing Shift takes effect with the
        // pointer at rest.
        if (!moved && point.modifiers == lastKeys) return this;
        lastKeys = point.modifiers;
        // The whole way since the press, not the step since the last move. It is rounded to
        // pixels: 40 units of 1/32 pixel are a drag of 1.
        const VPoint drag = SubPixelToPixelRound(point.imagePoint - anchor.imagePoint);
        shape = Reshape(drag, point.modifiers);
        TEffectTool& tool = TheEffectTool();
        View().overlay->ShapeChanged(NewQuadSetCorners(tool.Outline(), CornersToSubPixels(OutlineOf(shape))));
        if (reportsItself && InfoPaletteShown()) ShowInfo(point.imagePoint);
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        // A press without a move leaves shape and preview alone, which spares a new
        // transformation.
        if (hasMoved) TheEffectTool().Reshaped(shape);
        return nullptr;
    }

protected:
    // Has to build its result from pressShape and the whole drag, and to set whatever ShowInfo
    // shows, since TrackMove calls the two in that order.
    virtual EffectShape Reshape(VPoint drag, const ModifierState& keys) = 0;
    // The readouts of the shape that the last Reshape made, at a point in 1/32 pixel of the image.
    virtual void ShowInfo(VPoint /*point*/) {}

    // The first move of the effect chooses: vertical when it goes further up or down than across.
    EffectShape WithAxis(VPoint drag) {
        // The result starts afresh from the press shape at each move, so the choice is held in
        // chosenHere and horizontalHere for the rest of the drag. The release stores it in the
        // tool for later drags. No drag chooses nothing, and an equal drag, such as 3 by 3, is
        // horizontal.
        EffectShape result = pressShape;
        if (!result.axisChosen && !chosenHere && drag != VPoint{}) {
            horizontalHere = std::abs(drag.v) <= std::abs(drag.h);
            chosenHere = true;
        }
        if (!result.axisChosen && chosenHere) {
            result.axisChosen = true;
            result.horizontal = horizontalHere;
        }
        return result;
    }
    // Looks at the shape at the press, so it stays true for the whole drag in which the axis is
    // chosen.
    bool FirstDrag() const { return !pressShape.axisChosen; }

    bool chosenHere = false;
    bool horizontalHere = false;
    // A free rotation overrides this, because its corners do not follow the angle.
    virtual QuadCorners OutlineOf(const EffectShape& s) const { return s.corners; }

    int corner = 0;
    EffectShape pressShape;
    EffectShape shape;
    QuadCorners pressCorners{};
    VRect source;
    ModifierState lastKeys;
    bool reportsItself = false;  // rather than through the tool's readouts of the shape at the press
};

// The opposite corner stays; the outline stays an upright rectangle of at least one pixel, in proportion with
// Shift, where the smaller scale leads.
class TScaleTracker : public TEffectTracker {
    EffectShape Reshape(VPoint drag, const ModifierState& keys) override {
        // Flipping bit 1 gives the opposite corner: 0 and 2, 1 and 3.
        const VPoint anchor = pressCorners[corner ^ 2];
        // Extents are signed, measured from the anchor, and keep their sign so that a corner
        // cannot pass its opposite. From 10, a move of -15 would give -5 and yields 1; from -10, a
        // move of 12 yields -1.
        const auto extent = [](int before, int moved) {
            const int after = before + moved;
            if (after == 0 || (after < 0) != (before < 0)) return before < 0 ? -1 : 1;
            return std::clamp(after, -kLongest, kLongest);
        };
        int ev = extent(pressCorners[corner].v - anchor.v, drag.v);
        int eh = extent(pressCorners[corner].h - anchor.h, drag.h);
        const int64_t hs = source.Height(), ws = source.Width();
        const auto tenths = [](int extent, int64_t of) {
            return int((std::abs(extent) * 1000 + of / 2) / of);
        };
        percentages = {tenths(ev, hs), tenths(eh, ws)};
        if (keys.shift) {
            const auto scaled = [](int from, int64_t times, int64_t over, int sign) {
                return sign *
                       std::max(1, RoundHalfAway(double(std::abs(from)) * double(times) / double(over)));
            };
            // Compares eh / ws with ev / hs without dividing. For a source 200 wide and 100 high
            // dragged to 400 by 150, 40000 is more than 30000, so the height leads and the width
            // becomes 150 * 200 / 100 = 300.
            if (int64_t{std::abs(eh)} * hs > int64_t{std::abs(ev)} * ws) {
                eh = scaled(ev, ws, hs, eh < 0 ? -1 : 1);
                percentages.h = percentages.v;
            } else {
                ev = scaled(eh, hs, ws, ev < 0 ? -1 : 1);
                percentages.v = percentages.h;
            }
        }
        size = PixelToSubPixel(VPoint{std::abs(ev), std::abs(eh)});
        const VPoint far = anchor + VPoint{ev, eh};
        // The signs are kept above, so sorting the two points gives the corners their usual order
        // and the grabbed one stays under its own index.
        const VRect rect{std::min(anchor.v, far.v), std::min(anchor.h, far.h), std::max(anchor.v, far.v),
                         std::max(anchor.h, far.h)};
        EffectShape result = pressShape;
        result.corners = CornersOf(rect);
        return result;
    }

    void ShowInfo(VPoint point) override {
        ShowScaleInfo(View(), point, size, percentages, InfoSpace::imageFine);
    }

    VPoint size;         // 1/32 pixel
    VPoint percentages;  // tenths
};

// A whole edge moves along the axis in the first drag, and with Shift; later drags move only the handle.
class TSkewTracker : public TEffectTracker {
    EffectShape Reshape(VPoint drag, const ModifierState& keys) override {
        EffectShape result = WithAxis(drag);
        if (!result.axisChosen) return result;
        QuadCorners& c = result.corners;
        const Axis axis = result.horizontal ? kHorizontal : kVertical;
        // The partner shares the edge that moves: corner ^ 1 pairs the ends of the top or bottom
        // edge, corner ^ 3 those of the left or right. The other two corners form the edge that
        // stays.
        const int partner = result.horizontal ? corner ^ 1 : corner ^ 3;
        const int otherA = result.horizontal ? corner ^ 3 : corner ^ 1, otherB = corner ^ 2;
        // The range within 30000 of both corners of the resting edge.
        const int lo = std::max(c[otherA][axis], c[otherB][axis]) - kLongest;
        const int hi = std::min(c[otherA][axis], c[otherB][axis]) + kLongest;
        const int moved = drag[axis];
        if (FirstDrag() || keys.shift) {
            // Limits one common shift so that both ends stay in range. With both edges from 0 to
            // 100, lo is -29900 and hi 30000, so the shift may run from -29900 to 29900. The inner
            // max keeps the clamp's bounds in order.
            const int least = std::max(lo - c[corner][axis], lo - c[partner][axis]);
            const int most = std::min(hi - c[corner][axis], hi - c[partner][axis]);
            const int d = std::clamp(moved, least, std::max(least, most));
            c[corner][axis] += d;
            c[partner][axis] += d;
        } else {
            const int near = c[partner][axis];
            // A handle moved alone also has to stay within 30000 of its partner, as their distance
            // is the length of the edge.
            c[corner][axis] = std::clamp(c[corner][axis] + moved, std::max(lo, near - kLongest),
                                         std::min(hi, near + kLongest));
        }
        return result;
    }
};

// An edge across the axis grows or shrinks about its centre and slides along it, from 1 to 29999 pixels.
class TPerspectiveTracker : public TEffectTracker {
    EffectShape Reshape(VPoint drag, const ModifierState&) override {
        EffectShape result = WithAxis(drag);
        if (!result.axisChosen) return result;
        QuadCorners& c = result.corners;
        constexpr int kMost = kLongest - 1;
        if (!result.horizontal) {
            // The sign is turned for the bottom corners, so a positive dv shortens the edge
            // whichever end is held.
            int dv = corner >= 2 ? -drag.v : drag.v, dh = drag.h;
            const bool left = corner == 0 || corner == 3;
            const int top = left ? 0 : 1, bottom = left ? 3 : 2;
            // w1 is the width less one. One width serves top and bottom, because both ends of a
            // side slide together and the side stays upright.
            const int length = c[bottom].v - c[top].v, w1 = (c[1].h - c[0].h) - 1;
            // The length changes by twice dv. An edge of 101 allows at most 50, which leaves 1
            // pixel; a negative dv lengthens it.
            dv = std::clamp(dv, (length - kMost) / 2, std::max((length - kMost) / 2, (length - 1) / 2));
            // The side may come towards the opposite one until a single pixel is left: at a width
            // of 100 the left side moves right by at most 99.
            dh = left ? std::clamp(dh, w1 - kMost, std::max(w1 - kMost, w1))
                      : std::clamp(dh, -w1, std::max(-w1, kMost - w1));
            c[top] += VPoint{dv, dh};
            c[bottom] += VPoint{-dv, dh};
        } else {
            // The same with the axes exchanged: the right corners turn the sign of dh, and the
            // edge slides up or down.
            int dh = corner == 1 || corner == 2 ? -drag.h : drag.h, dv = drag.v;
            const bool upper = corner == 0 || corner == 1;
            const int leftCorner = upper ? 0 : 3, rightCorner = upper ? 1 : 2;
            const int length = c[rightCorner].h - c[leftCorner].h, h1 = (c[3].v - c[0].v) - 1;
            dh = std::clamp(dh, (length - kMost) / 2, std::max((length - kMost) / 2, (length - 1) / 2));
            dv = upper ? std::clamp(dv, h1 - kMost, std::max(h1 - kMost, h1))
                       : std::clamp(dv, -h1, std::max(-h1, kMost - h1));
            c[leftCorner] += VPoint{dv, dh};
            c[rightCorner] += VPoint{dv, -dh};
        }
        return result;
    }
};

// Any three corners turn the same way, strictly.
bool IsConvex(const QuadCorners& c) {
    // Either direction of turning will do as long as it is the same at all corners. A zero means
    // three corners on one line, for which DistortArray raises a failure.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const VPoint p = c[i], q = c[(i + 1) % 4], r = c[(i + 2) % 4];
        const int64_t cross = int64_t{q.h - p.h} * (r.v - q.v) - int64_t{q.v - p.v} * (r.h - q.h);
        const int side = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        if (side == 0 || (sign != 0 && side != sign)) return false;
        sign = side;
    }
    return true;
}

// The handle goes anywhere within 30000 pixels of every corner, but stops short of making the outline
// concave or crossed: at the last point on its way that keeps it convex.
class TDistortTracker : public TEffectTracker {
    EffectShape Reshape(VPoint drag, const ModifierState&) override {
        EffectShape result = pressShape;
        QuadCorners& c = result.corners;
        const VPoint from = c[corner];
        VPoint to = from + drag;
        // The handle's own place at the press is among the corners, so a drag is limited to 30000
        // either way too.
        for (const VPoint other : pressShape.corners) {
            to.v = std::clamp(to.v, other.v - kLongest, other.v + kLongest);
            to.h = std::clamp(to.h, other.h - kLongest, other.h + kLongest);
        }
        c[corner] = to;
        if (IsConvex(c)) return result;
        // Halves the way between the press, known to be convex, and the target, known not to be.
        // The other three corners are fixed, so the convex places form one stretch from the start;
        // 24 halvings narrow a way of 30000 to far less than a pixel.
        double good = 0, bad = 1;
        for (int step = 0; step < 24; ++step) {
            const double half = (good + bad) / 2;
            c[corner] =
                from + VPoint{RoundHalfAway((to.v - from.v) * half), RoundHalfAway((to.h - from.h) * half)};
            (IsConvex(c) ? good : bad) = half;
        }
        // Cuts towards the start instead of rounding, which can give a point the loop never
        // tested. It is tested here, and the handle stays where it was if it fails.
        c[corner] = from + VPoint{int((to.v - from.v) * good), int((to.h - from.h) * good)};
        if (!IsConvex(c)) c[corner] = from;
        return result;
    }
};

// Turns the source rectangle about its centre by as much as the handle turns about it; Shift keeps to
// multiples of 15 degrees.
class TFreeRotateTracker : public TEffectTracker {
    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        // Halves are kept, as the centre of a source from 0 to 5 is 2.5.
        centreV = (source.top + source.bottom) / 2.0;
        centreH = (source.left + source.right) / 2.0;
        const VPoint at = SubPixelToPixelRound(anchor.imagePoint);
        // As v grows downwards, the angle grows clockwise on the screen.
        startAngle = std::atan2(at.v - centreV, at.h - centreH);
        return this;
    }

    EffectShape Reshape(VPoint drag, const ModifierState& keys) override {
        // The press point plus the drag, so a handle grabbed slightly off its corner does not make
        // the outline jump.
        const VPoint at = SubPixelToPixelRound(lastPoint()) + drag;
        // Adds the turn of this drag to the angle at the press. The loops below bring the sum
        // above -180 and up to 180: 170 and a turn of 30 give 200, which becomes -160.
        double degrees = pressShape.angle / 100.0 +
                         (std::atan2(at.v - centreV, at.h - centreH) - startAngle) * 180 / std::numbers::pi;
        while (degrees > 180) degrees -= 360;
        while (degrees <= -180) degrees += 360;
        // 37 degrees are 2.47 steps, so 2, and the angle becomes 30.
        if (keys.shift) degrees = RoundHalfAway(degrees / 15) * 15.0;
        shownTenths = RoundHalfAway(degrees * 10);
        EffectShape result = pressShape;
        result.angle = RoundHalfAway(degrees * 100);
        return result;
    }

    void ShowInfo(VPoint point) override { ShowAngleInfo(View(), point, shownTenths, InfoSpace::imageFine); }

    QuadCorners OutlineOf(const EffectShape& s) const override {
        // Turns the source's corners afresh for each angle, so rounding never builds up. At 9000 a
        // top-left corner 10 above and 20 left of the centre lands 20 above and 10 right of it, a
        // quarter turn clockwise.
        const double t = s.angle * std::numbers::pi / 18000, c = std::cos(t), n = std::sin(t);
        QuadCorners corners = CornersOf(source);
        for (VPoint& corner : corners) {
            const double v = corner.v - centreV, h = corner.h - centreH;
            corner = {RoundHalfAway(centreV + h * n + v * c), RoundHalfAway(centreH + h * c - v * n)};
        }
        return corners;
    }

    VPoint lastPoint() const { return pressPoint; }

    double centreV = 0, centreH = 0, startAngle = 0;
    int shownTenths = 0;  // of a degree

public:
    // Set by the tool before the tracker is initialised, as Reshape measures the turn from here.
    VPoint pressPoint;  // 1/32 pixel
};

void TEffectTool::MouseDownInImage(TImageView& imageView, VPoint point, TToolboxEvent& event) {
    if (!active || &imageView != view.get()) return;
    const QuadHit hit = HitTestQuad(imageView, point, *outline);
    // Off the handles a press ends the effect either way; inside an unchanged outline, Commit
    // posts no command.
    if (!hit.onCorner) return hit.inside ? Commit() : Cancel();
    Owned<TEffectTracker> tracker;
    switch (kind) {
        case EffectKind::scale: tracker = New<TScaleTracker>(); break;
        case EffectKind::skew: tracker = New<TSkewTracker>(); break;
        case EffectKind::perspective: tracker = New<TPerspectiveTracker>(); break;
        case EffectKind::distort: tracker = New<TDistortTracker>(); break;
        case EffectKind::freeRotate: {
            Owned<TFreeRotateTracker> turning = New<TFreeRotateTracker>();
            turning->pressPoint = PixelToSubPixel(imageView.MapViewPointToImage(point));
            tracker = std::move(turning);
            break;
        }
    }
    // Runs once the kind's tracker exists, and copies the tool's shape into it before the view
    // takes it over as a command.
    tracker->InitEffectTracker(imageView, event, hit.corner);
    imageView.PostCommand(std::move(tracker));
}

}  // namespace

void StartEffect(TImageView& view, EffectKind kind) {
    TheEffectTool().Start(view, kind);
}

// Window actions and Quit abandon what is in progress.
void EndEffectMode() {
    TheEffectTool().Cancel();
}

}  // namespace kv
