/*
 * Replaces pixels of a floating selection or of the layer with foreground colour, pattern, saved
 * image or snapshot, and can swap them back. MakeFillForSource picks a command class by source,
 * sets it up and tries the source before anything is posted. DoChange then runs Fill, which
 * narrows the area step by step, asks the virtual MakeContent for planes and composites them. Fill
 * leaves the old pixels in savedPlanes and their place in savedArea, and Exchange, SwapWithSaved
 * and ShowChange work from these, so Fill has to run first.
 */
#include "paint/fill/FillCommand.h"

#include "dialogs/Popup.h"
#include "document/Compositing.h"
#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "engine/ArrayOperations.h"
#include "engine/VMemory.h"
#include "paint/EarlierVersions.h"
#include "paint/Pattern.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "resources/paint.h"
#include "select/MaskCalculators.h"

namespace kv {
namespace {

// Hands the area back so that the test can sit inside an expression; an empty one ends the command
// by the silent failure.
VRect RequireArea(const VRect& area) {
    if (area.IsEmpty()) RaiseSilentFailure();
    return area;
}

class TPatternFillCommand : public TFillCommand {
    ChannelPlanes MakeContent(const VRect& area) override {
        // The mapping comes before the planes are made, so a pattern that cannot serve these
        // channels fails before any plane is allocated.
        const ChannelCodes map = CurrentPattern()->MapOnto(Document(), channels);
        ChannelPlanes content = MakeChannelPlanes(channels, area, Document().Depth());
        CurrentPattern()->LayInto(BorrowPlanes(content), area, map, {},
                                  CurrentPattern()->InkRangeIn(Document()));
        return content;
    }
};

// The copy takes the depth given here, not that of the source, and covers just the given area,
// which may be less than Fill asked for.
ChannelPlanes CopyAtDepth(const ChannelPlanes& source, ChannelSet channels, const VRect& area, int depth) {
    ChannelPlanes copy = MakeChannelPlanes(channels, RequireArea(area), depth);
    ForEachChannelOf(channels,
                     [&](int channel, int) { CopyArrayRect(*copy[channel], area, false, *source[channel]); });
    return copy;
}

class TRevertFillCommand : public TFillCommand {
    void Prepare() override { BuildRevertSource(View(), UnchangedImage::accept); }
    ChannelPlanes MakeContent(const VRect& area) override {
        return CopyAtDepth(Document().revertPlanes, channels, Document().ClipToImageBounds(area),
                           Document().Depth());
    }
};

class TSnapshotFillCommand : public TFillCommand {
    // This replaces the target channels set by InitFillCommand. The copy, the saved pixels, the
    // swap and the redraw all go by this set, so they stay in step.
    void Prepare() override { channels = RequireSnapshot(View()); }
    ChannelPlanes MakeContent(const VRect& area) override {
        const TImageDocument& image = Document();
        // If the fill spans columns 0 to 100 and the snapshot 40 to 200, the content spans 40 to
        // 100, and Fill takes its area from that.
        return CopyAtDepth(image.snapshotPlanes, channels, Overlap(area, image.snapshotBounds),
                           image.Depth());
    }
};

bool IsAvailable(int source, const TImageView& view) {
    const TImageDocument& image = view.Document();
    const VRect area = image.HasSelection() ? image.GetSelectionArea().bounds : image.GetImageBounds();
    switch (source) {
        case kFillPattern: return CurrentPattern();
        case kFillSaved: return image.HasFile();
        // It takes both some common area and at least one target channel that has a snapshot
        // plane; & binds tighter than && here.
        case kFillSnapshot:
            return !Overlap(image.snapshotBounds, area).IsEmpty() &&
                   view.TargetChannels() & ChannelSetOfPlanes(image.snapshotPlanes);
        default: return true;
    }
}

}  // namespace

void TFillCommand::InitFillCommand(int number, TImageView& view, FillRequest fillRequest) {
    RejectSixteenBitImage(view, fillRequest.failureMessage);
    InitImageCommand(number, view);
    // The request is moved from here on, so its failure message had to be used above.
    request = std::move(fillRequest);
    channels = view.TargetChannels();
    // The levels are read now, so a later change of the foreground colour does not alter what this
    // command paints.
    ForEachChannelOf(channels,
                     [&](int channel, int) { foreground[channel] = view.GetForegroundLevel(channel); });
    // FilledLayer takes the float whenever there is one, so a float that lacks these channels has
    // to be dropped before the fill runs.
    if (!Document().FloatHasChannels(channels)) ChainImageCommand(MakeDefloatCommand(view));
}

// Looked up at each call and not kept. A swap therefore counts on finding the same float, or none,
// as when Fill ran.
TLayer& TFillCommand::FilledLayer() const {
    return Document().GetFloat() ? *Document().GetFloat() : *Document().layer;
}

ChannelPlanes TFillCommand::MakeContent(const VRect& area) {
    ChannelPlanes content;
    ForEachChannelOf(channels, [&](int channel, int) {
        content[channel] = NewConstantVMArray(area, Document().Depth(), foreground[channel]);
    });
    return content;
}

void TFillCommand::DoChange() {
    WithFailureMessage(request.failureMessage, [&] { Fill(); });
    ShowChange();
}

void TFillCommand::Fill() {
    const TImageDocument& image = Document();
    TLayer& layer = FilledLayer();
    // When this is false, neither the selection's bounds nor its mask limits the fill.
    const bool inSelection = StaysInSelection() && image.HasSelection();
    VRect area = inSelection ? Overlap(layer.bounds, image.GetSelection().bounds) : layer.bounds;
    // Each step can only shrink the area: a layer over 0 to 100, a selection over 20 to 80 and a
    // calculator over 50 to 120 leave 50 to 80.
    if (request.calculator) area = Overlap(area, request.calculator->GetBounds());
    const ChannelPlanes content = MakeContent(RequireArea(area));
    // The content may be smaller than the area asked for, as with a snapshot, so its own bounds
    // count from here on.
    savedArea = FirstChannelPlane(content)->Bounds();

    Owned<TVMArray> mask;
    // Moving the calculator into this local frees it at the end of the block, once the mask is
    // made.
    if (const Owned<TMaskCalculator> calculator = std::move(request.calculator)) {
        mask = NewVMArray(savedArea, 8);
        calculator->ComputeMask(*mask);
        // Shrinking to the pixels that the mask holds keeps the undo copy small. A mask with
        // nothing in it ends here, before the layer is touched.
        savedArea = RequireArea(ArrayBoundsOfNonBackground(*mask));
    }

    layer.MakePlanesWritable(channels);
    // The copy is complete before the guard below exists, as the guard swaps these planes back
    // into the layer.
    savedPlanes = CopyChannelPlanes(BorrowPlanes(layer.planes, channels), savedArea);
    // Putting back what the fill had changed must not stop halfway, as in Undo.
    const OnFailure putBack([&] {
        CatchFailure([&] {
            const VMOverdraft whole;
            SwapWithSaved();
        });
    });
    // Only savedArea is composited, though the content may be wider, since no other pixels could
    // be put back.
    CompositeFloatOverLayer(
        BorrowPlanes(layer.planes), savedArea,
        {.document = image,
         .planes = BorrowPlanes(content),
         .mask = mask.get(),
         .clipMask = inSelection ? image.selectionMask.get() : nullptr,
         .controls = {.blendMode = request.mode, .opacity = OpacityFromPercent(request.opacity)}});
}

// Undo and redo are the same swap: after each one savedPlanes holds the state that is not showing.
void TFillCommand::Exchange() {
    SwapWithSaved();
    ShowChange();
}

void TFillCommand::SwapWithSaved() {
    ForEachChannelOf(channels, [&](int channel, int) {
        SwapArrayRects(*savedPlanes[channel], savedArea, *FilledLayer().planes[channel]);
    });
}

void TFillCommand::ShowChange() {
    // Pixels of a float show through the layer under it, so that area is composited again before
    // it is redrawn.
    if (Document().GetFloat()) Document().layer->RecompositeLayerArea(savedArea);
    Document().InvalidateDocumentArea(channels, savedArea);
}

void TFillCommand::Destroy() {
    savedPlanes = {};
    // Fill has emptied this already if it got that far; a command that was never done still holds
    // its calculator.
    request.calculator.reset();
    TImageCommand::Destroy();
}

Owned<TImageCommand> MakeFillForSource(int number, TImageView& view, FillSource source, FillRequest request) {
    Owned<TFillCommand> command;
    // Without a current pattern this test fails and the chain ends at the plain command, which
    // paints the foreground colour.
    if (source == kFillPattern && CurrentPattern())
        command = New<TPatternFillCommand>();
    else if (source == kFillSaved)
        command = New<TRevertFillCommand>();
    else if (source == kFillSnapshot)
        command = New<TSnapshotFillCommand>();
    else
        command = New<TFillCommand>();
    const TImageDocument& image = view.Document();
    // The reach has to be worked out before the request, with its calculator, is moved into the
    // command.
    VRect reach = request.calculator ? request.calculator->GetBounds() : image.GetImageBounds();
    if (image.HasSelection()) reach = Overlap(reach, image.GetSelection().bounds);
    command->InitFillCommand(number, view, std::move(request));
    // A source that cannot give the target channels their levels is refused before the fill is posted, as a
    // fill that failed would still take the command before it from Undo.
    if (source == kFillPattern && CurrentPattern())
        CurrentPattern()->MapOnto(view.Document(), view.TargetChannels());
    else if (source == kFillSaved)
        BuildRevertSource(view, UnchangedImage::accept);
    if (source == kFillSnapshot) {
        RequireSnapshot(view);
        // Nor is a fill whose shape lies wholly outside the snapshot. A float is filled in its own bounds.
        if (!image.GetFloat() && Overlap(reach, image.snapshotBounds).IsEmpty()) RaiseSilentFailure();
    }
    return command;
}

void FillSourceAvailability(TPopup& popup, const TImageView& view, FillSource source) {
    // The loop and the popup share numbers, so the sources must stay consecutive from 1 to 4.
    for (int item = kFillForeground; item <= kFillSnapshot; ++item)
        popup.EnableItem(item, IsAvailable(item, view));
    popup.SetCurrentItem(IsAvailable(source, view) ? source : kFillForeground);
}

// Builds a mask of similar pixels around the point and passes it as the calculator of an ordinary
// fill. Unsuitable images and points are turned away before the mask is made.
void BucketFill(TImageView& view, VPoint point, const BucketOptions& options, int opacity, BlendMode mode) {
    TImageDocument& image = view.Document();
    RejectSixteenBitImage(view, kStrUseBucket);
    if (image.Mode() == kModeBitmap) RaiseFailure(kErrBitmapImage, kStrUseBucket);
    // The seed is a rectangle of one pixel. Clipping leaves it empty when the point is off the
    // image, and the fill then ends quietly.
    const VRect seed =
        RequireArea(image.ClipToImageBounds(VRect::At(view.MapViewPointToImage(point), {1, 1})));
    // The fill reaches no further than the selection, and a command that found nothing there would still take
    // the one before it from Undo.
    if (image.HasSelection() && !image.GetSelection().bounds.Contains(seed)) RaiseSilentFailure();

    // Colours are compared in the target channels that show. If a hidden channel is the only
    // target while red, green and blue show, those three are compared instead; if nothing shows,
    // the targets are.
    ChannelSet sampled = view.TargetChannels() & view.VisibleChannels();
    if (!sampled) sampled = view.VisibleChannels() ? view.VisibleChannels() : view.TargetChannels();
    if (!sampled) RaiseSilentFailure();

    WithFailureMessage(kStrUseBucket, [&] {
        Owned<TMaskCalculator> similar = NewColorMaskAtPoint(
            image, sampled,
            {.tolerance = options.tolerance, .softEdges = options.antiAliased, .contiguous = true}, seed);
        // With usePattern set but no pattern, MakeFillForSource falls back to the foreground
        // colour.
        PostImageCommand(MakeFillForSource(kCmdPaintBucket, view,
                                           options.usePattern ? kFillPattern : kFillForeground,
                                           {opacity, mode, std::move(similar), kStrUseBucket}));
    });
}

}  // namespace kv
