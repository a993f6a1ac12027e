// The separation unit's two dialogs, Separation Setup and Separation Tables, and what they share.
#pragma once

#include "dialogs/Dialog.h"

namespace kv {

struct SeparationPosers {
    CKVDialogPoser setup{"sepS"_cc};
    CKVDialogPoser curve{"cusK"_cc};
    CKVDialogPoser tables{"sepT"_cc};
};

SeparationPosers& SeparationDialogPosers();

// For the module's constructor.
void RegisterSeparationViews();
void RegisterSeparationTableViews();

void DoSeparationSetup();
void DoSeparationTables();

}  // namespace kv
