// What the options dialogs of the painting tools have in common.
#pragma once

#include "dialogs/Dialog.h"

namespace kv {

class TPaintingTool;

// Shows the tool's fade-out and pen options in those items that the dialog has, runs it, and stores them.
// Cancel raises the silent failure.
void PosePaintingOptions(TKVDialog& dialog, CKVDialogPoser& poser, TPaintingTool& tool);

// For two tools that share a button and a dialog. The one that the user chooses there becomes current.
void PoseToolPairOptions(int viewId, CKVDialogPoser& poser, TPaintingTool& first, TPaintingTool& second);

void RegisterToolOptionClasses();

}  // namespace kv
