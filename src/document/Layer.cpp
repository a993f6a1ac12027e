/*
 * Makes, averages, backs up and composites the channel planes of image layers. The plane makers
 * all go through MakeEachPlane, which hands out the interleave counts. A layer's pixels change in
 * a fixed order: RecompositeLayerArea restores the area from the backups, saves the tiles that
 * have none yet, and only then lets CompositeFloatArea draw the float into the planes. Planes,
 * backups and bounds share one coordinate system, so OffsetBy moves them together.
 * AverageLayerColor reduces an area to one colour according to the document's mode, from byte
 * means that RoundedMean gathers piece by piece.
 */
#include "document/Layer.h"

#include "document/Compositing.h"
#include "document/ImageDocument.h"
#include "engine/ArrayOperations.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// `make` gets the channel and its interleave count.
template <class Make>
ChannelPlanes MakeEachPlane(ChannelSet channels, bool interleave, Make make) {
    ChannelPlanes planes;
    int remaining = CountChannelsInSet(channels);
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (!ChannelSetHolds(channel, channels)) continue;
        PollAbort();
        // The count runs down as planes are made: three interleaved channels get 3, 2 and 1, so
        // each call learns how many planes of the group are left, its own included. Without
        // interleaving each gets 1.
        planes[channel] = make(channel, interleave ? remaining-- : 1);
    }
    return planes;
}

template <class Sum>
uint8_t RoundedMean(const TVMArray& plane, const VRect& area, Sum sum) {
    // A signed 32-bit total would overflow at about 8.4 million pixels of level 255.
    int64_t total = 0;
    int64_t count = 0;
    for (const Rect& piece : TilePieces(plane, area)) {
        total += sum(LockTileForRead(plane, piece).Pixels());
        count += piece.Area();
    }
    // Adding half the count rounds to the nearest level: a total of 5 over 2 pixels gives (5 + 1)
    // / 2 = 3. An empty area gives 0 instead of a division by zero.
    return count ? uint8_t((total + count / 2) / count) : 0;
}

// Averages colours, not indices, by passing every index through one gun's table before it is
// summed. Two pixels whose red entries are 100 and 200 give a red of 150, while the mean of their
// indices could name an unrelated colour. The price is three walks over the area.
ColorValue AverageIndexedColor(const TVMArray& plane, const VRect& area, const DisplayColorTable& table) {
    const auto mean = [&](const LookUpTable& gun) {
        return RoundedMean(plane, area,
                           [&](ConstBlock block) { return MemorySuite::SumBlockThroughTable(block, gun); });
    };
    return RGBColorValue(mean(table.red), mean(table.green), mean(table.blue));
}

// The float hides all that lies under it.
bool IsOpaque(const TFloatLayer& source) {
    // RecompositeLayerArea skips the restore on a true answer, so a wrong true would let stale
    // pixels show through, while a wrong false costs only a copy.
    return (!source.mask || (source.mask->ArrayIsConstant(255, false) && !source.maskInverted)) &&
           !source.clipMask && PasteControlsAreDefault(source.controls);
}

template <class Layer>
Owned<Layer> LayerFromPlanes(TImageDocument& owner, ChannelPlanes planes) {
    // The bounds have to be read here, before the planes are moved into the layer.
    Owned<Layer> layer = New<Layer>(owner, FirstPlaneBounds(planes));
    layer->planes = std::move(planes);
    return layer;
}

}  // namespace

PlaneRefs BorrowPlanes(const ChannelPlanes& planes, ChannelSet channels) {
    // Starts out all null, so channels outside the set stay null. The pointers own nothing and are
    // good only while the source planes live.
    PlaneRefs borrowed{};
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (ChannelSetHolds(channel, channels)) borrowed[channel] = planes[channel].get();
    return borrowed;
}

void ExchangeChannelPlanes(ChannelPlanes& a, ChannelPlanes& b, ChannelSet channels) {
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (ChannelSetHolds(channel, channels)) std::swap(a[channel], b[channel]);
}

ChannelPlanes MakeChannelPlanes(ChannelSet channels, const VRect& bounds, int depth, bool interleave) {
    return MakeEachPlane(channels, interleave,
                         [&](int, int count) { return NewVMArray(bounds, depth, count); });
}

ChannelPlanes MakeChannelPlanesLike(ChannelSet channels, const VRect& area, const TVMArray& model,
                                    bool interleave) {
    const VRect bounds = model.ExpandRectToTiles(area);
    return MakeEachPlane(channels, interleave,
                         [&](int, int count) { return NewVMArrayLike(bounds, model, count); });
}

ChannelPlanes CopyChannelPlanes(const PlaneRefs& source, const VRect& area) {
    // The set is taken from the planes that exist, so no null is dereferenced and the copy has the
    // same gaps as the source.
    return MakeEachPlane(ChannelSetOfPlanes(source), true, [&](int channel, int count) {
        return NewArrayFromRect(*source[channel], area, false, count);
    });
}

uint8_t AverageChannelLevel(const TVMArray& plane, const VRect& area) {
    return RoundedMean(plane, area, [](ConstBlock block) {
        switch (block.depth) {
            case 1: return MemorySuite::SumBitBlock(block);
            case 16:
                // A step of 2 bytes takes one byte of each 16-bit sample, which keeps the mean
                // within 0 to 255.
                return MemorySuite::SumStridedBlock({block.data, block.rows, block.columns, block.rowBytes},
                                                    2);
            default: return MemorySuite::SumBlock(block);
        }
    });
}

void TLayer::OffsetBy(VPoint offset) {
    bounds += offset;
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (planes[channel]) planes[channel]->OffsetBy(offset);
        // Backups are matched to planes by position, so they have to move as well. The float is
        // not moved here.
        if (backups[channel]) backups[channel]->OffsetBy(offset);
    }
}

TVMArray* TLayer::FirstLayerPlane() const {
    return FirstChannelPlane(planes);
}

void TLayer::MakePlanesWritable(ChannelSet channels) {
    ForEachChannelOf(channels, [&](int channel, int) {
        Owned<TVMArray>& plane = planes[channel];
        // The copy has the same bounds and pixels, but can be written. Every channel of the set
        // must have a plane, for it is dereferenced untested.
        if (plane->IsSinglePage()) plane = NewArrayFromRect(*plane, plane->Bounds());
    });
}

void TLayer::ReleaseLayerContents() {
    planes = {};
    backups = {};
    floatLayer.reset();
}

void TLayer::BackUpLayerArea(const VRect& area) {
    const VRect inside = Overlap(area, bounds);
    if (inside.IsEmpty()) return;
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (planes[channel] && backups[channel])
            FillMissingTiles(*backups[channel], inside, *planes[channel]);
}

void TLayer::RestoreLayerArea(const VRect& area) {
    const VRect inside = Overlap(area, bounds);
    if (inside.IsEmpty()) return;
    const ChannelSet channels = ChannelSetOfPlanes(planes) & ChannelSetOfPlanes(backups);
    const int count = CountChannelsInSet(channels);
    for (int step = 0; step < count; ++step) {
        const ProgressPart part(step, count);
        // NthChannelInSet counts from 1, so step 0 asks for the first channel.
        const int channel = NthChannelInSet(step + 1, channels);
        CopyTilesWithData(*backups[channel], inside, *planes[channel]);
    }
}

void TLayer::RecompositeLayerArea(const VRect& area, bool refresh) {
    const VRect inside = Overlap(area, bounds);
    if (inside.IsEmpty()) return;
    // The part where the float can show. It stays empty when there is no float, and shrinks to the
    // mask's bounds when there is a mask.
    VRect covered = floatLayer ? Overlap(inside, floatLayer->bounds) : VRect{};
    if (floatLayer && floatLayer->mask) covered = Overlap(covered, floatLayer->mask->Bounds());

    if (refresh) {
        // Copying a pixel is reckoned at a quarter of the work of compositing one. With 1000
        // pixels inside and 250 covered, copying weighs 250 and takes 250 / (250 + 250), half of
        // the progress. The divisor cannot be 0, as `inside` is not empty here.
        const double copying = 0.25 * double(inside.Area());
        const ProgressPart part(copying / (double(covered.Area()) + copying));
        // Under an opaque float that covers the whole area every pixel is about to be replaced, so
        // restoring would be wasted. Without a float, `covered` is empty and differs from
        // `inside`, so the null float is never dereferenced.
        if (covered != inside || !IsOpaque(*floatLayer)) RestoreLayerArea(inside);
        // Must precede the compositing below, or the backups would save the float's pixels as the
        // original ones.
        BackUpLayerArea(inside);
    }
    if (!covered.IsEmpty()) CompositeFloatArea(*floatLayer, covered);
}

void TLayer::CompositeFloatArea(const TFloatLayer& source, const VRect& area) {
    // Cutting to both bounds lets a caller pass an area that reaches beyond either layer. The
    // source's own document goes along, since that is what gives its channels their meaning.
    CompositeFloatOverLayer(BorrowPlanes(planes), Overlap(Overlap(area, bounds), source.bounds),
                            {.document = source.owner,
                             .planes = BorrowPlanes(source.planes),
                             .mask = source.mask.get(),
                             .maskInverted = source.maskInverted,
                             .clipMask = source.clipMask.get(),
                             .controls = source.controls,
                             .sampling = source.sampling});
}

ColorValue TLayer::AverageLayerColor(const VRect& area, ChannelSet channels) const {
    // Dropping channels that have no plane keeps the lambdas below from dereferencing null.
    channels &= ChannelSetOfPlanes(planes);
    if (!channels) return {};
    const int first = FirstChannelInSet(channels);
    // Only channel 0 holds indices; when the set starts at a later channel, the result is the
    // plain gray at the end.
    if (owner.Mode() == kModeIndexed && first == 0)
        return AverageIndexedColor(*planes[0], area, owner.colorTable);

    const auto mean = [&](int channel, uint8_t absent = 0) {
        return ChannelSetHolds(channel, channels) ? AverageChannelLevel(*planes[channel], area) : absent;
    };
    const auto ink = [&](int channel) {
        return ChannelSetHolds(channel, channels) ? ScaleByteToHundredths(mean(channel), owner.byteRange) : 0;
    };
    const int colorChannels = CountChannelsInSet(channels & CompositeChannelSet(owner.Mode()));

    ColorValue color;
    if (owner.Mode() == kModeRGB && colorChannels > 1) {
        // A channel left out counts as 0: with only channels 0 and 2 the result is (red mean, 0,
        // blue mean).
        color = RGBColorValue(mean(0), mean(1), mean(2));
    } else if (owner.Mode() == kModeRGB && colorChannels == 1) {
        // A single channel is shown as a gray of its level, not in its own hue.
        const uint8_t level = mean(first);
        color = RGBColorValue(level, level, level);
    } else if (owner.Mode() == kModeLab && colorChannels > 1) {
        // The absent value is 128, the middle of the byte range, because 0 would be a strong
        // colour in the second and third channels.
        SetColorValueLabBytes(color, mean(0, 128), mean(1, 128), mean(2, 128));
    } else if (owner.Mode() == kModeCMYK && colorChannels > 1) {
        SetColorValueCMYKHundredths(color, {ink(0), ink(1), ink(2), ink(3)});
    } else if (owner.Mode() == kModeCMYK && colorChannels == 1) {
        SetColorValueGrayHundredths(color, ink(first));
    } else {
        // Also reached by a single Lab channel and by sets without colour channels; only the first
        // channel counts.
        SetColorValueGrayByte(color, mean(first));
    }
    return color;
}

void TLayer::Destroy() {
    ReleaseLayerContents();
    TObject::Destroy();
}

void TFloatLayer::OffsetBy(VPoint offset) {
    if (mask) mask->OffsetBy(offset);
    TLayer::OffsetBy(offset);
}

Owned<TFloatLayer> TFloatLayer::CropFloatToMask(Owned<TVMArray> newMask) const {
    // The new mask must not be null, and its bounds are read before it is moved in below. The
    // planes are copied, so the two floats can change independently.
    Owned<TFloatLayer> cropped = MakeFloatLayer(owner, Overlap(bounds, newMask->Bounds()));
    cropped->planes = CopyChannelPlanes(BorrowPlanes(planes), cropped->bounds);
    if (clipMask) cropped->clipMask = CloneVMArray(*clipMask);
    cropped->mask = std::move(newMask);
    cropped->active = active;
    cropped->controls = controls;
    return cropped;
}

void TFloatLayer::Destroy() {
    mask.reset();
    clipMask.reset();
    TLayer::Destroy();
}

Owned<TLayer> MakeLayer(TImageDocument& owner) {
    return New<TLayer>(owner);
}

Owned<TFloatLayer> MakeFloatLayer(TImageDocument& owner, const VRect& bounds) {
    return New<TFloatLayer>(owner, bounds);
}

Owned<TLayer> MakeLayerFromPlanes(TImageDocument& owner, ChannelPlanes planes) {
    return LayerFromPlanes<TLayer>(owner, std::move(planes));
}

Owned<TFloatLayer> MakeFloatLayerFromPlanes(TImageDocument& owner, ChannelPlanes planes) {
    return LayerFromPlanes<TFloatLayer>(owner, std::move(planes));
}

}  // namespace kv
