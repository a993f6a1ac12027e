#include "select/paths/tools/PenTool.h"

#include "dialogs/Controls.h"
#include "dialogs/Dialog.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "framework/application/Application.h"
#include "framework/events/Behavior.h"
#include "framework/events/Command.h"
#include "framework/events/Event.h"
#include "platform/toolbox/Input.h"
#include "resources/select.h"
#include "select/Overlay.h"
#include "select/PathTools.h"
#include "select/paths/PathChanges.h"
#include "select/paths/tools/PenEdits.h"

namespace kv {
namespace {

constexpr int kPenNumber = kFirstPathToolNumber + 1;
constexpr ToolIdentity kPen{
    .code = "penT"_cc, .number = kPenNumber, .cursor = kCursorPen, .alternateCursor = kCrosshairCursor};
// The tools that the pen hands over to, so that the cursor and the hint say what a press will do: over the
// first knot of its subpath, which a drag closes; over the end of an open subpath, which a press takes up
// again; and over the end of another open subpath, to which a drag welds the pen's subpath.
constexpr ToolIdentity kCloseSubPath{.number = kPenNumber, .cursor = kCursorPenClose};
constexpr ToolIdentity kPickUpSubPath{.number = kPenNumber, .cursor = kCursorPenContinue};
constexpr ToolIdentity kWeldSubPaths{.number = kPenNumber, .cursor = kCursorPenJoin};

// The band's two knots: the first shows its segment and mark, the second ends the segment.
constexpr uint16_t kBandStartFlags = kKnotVisible | kAfterSegmentVisible;
constexpr uint16_t kBandEndFlags = kKnotVisible | kBeforeSegmentVisible;

KnotPoints Same(VPoint point) {
    return {point, point, point};
}

// Hides the band at the first event that is neither idle time nor a press: a release, a key. The next idle
// pass shows it again where it still applies.
class THideMouseUpTracking : public TBehavior {
public:
    bool FilterEvent(TToolboxEvent& event) override;
};

struct RubberBand {
    Owned<TEditPath> path;  // of two knots, made once for the run
    KnotPoints startKnot;   // the last knot of the pen's subpath
    KnotPoints endKnot;     // where the next click would put one
    bool pending = false;   // the pointing of this idle pass wants it shown
    Ref<TImageView> shownIn;
    Ref<THideMouseUpTracking> hideFilter;

    TSubPath& SubPath() const { return *path->SubPaths().front(); }
};

RubberBand& Band() {
    static RubberBand band;
    if (!band.path) {
        band.path = NewEditPath(2);
        band.SubPath().Change(0).flags = kBandStartFlags;
        band.SubPath().Change(1).flags = kBandEndFlags;
    }
    return band;
}

bool rubberBandOption = false;

void HideRubberBand() {
    RubberBand& band = Band();
    if (TImageView* view = band.shownIn.get()) view->overlay->SetShape(nullptr);
    band.shownIn = nullptr;
}

bool THideMouseUpTracking::FilterEvent(TToolboxEvent& event) {
    if (event.record.kind != kNullEvent && event.record.kind != kMouseDownEvent) {
        HideRubberBand();
        SetEnabled(false);
    }
    return TBehavior::FilterEvent(event);
}

void ShowRubberBand(TImageView& view) {
    RubberBand& band = Band();
    TSubPath& subPath = band.SubPath();
    CatchFailure([&] {
        const CShapeChange changes[] = {NewSetKnot(*band.path, subPath, 1, band.endKnot),
                                        NewSetKnot(*band.path, subPath, 0, band.startKnot)};
        if (band.hideFilter) band.hideFilter->SetEnabled(true);
        if (band.shownIn.get() != &view) HideRubberBand();
        view.overlay->ShapeChanged(changes);
        view.overlay->SetShape(band.path.get());
        band.shownIn = &view;
    });
}

// Whether the pen extends a subpath of the path that this view shows.
bool DrawsInView(const TImageView& view) {
    const CurrentSubPathRecord& current = CurrentSubPath();
    return current.view.get() == &view && current.subPath && current.path &&
           current.path == view.shownPath.get() && !current.subPath->closed && !current.subPath->IsEmpty();
}

CKVDialogPoser& OptionsPoser();

class TPenTool : public TPathTool {
public:
    TPenTool() : TPathTool(kPen) {}

    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        TTool& tool = TTool::ToolForModifiers(modifiers);
        if (&tool != this) return tool;
        return modifiers.control ? GetPathArrowTool() : *this;
    }

    void BeforeIdlePass() override {
        RubberBand& band = Band();
        band.pending = false;
        const CurrentSubPathRecord& current = CurrentSubPath();
        if (current.subPath && rubberBandOption && !current.subPath->IsEmpty())
            band.startKnot = PointsOf(current.subPath->At(current.subPath->Count() - 1));
    }

    void AfterIdlePass() override {
        RubberBand& band = Band();
        TImageView* view = CurrentSubPath().view.get();
        if (band.pending && view)
            ShowRubberBand(*view);
        else
            HideRubberBand();
    }

    void ReselectTool() override { ClearCurrentSubPath(); }

    void Deactivate() override { HideRubberBand(); }

    void DoOptions() override {
        const ScopedDialog<> dialog(kViewPenOptions);
        auto& box = dialog.Item<TCheckBox>("rubr"_cc);
        box.SetChecked(rubberBandOption);
        PoseDialogOrFail(*dialog, OptionsPoser());
        rubberBandOption = box.IsChecked();
    }

    // The band follows the pointer; with Shift it keeps to level, upright and diagonal lines.
    TTool& ToolOffPath(TImageView& view, VPoint point) override {
        if (rubberBandOption && DrawsInView(view)) {
            RubberBand& band = Band();
            VPoint offset = ViewPointToImageFine(view, point) - band.startKnot.anchor;
            if (IsShiftKeyDown()) offset = ConstrainTo45Degrees(offset);
            band.endKnot = Same(band.startKnot.anchor + offset);
            band.pending = true;
        }
        return *this;
    }

    TTool& ToolOverHandle(TImageView& view, VPoint point, const PathHit&) override {
        return ToolOffPath(view, point);
    }

    TTool& ToolOverSegment(TImageView& view, VPoint point, const PathHit&) override {
        return ToolOffPath(view, point);
    }

    TTool& ToolOverAnchor(TImageView& view, VPoint point, const PathHit& hit) override;

    // Off the path: a knot after the pen's subpath, or a new subpath.
    void PressOffPath(TImageView& view, TToolboxEvent& event) override {
        if (!view.ImageWindow()) RaiseFailure(kErrCropInScratchPad, kStrDrawPath);
        if (!view.shownPath || view.shownPath->IsEmpty()) {
            // A hidden work path that the last command could still show goes for good: that command is made
            // final first, so that its Undo does not show the work path empty when the press is cancelled.
            if (view.shownPath.get() != view.workPath.get() && !view.workPath->IsEmpty()) CommitLastCommand();
            view.workPath->RemoveAllSubPaths();
            view.workPath->SetFillRule(DefaultWindingFill() ? FillRule::winding : FillRule::evenOdd);
        }
        TPath& path = view.shownPath ? *view.shownPath : *view.workPath;
        if (DrawsInView(view)) {
            const CurrentSubPathRecord& current = CurrentSubPath();
            ShowPathChanges(view,
                            {NewShowHandles(*current.path, current.subPath), NewDropPathSelection(path)});
            PostAppendKnotTracker(view, event, *current.path, *current.subPath);
        } else {
            ShowPathChanges(view, {NewDropPathSelection(path)});
            PostNewSubPathTracker(view, event, path);
        }
    }

    void PressOnHandle(TImageView& view, TToolboxEvent& event, const PathHit&) override {
        PressOffPath(view, event);
    }

    void PressOnSegment(TImageView& view, TToolboxEvent& event, const PathHit&) override {
        PressOffPath(view, event);
    }

    // On an end of an open subpath: takes it up again, or welds the pen's subpath to it.
    void PressOnAnchor(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        if (!hit.isFirst && !hit.isLast) return PressOffPath(view, event);
        const CurrentSubPathRecord& current = CurrentSubPath();
        if (WeldsTo(view, hit)) {
            TSubPath& currentSubPath = *current.subPath;
            ShowPathChanges(view, {NewShowHandles(*hit.path, &currentSubPath),
                                   NewShowHandles(*hit.path, hit.subPath), NewDropPathSelection(*hit.path)});
            PostWeldSubPathsTracker(view, event, currentSubPath, hit);
        } else {
            ShowPathChanges(view, {NewShowHandles(*hit.path, hit.subPath), NewDropPathSelection(*hit.path)});
            PostPickUpSubPathTracker(view, event, hit);
        }
    }

protected:
    explicit TPenTool(const ToolIdentity& identity) : TPathTool(identity) {}

    // An end of another open subpath of the pen's path, in the pen's view.
    static bool WeldsTo(const TImageView& view, const PathHit& hit) {
        const CurrentSubPathRecord& current = CurrentSubPath();
        return current.subPath && hit.subPath != current.subPath && hit.path == current.path &&
               current.view.get() == &view;
    }
};

// A pen whose cursor says that the press takes up or welds the subpath under it.
class TPenOverEndTool : public TPenTool {
public:
    explicit TPenOverEndTool(const ToolIdentity& identity) : TPenTool(identity) {}
};

// Over the first knot of the pen's subpath: a drag closes the subpath, shaping that knot.
class TCloseSubPathTool : public TPathTool {
public:
    TCloseSubPathTool() : TPathTool(kCloseSubPath) {}

    void PressOnAnchor(TImageView& view, TToolboxEvent& event, const PathHit& hit) override {
        const CurrentSubPathRecord& current = CurrentSubPath();
        if (!current.path || !current.subPath) return;
        TPath& shown = view.shownPath ? *view.shownPath : *current.path;
        ShowPathChanges(view, {NewShowHandles(*current.path, current.subPath), NewDropPathSelection(shown)});
        PostCloseSubPathTracker(view, event, hit);
    }
};

struct PenTools {
    CKVDialogPoser optionsPoser{"penL"_cc};
    TPenTool pen;
    TCloseSubPathTool close;
    TPenOverEndTool pickUp{kPickUpSubPath};
    TPenOverEndTool weld{kWeldSubPaths};
};

PenTools& Tools() {
    static PenTools tools;
    return tools;
}

CKVDialogPoser& OptionsPoser() {
    return Tools().optionsPoser;
}

TTool& TPenTool::ToolOverAnchor(TImageView& view, VPoint point, const PathHit& hit) {
    if (!hit.isFirst && !hit.isLast) return ToolOffPath(view, point);
    const CurrentSubPathRecord& current = CurrentSubPath();
    const TSubPath& subPath = *hit.subPath;
    if (rubberBandOption && hit.path == current.path && current.view.get() == &view && current.subPath) {
        RubberBand& band = Band();
        band.endKnot = PointsOf(subPath.At(hit.knotIndex));
        // The handle that leaves the subpath's end comes into the band.
        if (!hit.isFirst) std::swap(band.endKnot.before, band.endKnot.after);
        if (IsAltKeyDown()) band.endKnot.before = band.endKnot.anchor;
        band.pending = true;
    }
    if (hit.path == current.path && hit.subPath == current.subPath && subPath.Count() > 1 && hit.isFirst)
        return Tools().close;
    return WeldsTo(view, hit) ? Tools().weld : Tools().pickUp;
}

}  // namespace

TPathTool& GetPenTool() {
    return Tools().pen;
}

void DeclarePenSettings(SettingsFields& fields) {
    fields.Boolean(rubberBandOption);
}

void StartPenTool() {
    Tools();
    Owned<THideMouseUpTracking> filter = New<THideMouseUpTracking>();
    filter->SetIdentifier(kBlankCode);
    filter->SetEnabled(false);
    Band().hideFilter = &Application().AddBehavior(std::move(filter));
}

}  // namespace kv
