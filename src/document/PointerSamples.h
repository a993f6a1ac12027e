// Where the tracking loop gets its points from while the button is down.
#pragma once

#include <optional>

#include "document/ImageTracker.h"

namespace kv {

struct ToolboxEventRecord;

// A press starts the smoothing anew.
TrackingPoint TrackingPointFromRecord(TImageView& view, const ToolboxEventRecord& record,
                                      const ModifierState& modifiers);

// None when the drag has ended. With `useRing`, the samples that were recorded before the release come first.
std::optional<TrackingPoint> NextDragSample(TImageView& view, bool useRing);

// Follows the pen at a distance: a slow one by 1/32 of the way at each sample, and a fast one by half.
struct SmoothedPen {
    void MoveToward(Point screenPoint, int rawPressure);

    VPoint position;  // on the screen, in 1/256 pixel
    int pressure = 255;
};

}  // namespace kv
