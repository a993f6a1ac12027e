// The working copy of a preview command: the same command, on every so-manyth pixel of the image. Its tiles
// are sampled when they are first needed.
#include "adjust/PreviewCommand.h"
#include "document/ImageDocument.h"
#include "engine/ForkJoin.h"
#include "engine/suites/MemorySuite.h"
#include "framework/utilities/Magnification.h"

namespace kv {
namespace {

// The new arrays hold no data. That is how EmptyTiles later knows which tiles still have to be
// sampled.
ChannelPlanes MakeReducedPlanes(const ChannelPlanes& model, const VRect& bounds, int depth) {
    ChannelPlanes planes;
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (model[channel]) planes[channel] = NewVMArray(bounds, depth);
    return planes;
}

Owned<TVMArray> MakeReducedMask(const TVMArray* mask, const VRect& bounds) {
    if (!mask) return nullptr;
    return mask->ArrayIsConstant(255, false) ? NewConstantVMArray(bounds, 8, 255) : NewVMArray(bounds, 8);
}

// The inversion and the controls are taken over so that the small float composites as the real one
// does. Its pixels and masks are filled later by FillReducedCopy.
Owned<TFloatLayer> MakeReducedFloat(const TFloatLayer& source, const VRect& bounds, int step) {
    Owned<TFloatLayer> reduced = MakeFloatLayer(source.owner, bounds);
    reduced->planes = MakeReducedPlanes(source.planes, bounds, source.owner.Depth());
    reduced->mask = MakeReducedMask(source.mask.get(), bounds);
    reduced->maskInverted = source.maskInverted;
    reduced->clipMask = MakeReducedMask(source.clipMask.get(), bounds);
    reduced->controls = source.controls;
    reduced->sampling = step;
    return reduced;
}

void SampleBlock(ConstBlock source, Block destination, int step) {
    if (source.depth == 1) {
        for (int row = 0; row < destination.rows; ++row)
            for (int column = 0; column < destination.columns; ++column)
                SetBit(destination.Row(row), destination.bitOffset + column,
                       TestBit(source.Row(row * step), source.bitOffset + column * step));
        return;
    }
    // Whole-byte pixels are copied one byte position at a time. At depth 16 and step 4 there are
    // two passes, each moving 8 bytes along the source and 2 along the destination for every
    // pixel.
    const int size = source.depth / 8;
    for (int byte = 0; byte < size; ++byte)
        MemorySuite::CopyStridedBlock(
            {source.data + byte, destination.rows, destination.columns, source.rowBytes * step},
            {destination.data + byte, destination.rows, destination.columns, destination.rowBytes},
            size * step, size);
}

enum class SourceTiles { all, withData };

// Pixel (v, h) of the tiles is the source's (v, h) times the step.
void SampleTiles(TVMArray& reduced, const std::vector<Rect>& tiles, const TVMArray& source, int step,
                 SourceTiles which = SourceTiles::all) {
    // The source area ends just after the last sampled pixel, so nothing beyond it is asked for.
    // At step 4, rows 2 to 5 of the copy become 8 to 17, which holds rows 8, 12 and 16.
    const auto sampled = [step](const Rect& part) {
        return Rect{part.top * step, part.left * step, (part.bottom - 1) * step + 1,
                    (part.right - 1) * step + 1};
    };
    // The work is split along the source's tiles because TileHasData answers for one tile. A piece
    // between two sampled pixels gives an empty part and is dropped.
    std::vector<Rect> parts;
    for (const Rect& tile : tiles)
        for (const Rect& piece : TilePieces(source, sampled(tile))) {
            const Rect part = ImageToViewRect(piece, -step);
            if (!part.IsEmpty() && (which == SourceTiles::all || source.TileHasData(piece.TopLeft())))
                parts.push_back(part);
        }

    WalkOptions options;
    // A tile that holds data counts as finished. If sampling stopped half way, the rest of such a
    // tile would never be filled.
    options.mayCancel = false;
    options.inOrder = reduced.Depth() == 1;  // neighbouring parts share bytes
    ForEachArea(
        parts, {Reading(source).Reaching(sampled), Writing(reduced)},
        [&](AreaJob& job) { SampleBlock(job.Pixels(0, job.Reach(0)), job.Pixels(1, job.area), step); },
        options);
}

std::vector<Rect> EmptyTiles(const TVMArray& array, const VRect& rect) {
    std::vector<Rect> tiles;
    // Whole tiles are returned even where the rectangle touches only a corner, since a partly
    // filled tile would later pass for a complete one.
    for (const Rect& piece : TilePieces(array, rect))
        if (!array.TileHasData(piece.TopLeft())) tiles.push_back(array.TileRectOfPoint(piece.TopLeft()));
    return tiles;
}

void ReduceArrayArea(TVMArray* reduced, const VRect& rect, const TVMArray* source, int step) {
    if (reduced && source) SampleTiles(*reduced, EmptyTiles(*reduced, rect), *source, step);
}

void ReduceLayerArea(TLayer& reduced, const VRect& rect, const TLayer& source, int step) {
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (TVMArray* const backup = reduced.backups[channel].get()) {
            // The list is made once for both passes, because after the first one these tiles hold
            // data and would no longer be found.
            const std::vector<Rect> tiles = EmptyTiles(*backup, rect);
            SampleTiles(*backup, tiles, *source.planes[channel], step);
            // Where the source's backup has no data, the pixels sampled from its plane stand.
            // Where it has, they replace them.
            SampleTiles(*backup, tiles, *source.backups[channel], step, SourceTiles::withData);
        }
        ReduceArrayArea(reduced.planes[channel].get(), rect, source.planes[channel].get(), step);
    }
}

}  // namespace

Owned<TPreviewCommand> TPreviewCommand::MakeReducedCopy(int magnification) {
    // A colour table costs the same at any size.
    if (magnification >= -1 || redrawWholeViews) return nullptr;
    // The real command takes its result back first, so that the copy starts from the unchanged
    // image.
    RefreshPreview(false);
    Owned<TPreviewCommand> copy;
    const auto failure = CatchFailure([&] {
        copy = NewSameCommand();
        if (copy) copy->MoveToReducedLayers(*this, magnification);
    });
    return failure ? nullptr : std::move(copy);
}

void TPreviewCommand::MoveToReducedLayers(TPreviewCommand& source, int magnification) {
    TImageDocument& image = Document();
    const TFloatLayer* const sourceFloat = worksOnFloat ? image.GetFloat() : nullptr;
    // The command has already been set up on the real image, so its area and mask are still full
    // size here. The rectangle is cut down to what the image, the mask and the clip mask all
    // cover, because each of them is sampled over the same bounds.
    VRect rect = clippedArea;
    if (mask) rect = Overlap(rect, mask->Bounds());
    if (sourceFloat && sourceFloat->clipMask) rect = Overlap(rect, sourceFloat->clipMask->Bounds());
    // At a magnification of -4, columns 0 to 400 become 0 to 100.
    const VRect bounds = ImageToViewRect(rect, magnification);

    reducedLayer = New<TLayer>(image, bounds);
    reducedLayer->planes = MakeReducedPlanes(image.layer->planes, bounds, image.Depth());
    if (sourceFloat) {
        reducedLayer->backups = MakeReducedPlanes(image.layer->backups, bounds, image.Depth());
        reducedLayer->floatLayer = MakeReducedFloat(*sourceFloat, bounds, -magnification);
        workingLayer = reducedLayer->floatLayer.get();
        mask = reducedLayer->floatLayer->mask.get();
    } else {
        reducedMask = MakeReducedMask(mask, bounds);
        workingLayer = reducedLayer.get();
        mask = reducedMask.get();
    }
    documentLayer = reducedLayer.get();
    // From here on the command works in the copy's coordinates. clippedArea is left alone, because
    // redrawing needs the real ones.
    area = bounds;
    sourceCommand = &source;
    reduction = magnification;
    // Must follow the change of layers and area, so that MakePreviewBuffer finds the reduced ones.
    EnsurePreviewBuffer();
    // Nothing has been composited in the copy yet, so all of it starts out stale and is brought up
    // to date rectangle by rectangle.
    MarkFloatForRecomposite(area);

    // The document learns of the copy last, when its layers and buffer are complete.
    image.previewCopy = reducedLayer.get();
    image.previewReduction = magnification;
}

void TPreviewCommand::FillReducedCopy(const VRect& rect) {
    if (!sourceCommand) return;
    // Another view may have had the real command show its result, and that must not be sampled.
    const VRect tiles = reducedLayer->FirstLayerPlane()->ExpandRectToTiles(rect);
    // Sampling fills whole tiles, so the restored rectangle reaches to their edges too, as far as
    // the source's area goes.
    sourceCommand->RestoreRect(Overlap(ViewToImageRect(tiles, reduction), sourceCommand->area));

    const int step = -reduction;
    const TLayer& source = *sourceCommand->documentLayer;
    ReduceLayerArea(*reducedLayer, rect, source, step);
    if (TFloatLayer* const reducedFloat = reducedLayer->floatLayer.get()) {
        ReduceLayerArea(*reducedFloat, rect, *source.floatLayer, step);
        ReduceArrayArea(reducedFloat->clipMask.get(), rect, source.floatLayer->clipMask.get(), step);
    }
    // On a float this is the reduced float's own mask, otherwise reducedMask.
    ReduceArrayArea(mask, rect, sourceCommand->mask, step);
}

void TPreviewCommand::ReleaseReducedCopy() {
    // Without a source command the document was never given this copy, and there is nothing to
    // take back.
    if (!sourceCommand || !sourceCommand->documentLayer) return;
    Document().previewCopy = nullptr;
    Document().previewReduction = 0;
    // The views showed the copy until now and have to be drawn from the image again.
    RedrawPreviewArea();
}

}  // namespace kv
