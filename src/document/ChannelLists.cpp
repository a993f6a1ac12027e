/*
 * Sums up a document for the channel maps: its mode, its colour table as raw bytes, and the
 * channels concerned.
 */
#include "document/ChannelLists.h"

#include "document/ImageDocument.h"

namespace kv {

ChannelTarget ChannelTargetOf(const TImageDocument& document, ChannelSet channels) {
    const ByteSpan palette(reinterpret_cast<const uint8_t*>(&document.colorTable),
                           sizeof document.colorTable);
    ChannelTarget target{document.Mode(), channels, palette};
    // Goes through all the document's channels, not just those in `channels`.
    for (int channel = 0; channel < document.ChannelCount(); ++channel)
        if (document.GetChannelColorKind(channel) == kColorMarksSelected)
            target.zeroKindChannels |= ChannelSetOf(channel);
    return target;
}

}  // namespace kv
