/*
 * Turns the colours of sample pixels into lookup tables, and then uses these to grade pixels by
 * how well they fit. The constructor picks the planes, counts the sample in parallel and builds
 * one table for each measure, after which the workers only read the object. The order of the
 * planes ties the steps together: colours, then black, then the rest, with the same numbers in the
 * list of uses and in the jobs. Indexed images take a detour through the colour table, so that
 * they are judged by colour and not by index.
 */
#include "select/ColorSelector.h"

#include <numeric>

#include "document/ImageDocument.h"
#include "engine/suites/BlendSuite.h"

namespace kv {
namespace {

constexpr int kBlackChannel = 3;
// Measures 0 to 2 are the levels of the colour planes, and those from 3 on are the differences
// between pairs of them.
constexpr int kFirstDifference = 3;  // among the measures of a colour

// The first planes of a job, as many as the routine takes.
struct FirstPlanes {
    std::span<const Block> blocks;

    // The routine's parameter type decides the count, so one object serves routines of one to four
    // planes. The span must hold at least that many blocks.
    template <size_t count>
    operator ConstPlanes<count>() const {
        ConstPlanes<count> planes;
        std::copy_n(blocks.begin(), count, planes.begin());
        return planes;
    }
};

void AddCounts(const LevelCounts& counts, LevelCounts& sum) {
    std::ranges::transform(counts, sum, sum.begin(), std::plus());
}

// Outside the range, soft edges fall to 0 over `ramp` levels.
LookUpTable BuildMembershipTable(const LevelCounts& counts, const ColorRange& range, int tolerance,
                                 int ramp) {
    const int64_t fraction = (range.cutPercent * int64_t{kFixedOne} + 50) / 100;
    // The cut is the number of pixels that may be dropped at each end. If it is 50 and the lowest
    // levels are 30 pixels at level 10 and 40 at 11, the sums are 30 and 70, so the range starts
    // at 11. With a cut of 0 only empty levels are skipped. With no pixels at all, low runs up to
    // 255 and high down to 0.
    const int64_t cut = (std::reduce(counts.begin(), counts.end()) * fraction + kFixedOne / 2) / kFixedOne;
    int low = 0, high = 255;
    for (int64_t sum = counts[low]; sum <= cut && low < 255;) sum += counts[++low];
    for (int64_t sum = counts[high]; sum <= cut && high > 0;) sum += counts[--high];
    low -= tolerance;
    high += tolerance;

    // A reach of 1 makes a hard edge: distance 0 gives kWandCandidate, any other 0. With a ramp of
    // 255 the reach is 256, so a distance of 64 gives three quarters of kWandCandidate.
    const int reach = range.softEdges ? ramp + 1 : 1;
    LookUpTable table;
    for (int level = 0; level < 256; ++level) {
        const int distance = level < low ? low - level : level > high ? level - high : 0;
        table[level] = uint8_t(std::max(0, reach - distance) * kWandCandidate / reach);
    }
    return table;
}

ColorStatistics StatisticsOfIndexes(const LevelCounts& indexes, const DisplayColorTable& colors) {
    ColorStatistics statistics{};
    for (int index = 0; index < 256; ++index) {
        const int guns[] = {colors.red[index], colors.green[index], colors.blue[index]};
        for (int gun = 0; gun < 3; ++gun) {
            statistics[gun][guns[gun]] += indexes[index];
            // The differences are red to green, green to blue and blue to red, halved to fit a
            // byte with 128 for equal guns. Red 200 and green 100 give (100 + 256) / 2 = 178, and
            // the extremes of -255 and 255 give 0 and 255.
            statistics[kFirstDifference + gun][(guns[gun] - guns[(gun + 1) % 3] + 256) / 2] += indexes[index];
        }
    }
    return statistics;
}

// The colour table is treated as an image of one row and 256 pixels, so each index gets the
// membership of its colour.
LookUpTable MembershipOfIndexes(const DisplayColorTable& colors, const MembershipTables& tables) {
    const auto row = [](auto& table) { return PackedBlock(table.data(), {1, 256}); };
    LookUpTable membership;
    SelectionSuite::RangeMask3({row(colors.red), row(colors.green), row(colors.blue)}, row(membership),
                               tables);
    return membership;
}

}  // namespace

struct ColorSelector::Counts {
    ColorStatistics color{};
    std::vector<LevelCounts> others;
};

ColorSelector::ColorSelector(const TImageDocument& document, ChannelSet channels, const ColorRange& range,
                             const SeedPixels& sample) {
    AssignPlanes(document, channels);
    Counts counts = Sample(sample);
    // The indexes are counted as a lone colour in measure 0. StatisticsOfIndexes spreads these
    // counts over all the measures, as if the pixels had been RGB.
    const bool indexed = document.Mode() == kModeIndexed && planes[0] == document.GetDocumentPlane(0);
    if (indexed) counts.color = StatisticsOfIndexes(counts.color[0], document.colorTable);

    // Differences are kept at half scale, so their tolerance and ramp are halved too.
    for (int measure = 0; measure < kColorMeasures; ++measure)
        colorTables[measure] =
            measure < kFirstDifference
                ? BuildMembershipTable(counts.color[measure], range, range.tolerance, 255)
                : BuildMembershipTable(counts.color[measure], range, range.tolerance / 2, 128);
    // This must follow the loop, as it needs the finished tables of all the measures. Table 0 is
    // then looked up by index.
    if (indexed) colorTables[0] = MembershipOfIndexes(document.colorTable, colorTables);
    for (const LevelCounts& histogram : counts.others)
        otherTables.push_back(BuildMembershipTable(histogram, range, range.tolerance, 255));
}

void ColorSelector::AssignPlanes(const TImageDocument& document, ChannelSet channels) {
    const bool hasColor =
        document.Mode() == kModeRGB || document.Mode() == kModeCMYK || document.Mode() == kModeLab;
    const PlaneRefs chosen = BorrowPlanes(document.layer->planes, channels);
    // Channels are taken in rising order, which gives the order of planes that FirstOtherPlane
    // relies on. Magenta and black of a CMYK image give two planes, a colorCount of 1 and weighted
    // set, so the others would start at 2.
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (!chosen[channel]) continue;
        planes.push_back(chosen[channel]);
        if (hasColor && channel < kBlackChannel) ++colorCount;
    }
    if (planes.empty()) RaiseSilentFailure();
    weighted = document.Mode() == kModeCMYK && colorCount > 0 && chosen[kBlackChannel];
    // When no colour plane is chosen, the first plane takes the place of a lone colour. Black
    // chosen alone is such a case, and has nothing to weight.
    colorCount = std::max(colorCount, 1);
}

std::vector<ArrayUse> ColorSelector::PlaneUses() const {
    std::vector<ArrayUse> uses;
    for (const TVMArray* plane : planes) uses.push_back(Reading(plane));
    return uses;
}

ColorSelector::Counts ColorSelector::Sample(const SeedPixels& sample) const {
    using namespace SelectionSuite;
    Counts total{.others = std::vector<LevelCounts>(PlaneCount() - FirstOtherPlane())};
    // Each worker starts from a copy of the empty total, so its list of other histograms already
    // has the right length.
    std::vector<Counts> byWorker(WorkerCount(), total);
    std::vector<ArrayUse> uses = PlaneUses();
    // The mask's use comes last, so its block is the last one of the job.
    uses.push_back(Reading(sample.mask));
    ForEachTile(sample.area, uses, [&](const TileJob& job) {
        Counts& counts = byWorker[WorkerIndex()];
        const CountedPixels which{job.blocks.back(), sample.threshold};
        const FirstPlanes first{job.blocks};
        if (colorCount == 3)
            weighted ? CountColorStatistics3W(first, which, counts.color)
                     : CountColorStatistics3(first, which, counts.color);
        else if (colorCount == 2)
            weighted ? CountColorStatistics2W(first, which, counts.color)
                     : CountColorStatistics2(first, which, counts.color);
        else
            weighted ? CountColorStatistics1W(first, which, counts.color)
                     : CountColorStatistics1(first, which, counts.color);
        for (int plane = FirstOtherPlane(); plane < PlaneCount(); ++plane)
            CountHistogram(job[plane], which, counts.others[plane - FirstOtherPlane()]);
    });
    for (const Counts& counts : byWorker) {
        for (int measure = 0; measure < kColorMeasures; ++measure)
            AddCounts(counts.color[measure], total.color[measure]);
        for (size_t other = 0; other < total.others.size(); ++other)
            AddCounts(counts.others[other], total.others[other]);
    }
    return total;
}

void ColorSelector::ComputeMembership(AreaJob& job, Block membership) const {
    using namespace SelectionSuite;
    std::array<Block, kMaxChannels> blocks;
    for (int plane = 0; plane < PlaneCount(); ++plane) blocks[plane] = job.Load(plane);
    const FirstPlanes first{blocks};
    if (colorCount == 3)
        weighted ? RangeMask3W(first, membership, colorTables) : RangeMask3(first, membership, colorTables);
    else if (colorCount == 2)
        weighted ? RangeMask2W(first, membership, colorTables) : RangeMask2(first, membership, colorTables);
    else
        weighted ? RangeMask1W(first, membership, colorTables) : RangeMask1(first, membership, colorTables);
    // A pixel has to fit in every plane, so the lowest membership counts: 60 for the colour and 20
    // in another plane leave 20.
    for (int plane = FirstOtherPlane(); plane < PlaneCount(); ++plane) {
        MapThroughRangeTable(blocks[plane], blocks[plane], otherTables[plane - FirstOtherPlane()]);
        BlendSuite::MinBlock(blocks[plane], membership);
    }
}

}  // namespace kv
