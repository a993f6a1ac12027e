/*
 * Lays a float over the planes of a layer, in place and tile by tile. CompositeFloatOverLayer
 * clips the area, makes a plain copy where nothing limits or blends the float, and otherwise
 * builds one Plan on the calling thread and runs a Piece for each tile job. The Plan stays
 * unchanged during the walk and holds what the jobs share: the list of arrays, the levels of
 * constant tiles and the range tables. A Piece gathers masks, opacity and ranges into one block of
 * weights, then blends, jointly for modes that need several channels and channel by channel for
 * the rest.
 */
#include "document/Compositing.h"

#include <optional>

#include "document/ImageDocument.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// Outside 0 to 255, so no constant level can be taken for it.
constexpr int kMixedTile = -1;
constexpr ChannelSet kThreeChannels = ChannelSetUpTo(3);
constexpr ChannelSet kFourChannels = ChannelSetUpTo(4);
// The channels of a Lab image: the lightness, then the two of its chroma.
constexpr ChannelSet kLightness = ChannelSetOf(0);
constexpr ChannelSet kChroma = ChannelSetOf(1) | ChannelSetOf(2);

// Of a band's two ranges.
enum Side { kFloating = 0, kUnderlying = 1 };

using RangeTable = std::optional<LookUpTable>;  // none for a range that lets everything through

RangeTable TableOfRange(const BlendRange& range) {
    return IsFullRange(range) ? std::nullopt : RangeTable(BuildRangeTable(range));
}

// By palette index: the least of the weights of its gray value and of its three components.
RangeTable TableOfIndexedRanges(const PasteControls& controls, Side side, const DisplayColorTable& colors) {
    // Stays none while every range met is full; the first range that limits starts it at 255
    // throughout. If index 7 has a weight of 200 for its gray value and 80 for its red, entry 7
    // ends as 80.
    RangeTable combined;
    const auto limit = [&](int band, auto levelOf) {
        const RangeTable table = TableOfRange(controls.ranges[band + side]);
        if (!table) return;
        if (!combined) combined.emplace().fill(255);
        for (int index = 0; index < 256; ++index)
            (*combined)[index] = std::min((*combined)[index], (*table)[levelOf(index)]);
    };
    limit(kCompositeBand, [&](int index) {
        return RGBLuminance(colors.red[index], colors.green[index], colors.blue[index]);
    });
    limit(kIndexedRedBand, [&](int index) { return colors.red[index]; });
    limit(kIndexedGreenBand, [&](int index) { return colors.green[index]; });
    limit(kIndexedBlueBand, [&](int index) { return colors.blue[index]; });
    return combined;
}

// What the jobs of one call share. Only the main thread may ask an array about its pages, so that is done
// here.
struct Plan {
    Plan(const FloatSource& source, const PlaneRefs& destination, ChannelSet channels, const VRect& area)
        : source(source), mode(source.document.Mode()), blend(source.controls.blendMode), channels(channels) {
        for (int channel = 0; channel < kMaxChannels; ++channel) {
            if (!Has(ChannelSetOf(channel))) continue;
            // The two entries follow each other in the order of Side, so Pixels finds a block at
            // firstUse plus the side. For channels 0 and 2 they are entries 0 and 1, then 2 and 3,
            // and the two masks added later become 4 and 5.
            firstUse[channel] = int(uses.size());
            uses.push_back(Reading(source.planes[channel]));
            uses.push_back(Writing(*destination[channel]));
            if (source.planes[channel]->Depth() == 8) FindConstantTiles(channel, area);
        }
        // At any other depth the tables stay none, and WeighByRanges has nothing to do.
        if (source.planes[FirstChannelInSet(channels)]->Depth() == 8) BuildRangeTables();
    }

    // One channel of the set that is not being composited is enough for false.
    bool Has(ChannelSet set) const { return (set & ~channels) == 0; }
    bool IsIndex(int channel) const { return mode == kModeIndexed && channel == 0; }

    // Tiles outside the area stay mixed, as does a tile for which the array answers a negative
    // value. ConstantLevel finds the entry again from the corner of a job's area, which works
    // because that area lies inside one tile.
    void FindConstantTiles(int channel, const VRect& area) {
        const TVMArray& plane = *source.planes[channel];
        tileLevels[channel].assign(plane.PageCount(), kMixedTile);
        for (const Rect& piece : TilePieces(plane, area)) {
            const int tile = plane.TileIndexOfPoint(piece.TopLeft());
            tileLevels[channel][tile] = std::max(plane.PageConstantValue(tile), kMixedTile);
        }
    }

    void BuildRangeTables() {
        const PasteControls& controls = source.controls;
        for (size_t range = 0; range < tables.size(); ++range)
            tables[range] = TableOfRange(controls.ranges[range]);
        // The pixels of an indexed image are indices, not levels, so these tables are looked up by
        // index. The composite range is folded in too, since WeighByRanges applies that band by
        // itself in RGB and CMYK alone.
        if (mode == kModeIndexed)
            for (const Side side : {kFloating, kUnderlying})
                tables[side] = TableOfIndexedRanges(controls, side, source.document.colorTable);
    }

    // Held by reference, so the source must outlive the plan.
    const FloatSource& source;
    const ImageMode mode;
    const BlendMode blend;
    const ChannelSet channels;
    std::vector<ArrayUse> uses;  // both sides of each channel, then the mask and the clip mask
    // Stays 0 for a channel that is not composited, which is also a real position, so ask Has
    // first.
    std::array<int, kMaxChannels> firstUse{};
    // Empty for a channel that is not composited or not 8 bits deep; ConstantLevel then answers
    // mixed.
    std::array<std::vector<int>, kMaxChannels> tileLevels;  // of the float
    std::array<RangeTable, kCompositeBand + 2> tables;
};

// Composites a piece that lies inside one tile of every array.
class Piece {
public:
    Piece(const Plan& plan, const TileJob& job) : plan(plan), job(job) {}

    // The weights must be complete before any blending, because the destination changes in place
    // and WeighByRanges has to see its pixels as they were. Dissolve follows the other two, as it
    // works on the final weights; without weights every pixel is taken whole and there is nothing
    // to dissolve.
    void Composite() {
        WeighByMasks();
        WeighByRanges();
        if (plan.blend == kBlendDissolve && weighted) Dissolve();

        const ChannelSet done = plan.mode == kModeLab ? BlendLabColor() : BlendColor();
        for (int channel = 0; channel < kMaxChannels; ++channel)
            if (ChannelSetHolds(channel, plan.channels & ~done)) BlendChannel(channel);
    }

private:
    const Block& Pixels(int channel, Side side) const { return job[plan.firstUse[channel] + side]; }

    template <class BlockType, size_t count>
    std::array<BlockType, count> Group(int first, Side side) const {
        std::array<BlockType, count> blocks;
        for (size_t index = 0; index < count; ++index) blocks[index] = Pixels(first + int(index), side);
        return blocks;
    }

    int ConstantLevel(int channel) const {
        const std::vector<int>& levels = plan.tileLevels[channel];
        return levels.empty() ? kMixedTile
                              : levels[plan.source.planes[channel]->TileIndexOfPoint(job.area.TopLeft())];
    }

    // None as soon as one of the channels is mixed, since a single colour needs a level for each.
    template <size_t count>
    std::optional<Levels<count>> ConstantColor(int first) const {
        Levels<count> color;
        for (size_t index = 0; index < count; ++index) {
            const int level = ConstantLevel(first + int(index));
            if (level == kMixedTile) return std::nullopt;
            color[index] = uint8_t(level);
        }
        return color;
    }

    // Each worker keeps its memory from piece to piece.
    Block ScratchBlock(Bytes& memory) const {
        // The memory grows but never shrinks. It may still hold values of an earlier piece, so the
        // caller has to fill the block.
        memory.resize(std::max(memory.size(), size_t(job.area.Area())));
        return PackedBlock(memory.data(), job.area.Size());
    }

    // The weights come unfilled, for the caller to fill at once. Each thread has one such memory,
    // so a second call within a piece would hand out the same bytes; callers come here only while
    // `weighted` is false.
    Block NewWeights() {
        thread_local Bytes memory;
        weighted = true;
        return weights = ScratchBlock(memory);
    }

    // For a routine that has no form without a mask.
    Block RealWeights() {
        if (!weighted) MemorySuite::FillBlock(NewWeights(), 255);
        return weights;
    }

    void CopyMask(Block to) const {
        // The mask is the last use but one and the clip mask the last. Inverting the copy leaves
        // the mask itself alone.
        MemorySuite::CopyBlock(job[int(job.blocks.size()) - 2], to);
        if (plan.source.maskInverted) MemorySuite::InvertBlock(to);
    }

    // Whichever limit comes first fills the weights, and later ones are multiplied in: an opacity
    // of 128 with no mask simply fills them with 128. If nothing limits the float, no weights are
    // made and the unmasked routines can run.
    void WeighByMasks() {
        const bool hasMask = job[int(job.blocks.size()) - 2].data;
        if (plan.blend == kBlendBlackMatte || plan.blend == kBlendWhiteMatte) {
            // The mask is in the pixels already, and only tells how much shows through them.
            thread_local Bytes memory;
            // Putting the mask into the weights as well would count it twice, and a half-covered
            // pixel would come through at a quarter. The memory is separate from that of the
            // weights because both are in use together.
            alpha = ScratchBlock(memory);
            hasMask ? CopyMask(alpha) : MemorySuite::FillBlock(alpha, 255);
        } else if (hasMask) {
            CopyMask(NewWeights());
        }
        if (const Block& clip = job.blocks.back(); clip.data)
            weighted ? BlendSuite::MultiplyBlock(clip, weights) : MemorySuite::CopyBlock(clip, NewWeights());
        if (const int opacity = plan.source.controls.opacity; opacity != 255)
            weighted ? BlendSuite::ScaleBlock(weights, opacity)
                     : MemorySuite::FillBlock(NewWeights(), opacity);
    }

    void Dissolve() const {
        const Point offset = plan.source.controls.dissolveOffset;
        const int step = plan.source.sampling;
        // At full size the block's own place serves. Otherwise neighbours lie `step` pixels apart
        // in the image, so each pixel is dissolved as a block of one: at step 4, row 3 and column
        // 5 dissolve as row 12 and column 20, before the offset.
        if (step == 1) return BlendSuite::DissolveMask(weights, job.area.TopLeft() + offset);
        // A pixel of a reduced copy stands for the image's pixel at so many times its place, and dissolves as
        // that one does.
        for (int row = 0; row < weights.rows; ++row)
            for (int column = 0; column < weights.columns; ++column)
                BlendSuite::DissolveMask(
                    weights.Part(Rect::At({row, column}, {1, 1})),
                    Point{(job.area.top + row) * step, (job.area.left + column) * step} + offset);
    }

    void WeighByRanges() {
        for (int channel = 0; channel < kMaxChannels; ++channel) {
            if (!plan.Has(ChannelSetOf(channel))) continue;
            for (const Side side : {kFloating, kUnderlying})
                if (const RangeTable& table = plan.tables[ChannelBand(channel) + side])
                    BlendSuite::MultiplyByRange(Pixels(channel, side), RealWeights(), *table);
        }
        // The composite range judges the colour as a whole, so it needs all the colour channels.
        // When only red is composited, it is passed over.
        for (const Side side : {kFloating, kUnderlying}) {
            const RangeTable& table = plan.tables[kCompositeBand + side];
            if (table && plan.mode == kModeRGB && plan.Has(kThreeChannels))
                BlendSuite::MultiplyByLuminosityRange(Group<ConstBlock, 3>(0, side), RealWeights(), *table);
            if (table && plan.mode == kModeCMYK && plan.Has(kFourChannels))
                BlendSuite::MultiplyByMaskedLuminosityRange(Group<ConstBlock, 4>(0, side), RealWeights(),
                                                            *table);
        }
    }

    // A mode that works on several channels at once, in its three forms.
    template <size_t count>
    void BlendJointly(int first, const auto& oneColor, const auto& throughMask, const auto& unmasked) {
        // The form for one colour takes weights in any case, so they are made real for it even
        // where nothing limits the float.
        const Planes<count> destination = Group<Block, count>(first, kUnderlying);
        if (const auto color = ConstantColor<count>(first))
            oneColor(*color, destination, RealWeights());
        else if (weighted)
            throughMask(Group<ConstBlock, count>(first, kFloating), destination, weights);
        else
            unmasked(Group<ConstBlock, count>(first, kFloating), destination);
    }

    // These two answer the channels that need nothing more.
    ChannelSet BlendColor() {
        using namespace BlendSuite;
        // With a colour channel left out, hue, saturation, colour and luminosity cannot be worked
        // out. The answer 0 sends each channel to BlendChannel, which has no case for these modes
        // and lays it on as in normal mode.
        if ((plan.mode != kModeRGB && plan.mode != kModeCMYK) || !plan.Has(kThreeChannels)) return 0;
        switch (plan.blend) {
            case kBlendHue:
                BlendJointly<3>(0, HueModeColorThroughMask, HueModeThroughMask, HueModePlanes);
                break;
            case kBlendColor:
                BlendJointly<3>(0, ColorModeColorThroughMask, ColorModeThroughMask, ColorModePlanes);
                break;
            case kBlendSaturation:
                SaturationModeThroughMask(Group<ConstBlock, 3>(0, kFloating), Group<Block, 3>(0, kUnderlying),
                                          RealWeights());
                break;
            case kBlendLuminosity:
                BlendJointly<3>(0, LuminosityModeColorThroughMask, LuminosityModeThroughMask,
                                LuminosityModePlanes);
                // Black is not among these, so in CMYK BlendChannel lays the float's black on as
                // in normal mode.
                return kThreeChannels;
            default: return 0;
        }
        return CompositeChannelSet(plan.mode);  // black ink is luminosity, and stays
    }

    ChannelSet BlendLabColor() {
        using namespace BlendSuite;
        // A single channel of a Lab image is blended by itself, like any other plane.
        if (CountChannelsInSet(plan.channels & kThreeChannels) < 2) return 0;
        switch (plan.blend) {
            case kBlendHue:
                // Without both chroma channels there is no hue to take. The lightness stays as it
                // is, and the one chroma channel is laid on as in normal mode.
                if (!plan.Has(kChroma)) return kLightness;
                BlendJointly<2>(1, CenteredHueColorThroughMask, CenteredHueThroughMask, CenteredHuePlanes);
                return kThreeChannels;
            case kBlendSaturation:
                if (!plan.Has(kChroma)) return kLightness;
                CenteredSaturationThroughMask(Group<ConstBlock, 2>(1, kFloating),
                                              Group<Block, 2>(1, kUnderlying), RealWeights());
                return kThreeChannels;
            // The layer keeps its lightness, and BlendChannel lays on the float's chroma.
            case kBlendColor: return kLightness;
            case kBlendNormal:
            case kBlendDissolve:
            case kBlendBlackMatte:
            case kBlendWhiteMatte:
            case kBlendPaintedColor: return 0;
            // Modes such as multiply act on the lightness alone. Chroma is neutral at its middle
            // level, not at 0, so multiplying it would shift the colours.
            default: return kChroma;
        }
    }

    // Commands fill up a float with such channels; they are laid on as they are, whatever the mode.
    bool IsFlatExtraChannel(int channel) const {
        // The first channel of the set never counts as one, so an alpha channel composited alone
        // still follows the mode.
        return plan.blend != kBlendDissolve && channel > FirstChannelInSet(plan.channels) &&
               channel >= ColorChannelCount(plan.mode) && plan.source.planes[channel]->IsSinglePage();
    }

    // The order of the cases matters. Flat extra channels come before the premultiplied case, or a
    // matte mode would composite them with the mask. A constant tile without weights goes on to
    // BlendPixels, because BlendLevel reads the weights, which would have no memory.
    void BlendChannel(int channel) {
        const ConstBlock source = Pixels(channel, kFloating);
        const Block destination = Pixels(channel, kUnderlying);
        const int level = ConstantLevel(channel);
        if (destination.depth == 1) {
            BlendBits(source, destination);
        } else if (level != kMixedTile && IsFlatExtraChannel(channel)) {
            weighted ? BlendSuite::PaintColorThroughMask(level, destination, weights)
                     : MemorySuite::FillBlock(destination, level);
        } else if (plan.IsIndex(channel)) {
            // Indices cannot be averaged: 15 lies halfway between 10 and 20 but may name an
            // unrelated colour.
            weighted ? BlendSuite::CopyWhereMask(source, destination, weights)
                     : MemorySuite::CopyBlock(source, destination);
        } else if (alpha.data) {
            BlendPremultiplied(channel, source, destination);
        } else if (level != kMixedTile && weighted) {
            BlendLevel(level, destination);
        } else {
            BlendPixels(source, destination);
        }
    }

    void BlendBits(ConstBlock source, Block destination) {
        switch (plan.blend) {
            case kBlendDarken: return BlendSuite::DarkenBitsThroughMask(source, destination, RealWeights());
            case kBlendLighten: return BlendSuite::LightenBitsThroughMask(source, destination, RealWeights());
            default: return BlendSuite::BlendBitsThroughMask(source, destination, RealWeights());
        }
    }

    // The routines differ in the level that counts as nothing: the middle one for Lab chroma,
    // whichever the matte, and otherwise the black or white of the matte.
    void BlendPremultiplied(int channel, ConstBlock source, Block destination) {
        if (plan.mode == kModeLab && ChannelSetHolds(channel, kChroma))
            BlendSuite::CompositeOverCenteredThroughMask(source, destination, alpha, RealWeights());
        else if (plan.blend == kBlendBlackMatte)
            BlendSuite::CompositeOverThroughMask(source, destination, alpha, RealWeights());
        else
            BlendSuite::CompositeOverInvertedThroughMask(source, destination, alpha, RealWeights());
    }

    // The half, curve and multiplier modes ignore the level and use just the weights. BlendPixels
    // has no case for them, so a mixed tile, or one without weights, is laid on as in normal mode.
    void BlendLevel(int level, Block destination) const {
        using namespace BlendSuite;
        switch (plan.blend) {
            case kBlendDarken: return DarkenColorThroughMask(level, destination, weights);
            case kBlendLighten: return LightenColorThroughMask(level, destination, weights);
            case kBlendMultiply: return MultiplyColorThroughMask(level, destination, weights);
            case kBlendScreen: return ScreenColorThroughMask(level, destination, weights);
            case kBlendScreenHalf: return ScreenColorThroughMask(128, destination, weights);
            case kBlendMultiplyHalf: return MultiplyColorThroughMask(127, destination, weights);
            case kBlendLightenByCurve: return LightenByCurve(destination, weights);
            case kBlendLightenByMultiplier: return LightenByMultiplier(destination, weights);
            case kBlendDarkenByMultiplier: return DarkenByMultiplier(destination, weights);
            case kBlendDarkenByCurve: return DarkenByCurve(destination, weights);
            default: return PaintColorThroughMask(level, destination, weights);
        }
    }

    void BlendPixels(ConstBlock source, Block destination) const {
        using namespace BlendSuite;
        // Each pair must agree: the unmasked routine stands for the masked one with weights of 255
        // throughout.
        const auto blend = [&](const auto& throughMask, const auto& unmasked) {
            weighted ? throughMask(source, destination, weights) : unmasked(source, destination);
        };
        switch (plan.blend) {
            case kBlendDarken: return blend(DarkenThroughMask, MinBlock);
            case kBlendLighten: return blend(LightenThroughMask, MaxBlock);
            case kBlendMultiply: return blend(MultiplyThroughMask, MultiplyBlock);
            case kBlendScreen: return blend(ScreenThroughMask, ScreenBlock);
            default: return blend(BlendThroughMask, MemorySuite::CopyBlock);
        }
    }

    const Plan& plan;
    const TileJob& job;
    bool weighted = false;  // until it is, the weights stand for 255 everywhere and have no memory
    Block weights;
    Block alpha;  // of a premultiplied float
};

void CopyPlanes(const PlaneRefs& destination, const VRect& area, const PlaneRefs& source,
                ChannelSet channels) {
    const int count = CountChannelsInSet(channels);
    for (int step = 0; step < count; ++step) {
        const ProgressPart part(step, count);
        // NthChannelInSet counts from 1.
        const int channel = NthChannelInSet(step + 1, channels);
        CopyArrayRect(*destination[channel], area, false, *source[channel]);
    }
}

// Null for a mask that takes everything.
const TVMArray* UnlessPlain(const TVMArray* mask) {
    return mask && !mask->ArrayIsConstant(255, false) ? mask : nullptr;
}

}  // namespace

LookUpTable BuildRangeTable(const BlendRange& range) {
    // The two ends of a ramp may come in either order.
    const auto [lowStart, lowEnd] = std::minmax(range.lowStart, range.lowEnd);
    const auto [highStart, highEnd] = std::minmax(range.highStart, range.highEnd);
    const bool crossed = highEnd < lowStart;  // the levels outside the gap pass
    LookUpTable table;
    for (int level = 0; level < 256; ++level) {
        // The added 1 makes a ramp start above 0 and reach 255 at its far end, and keeps the
        // divisor from being 0 where both ends meet. From 100 to 149, level 99 gives 0, level 100
        // gives 5 and level 149 gives 255.
        const int low = std::clamp((level - lowStart + 1) * 255 / (lowEnd - lowStart + 1), 0, 255);
        const int high = std::clamp((highEnd + 1 - level) * 255 / (highEnd - highStart + 1), 0, 255);
        // With both high ends at 50 and both low ends at 200, no level passes both tests and the
        // lesser weight would be 0 everywhere. The greater one lets 0 to 50 and 200 to 255
        // through.
        table[level] = uint8_t(crossed ? std::max(low, high) : std::min(low, high));
    }
    return table;
}

// Touches only channels that have a plane on both sides. The bounds are read from the first such
// plane of each side, so the other planes must cover the same area.
void CompositeFloatOverLayer(const PlaneRefs& destination, const VRect& wanted, const FloatSource& source) {
    const ChannelSet channels = ChannelSetOfPlanes(destination) & ChannelSetOfPlanes(source.planes);
    if (!channels) return;
    const TVMArray& first = *destination[FirstChannelInSet(channels)];
    const TVMArray* const limits[] = {&first, source.planes[FirstChannelInSet(channels)], source.mask,
                                      source.clipMask};
    VRect area = wanted;
    for (const TVMArray* array : limits)
        if (array) area = Overlap(area, array->Bounds());

    const TVMArray* const mask = UnlessPlain(source.mask);
    const TVMArray* const clipMask = UnlessPlain(source.clipMask);
    // An inverted mask of 255 throughout takes nothing. UnlessPlain has made it null, like a
    // missing mask, which takes everything, so the given mask is asked as well.
    if (area.IsEmpty() || (source.mask && !mask && source.maskInverted)) return;
    // This copy also serves 16-bit planes, so it has to stay ahead of the depth test.
    if (!mask && !clipMask && PasteControlsAreDefault(source.controls))
        return CopyPlanes(destination, area, source.planes, channels);
    if (first.Depth() == 16) RaiseNotImplemented();  // such images have no selection

    Plan plan(source, destination, channels, area);
    // Piece relies on this order, and on both entries being there even when null; it knows a
    // missing mask by a block without data.
    plan.uses.push_back(Reading(mask));
    plan.uses.push_back(Reading(clipMask));
    WalkOptions options;
    // The planes change in place, so a walk given up half way would leave some tiles composited
    // and others not.
    options.mayCancel = false;
    ForEachTile(
        area, plan.uses, [&](const TileJob& job) { Piece(plan, job).Composite(); }, options);
}

}  // namespace kv
