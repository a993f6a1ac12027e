// Define Brush: the selected part of an image becomes a sampled tip, dark areas painting at full strength.
#include "paint/brushes/DefineBrush.h"

#include "color/model/ConversionKernels.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/BlendSuite.h"
#include "framework/core/Progress.h"
#include "framework/utilities/ChannelSets.h"
#include "paint/brushes/Brush.h"

namespace kv {
namespace {

// The channel over the bounds; outside the selection it is white, and a soft edge fades to white.
Owned<TVMArray> PreparedChannel(const TImageDocument& image, int channel, const Selection& selection) {
    const TVMArray& source = *image.GetDocumentPlane(channel);
    if (selection.plain) return NewArrayFromRect(source, selection.bounds);

    Owned<TVMArray> prepared = NewVMArray(selection.bounds, 8);
    FillArrayRect(*prepared, selection.bounds, 255);
    if (source.Depth() == 1) {
        // A bitmap keeps its pixels whole: the selection takes a pixel or leaves it.
        Owned<TVMArray> mask = NewArrayFromRect(*selection.mask, selection.bounds);
        LookUpTable threshold;
        for (int level = 0; level < 256; ++level) threshold[size_t(level)] = level >= 128 ? 255 : 0;
        mask->MapPagesThroughTable(threshold);
        Owned<TVMArray> levels = NewVMArray(selection.bounds, 8);
        CopyArrayRect(*levels, selection.bounds, false, source);
        ForEachTile(selection.bounds, {Reading(*mask), Reading(*levels), Writing(*prepared)},
                    [](const TileJob& job) { BlendSuite::BlendThroughMask(job[1], job[2], job[0]); });
    } else {
        ForEachTile(selection.bounds, {Reading(*selection.mask), Reading(source), Writing(*prepared)},
                    [](const TileJob& job) { BlendSuite::BlendThroughMask(job[1], job[2], job[0]); });
    }
    return prepared;
}

// Outside the selection white, and white in part where it is soft.
Owned<TVMArray> FadedToWhite(Owned<TVMArray> gray, const Selection& selection) {
    if (selection.plain) return gray;
    Owned<TVMArray> faded = NewVMArray(selection.bounds, 8);
    FillArrayRect(*faded, selection.bounds, 255);
    ForEachTile(selection.bounds, {Reading(*selection.mask), Reading(*gray), Writing(*faded)},
                [](const TileJob& job) { BlendSuite::BlendThroughMask(job[1], job[2], job[0]); });
    return faded;
}

// One gray plane of what is selected, the composite's gray where the whole composite is being edited.
Owned<TVMArray> GrayOfSelection(const TImageDocument& image, ChannelSet targets, const Selection& selection) {
    const auto prepared = [&](int channel) { return PreparedChannel(image, channel, selection); };
    Owned<TVMArray> gray = NewVMArray(selection.bounds, 8);
    switch (image.Mode()) {
        case kModeIndexed:
        case kModeDuotone:
            if (ChannelSetHolds(0, targets)) {
                // Indexes are no levels: they become gray first, and the gray then fades to white.
                const DisplayColorTable palette = image.colorTable;
                const Owned<TVMArray> indexes =
                    NewArrayFromRect(*image.GetDocumentPlane(0), selection.bounds);
                ConvertIndexedToGray(*indexes, *gray, palette);
                return FadedToWhite(std::move(gray), selection);
            }
            break;
        case kModeRGB:
            if (ChannelSetHolds(kChannelRGB, targets)) {
                const Owned<TVMArray> r = prepared(0), g = prepared(1), b = prepared(2);
                ConvertRGBToGray({r.get(), g.get(), b.get()}, *gray);
                return gray;
            }
            break;
        case kModeCMYK:
            if (ChannelSetHolds(kChannelCMYK, targets)) {
                const Owned<TVMArray> c = prepared(0), m = prepared(1), y = prepared(2), k = prepared(3);
                ConvertCMYKToGray({c.get(), m.get(), y.get(), k.get()}, *gray, image.byteRange);
                return gray;
            }
            break;
        case kModeLab:
            if (ChannelSetHolds(0, targets)) {
                ConvertLabToGray(*prepared(0), *gray);
                return gray;
            }
            break;
        default: break;
    }
    CopyArrayRect(*gray, selection.bounds, false, *prepared(FirstChannelInSet(targets)));
    return gray;
}

}  // namespace

Owned<TBrush> SampleBrushFromSelection(TImageView& view) {
    PollAbort();
    const TImageDocument& image = view.Document();
    const Selection selection = image.GetSelectionArea();
    if (selection.bounds.IsEmpty()) RaiseFailure(kErrNothingToSample);

    Owned<TVMArray> gray = GrayOfSelection(image, view.TargetChannels(), selection);
    PollAbort();
    LookUpTable invert;
    for (int level = 0; level < 256; ++level) invert[size_t(level)] = uint8_t(255 - level);
    gray->MapPagesThroughTable(invert);
    PollAbort();

    const Rect tip = ArrayBoundsOfNonBackground(*gray);
    if (tip.Height() > kMaxSampleSide || tip.Width() > kMaxSampleSide) RaiseFailure(kErrBrushTooLarge);
    if (tip.IsEmpty()) RaiseFailure(kErrNothingToSample);
    return NewSampledBrush(NewArrayFromRect(*gray, tip));
}

}  // namespace kv
