/*
 * Carries brush strokes into the pixels of the image and keeps the tiles they overwrite for Undo.
 * MakePaintCommand picks one of three ways to paint and sets up the planes; then come BeginStroke,
 * AddChangedArea for the dabs, and FinishStroke. PaintArea takes a dab at once, while flushing and
 * drawing on screen gather in pendingFlush and pendingScreen until these outgrow their limits. The
 * method is held as long as another stroke may follow under the same command; Exchange and
 * EndPaintContinuation drop it.
 */
#include "paint/stroke/PaintCommand.h"

#include "document/Compositing.h"
#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "engine/TileIterator.h"
#include "engine/suites/PaintingSuite.h"
#include "paint/Painting.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr uint32_t kLongestWaitTicks = 60;  // for the screen, however far behind the pointer the paint is

// What is left of a rectangle beside another, if that is a rectangle, and else all of it.
VRect TrimAgainst(VRect rect, const VRect& other) {
    // Cuts only along a whole side: a rectangle 0 to 10 across, covered from 0 to 4 over its full
    // height, becomes 4 to 10. One wholly covered becomes empty; one covered in a corner or the
    // middle comes back whole, which is more than needed but misses nothing.
    const VRect common = Overlap(rect, other);
    if (common.IsEmpty()) return rect;
    if (common.Height() == rect.Height()) {
        if (common.left == rect.left)
            rect.left = common.right;
        else if (common.right == rect.right)
            rect.right = common.left;
    } else if (common.Width() == rect.Width()) {
        if (common.top == rect.top)
            rect.top = common.bottom;
        else if (common.bottom == rect.bottom)
            rect.bottom = common.top;
    }
    return rect;
}

// An empty pending area cannot outgrow, so a single dab larger than the limit waits rather than
// flushing nothing.
bool WouldOutgrow(const VRect& pending, const VRect& added, int64_t limit) {
    return !pending.IsEmpty() && ComputeRectUnion(pending, added).Area() > limit;
}

// One colour, through a plane that says how much of it each pixel has got.
class TPaintSolid : public TPaintCommand {
    void SetUpPainting() override { coverage = NewCoveragePlane(); }

    void ResetPaint() override {
        // Compositing lays a single-page alpha channel on as it is, which toning must not do.
        const bool tones = Method().GetPaintMode() > kBlendPaintedColor;
        ForEachChannelOf(channels, [&](int channel, int) {
            const TVMArray& plane = *PaintedPlanes()[channel];
            const int level = Method().GetPaintLevel(channel);
            color[channel] = tones && Document().IsAlphaChannel(channel)
                                 ? NewVMArrayLike(plane.Bounds(), plane)
                                 : NewConstantVMArray(plane.Bounds(), plane.Depth(), level);
            color[channel]->FillPagesWithValue(level);
        });
        coverage->FillPagesWithValue(0);
    }

    void PaintArea(const VRect& area) override { StampCoverage(*coverage, area); }
    void WriteThrough(const VRect& area) override { Recomposite(area, color, coverage.get()); }

    void Destroy() override {
        color = {};
        coverage.reset();
        TPaintCommand::Destroy();
    }

    ChannelPlanes color;
    Owned<TVMArray> coverage;
};

// Straight into the pixels.
class TPaintSimple : public TPaintCommand {
    void PaintArea(const VRect& area) override {
        // The old pixels must be saved first, since the stamp overwrites them in place.
        BackUp(area);
        StampPixels(PaintedPlanes(), area);
    }
};

// Any colours, collected in planes of their own.
class TPaintComplex : public TPaintCommand {
    void SetUpPainting() override {
        paint = NewWorkPlanes();
        if (Method().NeedsCoverage()) coverage = NewCoveragePlane();
    }

    void ResetPaint() override {
        // Multiplying by 255 keeps a pixel as it is, where 0 would turn it black.
        const int neutral = Method().GetPaintMode() == kBlendMultiply ? 255 : 0;
        ForEachChannelOf(channels, [&](int channel, int) {
            // Emptied tiles are what Fetch looks for, and it fills them when a dab first needs
            // them.
            if (Method().StartsFromImage())
                paint[channel]->DiscardAllPages();
            else
                paint[channel]->FillPagesWithValue(neutral);
        });
        if (coverage) coverage->FillPagesWithValue(0);
    }

    void PaintArea(const VRect& area) override {
        Fetch(area);
        StampPixels(BorrowPlanes(paint), area);
        if (coverage) StampCoverage(*coverage, area);
    }

    void WriteThrough(const VRect& area) override {
        // The area flushed is gathered from several dabs and can take in tiles that none of them
        // fetched.
        Fetch(area);
        Recomposite(area, paint, coverage.get());
    }

    // Works in whole tiles and skips those that hold data, because fetching again would wipe out
    // the paint collected there.
    void Fetch(const VRect& area) {
        const TVMArray& first = *FirstChannelPlane(paint);
        for (const VRect& tile : TilePieces(first, first.ExpandRectToTiles(area)))
            if (!first.TileHasData(tile.TopLeft()))
                Method().FetchSource(PaintedPlanes(), BorrowPlanes(paint), tile);
    }

    void Destroy() override {
        paint = {};
        coverage.reset();
        TPaintCommand::Destroy();
    }

    ChannelPlanes paint;
    Owned<TVMArray> coverage;
};

Owned<TPaintCommand> NewCommandFor(const TPaintMethod& method) {
    // Direct stamping needs paint that simply replaces the pixels: no selection to clip it, the
    // painted-colour mode, opacity 255 and no coverage. At opacity 128, say, the paint goes
    // through planes and is mixed in by Recomposite.
    const bool masked = method.document.HasSelection() && !method.document.FloatHasChannels(method.channels);
    const bool simple = !masked && method.GetPaintMode() == kBlendPaintedColor &&
                        method.GetOpacity() == 255 && !method.NeedsCoverage();
    // An extension may say that its stamps are the quicker way.
    if (method.PaintsSolid() && !(simple && PaintingSuite::AnswerZero())) return New<TPaintSolid>();
    if (simple) return New<TPaintSimple>();
    return New<TPaintComplex>();
}

TPaintCommand* LastPaintCommand() {
    return dynamic_cast<TPaintCommand*>(GetLastCommand());
}

}  // namespace

// The view is read before the method is moved away, and onFloat must be known before planes are
// made, since PaintedLayer depends on it. If there is a float without the painted channels, the
// paint goes on the layer and a defloat command is chained.
void TPaintCommand::InitPaintCommand(int number, Owned<TPaintMethod> paintMethod) {
    InitImageCommand(number, paintMethod->view);
    method = std::move(paintMethod);
    method->command = this;
    channels = method->channels;
    onFloat = Document().FloatHasChannels(channels);
    dropsFloat = Document().GetFloat() && !onFloat;
    if (dropsFloat) ChainImageCommand(MakeDefloatCommand(View()));

    PaintedLayer().MakePlanesWritable(channels);
    backups = NewWorkPlanes();
    SetUpPainting();
}

TLayer& TPaintCommand::PaintedLayer() const {
    return onFloat ? *Document().GetFloat() : *Document().layer;
}

PlaneRefs TPaintCommand::PaintedPlanes() const {
    return BorrowPlanes(PaintedLayer().planes, channels);
}

ChannelPlanes TPaintCommand::NewWorkPlanes() const {
    ChannelPlanes planes;
    ForEachChannelOf(channels, [&](int channel, int) {
        const TVMArray& model = *PaintedLayer().planes[channel];
        planes[channel] = NewVMArrayLike(model.Bounds(), model);
    });
    return planes;
}

Owned<TVMArray> TPaintCommand::NewCoveragePlane() const {
    return NewVMArray(PaintedLayer().bounds, 8);
}

// Starts afresh for a continued stroke too: discarding the backups makes the pixels as they now
// stand the ones that Undo returns to.
void TPaintCommand::BeginStroke() {
    if (View().PrepareViewDisplay()) View().InvalidateImage();
    method->SetUpChannels();
    flushLimit = method->GetFlushArea();
    updateLimit = method->GetUpdateArea();
    // A flush limit near the update limit is set equal to it, so both fall due together: with an
    // update area of 9000, a flush area of 6000 becomes 9000, while 5000 stays.
    if (flushLimit >= 2 * (updateLimit / 3)) flushLimit = updateLimit;

    const TImageDocument& image = Document();
    paintableArea =
        method->ClipToSource(image.HasSelection() ? image.GetSelectionArea().bounds : image.GetImageBounds());
    controls = {.blendMode = method->GetPaintMode(), .opacity = method->GetOpacity()};
    ResetPaint();

    changedArea = pendingFlush = pendingScreen = {};
    ForEachChannelOf(channels, [&](int channel, int) { backups[channel]->DiscardAllPages(); });
    lastUpdate = GetTicks();
}

void TPaintCommand::AddChangedArea(const VRect& area) {
    if (const VRect dab = Overlap(area, paintableArea); !dab.IsEmpty()) {
        changedArea = CombineAreas(changedArea, dab);
        PaintArea(dab);

        // Dealing with a pending area takes this dab's share of it along.
        const VRect unflushed = TrimAgainst(dab, pendingFlush), unshown = TrimAgainst(dab, pendingScreen);
        if (WouldOutgrow(pendingFlush, dab, flushLimit)) FlushChanges();
        pendingFlush = CombineAreas(pendingFlush, unflushed);
        // pendingFlush must hold this dab's remainder by now, because UpdateScreen flushes before
        // it draws.
        if (WouldOutgrow(pendingScreen, dab, updateLimit)) UpdateScreen();
        pendingScreen = CombineAreas(pendingScreen, unshown);
    }
    if (GetTicks() - lastUpdate > kLongestWaitTicks) UpdateScreen();
}

// Even a slight overlap flushes the whole pending area; ModifyArea relies on this to work on
// pixels that contain the paint laid down so far.
void TPaintCommand::FlushOverlap(const VRect& area) {
    if (!Overlap(area, pendingFlush).IsEmpty()) FlushChanges();
}

void TPaintCommand::ModifyArea(const VRect& area) {
    FlushOverlap(area);
    const PlaneRefs image = BorrowPlanes(Document().layer->planes, channels);
    for (const VRect& piece : TilePieces(*FirstChannelPlane(image), area)) method->ModifySource(image, piece);
}

void TPaintCommand::FlushChanges() {
    const VRect area = std::exchange(pendingFlush, {});
    if (area.IsEmpty()) return;
    WriteThrough(area);
    if (onFloat) Document().layer->RecompositeLayerArea(area);
}

void TPaintCommand::UpdateScreen() {
    FlushChanges();
    const VRect shown = View().MapImageRectToView(std::exchange(pendingScreen, {}));
    if (!shown.IsEmpty()) {
        const bool hidden = method->HideFeedback(shown);
        View().DrawViewAreaNow(shown);
        if (hidden) method->DrawFeedback();
    }
    lastUpdate = GetTicks();
}

void TPaintCommand::FinishStroke() {
    UpdateScreen();
    if (!IsFirstStroke()) Document().NotifyDependents(CommandNumber());
    View().StepSelectionEdges(false);
    if (changedArea.IsEmpty()) return;
    ForEachElement(Document().imageViews, [&](TImageView& other) {
        if (&other != &View() && other.ViewShowsChannels(channels)) other.InvalidateImageArea(changedArea);
    });
}

// With the area emptied, a later Exchange finds nothing to swap, so the stroke does not come back.
void TPaintCommand::TakeBackStroke() {
    Exchange();
    changedArea = {};
}

// Copies just the tiles that have no backup yet, so the pixels from before the stroke stay saved
// however often the area is painted.
void TPaintCommand::BackUp(const VRect& area) {
    const PlaneRefs planes = PaintedPlanes();
    ForEachChannelOf(channels,
                     [&](int channel, int) { FillMissingTiles(*backups[channel], area, *planes[channel]); });
}

void TPaintCommand::Recomposite(const VRect& area, const ChannelPlanes& paint, const TVMArray* coverage) {
    const PlaneRefs planes = PaintedPlanes();
    // Backed-up tiles return to their state before the stroke, and the paint is laid on anew from
    // the gathered planes. Otherwise overlapping flushes would add up: half coverage laid on twice
    // would cover three quarters. Tiles without a backup have no paint yet, so BackUp can save
    // them as they are.
    ForEachChannelOf(channels,
                     [&](int channel, int) { CopyTilesWithData(*backups[channel], area, *planes[channel]); });
    BackUp(area);
    CompositeFloatOverLayer(planes, area,
                            {.document = Document(),
                             .planes = BorrowPlanes(paint),
                             .mask = coverage,
                             .clipMask = onFloat ? nullptr : Document().GetSelection().mask,
                             .controls = controls});
}

void TPaintCommand::StampCoverage(TVMArray& coverage, const VRect& area) {
    for (const VRect& piece : TilePieces(coverage, area)) method->PaintDabRows(coverage, piece);
}

void TPaintCommand::StampPixels(const PlaneRefs& planes, const VRect& area) {
    for (const VRect& piece : TilePieces(*FirstChannelPlane(planes), area)) method->ApplyDab(planes, piece);
}

// The pixels have changed already. A further stroke cannot follow one that dropped a float, because Undo
// would bring the float back over the paint that stays.
void TPaintCommand::DoChange() {
    if (dropsFloat) method.reset();
}

// A swap is its own inverse, so calling this again brings the stroke back. changedArea can span
// tiles that were not painted; they have no backup and are skipped. Dropping the method keeps a
// further stroke from joining this command.
void TPaintCommand::Exchange() {
    method.reset();
    if (changedArea.IsEmpty()) return;
    const PlaneRefs planes = PaintedPlanes();
    ForEachChannelOf(channels, [&](int channel, int) {
        TVMArray& backup = *backups[channel];
        for (const VRect& tile : TilePieces(backup, backup.ExpandRectToTiles(changedArea)))
            if (backup.TileHasData(tile.TopLeft())) SwapArrayRects(backup, tile, *planes[channel]);
    });
    if (onFloat) Document().layer->RecompositeLayerArea(changedArea);
    Document().InvalidateDocumentArea(channels, changedArea);
}

void TPaintCommand::Destroy() {
    method.reset();
    backups = {};
    TImageCommand::Destroy();
}

Owned<TPaintCommand> MakePaintCommand(int number, Owned<TPaintMethod> method) {
    // Done before the new command reads the selection and the float, by which it is chosen and set
    // up.
    CommitLastCommand();
    Owned<TPaintCommand> command = NewCommandFor(*method);
    command->InitPaintCommand(number, std::move(method));
    return command;
}

// Returns null unless the last command still holds its method and has the same view, tool,
// channels and pressure state; the caller then needs a new command. A match takes the new number
// and keeps its planes.
TPaintCommand* ContinuePaintCommand(const MethodSetup& setup, int number) {
    TPaintCommand* const last = LastPaintCommand();
    const TPaintMethod* const method = last ? last->method.get() : nullptr;
    const bool fits = method && &method->view == &setup.view && &method->tool == &setup.tool &&
                      method->channels == setup.view.TargetChannels() &&
                      method->pressureActive == setup.pressureActive;
    if (!fits) return nullptr;
    last->InitEvent(number, last->Source());
    return last;
}

void EndPaintContinuation() {
    if (TPaintCommand* const last = LastPaintCommand()) last->method.reset();
}

}  // namespace kv
