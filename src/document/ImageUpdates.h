// What all image views share of their drawing: the idle work, and the marching outline of the selection.
#pragma once

#include "platform/base/Geometry.h"
#include "platform/toolbox/Pattern.h"

namespace kv {

class TImageDocument;

// The application's idle work: draws what is pending, in the current view first, for a short while. True
// when there is more. It sets the application's idle interval, to "never" when nothing is left.
bool DrawPendingImageAreas();

constexpr int kOutlinePhases = 8;
constexpr int kOutlineStepTicks = 6;

// The dashes of an outline. The step pattern, drawn by inverting, turns the phase before into this one.
// Faint ones go around a selection that is nowhere half strong.
Pattern MarchingPattern(int phase, bool faint = false);
Pattern MarchingStepPattern(int phase, bool faint = false);

// The edges of a mask are traced once and kept. Tell of a change to the selection, or of its move.
void ForgetOutlineCache(const TImageDocument& document);
void OffsetOutlineCache(const TImageDocument& document, VPoint offset);

}  // namespace kv
