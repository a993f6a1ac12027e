/*
 * Counts levels, colour measures and edges into tables, builds masks from colour ranges, ellipses
 * and patterns, and turns masks into bits. ForEachMeasure spreads a colour into numbered measures,
 * which index both the statistics and the range tables. The wand shares a block of marks:
 * GrowWandMarks and MarkFromBits turn candidates into taken marks, TraceMarks fills outward from
 * those, and MarkRunEdges then reads the traced ones, so they depend on that order. Counts are
 * added to what the caller's tables already hold.
 */
#include "engine/suites/SelectionSuite.h"

#include <vector>

#include "engine/suites/Luminosity.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PixelLoop.h"
#include "engine/suites/SharedTables.h"

namespace kv {

KV_SUITE_TABLE(SelectionSuite);

namespace SelectionSuite {
namespace {

constexpr int kHalf = 128;

// Colours

template <size_t channels, size_t planes>
Levels<channels> ColorAt(const ConstPlanes<planes>& source, Point at) {
    Levels<channels> color;
    for (size_t channel = 0; channel < channels; ++channel) {
        color[channel] = source[channel].Row(at.v)[at.h];
        // A plane beyond the channels is a weight shared by all of them. The test is made at
        // compile time, so without that plane it is not indexed.
        if constexpr (planes > channels)
            color[channel] = Product(color[channel], source[channels].Row(at.v)[at.h]);
    }
    return color;
}

// Calls visit(number of the measure, its value).
template <size_t channels, class Visit>
void ForEachMeasure(const Levels<channels>& color, Visit visit) {
    // Maps differences of -255 to 255 onto 0 to 255, so that they can index a table; equal levels
    // give 128.
    const auto halfDifference = [&](int a, int b) { return (color[a] - color[b] + 256) / 2; };
    for (size_t channel = 0; channel < channels; ++channel) visit(channel, color[channel]);
    // Two channels fill measures 0, 1, 3 and 4 and leave 2 untouched; one channel fills only 0.
    if constexpr (channels >= 2) visit(3, halfDifference(0, 1));
    if constexpr (channels == 2) visit(4, (color[0] + color[1]) / 2);
    if constexpr (channels == 3) {
        visit(4, halfDifference(1, 2));
        visit(5, halfDifference(2, 0));
    }
}

// Without mask data every pixel counts; otherwise its mask must exceed the threshold, so a
// threshold of 0 admits anything above 0. The first plane sets the size, which the other planes
// and the mask must cover.
template <size_t channels, size_t planes, class Visit>
void ForEachCountedColor(const ConstPlanes<planes> source, const CountedPixels which, Visit visit) {
    CoreSuite::LoopHook();
    for (Point at; at.v < source[0].rows; ++at.v)
        for (at.h = 0; at.h < source[0].columns; ++at.h)
            if (!which.mask.data || which.mask.Row(at.v)[at.h] > which.threshold)
                visit(ColorAt<channels>(source, at));
}

template <size_t channels, size_t planes>
void CountMeasures(const ConstPlanes<planes>& source, CountedPixels which, ColorStatistics& statistics) {
    ForEachCountedColor<channels>(source, which, [&](const Levels<channels>& color) {
        ForEachMeasure(color, [&](int measure, int value) { ++statistics[measure][value]; });
    });
}

template <size_t planes>
void CountLuminosity(const ConstPlanes<planes>& source, CountedPixels which, LevelCounts& counts) {
    ForEachCountedColor<3>(source, which,
                           [&](const Levels<3>& rgb) { ++counts[Luminosity(rgb[0], rgb[1], rgb[2])]; });
}

template <size_t channels, size_t planes>
void MaskByMeasures(const ConstPlanes<planes> source, Block destination, const MembershipTables& tables) {
    CoreSuite::LoopHook();
    for (Point at; at.v < destination.rows; ++at.v) {
        for (at.h = 0; at.h < destination.columns; ++at.h) {
            // The smallest membership wins, so a colour must lie in the range of every measure:
            // 255, 200 and 90 give 90, and a single 0 excludes the pixel.
            uint8_t least = 255;
            ForEachMeasure(ColorAt<channels>(source, at),
                           [&](int measure, int value) { least = std::min(least, tables[measure][value]); });
            destination.Row(at.v)[at.h] = least;
        }
    }
}

// Edges

// Visits the edge pixels as they were before any visit.
template <class AnyBlock, class Visit>
void ForEachEdge(AnyBlock block, Axis axis, Visit visit) {
    CoreSuite::LoopHook();
    const Axis other = axis == kVertical ? kHorizontal : kVertical;
    const Point size = block.Size();
    const int step = axis == kVertical ? block.rowBytes : 1;
    for (Point start; start[other] < size[other]; ++start[other]) {
        // Holds the previous pixel's state from before its visit. Marking raises a pixel to 128 or
        // more, and reading it back would spread the edge: 0 200 0 0 must become 128 200 128 0,
        // not 128 200 128 128.
        bool afterHigh = false;
        for (int along = 0; along < size[axis]; ++along) {
            auto* pixel = block.At(start) + ptrdiff_t{along} * step;
            const bool high = *pixel >= kHalf;
            if (!high && (afterHigh || (along + 1 < size[axis] && pixel[step] >= kHalf))) visit(*pixel);
            afterHigh = high;
        }
    }
}

// The wand

bool Take(uint8_t& mark) {
    // Taken and traced marks are refused, so a reported change is a real one and repeated passes
    // come to an end.
    if (mark != kWandCandidate) return false;
    mark = kWandTaken;
    return true;
}

// Fills run by run, and answers the bounds of what it filled.
Rect TraceRegion(Block marks, Point seed) {
    // The seed must be a candidate, or nothing is filled and the bounds stay empty. Runs spread
    // only to the rows directly above and below, within their own columns, so regions that touch
    // just at a corner stay apart.
    Rect bounds;
    for (std::vector<Point> seeds{seed}; !seeds.empty();) {
        const Point at = seeds.back();
        seeds.pop_back();
        uint8_t* row = marks.Row(at.v);
        // Another run may have filled this seed since it was pushed.
        if (row[at.h] != kWandCandidate) continue;

        Rect run = Rect::At(at, {1, 1});
        while (run.left > 0 && row[run.left - 1] == kWandCandidate) --run.left;
        while (run.right < marks.columns && row[run.right] == kWandCandidate) ++run.right;
        std::fill(row + run.left, row + run.right, kWandTraced);
        bounds = CombineAreas(bounds, run);

        for (int v : {at.v - 1, at.v + 1}) {
            if (v < 0 || v >= marks.rows) continue;
            const uint8_t* next = marks.Row(v);
            // One seed for each stretch of candidates is enough, since the fill widens it both
            // ways. Candidates at columns 1, 2 and 4 beside a run over columns 0 to 5 push seeds 1
            // and 4.
            for (int h = run.left; h < run.right; ++h)
                if (next[h] == kWandCandidate && (h == run.left || next[h - 1] != kWandCandidate))
                    seeds.push_back({v, h});
        }
    }
    return bounds;
}

// The ellipse

struct SquareRange {
    int64_t least;
    int64_t most;
};

// The least and most squared distance from the middle, in 2.30, of a pixel on an axis that spans -1 to 1. The
// middle pixel of an odd extent holds the middle itself.
SquareRange SquaresAcross(int pixel, int extent) {
    // Edges lie from -32768 to 32768 across the extent, so the square is 2^30 at the rim. With
    // extent 4, pixel 0 has edges -32768 and -16384, so squares from 2^28 to 2^30. The extent must
    // not be 0.
    const auto square = [&](int edge) {
        const int64_t distance = (2 * int64_t{edge} - extent) * 32768 / extent;
        return distance * distance;
    };
    // With extent 5 the middle falls inside pixel 2, whose edges both have squares above 0, so its
    // least is set to 0 here.
    const bool holdsMiddle = 2 * int64_t{pixel} < extent && extent < 2 * (int64_t{pixel} + 1);
    return {holdsMiddle ? 0 : std::min(square(pixel), square(pixel + 1)),
            std::max(square(pixel), square(pixel + 1))};
}

// A faint test takes any mask above 0 as inside, the other only masks of at least 128.
int InsideFrom(bool faint) {
    return faint ? 1 : kHalf;
}

}  // namespace

// The plane count comes from the argument and the channel count is given, so four planes for three
// channels bring in the weight.
void builtin::CountColorStatistics3W(const ConstPlanes<4>& source, CountedPixels which,
                                     ColorStatistics& statistics) {
    CountMeasures<3>(source, which, statistics);
}

void builtin::CountColorStatistics3(const ConstPlanes<3>& source, CountedPixels which,
                                    ColorStatistics& statistics) {
    CountMeasures<3>(source, which, statistics);
}

// Only the explicit 2 separates this from the three-channel routine, whose source has the same
// type.
void builtin::CountColorStatistics2W(const ConstPlanes<3>& source, CountedPixels which,
                                     ColorStatistics& statistics) {
    CountMeasures<2>(source, which, statistics);
}

void builtin::CountColorStatistics2(const ConstPlanes<2>& source, CountedPixels which,
                                    ColorStatistics& statistics) {
    CountMeasures<2>(source, which, statistics);
}

void builtin::CountColorStatistics1W(const ConstPlanes<2>& source, CountedPixels which,
                                     ColorStatistics& statistics) {
    CountMeasures<1>(source, which, statistics);
}

void builtin::CountColorStatistics1(const ConstPlanes<1>& source, CountedPixels which,
                                    ColorStatistics& statistics) {
    CountMeasures<1>(source, which, statistics);
}

void builtin::RangeMask3W(const ConstPlanes<4>& source, Block destination, const MembershipTables& tables) {
    MaskByMeasures<3>(source, destination, tables);
}

void builtin::RangeMask3(const ConstPlanes<3>& source, Block destination, const MembershipTables& tables) {
    MaskByMeasures<3>(source, destination, tables);
}

void builtin::RangeMask2W(const ConstPlanes<3>& source, Block destination, const MembershipTables& tables) {
    MaskByMeasures<2>(source, destination, tables);
}

void builtin::RangeMask2(const ConstPlanes<2>& source, Block destination, const MembershipTables& tables) {
    MaskByMeasures<2>(source, destination, tables);
}

void builtin::RangeMask1W(const ConstPlanes<2>& source, Block destination, const MembershipTables& tables) {
    MaskByMeasures<1>(source, destination, tables);
}

void builtin::RangeMask1(const ConstPlanes<1>& source, Block destination, const MembershipTables& tables) {
    MaskByMeasures<1>(source, destination, tables);
}

void builtin::MapThroughRangeTable(ConstBlock source, Block destination, const LookUpTable& range) {
    MemorySuite::MapBlock(source, destination, range);
}

void builtin::CountHistogram(ConstBlock source, CountedPixels which, LevelCounts& counts) {
    ForEachCountedColor<1>(ConstPlanes<1>{source}, which,
                           [&](const Levels<1>& level) { ++counts[level[0]]; });
}

// The columns count samples, not bytes, so one channel of interleaved pixels can be counted by
// itself.
void builtin::CountHistogramStrided(ConstBlock source, int step, LevelCounts& counts) {
    ForEachRow(
        [&](const uint8_t* row) {
            for (int column = 0; column < source.columns; ++column) ++counts[row[column * step]];
        },
        source);
}

void builtin::CountLuminanceHistogram(const ConstPlanes<3>& source, CountedPixels which,
                                      LevelCounts& counts) {
    CountLuminosity(source, which, counts);
}

void builtin::CountLuminanceHistogramW(const ConstPlanes<4>& source, CountedPixels which,
                                       LevelCounts& counts) {
    CountLuminosity(source, which, counts);
}

void builtin::AddPaletteToLuminanceHistogram(const LevelCounts& indexCounts, const LookUpTable& red,
                                             const LookUpTable& green, const LookUpTable& blue,
                                             LevelCounts& counts) {
    // An index seen 40 times adds 40 at once to its colour's luminosity, without a pass over the
    // pixels.
    for (size_t index = 0; index < indexCounts.size(); ++index)
        counts[Luminosity(red[index], green[index], blue[index])] += indexCounts[index];
}

// Edge pixels are below 128, so only the lower half of the counts can grow.
void builtin::CountEdgesVertical(ConstBlock block, LevelCounts& counts) {
    ForEachEdge(block, kVertical, [&](uint8_t pixel) { ++counts[pixel]; });
}

void builtin::CountEdgesHorizontal(ConstBlock block, LevelCounts& counts) {
    ForEachEdge(block, kHorizontal, [&](uint8_t pixel) { ++counts[pixel]; });
}

// An edge pixel is below 128, so adding 128 cannot wrap and its old level stays in the low seven
// bits. A later pass sees the marked pixels as high.
void builtin::MarkEdgesVertical(Block block) {
    ForEachEdge(block, kVertical, [](uint8_t& pixel) { pixel += kHalf; });
}

void builtin::MarkEdgesHorizontal(Block block) {
    ForEachEdge(block, kHorizontal, [](uint8_t& pixel) { pixel += kHalf; });
}

// A value above the threshold takes at most one candidate a call: its own pixel first, then right,
// left, below, above. Full growth needs repeated calls until the answer is false, which must come,
// as each true answer uses up a candidate.
bool builtin::GrowWandMarks(ConstBlock values, Block marks, int threshold) {
    CoreSuite::LoopHook();
    const Rect inside = Rect::At({}, marks.Size());
    bool changed = false;
    for (Point at; at.v < marks.rows; ++at.v) {
        for (at.h = 0; at.h < marks.columns; ++at.h) {
            if (values.Row(at.v)[at.h] <= threshold) continue;
            for (Point toward : {Point{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
                if (!inside.Contains(at + toward) || !Take(*marks.At(at + toward))) continue;
                changed = true;
                break;
            }
        }
    }
    return changed;
}

void builtin::MarkFromBits(uint8_t* marks, const uint8_t* bits, int count, int step) {
    for (int index = 0; index < count; ++index)
        if (TestBit(bits, index)) Take(marks[ptrdiff_t{index} * step]);
}

bool builtin::MarkRunEdges(const uint8_t* marks, const uint8_t* reference, uint8_t* bits, int count,
                           int step) {
    const auto referenced = [&](int index) {
        return index >= 0 && index < count && TestBit(reference, index);
    };
    bool changed = false;
    for (int index = 0; index < count; ++index) {
        if (marks[ptrdiff_t{index} * step] != kWandTraced || TestBit(bits, index)) continue;
        // A set reference bit also shuts out its neighbours: bit 5 keeps 4, 5 and 6 from being set
        // here. Places outside the run count as clear.
        if (referenced(index - 1) || referenced(index) || referenced(index + 1)) continue;
        SetBit(bits, index);
        changed = true;
    }
    return changed;
}

bool builtin::TraceMarks(Block marks, Rect& bounds) {
    CoreSuite::LoopHook();
    Rect traced;
    for (Point at; at.v < marks.rows; ++at.v) {
        for (at.h = 0; at.h < marks.columns; ++at.h) {
            uint8_t& mark = marks.Row(at.v)[at.h];
            if (mark != kWandTaken) continue;
            // TraceRegion starts only from a candidate, so the mark is turned back for it. Other
            // taken marks stop that fill and start their own when the scan reaches them.
            mark = kWandCandidate;
            traced = CombineAreas(traced, TraceRegion(marks, at));
        }
    }
    // With nothing traced, the caller's bounds keep their old value.
    if (!traced.IsEmpty()) bounds = traced;
    return !traced.IsEmpty();
}

void builtin::SpreadWithFalloff(Block block, int step, int falloff) {
    ForEachRow(
        [&](uint8_t* row) {
            // Each column reads its already updated neighbour, so levels travel on to the right:
            // with a falloff of 50, 200 0 0 180 becomes 200 150 100 180. The maximum is taken as
            // int because the difference can drop below 0.
            for (ptrdiff_t column = 1; column < block.columns; ++column)
                row[column * step] =
                    uint8_t(std::max<int>(row[column * step], row[(column - 1) * step] - falloff));
        },
        block);
}

void builtin::SpreadValuesAlongRows(Block strengths, Block values, int step, bool carryStrength) {
    ForEachRow(
        [&](uint8_t* strengthRow, uint8_t* valueRow) {
            uint8_t strength = strengthRow[0], value = valueRow[0];
            for (ptrdiff_t column = 1; column < strengths.columns; ++column) {
                const ptrdiff_t at = column * step;
                // A carried strength fades by one a column but stops at 1, so it lasts until a
                // stronger pixel takes over; ties keep the carried value. Strengths 3 0 0 5 with
                // values 10 0 0 90 give values 10 10 10 90, and strengths 3 2 1 5 if those are
                // carried.
                if (strength > 1) --strength;
                if (strength == 0 || strengthRow[at] > strength) {
                    strength = strengthRow[at];
                    value = valueRow[at];
                } else {
                    valueRow[at] = value;
                    if (carryStrength) strengthRow[at] = strength;
                }
            }
        },
        strengths, values);
}

KV_PIXEL_LOOP MaskClass builtin::ClassifyMaskBlock(ConstBlock mask) {
    uint8_t least = 255, most = 0;
    for (int row = 0; row < mask.rows; ++row) {
        for (uint8_t weight : std::span(mask.Row(row), mask.columns)) {
            least = std::min(least, weight);
            most = std::max(most, weight);
        }
        // Both sides of 128 have been seen, so later rows cannot change the answer.
        if (least < kHalf && most >= kHalf) return kMaskMixed;
    }
    // The order matters: a block without pixels still has least 255 and most 0, and must come out
    // empty, not full.
    return most == 0 ? kMaskEmpty : most < kHalf ? kMaskAllLow : least == 255 ? kMaskFull : kMaskAllHigh;
}

void builtin::EllipseMask(Block destination, Point size, Point offset) {
    constexpr int64_t kOne = 1 << 30;
    std::vector<SquareRange> columns;
    // The offset is the destination's place within the whole ellipse, so a part of it can be drawn
    // alone.
    for (int column = 0; column < destination.columns; ++column)
        columns.push_back(SquaresAcross(offset.h + column, size.h));
    ForEachRow(
        [&](uint8_t* cover) {
            const SquareRange row = SquaresAcross(offset.v++, size.v);
            for (const SquareRange& column : columns) {
                const int64_t nearest = row.least + column.least, farthest = row.most + column.most;
                // Used only where the rim crosses the pixel, so span is above 0 there, and
                // rounding up gives at least 1. In a 4 by 4 ellipse, row 0, column 1 has nearest
                // 2^28 and span 2^30, which makes 191.25 and so 192.
                const int64_t span = farthest - nearest;
                *cover++ = farthest <= kOne  ? 255
                           : nearest >= kOne ? 0
                                             : uint8_t((255 * (kOne - nearest) + span - 1) / span);
            }
        },
        destination);
}

// Taking away no more than is there stops at 0 instead of wrapping. From 100, a source of 200
// leaves 0; inverted it is 55 and leaves 45.
KV_PIXEL_LOOP void builtin::SubtractMaskBlock(ConstBlock source, Block destination, bool invertSource) {
    ForEachPixel([flip = uint8_t(invertSource ? 255 : 0)](
                     uint8_t& to, uint8_t from) { to -= std::min<uint8_t>(to, from ^ flip); },
                 destination, source);
}

void builtin::TileFromPattern(ConstBlock pattern, Block destination, Point phase) {
    // One period serves both directions, so the pattern must be at least as wide as it is high.
    // The second remainder in wrap handles negative places: with period 8, -3 becomes 5.
    const int period = pattern.rows;
    const auto wrap = [=](int place) { return (place % period + period) % period; };
    ForEachRow(
        [&](uint8_t* to) {
            const uint8_t* from = pattern.Row(wrap(phase.v++));
            for (int column = 0; column < destination.columns; ++column)
                to[column] = from[wrap(phase.h + column)];
        },
        destination);
}

// Reads one pixel beyond the mask on all four sides, so that margin must exist; where it holds 0,
// selected pixels at the mask's border are outlined.
void builtin::OutlineBits(ConstBlock mask, Block bits, bool faint) {
    const int inside = InsideFrom(faint);
    // The loop only sets bits, so old ones must go first.
    MemorySuite::ClearBitBlock(bits.Part(Rect::At({}, mask.Size())));
    ForEachRow(
        [&](const uint8_t* row, uint8_t* to) {
            for (int column = 0; column < mask.columns; ++column) {
                const uint8_t* at = row + column;
                if (*at >= inside &&
                    std::min({at[-1], at[1], at[-mask.rowBytes], at[mask.rowBytes]}) < inside)
                    SetBit(to, bits.bitOffset + column);
            }
        },
        mask, bits);
}

void builtin::MaskToBits(ConstBlock mask, Block bits, bool faint, bool invert, int zoom) {
    if (mask.IsEmpty()) return;
    const int inside = InsideFrom(faint), width = mask.columns * zoom;
    for (int row = 0; row < mask.rows; ++row) {
        // Each mask row becomes zoom bit rows, the first written bit by bit and the rest copied
        // from it: with zoom 3, mask row 2 fills rows 6 to 8. Clear bits are written too, so the
        // target needs no clearing beforehand.
        const Block first = bits.Part(Rect::At({row * zoom, 0}, {1, width}));
        for (int column = 0, bit = first.bitOffset; column < mask.columns; ++column)
            for (int copy = 0; copy < zoom; ++copy)
                SetBit(first.data, bit++, (mask.Row(row)[column] >= inside) != invert);
        for (int copy = 1; copy < zoom; ++copy) MemorySuite::CopyBitBlock(first, first.Rows(copy, 1));
    }
}

}  // namespace SelectionSuite
}  // namespace kv
