// Text on a PostScript page whose y axis points down.
#pragma once

#include "print/PageLayout.h"

namespace kv {

// The font has the Western European letters and the usual punctuation. Other characters print as "?".
void WriteLabelFont();
void WriteLabelText(const PageLabel& label);

}  // namespace kv
