// What the dialogs need of the folders above them.
#pragma once

#include "color/model/ColorValue.h"

namespace kv {

// Defined in document

// Every view of every image builds its display anew, and is redrawn.
void RefreshAllViewDisplays();
void InvalidateAllRulers();

// Defined in color

// Asks the user for a colour; the prompt is an index of string list 1002. True when one was chosen.
bool PickPatchColor(int prompt, ColorValue& color, bool allowBooks);
// False when the printing inks leave no choice between the fast and the smoother composite display.
bool InksAllowFastComposites();

// Defined in formats

// The TIFF unit's option to embed colour-profile tags, which it stores with its own settings.
bool& EmbedProfileTags();

}  // namespace kv
