// Statistics and histograms, masks by colour, the magic wand, and outlines.
//
// Counts and tables are arguments, so that each worker can have its own; the slots that would keep them
// stay empty. A W in a name means that the last plane (black) first weights the others.
#pragma once

#include <span>

#include "engine/suites/Planes.h"
#include "engine/suites/Suite.h"
#include "platform/base/Bytes.h"

namespace kv {

using LevelCounts = std::array<int64_t, 256>;

// The measures of a colour: its three channels, then half the difference, around 128, of first and second,
// second and third, third and first. With two channels the fifth is their average.
constexpr int kColorMeasures = 6;
using ColorStatistics = std::array<LevelCounts, kColorMeasures>;
using MembershipTables = std::array<LookUpTable, kColorMeasures>;

// A pixel counts when its mask is above the threshold, or when the mask has no data.
struct CountedPixels {
    ConstBlock mask;
    int threshold = 127;
};

// The marks of the magic wand.
constexpr uint8_t kWandCandidate = 127;
constexpr uint8_t kWandTaken = 254;
constexpr uint8_t kWandTraced = 255;

enum MaskClass { kMaskEmpty, kMaskAllLow, kMaskMixed, kMaskAllHigh, kMaskFull };

namespace SelectionSuite {

template <size_t count>
using CountStatistics = void(const ConstPlanes<count>& source, CountedPixels which,
                             ColorStatistics& statistics);
// The least membership over the colour's measures.
template <size_t count>
using RangeMask = void(const ConstPlanes<count>& source, Block destination, const MembershipTables& tables);

KV_SUITE("sele"_cc, 46);

KV_SLOT(2, CountColorStatistics3W, CountStatistics<4>);
KV_SLOT(3, CountColorStatistics3, CountStatistics<3>);
KV_SLOT(4, CountColorStatistics2W, CountStatistics<3>);
KV_SLOT(5, CountColorStatistics2, CountStatistics<2>);
KV_SLOT(6, CountColorStatistics1W, CountStatistics<2>);
KV_SLOT(7, CountColorStatistics1, CountStatistics<1>);

KV_SLOT(10, CountHistogram, void(ConstBlock source, CountedPixels which, LevelCounts& counts));
// The block's pixels lie a step apart.
KV_SLOT(45, CountHistogramStrided, void(ConstBlock source, int step, LevelCounts& counts));
KV_SLOT(38, CountLuminanceHistogram,
        void(const ConstPlanes<3>& source, CountedPixels which, LevelCounts& counts));
KV_SLOT(39, CountLuminanceHistogramW,
        void(const ConstPlanes<4>& source, CountedPixels which, LevelCounts& counts));
KV_SLOT(40, AddPaletteToLuminanceHistogram,
        void(const LevelCounts& indexCounts, const LookUpTable& red, const LookUpTable& green,
             const LookUpTable& blue, LevelCounts& counts));

KV_SLOT(13, RangeMask3W, RangeMask<4>);
KV_SLOT(14, RangeMask3, RangeMask<3>);
KV_SLOT(15, RangeMask2W, RangeMask<3>);
KV_SLOT(16, RangeMask2, RangeMask<2>);
KV_SLOT(17, RangeMask1W, RangeMask<2>);
KV_SLOT(18, RangeMask1, RangeMask<1>);
KV_SLOT(21, MapThroughRangeTable, void(ConstBlock source, Block destination, const LookUpTable& range));

// An edge pixel is below 128 and has a neighbour inside the block, above or below it (or beside it), that is
// not. Marking adds 128 to it.
KV_SLOT(24, CountEdgesVertical, void(ConstBlock block, LevelCounts& counts));
KV_SLOT(25, CountEdgesHorizontal, void(ConstBlock block, LevelCounts& counts));
KV_SLOT(26, MarkEdgesVertical, void(Block block));
KV_SLOT(27, MarkEdgesHorizontal, void(Block block));

// Takes the candidate at each value above the threshold, or else one beside it. True when it took any.
KV_SLOT(28, GrowWandMarks, bool(ConstBlock values, Block marks, int threshold));
// Along a line of marks a step apart: takes each candidate whose bit is set.
KV_SLOT(29, MarkFromBits, void(uint8_t* marks, const uint8_t* bits, int count, int step));
// Sets the bit of each traced mark that has no reference bit at or beside it. True when it set any.
KV_SLOT(30, MarkRunEdges,
        bool(const uint8_t* marks, const uint8_t* reference, uint8_t* bits, int count, int step));
// Traces the candidates that connect, not diagonally, to a taken mark. False, with the bounds untouched,
// when there is none.
KV_SLOT(31, TraceMarks, bool(Block marks, Rect& bounds));

// These two run along rows of pixels a step apart, which may be negative or a row.
KV_SLOT(32, SpreadWithFalloff, void(Block block, int step, int falloff));
KV_SLOT(35, SpreadValuesAlongRows, void(Block strengths, Block values, int step, bool carryStrength));

KV_SLOT(33, ClassifyMaskBlock, MaskClass(ConstBlock mask));
// The part, from the offset on, of the anti-aliased ellipse in a box of the size.
KV_SLOT(34, EllipseMask, void(Block destination, Point size, Point offset));
KV_SLOT(41, SubtractMaskBlock, void(ConstBlock source, Block destination, bool invertSource));
// The pattern is square.
KV_SLOT(42, TileFromPattern, void(ConstBlock pattern, Block destination, Point phase));

// A pixel is inside from 128 on, or from 1 on for a faint mask. Outlining reads a border of one pixel
// around the mask. Both take their size from the mask.
KV_SLOT(43, OutlineBits, void(ConstBlock mask, Block bits, bool faint));
KV_SLOT(44, MaskToBits, void(ConstBlock mask, Block bits, bool faint, bool invert, int zoom));

}  // namespace SelectionSuite
}  // namespace kv
