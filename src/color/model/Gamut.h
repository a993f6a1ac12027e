// The colours that the process inks can print, described twice: in Lab, as six hues joined to white and
// black, for moving a colour to the edge at its own hue; and in the corner space, as twelve triangles over
// the eight mixtures of solid inks, for the search for inks.
#pragma once

#include "color/model/InkModel.h"

namespace kv {

// Both follow the ink model.
void BuildGamutHues();
void BuildGamutSurface();

// Replaces a colour outside the hues. False when that changed it noticeably.
bool MapModelIntoGamut(ModelTriple& color);
// Within 4 units of Lab, or 8 while the separation tables come from a file.
bool LabClose(const Lab12& p, const Lab12& q);

// The nearest point inside the triangles.
CornerTriple ClipToPrintableGamut(const CornerTriple& point);
// From 0 at black to kModelOne on the faces that meet at the paper, where no black ink can be added.
int UpperSurfaceLevel(const CornerTriple& point);

// Rises with the angle of (x, y), by 16384 for each quarter turn.
uint16_t PseudoAngle(int x, int y);

}  // namespace kv
