/*
 * Turns level counts or sampled colours into end points for each channel, and a sampled gray into
 * three gammas. The automatic routes walk each histogram in from both ends until the allowed share
 * of pixels is passed; the sampled route takes the colour as input and the target as output. Both
 * finish in AdjustAutoPoints, which spaces the inputs and extends their line to the graph's edge.
 * A Point holds the output v first, then the input h.
 */
#include "adjust/AutoRange.h"

#include <cmath>
#include <numeric>

#include "adjust/LevelTables.h"

namespace kv {
namespace {

int Round(double value) {
    return int(std::lround(value));
}

// Pixels at or beyond the points.
struct ClippedCounts {
    int64_t low = 0;
    int64_t high = 0;
};

// From one end towards the limit: the first level at which more than so many pixels have been passed.
struct Walk {
    Walk(const LevelCounts& counts, int start, int limit, int64_t pixels)
        : level(start), passed(counts[start]) {
        while (passed <= pixels && level != limit) passed += counts[level += limit > start ? 1 : -1];
    }
    int level;
    int64_t passed;
};

// Raises the clipped counts to those that this channel needs.
void FindClipLevels(const LevelCounts& counts, const AutoRangeSettings& settings, EndPoints& points,
                    ClippedCounts& clipped) {
    // The clip settings are ten-thousandths of all pixels: with 1,000,000 pixels and a setting of
    // 50, the point is the first level at which more than 5,000 have been passed. The walk from
    // white ends at the black level at the latest, so the points cannot cross.
    const double share = double(std::accumulate(counts.begin(), counts.end(), int64_t{0})) / 10000;
    const Walk low(counts, 0, 255, std::llround(share * settings.blackClip));
    const Walk high(counts, 255, low.level, std::llround(share * settings.whiteClip));
    points.black.h = low.level;
    points.white.h = high.level;
    clipped = {std::max(clipped.low, low.passed), std::max(clipped.high, high.passed)};
}

// The last occupied level that clips no more than so many pixels.
int LevelClipping(const LevelCounts& counts, int start, int limit, int64_t pixels) {
    // The walk can stop past the allowance, so this steps back, over empty levels too. With counts
    // 5, 0, 3, 10 and 8 pixels allowed, it stops at level 3 with 18 passed and returns level 2.
    // The start level is returned even if it alone holds more.
    Walk walk(counts, start, limit, pixels);
    while (walk.level != start && (walk.passed > pixels || counts[walk.level] == 0)) {
        walk.passed -= counts[walk.level];
        walk.level += start < walk.level ? -1 : 1;
    }
    return walk.level;
}

void FindClipLevelsCounted(const LevelCounts& counts, const AutoRangeSettings& settings, EndPoints& points,
                           ClippedCounts clipped) {
    // A clip of zero keeps the point of the first pass. Black comes first, because its new level
    // bounds the walk from white.
    if (settings.blackClip && clipped.low)
        points.black.h = LevelClipping(counts, 0, points.white.h, clipped.low);
    if (settings.whiteClip && clipped.high)
        points.white.h = LevelClipping(counts, 255, points.black.h, clipped.high);
}

// Where the line through the point leaves the graph on the side of this input.
Point ExtendToEdge(Point point, double slope, int input) {
    const double output = point.v + (input - point.h) * slope;
    // From input 20, output 10 with a slope of 1.175, input 0 would give -13.5, so the point goes
    // to output 0 at input 11. A level line returns here, so the division below never meets a zero
    // slope.
    if (output >= 0 && output <= 255) return {Round(output), input};
    const int edge = output < 0 ? 0 : 255;
    return {edge, Round(point.h + (edge - point.v) / slope)};
}

// 100 times the logarithm to base 2 of the whole way from one level to the other, over the way to the value.
int Log2RatioHundredths(int from, int value, int to) {
    const int whole = std::abs(to - from);
    // Ends without a level between them count as if the value lay halfway. Otherwise the clamp
    // keeps the value strictly between the ends, so the result is at least 1 and can be a divisor.
    // From 10 to 210, the value 60 gives log2(200 / 50), or 200.
    if (whole < 2) return 100;
    const int part = std::clamp(to > from ? value - from : from - value, 1, whole - 1);
    return Round(100 * std::log2(double(whole) / part));
}

ColorBytes ComponentsInMode(const ColorValue& color, ImageMode mode, ByteRange inkRange) {
    if (mode != kModeCMYK) return GetColorValueRGBBytes(color);
    const auto inks = GetColorValueCMYKHundredths(color).inks;
    return {ScaleHundredthsToByte(inks[0], inkRange), ScaleHundredthsToByte(inks[1], inkRange),
            ScaleHundredthsToByte(inks[2], inkRange)};
}

}  // namespace

EndPoints AdjustAutoPoints(EndPoints points, int minimumGap) {
    auto& [black, white] = points;
    // The gap must be at least 1, or the slope could divide by zero. With a gap of 10, inputs 100
    // and 103 become 96 and 106.
    if (const int missing = minimumGap - (white.h - black.h); missing > 0) {
        black.h = std::clamp(black.h - (missing + 1) / 2, 0, 255 - minimumGap);
        white.h = black.h + minimumGap;
    }
    const double slope = double(white.v - black.v) / (white.h - black.h);
    return {ExtendToEdge(black, slope, 0), ExtendToEdge(white, slope, 255)};
}

EndPoints AutoRangeGray(const LevelCounts& counts, int minimumGap, const AutoRangeSettings& settings) {
    EndPoints points;
    points.black.v = GetColorValueGrayByte(settings.blackTarget);
    points.white.v = GetColorValueGrayByte(settings.whiteTarget);
    ClippedCounts clipped;
    FindClipLevels(counts, settings, points, clipped);
    return AdjustAutoPoints(points, minimumGap);
}

ColorEndPoints AutoRangeColor(std::span<const LevelCounts, 3> counts, int minimumGap,
                              const AutoRangeSettings& settings) {
    ColorEndPoints channels;
    ClippedCounts clipped;
    // This loop must finish before the next starts: it leaves in clipped the largest counts of the
    // three channels, which the second pass then allows each of them.
    for (int channel = 0; channel < 3; ++channel)
        FindClipLevels(counts[channel], settings, channels[channel], clipped);
    for (int channel = 0; channel < 3; ++channel) {
        EndPoints& points = channels[channel];
        points.black.v = GetColorValueRGBBytes(settings.blackTarget)[channel];
        points.white.v = GetColorValueRGBBytes(settings.whiteTarget)[channel];
        FindClipLevelsCounted(counts[channel], settings, points, clipped);
        points = AdjustAutoPoints(points, minimumGap);
    }
    return channels;
}

void SetPointsFromSamples(std::span<EndPoints> channels, int minimumGap, bool black, const ColorValue& color,
                          const AutoRangeSettings& settings) {
    const ColorValue& target = black ? settings.blackTarget : settings.whiteTarget;
    for (size_t channel = 0; channel < channels.size(); ++channel) {
        const auto levelOf = [&](const ColorValue& value) -> int {
            return channels.size() == 1 ? GetColorValueGrayByte(value)
                                        : GetColorValueRGBBytes(value)[channel];
        };
        EndPoints& points = channels[channel];
        const Point sampled{levelOf(target), levelOf(color)};
        // The opposite point gives way if the sample lies beyond it, so the inputs do not cross.
        if (black)
            points = {sampled, {points.white.v, std::max(points.white.h, sampled.h)}};
        else
            points = {{points.black.v, std::min(points.black.h, sampled.h)}, sampled};
        points = AdjustAutoPoints(points, minimumGap);
    }
}

std::array<int, 3> SetGrayPointFromSample(ImageMode mode, const ColorEndPoints& channels,
                                          const ColorValue& color, const AutoRangeSettings& settings,
                                          ByteRange inkRange) {
    const ColorBytes sampled = ComponentsInMode(color, mode, inkRange);
    const ColorBytes target = ComponentsInMode(settings.grayTarget, mode, inkRange);
    std::array<double, 3> exact{};
    for (int channel = 0; channel < 3; ++channel) {
        const auto& [black, white] = channels[channel];
        // An input a quarter of the way up, with a target halfway, gives 100 * 200 / 100: a gamma
        // of 200 hundredths.
        const double gamma = 100.0 * Log2RatioHundredths(black.h, sampled[channel], white.h) /
                             Log2RatioHundredths(black.v, target[channel], white.v);
        // Rounded to 0, a tiny gamma would make the mean 0, and the division by it would fail.
        exact[channel] = gamma < 0.5 ? gamma : std::round(gamma);
    }
    // Dividing by the geometric mean keeps only the differences between the channels. With a
    // neutral gamma of 100, 800, 100 and 100 become 400, 50 and 50, before the limits apply.
    const double mean = std::cbrt(exact[0] * exact[1] * exact[2]) / kNeutralGamma;
    std::array<int, 3> gammas{};
    for (int channel = 0; channel < 3; ++channel)
        gammas[channel] = Round(std::clamp<double>(exact[channel] / mean, kMinGamma, kMaxGamma));
    return gammas;
}

}  // namespace kv
