/*
 * Applies an adjustment to the target channels through the Map methods, which by default copy the
 * source or go channel by channel. ComputePreview builds the maps, and TransformPixels then maps
 * the working layer's planes into the result planes and blends them through the selection's mask,
 * if it has one. When channel 0 of an indexed image is a target, the colour table is adjusted in
 * place of that plane, and ShowPreview and HidePreview swap the mapped and the saved table in the
 * document.
 */
#include "adjust/AdjustCommand.h"

#include "document/ImageDocument.h"
#include "engine/ForkJoin.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// A job's blocks are the source and the result of each channel in turn.
enum Side { kSource, kResult };

// Right only if the job's first entries are channels 0 to count - 1: channel 1 has its source at
// job[2] and its result at job[3].
template <class BlockType, size_t count>
std::array<BlockType, count> ColorBlocks(const TileJob& job, Side side) {
    std::array<BlockType, count> blocks;
    for (size_t channel = 0; channel < count; ++channel) blocks[channel] = job[int(2 * channel + side)];
    return blocks;
}

// A view of the table's own 256 bytes, as one row; writing to the block changes the table.
template <class Table>
auto RowOf(Table& table) {
    return PackedBlock(table.data(), {1, 256});
}

}  // namespace

void TAdjustCommand::InitAdjustCommand(int number, TImageView& view) {
    InitTransformPixelsCommand(number, view);
    mode = Document().Mode();
    mapsColorTable = redrawWholeViews = mode == kModeIndexed && ChannelSetHolds(0, targetChannels);
    // Both start out equal, so showing or hiding before the first ComputePreview changes nothing.
    savedColorTable = mappedColorTable = Document().colorTable;
}

void TAdjustCommand::MapChannel(int, ConstBlock source, Block destination) const {
    MemorySuite::CopyBlock(source, destination);
}

void TAdjustCommand::MapChannel16(int, ConstBlock source, Block destination) const {
    MemorySuite::CopyBlock(source, destination);
}

void TAdjustCommand::MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const {
    for (int channel = 0; channel < 3; ++channel) MapChannel(channel, source[channel], destination[channel]);
}

void TAdjustCommand::MapCMYK(const ConstPlanes<4>& source, const Planes<4>& destination) const {
    for (int channel = 0; channel < 4; ++channel) MapChannel(channel, source[channel], destination[channel]);
}

// The qualified call passes by any override of MapRGB, so a mapping meant for RGB colours isn't
// applied to other modes.
void TAdjustCommand::MapOtherThreeChannel(const ConstPlanes<3>& source, const Planes<3>& destination) const {
    TAdjustCommand::MapRGB(source, destination);
}

ChannelSet TAdjustCommand::ChangedChannels() const {
    return mapsColorTable ? targetChannels & ~ChannelSetOf(0) : targetChannels;
}

// Maps from the saved table each time, so repeated previews don't pile up.
void TAdjustCommand::ComputePreview() {
    BuildMaps(false);
    if (!mapsColorTable) return;
    MapRGB({RowOf(savedColorTable.red), RowOf(savedColorTable.green), RowOf(savedColorTable.blue)},
           {RowOf(mappedColorTable.red), RowOf(mappedColorTable.green), RowOf(mappedColorTable.blue)});
}

void TAdjustCommand::ShowPreview() {
    if (mapsColorTable) Document().colorTable = mappedColorTable;
}

void TAdjustCommand::HidePreview() {
    if (mapsColorTable) Document().colorTable = savedColorTable;
}

void TAdjustCommand::TransformPixels(const VRect& rect) {
    {
        // The blend weighs 1 against computeWeight; without a mask, mapping takes the whole share.
        // The braces end this part before the blend begins.
        const ProgressPart part(computeWeight / (computeWeight + (selectionHasMask ? 1 : 0)));
        MapArea(rect);
    }
    if (selectionHasMask) BlendThroughMask(rect);
}

void TAdjustCommand::MapArea(const VRect& rect) {
    std::vector<int> channels;
    std::vector<ArrayUse> uses;
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        // Channels without a result are skipped, so places in the job can differ from channel
        // numbers: with planes 0 and 2, channel 2 is at job[2] and job[3].
        if (!resultPlanes[channel]) continue;
        channels.push_back(channel);
        uses.push_back(Reading(*workingLayer->planes[channel]));
        uses.push_back(Overwriting(*resultPlanes[channel]));
    }
    const bool deep = Document().Depth() == 16;
    // Needs a result for every colour channel. As the loop above goes upwards, those are then the
    // first entries, as ColorBlocks expects.
    const bool together = !deep && ColorChannelCount(mode) > 1 &&
                          ChannelSetHolds(CompositeChannelCode(mode), ChannelSetOfPlanes(resultPlanes));

    const auto mapPiece = [&](const TileJob& job) {
        if (together && mode == kModeRGB)
            MapRGB(ColorBlocks<ConstBlock, 3>(job, kSource), ColorBlocks<Block, 3>(job, kResult));
        else if (together && mode == kModeCMYK)
            MapCMYK(ColorBlocks<ConstBlock, 4>(job, kSource), ColorBlocks<Block, 4>(job, kResult));
        else if (together)
            MapOtherThreeChannel(ColorBlocks<ConstBlock, 3>(job, kSource),
                                 ColorBlocks<Block, 3>(job, kResult));

        // Starts after the colours already mapped together: in RGB, a fourth channel is index 3.
        for (int index = together ? ColorChannelCount(mode) : 0; index < std::ssize(channels); ++index) {
            if (deep)
                MapChannel16(channels[index], job[2 * index + kSource], job[2 * index + kResult]);
            else
                MapChannel(channels[index], job[2 * index + kSource], job[2 * index + kResult]);
        }
    };
    WalkOptions options;
    options.mayCancel = InBusyPeriod();  // drawing a preview starts none
    ForEachTile(rect, uses, mapPiece, options);
}

}  // namespace kv
