// Gradients: a fill of the selection, or of the whole image, with a blend from the foreground colour at one
// point to the background colour at another.
#pragma once

#include "document/PasteControls.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Object.h"
#include "platform/base/Geometry.h"

namespace kv {

class TImageCommand;
class TImageView;

enum class GradientSpace { straight, hueOneWay, hueOtherWay };  // of the colours it passes through
enum class GradientShape { linear, radial };

struct GradientOptions {
    static constexpr int kMinSkew = 13, kMaxSkew = 87, kMaxOffset = 99;

    GradientSpace space = GradientSpace::straight;
    GradientShape shape = GradientShape::linear;
    int skew = 50;   // percent of the way at which the blend is half done
    int offset = 0;  // percent of the radius over which a radial blend keeps the foreground colour
};

// For each of the 4097 steps of a blend, the step of the ramp that it takes.
using GradientProfile = std::array<int, kGradientSteps + 1>;
GradientProfile BuildGradientProfile(const GradientOptions& options);

// Points are image pixels. Fails with kErrGradientTooFar when a point lies 32000 pixels or more from the area
// that it fills. It is not posted.
Owned<TImageCommand> MakeGradientCommand(TImageView& view, BlendMode mode, int opacity, VPoint start,
                                         VPoint end, const GradientOptions& options);

}  // namespace kv
