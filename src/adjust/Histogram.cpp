/*
 * Counts how often each level occurs among the selected pixels, and draws the counts as 256 bars.
 * CountHistogram decides what the first slot is to hold, lets the workers count tiles into tables
 * of their own, adds these up, and then reshapes the slots: a palette is expanded, a sum is
 * formed, or an unused first slot is dropped. Until that last step slot 0 is reserved for the
 * composite and the channels start at slot 1. THistogramView scales such counts to its height and
 * reports drags over a range of levels to its owner by notices.
 */
#include "adjust/Histogram.h"

#include <cmath>

#include "dialogs/Tracking.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ForkJoin.h"
#include "framework/core/Progress.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"
#include "resources/adjust.h"

namespace kv {
namespace {

constexpr int kHistogramCursor = 1201;
constexpr RGBColor kBarColor = MakeRGBColor(56, 56, 56);

// What the first slot holds.
struct Composite {
    bool luminosity = false;  // of the pixels
    bool indexed = false;     // the luminosity of the palette, unless there is a sum
    bool sum = false;
};

Composite ClassifyHistogramComposite(ImageMode mode, ChannelSet channels, HistogramOptions options) {
    const bool eligible = (mode == kModeIndexed || mode == kModeRGB || mode == kModeCMYK) &&
                          ChannelSetHolds(CompositeChannelCode(mode), channels);
    // A sum gives way to the luminosity only where there can be one. With both options set, all of
    // an RGB image gives the luminosity, but its red channel alone gives a sum.
    const bool sum = options.sumComposite && !(eligible && options.preferLuminosity);
    const bool indexed = eligible && mode == kModeIndexed;
    return {eligible && !sum && !indexed, indexed, sum};
}

void AddCounts(const LevelCounts& counts, LevelCounts& total) {
    for (int level = 0; level < 256; ++level) total[level] += counts[level];
}

// The luminosity, then each plane.
void CountPiece(const TileJob& job, CountedPixels which, const Composite& composite, ImageMode mode,
                std::vector<LevelCounts>& slots) {
    // The colour planes must be the first blocks of the job, in their order; CountPlanes passes
    // the planes first and the mask last.
    if (composite.luminosity && job[0].depth == 8) {
        if (mode == kModeCMYK)
            SelectionSuite::CountLuminanceHistogramW({job[0], job[1], job[2], job[3]}, which, slots[0]);
        else
            SelectionSuite::CountLuminanceHistogram({job[0], job[1], job[2]}, which, slots[0]);
    }
    // The slots set the bound, not the blocks, because the last block of the job is the mask and
    // must not be counted as a channel.
    for (int plane = 0; plane + 1 < std::ssize(slots); ++plane) {
        const Block& pixels = job[plane];
        if (pixels.depth == 16)
            SelectionSuite::CountHistogramStrided({pixels.data, pixels.rows, pixels.columns, pixels.rowBytes},
                                                  2, slots[plane + 1]);
        else if (pixels.depth == 8)
            SelectionSuite::CountHistogram(pixels, which, slots[plane + 1]);
    }
}

std::vector<LevelCounts> CountPlanes(const TImageDocument& document, ChannelSet channels,
                                     const Composite& composite) {
    std::vector<ArrayUse> uses;
    for (const TVMArray* plane : BorrowPlanes(document.layer->planes, channels))
        if (plane) uses.push_back(Reading(plane));
    std::vector<LevelCounts> totals(uses.size() + 1);
    // Without planes the caller still gets one slot, filled with zeros.
    if (uses.empty()) return totals;

    const Selection selection =
        document.HasSelection() ? document.GetSelectionArea() : Selection{document.GetImageBounds()};
    // The mask must be added last, since the tile function finds it as the last block. It is null
    // for a plain selection, which its bounds describe in full.
    uses.push_back(Reading(selection.plain ? nullptr : selection.mask));
    const int threshold = document.faintMask ? 0 : 127;
    // Each worker adds to its own zeroed copy, so counting needs no lock; the copies are added up
    // once all tiles are done.
    std::vector<std::vector<LevelCounts>> byWorker(WorkerCount(), totals);
    ForEachTile(selection.bounds, uses, [&](const TileJob& job) {
        CountPiece(job, {job.blocks.back(), threshold}, composite, document.Mode(), byWorker[WorkerIndex()]);
    });
    for (const std::vector<LevelCounts>& counts : byWorker)
        for (size_t slot = 0; slot < totals.size(); ++slot) AddCounts(counts[slot], totals[slot]);
    return totals;
}

// The counts of the indexes, in slot 1, become those of their colours.
void ExpandPalette(std::vector<LevelCounts>& slots, const DisplayColorTable& palette) {
    // The index counts are taken out first, because slot 1 is about to hold the reds. Channels
    // after the index move up by two slots.
    const LevelCounts indexes = std::exchange(slots[1], {});
    slots.insert(slots.begin() + 2, 2, LevelCounts{});
    for (int index = 0; index < 256; ++index) {
        // If 40 pixels have index 7 and its colour is (200, 0, 10), 40 is added at level 200 of
        // red, 0 of green and 10 of blue. Indexes that share a component add up.
        slots[1][palette.red[index]] += indexes[index];
        slots[2][palette.green[index]] += indexes[index];
        slots[3][palette.blue[index]] += indexes[index];
    }
    SelectionSuite::AddPaletteToLuminanceHistogram(indexes, palette.red, palette.green, palette.blue,
                                                   slots[0]);
}

}  // namespace

Histograms CountHistogram(TImageView& view, ChannelSet channels, HistogramOptions options) {
    PollAbort();
    const TImageDocument& document = view.Document();
    const Composite composite = ClassifyHistogramComposite(document.Mode(), channels, options);
    const bool single = composite.luminosity + CountChannelsInSet(channels) == 1;
    const ProgressScope progress(GetIndexedString(single ? kStrBuildingHistogram : kStrBuildingHistograms));

    Histograms histograms{CountPlanes(document, channels, composite),
                          composite.luminosity || composite.indexed};
    std::vector<LevelCounts>& slots = histograms.slots;
    if (composite.indexed) ExpandPalette(slots, document.colorTable);
    if (composite.sum) {
        // For an indexed image this slot already holds the luminosity of the palette, which must
        // not enter the sum.
        slots[0] = {};
        for (size_t slot = 1; slot < slots.size(); ++slot) AddCounts(slots[slot], slots[0]);
    } else if (!histograms.hasComposite && slots.size() > 1) {
        // Slot 0 was never filled, so it goes, and the first channel takes its place. When nothing
        // was counted it stays, so that there is a slot to read.
        slots.erase(slots.begin());
    }
    return histograms;
}

std::array<int, 256> ScaleHistogramBars(const LevelCounts& counts, int height) {
    std::array<int, 256> bars{};
    const auto occupied = 256 - std::ranges::count(counts, 0);
    if (occupied == 0) return bars;
    const int64_t total = std::accumulate(counts.begin(), counts.end(), int64_t{0});
    // Full height stands for the largest count or four times the mean of the occupied levels,
    // whichever is less. With 10,000 pixels on 100 levels the mean is 100 and the peak at most
    // 400: at a height of 100, a count of 200 gives 50 pixels and a count of 3,000 is cut to 100.
    // An occupied level gets at least one pixel.
    const double peak =
        std::min(double(std::ranges::max(counts)), std::round(4.0 * double(total) / double(occupied)));
    for (int level = 0; level < 256; ++level)
        if (counts[level])
            bars[level] =
                int(std::clamp<double>(std::round(double(counts[level]) / peak * height), 1, height));
    return bars;
}

void THistogramView::SetHistogramBars(const LevelCounts& counts) {
    // The inset matches the one in Draw, so the tallest bar just fills the frame.
    bars = ScaleHistogramBars(counts, GetViewExtent().Inset(1).Height());
    InvalidateView();
}

void THistogramView::Draw(const VRect&) {
    const VRect graph = GetViewExtent().Inset(1);
    DrawWellFrame(GetViewExtent());
    // On a screen of few colours the gray would come out as a dither, which leaves white dots in every bar
    // and most of a bar one pixel wide out: there the bars are drawn in the pen's colour.
    const RGBColor color = ScreenDepth() > 3 ? kBarColor : GetPortForeColor();
    for (int level = 0; level < 256; ++level)
        FillRectWithColor(
            {graph.bottom - bars[level], graph.left + level, graph.bottom, graph.left + level + 1}, color);
    if (dragging)
        InvertRectArea({graph.top, graph.left + rangeLow, graph.bottom, graph.left + rangeHigh + 1});
}

void THistogramView::SetCursorShape(VPoint) {
    SetCursorById(IsEnabled() ? kHistogramCursor : kArrowCursor);
}

void THistogramView::MouseDownInView(VPoint where, TToolboxEvent&) {
    // The 1 skips the frame. A pointer that leaves the graph counts as being at level 0 or 255.
    const auto levelAt = [&](VPoint point) { return std::clamp(point.h - GetViewExtent().left - 1, 0, 255); };
    const int anchor = levelAt(where);
    {
        // The block ends the drag before the last InvalidateView, so that the redraw no longer
        // inverts the range. The range itself stays readable for the released notice.
        const ScopedValue drag(dragging, true);
        // No level is -1, so the first point always sets the range and sends a notice, even for a
        // click without movement.
        int current = -1;
        FollowPointer(*this, where, [&](VPoint point) {
            if (std::exchange(current, levelAt(point)) == levelAt(point)) return;
            // The anchor can be either end: a drag from 120 down to 80 gives 80 to 120.
            rangeLow = std::min(anchor, current);
            rangeHigh = std::max(anchor, current);
            InvalidateView();
            DeliverNotice(kNoticeHistogramRange, this, nullptr);
        });
    }
    InvalidateView();
    DeliverNotice(kNoticeHistogramReleased, this, nullptr);
}

}  // namespace kv
