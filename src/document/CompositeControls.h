// Changing how the floating selection is composited. Each needs a document with a float. Both are defined in
// adjust/, with the other commands that have a preview.
#pragma once

#include "document/PasteControls.h"

namespace kv {

class TImageView;

// Runs the dialog and posts its command.
void OpenCompositeControls(TImageView& view);

// For the tools' mode and opacity controls: changes that follow each other are one step to undo.
void SetFloatControls(TImageView& view, const PasteControls& controls);

}  // namespace kv
