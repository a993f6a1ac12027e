/*
 * Changes an image's bounds by filling a second set of planes and swapping it with the document's.
 * PrepareNewBounds must come first, since it allocates the planes that DoChange has MakeChannel
 * fill; each later Exchange trades the two sets again.
 */
#include "transform/NewBoundsCommand.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/Progress.h"
#include "select/PathCommands.h"

namespace kv {

void TNewBoundsCommand::PrepareNewBounds(const AffineTransform& oldToNew) {
    ChainImageCommand(NewTransformPathListCommand(CommandNumber(), View(), oldToNew, newBounds));
    ChainImageCommand(NewDeselectCommand(View(), true));
    otherPlanes = MakeChannelPlanes(ChannelSetUpTo(Document().ChannelCount()), newBounds, Document().Depth());
}

uint8_t TNewBoundsCommand::BackgroundLevel(int channel) const {
    const TImageDocument& document = Document();
    if (document.IsAlphaChannel(channel)) return View().GetBackgroundLevel(channel);
    return document.PaintColorLevel(false, CompositeChannelSet(document.Mode()), channel);
}

void TNewBoundsCommand::DoChange() {
    // Filling reads the document's old planes, so it has to finish before the exchange puts the
    // new ones in their place.
    if (otherPlanes[0]) MakeChannels();
    Exchange();
}

void TNewBoundsCommand::Exchange() {
    // ReplacePlanes gives back the planes it displaced, so the same call goes both ways.
    if (otherPlanes[0]) otherPlanes = Document().ReplacePlanes(std::move(otherPlanes));
}

void TNewBoundsCommand::Destroy() {
    otherPlanes = {};
    TImageCommand::Destroy();
}

void TNewBoundsCommand::MakeChannels() {
    const ProgressScope progress(CommandNumber());
    for (int channel = 0; channel < Document().ChannelCount(); ++channel) {
        const ProgressPart part(channel, Document().ChannelCount());
        MakeChannel(channel, *Document().GetDocumentPlane(channel), *otherPlanes[channel]);
    }
}

}  // namespace kv
