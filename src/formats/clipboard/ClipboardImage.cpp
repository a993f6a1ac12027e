/*
 * Takes selected pixels out of a document and converts them for the channels of another.
 * CopySelectedPixels builds a ClipboardImage that no longer depends on its document.
 * ConvertForChannels goes the other way: DealPlanes or ConvertColorChannels fills what it can, and
 * the channels still empty get further planes or gray. Colour passes through
 * ConvertClipboardColors, which makes the planes and picks a function by the wanted mode; that
 * function then picks the conversion by the image's own mode. Work is done at 8 bits, and a 1-bit
 * document gets its depth at the very end.
 */
#include "formats/clipboard/ClipboardImage.h"

#include <unordered_map>

#include "color/model/ConversionKernels.h"
#include "color/model/Duotone.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

Owned<TVMArray> CopyAtDepth(const TVMArray& source, const VRect& area, int depth) {
    Owned<TVMArray> copy = NewVMArray(area, depth);
    CopyArrayRect(*copy, area, false, source);
    return copy;
}

// Bare pointers for the conversion kernels; the list keeps ownership and must hold at least count
// planes. An image's colours come first in its list, so further channels are passed over.
template <size_t count>
SourcePlanes<count> Sources(const PlaneList& planes) {
    SourcePlanes<count> sources;
    for (size_t i = 0; i < count; ++i) sources[i] = planes[i].get();
    return sources;
}

template <size_t count>
ResultPlanes<count> Results(const PlaneList& planes) {
    ResultPlanes<count> results;
    for (size_t i = 0; i < count; ++i) results[i] = planes[i].get();
    return results;
}

// The columns of the mode matrix. Modes without a case have a gray first plane.

void ConvertToGray(const ClipboardImage& image, TVMArray& gray) {
    const TVMArray& first = *image.planes.front();
    switch (image.colors.mode) {
        case kModeIndexed: return ConvertIndexedToGray(first, gray, image.colors.colorTable);
        case kModeRGB: return ConvertRGBToGray(Sources<3>(image.planes), gray);
        case kModeCMYK: return ConvertCMYKToGray(Sources<4>(image.planes), gray, image.colors.byteRange);
        case kModeLab: return ConvertLabToGray(first, gray);
        // Bitmap, duotone and multichannel images end here too: their first plane is taken as gray
        // and other planes are ignored.
        default: return CopyVMArray(gray, false, first);
    }
}

void ConvertToRGB(const ClipboardImage& image, const ResultPlanes<3>& rgb) {
    const TVMArray& first = *image.planes.front();
    switch (image.colors.mode) {
        case kModeIndexed: return ConvertIndexedToRGB(first, rgb, image.colors.colorTable);
        // The colours of the copy's inks follow the printing inks and the monitor of the paste.
        case kModeDuotone:
            return ConvertIndexedToRGB(first, rgb, BuildDuotoneDisplayTables(image.colors.duotone));
        case kModeRGB:
            for (int i = 0; i < 3; ++i) CopyVMArray(*rgb[i], false, *image.planes[i]);
            return;
        case kModeCMYK: return ConvertCMYKToRGB(Sources<4>(image.planes), rgb, image.colors.byteRange);
        case kModeLab: return ConvertLabToRGB(Sources<3>(image.planes), rgb);
        // A multichannel image has no colours to convert, so its first plane alone decides the
        // result.
        default: return ConvertGrayToRGB(first, rgb);
    }
}

void ConvertToCMYK(const ClipboardImage& image, const ResultPlanes<4>& cmyk, ByteRange range) {
    const TVMArray& first = *image.planes.front();
    switch (image.colors.mode) {
        case kModeIndexed: return ConvertIndexedToCMYK(first, cmyk, image.colors.colorTable, range);
        case kModeDuotone: return ConvertDuotoneToCMYK(first, cmyk, image.colors.duotone, range);
        case kModeRGB: return ConvertRGBToCMYK(Sources<3>(image.planes), cmyk, range);
        case kModeCMYK:
            // Even from CMYK to CMYK the levels cannot simply be copied, since the image and the
            // document may use different byte ranges.
            for (int i = 0; i < 4; ++i)
                MapChannelThroughTable(*image.planes[i], *cmyk[i],
                                       BuildByteRangeMap(image.colors.byteRange, range));
            return;
        case kModeLab: return ConvertLabToCMYK(Sources<3>(image.planes), cmyk, range);
        default: return ConvertGrayToCMYK(first, cmyk, range);
    }
}

void ConvertToLab(const ClipboardImage& image, const ResultPlanes<3>& lab) {
    const TVMArray& first = *image.planes.front();
    switch (image.colors.mode) {
        case kModeIndexed: return ConvertIndexedToLab(first, lab, image.colors.colorTable);
        case kModeDuotone: return ConvertDuotoneToLab(first, lab, image.colors.duotone);
        case kModeRGB: return ConvertRGBToLab(Sources<3>(image.planes), lab);
        case kModeCMYK: return ConvertCMYKToLab(Sources<4>(image.planes), lab, image.colors.byteRange);
        case kModeLab:
            for (int i = 0; i < 3; ++i) CopyVMArray(*lab[i], false, *image.planes[i]);
            return;
        default: return ConvertGrayToLab(first, lab);
    }
}

// Each pixel gets the entry that painting with its colour would give it.
Owned<TVMArray> ConvertToIndexed(const ClipboardImage& image, const TImageDocument& document) {
    // With equal tables the indexes stay as they are. Going through RGB could merge two entries
    // that have the same colour.
    if (image.colors.mode == kModeIndexed && image.colors.colorTable == document.colorTable)
        return DuplicateVMArray(*image.planes.front());

    PlaneList rgb;
    {
        const ProgressPart part(0.2);
        rgb = ConvertClipboardColors(image, {kModeRGB});
    }
    // The red plane is also the result: each pixel's red is read for the key and the lookup before
    // the index replaces it.
    ForEachTile(image.Bounds(), {Writing(*rgb[0]), Reading(*rgb[1]), Reading(*rgb[2])},
                [&](const TileJob& job) {
                    // Each tile has its own map, so tiles share nothing that changes, and a colour
                    // is looked up once per tile however many pixels have it.
                    std::unordered_map<int, uint8_t> found;
                    for (int row = 0; row < job[0].rows; ++row) {
                        for (int column = 0; column < job[0].columns; ++column) {
                            uint8_t& red = job[0].Row(row)[column];
                            const uint8_t green = job[1].Row(row)[column], blue = job[2].Row(row)[column];
                            // The key gives 8 bits to each colour, so different colours never
                            // meet: 255, 128, 0 becomes 0xFF8000.
                            const auto [entry, isNew] = found.try_emplace(red << 16 | green << 8 | blue);
                            if (isNew) entry->second = document.NearestPaletteIndex(red, green, blue);
                            red = entry->second;
                        }
                    }
                });
    return std::move(rgb[0]);
}

// Channels without a colour of their own go to the channels in turn; the last serves those that are left.
ChannelPlanes DealPlanes(const ClipboardImage& image, ChannelSet channels) {
    ChannelPlanes planes;
    // Two planes for three channels go out as first, second, second; planes beyond the number of
    // channels are dropped. Each channel gets its own duplicate.
    for (int n = 0; n < CountChannelsInSet(channels); ++n)
        planes[NthChannelInSet(n + 1, channels)] =
            DuplicateVMArray(*image.planes[std::min<size_t>(n, image.planes.size() - 1)]);
    return planes;
}

// Colour goes to the document's colour channels if enough of them are among the channels to hold it.
ChannelPlanes ConvertColorChannels(const ClipboardImage& image, const TImageDocument& document,
                                   ChannelSet channels) {
    // May come back empty, as when a single channel of an RGB document is the target;
    // ConvertForChannels then fills that channel with gray.
    ChannelPlanes planes;
    if (document.Mode() == kModeIndexed && ChannelSetHolds(0, channels)) {
        planes[0] = ConvertToIndexed(image, document);
    } else if (CountChannelsInSet(channels & ChannelSetUpTo(document.GetColorChannelCount())) >= 2) {
        // The conversion makes every colour plane of the mode, and those not asked for are
        // cleared: with red and green as targets, blue is made and thrown away.
        PlaneList colors = ConvertClipboardColors(image, ColorsOf(document));
        std::move(colors.begin(), colors.end(), planes.begin());
        ClearPlanesNotInSet(channels, planes);
    }
    return planes;
}

}  // namespace

// Holds the tables by value, so later changes to the document do not reach an image on the
// clipboard.
ImageColors ColorsOf(const TImageDocument& document) {
    return {document.Mode(), document.colorTable, document.duotone, document.byteRange};
}

ClipboardImage CopySelectedPixels(const TImageView& view) {
    const TImageDocument& document = view.Document();
    const ChannelSet channels = view.TargetChannels();
    // A float that has the target channels is copied in place of the layer beneath it, with its
    // own selection.
    const bool fromFloat = document.FloatMatchesChannels(channels);
    const TLayer& source = fromFloat ? *document.GetFloat() : *document.layer;
    const Selection selection = fromFloat ? document.GetSelection() : document.GetSelectionArea();
    if (selection.bounds.IsEmpty()) RaiseFailure(kErrNothingSelectedToCopy);

    ClipboardImage image{.colors = ColorsOf(document),
                         .resolution = document.pageSetup.resolution,
                         .resolutionUnit = document.pageSetup.resolutionUnit};
    const int count = CountChannelsInSet(channels);
    // Without the composite channels the planes are no longer the document's colours: red alone
    // out of an RGB image becomes a gray picture, and red with green becomes multichannel.
    if (document.Mode() == kModeMultichannel ||
        !ChannelSetHolds(document.GetCompositeChannelCode(), channels))
        image.colors.mode = count == 1 ? kModeGrayscale : kModeMultichannel;
    for (int n = 0; n < count; ++n) {
        const ProgressPart part(n, count);
        image.planes.push_back(
            CopyAtDepth(*source.planes[NthChannelInSet(n + 1, channels)], selection.bounds, 8));
    }
    // A plain selection is a full rectangle, so the mask stays null.
    if (!selection.plain) image.mask = NewArrayFromRect(*selection.mask, selection.bounds);
    return image;
}

// Of wanted only the mode and, for CMYK, the byte range are read, so callers after RGB or gray can
// give the mode alone. Modes other than RGB, CMYK and Lab get gray; indexes are made by
// ConvertToIndexed.
PlaneList ConvertClipboardColors(const ClipboardImage& image, const ImageColors& wanted) {
    PlaneList planes(CountChannelsInSet(CompositeChannelSet(wanted.mode)));
    for (Owned<TVMArray>& plane : planes) plane = NewVMArray(image.Bounds(), 8);
    switch (wanted.mode) {
        case kModeRGB: ConvertToRGB(image, Results<3>(planes)); break;
        case kModeCMYK: ConvertToCMYK(image, Results<4>(planes), wanted.byteRange); break;
        case kModeLab: ConvertToLab(image, Results<3>(planes)); break;
        default: ConvertToGray(image, *planes.front());
    }
    return planes;
}

ChannelPlanes ConvertForChannels(const ClipboardImage& image, const TImageDocument& document,
                                 ChannelSet channels) {
    // Multichannel levels dealt straight into an indexed channel would be read as palette entries,
    // so that case goes through the colour conversion.
    const bool intoIndexes = document.Mode() == kModeIndexed && ChannelSetHolds(0, channels);
    ChannelPlanes planes = image.colors.mode == kModeMultichannel && !intoIndexes
                               ? DealPlanes(image, channels)
                               : ConvertColorChannels(image, document, channels);

    // The first channel that is left gets the picture in gray, unless the colour has gone somewhere. Then
    // come the image's further channels, and gray again.
    size_t further = std::max(ColorChannelCount(image.colors.mode), 1);
    // An RGB image with a fourth plane, pasted into channels 0 to 4 of an RGB document, has its
    // colours in 0 to 2 already. Channel 3 takes the fourth plane, and channel 4 finds none left
    // and gets gray. If only channel 3 is the target, no plane is there yet, so it gets gray.
    // Dealt planes leave nothing to do here.
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (!ChannelSetHolds(channel, channels) || planes[channel]) continue;
        planes[channel] = FirstChannelPlane(planes) && further < image.planes.size()
                              ? DuplicateVMArray(*image.planes[further++])
                              : std::move(ConvertClipboardColors(image, {kModeGrayscale}).front());
    }
    // Done last, because the conversions above write 8-bit planes.
    if (document.Depth() == 1) planes[0] = CopyAtDepth(*planes[0], image.Bounds(), 1);
    return planes;
}

}  // namespace kv
