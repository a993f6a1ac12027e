// What the brushes unit must keep and register for the two dialogs of TBrush::EditOptions.
#pragma once

#include "dialogs/Dialog.h"

namespace kv {

struct BrushDialogPosers {
    CKVDialogPoser computed{"cboL"_cc};
    CKVDialogPoser sampled{"sboL"_cc};
};

BrushDialogPosers& BrushPosers();
void RegisterBrushDialogClasses();

}  // namespace kv
