// The unit that stores the general preferences, and the dialogs that edit them. Cancelling one raises the
// silent failure and changes nothing.
#pragma once

#include "framework/application/Preferences.h"
#include "framework/core/Module.h"

namespace kv {

CModule& UPreferences();

void GeneralPreferencesDialog();
void UnitsPreferencesDialog();
// The scratch disks and the share of memory, which count from the next start.
void ScratchDiskPreferencesDialog();
void ChoosePluginFolder();

// Makes the record current, and redraws what depends on the fields that changed.
void ApplyPreferencesChange(const GeneralPreferences& changed);

// The 546 stored bytes. A value outside its range is read as its default.
GeneralPreferences ReadGeneralPreferences(TReadStream& stream);
void WriteGeneralPreferences(TWriteStream& stream, const GeneralPreferences& record);

}  // namespace kv
