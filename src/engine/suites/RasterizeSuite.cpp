/*
 * Paints spans into a block of samples, and reduces square cells of samples to one pixel and one
 * coverage byte each. Paint and target are kept between calls, so both must be set before
 * PaintSpans, and the target's memory must outlive the painting. In the reduction, a sample with
 * 255 in all its channels counts as unpainted.
 */
#include "engine/suites/RasterizeSuite.h"

#include "engine/suites/PixelLoop.h"

namespace kv {

KV_SUITE_TABLE(RasterizeSuite);

namespace RasterizeSuite {
namespace {

constinit SpanPaint spanPaint;
constinit Block spanTarget;

// 255 marks a sample as unpainted, so painted levels end at 254 and are stretched.
int PaintedLevel(int sample) {
    // Stretches only the upper half: 128 stays 128, 129 becomes 130 and 254 becomes 255.
    return sample > 128 && sample < 255 ? sample + 1 : sample;
}

template <int channels>
void ReduceCells(ConstBlock samples, Block pixels, Block coverage, int side) {
    CoreSuite::LoopHook();
    for (Point at; at.v < coverage.rows; ++at.v) {
        for (at.h = 0; at.h < coverage.columns; ++at.h) {
            int painted = 0, sums[channels] = {};
            for (int index = 0; index < side * side; ++index) {
                const uint8_t* sample =
                    samples.Row(at.v * side + index / side) + (at.h * side + index % side) * channels;
                // One channel below 255 is enough to make the sample painted.
                if (std::count(sample, sample + channels, 255) == channels) continue;
                ++painted;
                for (int channel = 0; channel < channels; ++channel)
                    sums[channel] += PaintedLevel(sample[channel]);
            }
            *coverage.At(at) = uint8_t(255 * painted / (side * side));
            // Averages painted samples only, rounded to nearest, so bare ones don't lighten an
            // edge. With side 4 and 8 samples painted, coverage is 255 * 8 / 16 = 127. An empty
            // cell gets 255, which also avoids dividing by zero.
            for (int channel = 0; channel < channels; ++channel)
                pixels.Row(at.v)[at.h * channels + channel] =
                    uint8_t(painted ? (sums[channel] + painted / 2) / painted : 255);
        }
    }
}

}  // namespace

void builtin::CellsToCoverage(ConstBlock samples, Block pixels, Block coverage, int side) {
    ReduceCells<1>(samples, pixels, coverage, side);
}

void builtin::CellsToCoverage4(ConstBlock samples, Block pixels, Block coverage, int side) {
    ReduceCells<4>(samples, pixels, coverage, side);
}

void builtin::SetSpanPaint(SpanPaint paint) {
    CoreSuite::LoopHook();
    spanPaint = paint;
}

void builtin::SetSpanTarget(Block samples) {
    spanTarget = samples;
}

void builtin::PaintSpans(int firstRow, int rows, int columnOffset, std::span<const PaintedSpan> spans) {
    const int channels = spanTarget.depth / 8;
    for (const auto& [start, end] : spans) {
        // Every span covers all the given rows; parts outside the target are cut off.
        const Rect area = Overlap({firstRow, start + columnOffset, firstRow + rows, end + columnOffset},
                                  Rect::At({}, spanTarget.Size()));
        ForEachRow(
            [&](uint8_t* bytes) {
                // `keep` selects the bits that survive: keep 0xF0 with value 0x05 turns 0xAB into
                // 0xA5.
                for (int index = 0; index < area.Width() * channels; ++index)
                    bytes[index] =
                        (bytes[index] & spanPaint.keep[index % channels]) | spanPaint.value[index % channels];
            },
            spanTarget.Part(area));
    }
}

void builtin::EndSpans() {}

}  // namespace RasterizeSuite
}  // namespace kv
