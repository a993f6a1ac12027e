// Stroke: a band of the foreground colour along the edge of the selection.
#pragma once

#include "document/PasteControls.h"
#include "framework/core/Object.h"

namespace kv {

class TImageCommand;
class TImageView;

enum class StrokeLocation { inside = 1, center, outside };

struct StrokeRequest {
    static constexpr int kMaxWidth = 16;

    int width = 1;  // pixels
    StrokeLocation location = StrokeLocation::center;
    int opacity = 100;  // percent
    BlendMode mode = kBlendNormal;
};

// A float is dropped first. Not posted.
Owned<TImageCommand> MakeStrokeCommand(TImageView& view, const StrokeRequest& request);

}  // namespace kv
