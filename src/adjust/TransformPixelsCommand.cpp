#include "adjust/TransformPixelsCommand.h"

#include "document/Compositing.h"
#include "engine/ArrayOperations.h"
#include "engine/VMemory.h"
#include "framework/core/Progress.h"

namespace kv {

void TTransformPixelsCommand::InitTransformPixelsCommand(int number, TImageView& view) {
    InitPreviewCommand(number, view);
    exchangeWeight = 0.2;
    computeWeight = 1.0;
}

void TTransformPixelsCommand::MakePreviewBuffer() {
    const ChannelSet channels = ChangedChannels() & ChannelSetOfPlanes(workingLayer->planes);
    if (!channels || area.IsEmpty()) return;
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        // A flat channel of a float has one page for all its tiles, and none to exchange.
        Owned<TVMArray>& plane = workingLayer->planes[channel];
        if (ChannelSetHolds(channel, channels) && plane->IsSinglePage())
            plane = NewArrayFromRect(*plane, plane->Bounds());
    }
    resultPlanes = MakeChannelPlanesLike(channels, area, *workingLayer->planes[FirstChannelInSet(channels)]);
}

void TTransformPixelsCommand::ClearPreviewOn() {
    computed.Clear();
    TPreviewCommand::ClearPreviewOn();
}

// Empty when there is nothing to change.
VRect TTransformPixelsCommand::TilesOfRect(const VRect& rect) const {
    const TVMArray* const first = FirstChannelPlane(resultPlanes);
    return first && !rect.IsEmpty() ? Overlap(first->ExpandRectToTiles(rect), area) : VRect{};
}

void TTransformPixelsCommand::PreviewRect(const VRect& rect) {
    const VRect tiles = TilesOfRect(rect);
    if (tiles.IsEmpty()) return;
    FillReducedCopy(tiles);
    {
        const ProgressPart part(computeWeight / (exchangeWeight + computeWeight));
        TransformTiles(tiles);
    }
    ExchangeTiles(Region(tiles) - exchanged);
}

void TTransformPixelsCommand::RestoreRect(const VRect& rect) {
    ExchangeTiles(exchanged & TilesOfRect(rect));
}

void TTransformPixelsCommand::TransformTiles(const VRect& tiles) {
    const Region missing = Region(tiles) - computed;
    ExchangeTiles(missing & exchanged);

    const std::vector<VRect> pieces = missing.Rects();
    int64_t pixelsLeft = 0;
    for (const VRect& piece : pieces) pixelsLeft += piece.Area();
    for (const VRect& piece : pieces) {
        const ProgressPart part(double(piece.Area()) / double(pixelsLeft));
        TransformPixels(piece);
        computed |= piece;
        pixelsLeft -= piece.Area();
    }
}

// Where the area cuts a tile only its own pixels change places, so the rest of a result tile is never used.
void TTransformPixelsCommand::ExchangeTiles(const Region& tiles) {
    const ProgressSuspension quiet;
    // A piece exchanged in part would be neither the preview nor the image, and nothing could put it back.
    const VMOverdraft whole;
    for (const VRect& piece : tiles.Rects()) {
        for (int channel = 0; channel < kMaxChannels; ++channel)
            if (resultPlanes[channel])
                SwapArrayRects(*workingLayer->planes[channel], piece, *resultPlanes[channel]);
        exchanged = (exchanged - piece) | (Region(piece) - exchanged);
        MarkFloatForRecomposite(piece);
    }
}

void TTransformPixelsCommand::BlendThroughMask(const VRect& rect) {
    CompositeFloatOverLayer(BorrowPlanes(resultPlanes), rect,
                            {.document = Document(),
                             .planes = BorrowPlanes(documentLayer->planes, ChannelSetOfPlanes(resultPlanes)),
                             .mask = mask,
                             .maskInverted = true});
}

void TTransformPixelsCommand::Destroy() {
    // The base goes first: it may need the planes to withdraw the preview.
    TPreviewCommand::Destroy();
    resultPlanes = {};
}

}  // namespace kv
