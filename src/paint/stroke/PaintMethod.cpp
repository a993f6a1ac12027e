/*
 * Works out, from the tool's options, the pen and the document's mode, what a command must know
 * before it can choose its planes, and gives default levels, opacity and tile copying. Target
 * channels and the pen's state are taken once, in the constructor; tool options are read again at
 * each call.
 */
#include "paint/stroke/PaintMethod.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "paint/PaintingTools.h"
#include "platform/base/Fixed.h"

namespace kv {

TPaintMethod::TPaintMethod(const MethodSetup& setup)
    : view(setup.view),
      document(setup.view.Document()),
      tool(setup.tool),
      pressureActive(setup.pressureActive),
      channels(setup.view.TargetChannels()) {}

bool TPaintMethod::NeedsCoverage() const {
    return VariesOpacity() || (GetFade() > 0 && !UsesPressure()) || GetPaintMode() == kBlendDissolve ||
           IsUnmixable(FirstChannelInSet(channels));
}

bool TPaintMethod::StartsFromImage() const {
    return !NeedsCoverage() && GetPaintMode() != kBlendMultiply && GetPaintMode() != kBlendScreen;
}

BlendMode TPaintMethod::GetPaintMode() const {
    return tool.GetPaintMode();
}

uint8_t TPaintMethod::GetOpacity() const {
    return tool.GetPercentKind() == kPercentOpacity ? OpacityFromPercent(tool.GetPercent()) : 255;
}

uint8_t TPaintMethod::GetPaintLevel(int channel) const {
    return useBackground ? view.GetBackgroundLevel(channel) : view.GetForegroundLevel(channel);
}

void TPaintMethod::FetchSource(const PlaneRefs& source, const PlaneRefs& destination, const VRect& tile) {
    ForEachChannelOf(channels, [&](int channel, int) {
        CopyArrayRect(*destination[channel], tile, false, *source[channel]);
    });
}

bool TPaintMethod::UsesPressure() const {
    return tool.GetPercentKind() == kPercentPressure || tool.GetPercentKind() == kPercentExposure;
}

// The percentage goes either here or into GetOpacity, by the tool's kind, so it is not applied
// twice.
int TPaintMethod::GetStrength() const {
    return UsesPressure() ? OpacityFromPercent(tool.GetPercent()) : 255;
}

int TPaintMethod::GetFade() const {
    return tool.fade;
}

bool TPaintMethod::VariesSize() const {
    return pressureActive && tool.pressureVaries.size;
}

bool TPaintMethod::VariesColor() const {
    return pressureActive && tool.pressureVaries.color;
}

bool TPaintMethod::VariesOpacity() const {
    return pressureActive && tool.pressureVaries.opacity;
}

bool TPaintMethod::VariesPressure() const {
    return pressureActive && tool.pressureVaries.pressure;
}

bool TPaintMethod::IsUnmixable(int channel) const {
    return channel == 0 && (document.Mode() == kModeBitmap || document.Mode() == kModeIndexed);
}

// Solves side * side - 2 * shared * side = limit / (zoom * zoom); a magnification of -2 is a zoom
// of 1/2. Limit 1600, overlap 30 and magnification 1 give a side of 30 + sqrt(900 + 1600) = 80, so
// 6400.
int64_t BatchArea(int limit, int overlap, int magnification) {
    const double zoom = magnification > 0 ? magnification : -1.0 / magnification;
    const double shared = std::max(overlap, 0);
    const double side = shared + std::sqrt(shared * shared + limit / (zoom * zoom));
    return std::llround(side * side);
}

// Flooring after adding half the divisor sends halves upward in both directions: step 1 of 2 is 8
// from 5 to 10 and also from 10 to 5. The steps must not be zero.
int Interpolate(int from, int to, int step, int steps) {
    return from + int(FloorDivide<int64_t>(2 * int64_t{to - from} * step + steps, 2 * int64_t{steps}));
}

}  // namespace kv
