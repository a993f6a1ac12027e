// Finds black, gray and white points: from histograms, or from colours that the user has sampled.
//
// A point maps the input level h to the output level v, as on a curve.
#pragma once

#include <array>
#include <span>

#include "adjust/UAdjust.h"
#include "color/model/ByteRange.h"
#include "engine/suites/SelectionSuite.h"
#include "platform/base/ImageMode.h"

namespace kv {

struct EndPoints {
    Point black{0, 0};
    Point white{255, 255};

    bool operator==(const EndPoints&) const = default;
};

using ColorEndPoints = std::array<EndPoints, 3>;

// Moves the inputs at least the gap apart, then each point outwards along their line to the graph's edge.
EndPoints AdjustAutoPoints(EndPoints points, int minimumGap);

EndPoints AutoRangeGray(const LevelCounts& counts, int minimumGap, const AutoRangeSettings& settings);
// Clips about as many pixels in each of the three channels.
ColorEndPoints AutoRangeColor(std::span<const LevelCounts, 3> counts, int minimumGap,
                              const AutoRangeSettings& settings);

// Makes the colour the black or the white point: its gray of one channel, or its red, green and blue of
// three.
void SetPointsFromSamples(std::span<EndPoints> channels, int minimumGap, bool black, const ColorValue& color,
                          const AutoRangeSettings& settings);

// The gammas that give the colour the hue of the gray target, and leave the brightness much as it is. The
// levels of a CMYK image hold their inks in its range.
std::array<int, 3> SetGrayPointFromSample(ImageMode mode, const ColorEndPoints& channels,
                                          const ColorValue& color, const AutoRangeSettings& settings,
                                          ByteRange inkRange = kDefaultByteRange);

}  // namespace kv
