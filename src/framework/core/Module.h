// Unit modules, settings records and the preferences file that holds the records between runs.
//
// A unit has one module, made on first use by a function with the unit's name:
//     CModule& UChannel() { static CChannelModule module; return module; }
// src/app/Units.def lists these functions, and so fixes the order in which units start. A record joins the
// preferences file when it is constructed, so a unit's further records (the posers of its dialogs) are
// members of its module.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "framework/core/SettingsFields.h"
#include "platform/base/FourCC.h"

namespace kv {

class CPrefsObject {
public:
    // A record with the blank code is not stored. An oldest version of 0 means the current one.
    explicit CPrefsObject(FourCC code = kBlankCode, int version = 1, int oldestVersion = 0);
    CPrefsObject(const CPrefsObject&) = delete;
    virtual ~CPrefsObject();

    // The record's fields, declared once in the order of their bytes (framework/core/SettingsFields.h).
    virtual void DeclareSettings(SettingsFields& /*fields*/) {}
    // After the fields were read, or given their defaults: for what follows from their values.
    virtual void SettingsRead() {}

    // The stream holds just this record, little-endian; null means "take the defaults".
    void ReadSettings(TReadStream* stream);
    void WriteSettings(TWriteStream& stream);

    FourCC Code() const { return code; }
    int VersionFound() const { return versionFound; }

private:
    friend class PreferencesFile;
    friend void ReadPreferencesFile(const std::string& path);

    FourCC code;
    int version;
    int oldestVersion;
    int versionFound = 0;
    bool loaded = false;
};

class CModule : public CPrefsObject {
public:
    using CPrefsObject::CPrefsObject;

    virtual void InitializeModule() {}
    virtual void TerminateModule() {}

private:
    friend void InitializeModuleOnce(CModule& module);
    friend void TerminateModuleSafely(CModule& module);

    bool initialized = false;
};

// The modules of all units, in the order of the table.
std::span<CModule* const> Modules();

void InitializeModuleOnce(CModule& module);
void TerminateModuleSafely(CModule& module);

// Start-up: reads the preferences file and initialises the modules.
void LoadPreferences();
// Every record again from the file at that path, as at start-up, without initialising a module; a damaged
// file is removed and raises kErrDamagedPreferences. For checking the reader on files of any content.
void ReadPreferencesFile(const std::string& path);
// The records that the file stores, by their code.
std::vector<CPrefsObject*> StoredSettingsRecords();
// The file that quitting writes over one that holds these bytes, which another copy of the program may have
// written while this one ran. For checking the reader of those bytes on files of any content.
Bytes PreferencesToWriteOver(const std::string& stored);
// Quitting: a failure leaves the old file as it was, and says nothing.
void SavePreferences();
void TerminateModules();

}  // namespace kv
