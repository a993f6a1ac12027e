#include "framework/core/Module.h"

#include <algorithm>
#include <map>
#include <vector>

#include "framework/core/File.h"
#include "framework/core/Progress.h"
#include "framework/core/SettingsFields.h"
#include "framework/core/Streams.h"
#include "framework/core/Upcalls.h"
#include "host/Files.h"
#include "platform/base/Failure.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/Settings.h"
#include "resources/platform.h"

namespace kv {
namespace {

constexpr FourCC kGeneralRecord = "pref"_cc;
// The other records may rely on these, in this order.
constexpr FourCC kLeadingRecords[] = {kGeneralRecord, "moni"_cc, "inks"_cc, "sepa"_cc, "tool"_cc};

bool preferencesLoaded = false;

// Records as a file holds them, with their versions.
using StoredRecords = std::map<FourCC, std::pair<int, Bytes>>;

// The records as this run would have written them once it had read them, and as the file held them then.
struct RecordsAtStart {
    std::map<FourCC, Bytes> own;
    StoredRecords stored;
};

RecordsAtStart& AtStart() {
    static RecordsAtStart records;
    return records;
}

std::vector<CPrefsObject*>& Records() {
    static std::vector<CPrefsObject*> records;
    return records;
}

std::vector<CPrefsObject*> RecordsLeadersFirst() {
    std::vector<CPrefsObject*> records = Records();
    std::ranges::stable_sort(records, {}, [](const CPrefsObject* record) {
        return std::ranges::find(kLeadingRecords, record->Code());
    });
    return records;
}

std::string PreferencesPath() {
    return JoinPath(LookUpFolderByCode(kPreferencesFolder), GetIndexedString(kStrPreferencesFileName));
}

// Whether a failure to read a record says something about the file, and not about the machine.
bool BlamesFile(const Failure& failure) {
    return !failure.IsSilent() && failure.code != kErrMemoryFull && failure.code != kErrScratchFull &&
           failure.code != kErrSecondScratchFull;
}

}  // namespace

// A tag and a version, big-endian; then, little-endian, a directory and the records' data.
class PreferencesFile {
public:
    // A file that is missing, foreign or of another version holds no records.
    explicit PreferencesFile(const std::string& path) : file(NewFileObject(path)) {
        if (CatchFailure([&] { OpenOwnFile(); })) stream.reset();
        if (stream) RemovingIfDamaged([&] { ReadDirectory(); });
    }

    // The bytes that the records are read from. Another copy of the program may replace the file by then, and
    // what it holds then is what that copy kept.
    const std::string& Contents() const { return contents; }

    void LoadSettingsRecord(CPrefsObject& record) {
        if (std::exchange(record.loaded, true)) return;
        const auto entry = directory.find(record.code);
        if (entry != directory.end()) record.versionFound = entry->second.version;
        if (record.versionFound < record.oldestVersion || record.versionFound > record.version)
            return record.ReadSettings(nullptr);

        RemovingIfDamaged([&] { ReadRecord(record, entry->second); });
    }

    // A record that this run left as it was, and that the file now holds otherwise than at the start, of the
    // same version, keeps what the file holds: another copy of the program kept it there in the meantime.
    static void Write(TWriteStream& stream, const StoredRecords& stored = {}) {
        std::vector<CPrefsObject*> records = RecordsLeadersFirst();
        std::erase_if(records, [](const CPrefsObject* record) { return record->code == kBlankCode; });
        // What another version of the program kept in a record that this one does not know stays for it too.
        std::vector<StoredRecords::const_iterator> unknown;
        for (auto record = stored.begin(); record != stored.end(); ++record)
            if (record->first != kBlankCode && std::ssize(records) + std::ssize(unknown) < kMostRecords &&
                std::ranges::none_of(records,
                                     [&](const CPrefsObject* own) { return own->code == record->first; }))
                unknown.push_back(record);
        stream.WriteZeros(kHeaderBytes + kEntryBytes * (std::ssize(records) + std::ssize(unknown)));

        std::map<const CPrefsObject*, Entry> entries;
        for (CPrefsObject* record : records) {
            stream.WriteZeros(-stream.GetPosition() & 3);
            const int64_t offset = stream.GetPosition();
            const Bytes own = BytesOf(*record);
            const auto atStart = AtStart().own.find(record->code);
            const auto now = stored.find(record->code);
            const auto before = AtStart().stored.find(record->code);
            const bool keptByAnother = now != stored.end() && now->second.first == record->version &&
                                       (before == AtStart().stored.end() || before->second != now->second);
            const bool unchanged = atStart != AtStart().own.end() && atStart->second == own;
            // What another version of the program kept in a version that this one cannot read stays for it.
            const bool ofOtherVersion = now != stored.end() && (now->second.first < record->oldestVersion ||
                                                                now->second.first > record->version);
            const bool keepsStored = unchanged && (keptByAnother || ofOtherVersion);
            stream.WriteBlock(keepsStored ? now->second.second : own);
            entries[record] = {keepsStored ? now->second.first : record->version, offset,
                               stream.GetPosition() - offset};
        }
        std::vector<Entry> unknownEntries;
        for (const auto record : unknown) {
            stream.WriteZeros(-stream.GetPosition() & 3);
            const int64_t offset = stream.GetPosition();
            stream.WriteBlock(record->second.second);
            unknownEntries.push_back({record->second.first, offset, stream.GetPosition() - offset});
        }

        stream.SetPosition(0);
        stream.SetByteOrder(ByteOrder::bigEndian);
        stream.WriteLong(kTag);
        stream.WriteShort(kVersion);
        stream.SetByteOrder(ByteOrder::littleEndian);
        stream.WriteShort(int(records.size() + unknown.size()));
        const auto writeEntry = [&](FourCC code, const Entry& entry) {
            stream.WriteLong(code);
            stream.WriteShort(entry.version);
            stream.WriteLong(entry.offset);
            stream.WriteLong(entry.length);
        };
        for (const CPrefsObject* record : Records())
            if (entries.contains(record)) writeEntry(record->code, entries[record]);
        for (size_t n = 0; n < unknown.size(); ++n) writeEntry(unknown[n]->first, unknownEntries[n]);
    }

    static Bytes BytesOf(CPrefsObject& record) {
        return WriteToBlock([&](TWriteStream& stream) {
            stream.SetByteOrder(ByteOrder::littleEndian);
            record.WriteSettings(stream);
        });
    }

    // The records of a file's bytes; none when they are not such a file. Entries that point outside the
    // bytes are left out.
    static StoredRecords RecordsIn(const std::string& bytes) {
        const auto number = [&](size_t at, int count) {
            uint32_t value = 0;
            for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + i]);
            return value;
        };
        StoredRecords records;
        if (bytes.size() < kHeaderBytes || bytes.compare(0, 4, "win ") != 0 || uint8_t(bytes[4]) != 0 ||
            uint8_t(bytes[5]) != kVersion)
            return records;
        const size_t count = number(6, 2);
        if (count > kMostRecords || kHeaderBytes + kEntryBytes * count > bytes.size()) return records;
        for (size_t n = 0; n < count; ++n) {
            const size_t entry = kHeaderBytes + kEntryBytes * n;
            const size_t offset = number(entry + 6, 4), length = number(entry + 10, 4);
            if (offset > bytes.size() || length > bytes.size() - offset) continue;
            const auto data = bytes.begin() + ptrdiff_t(offset);
            records[number(entry, 4)] = {int16_t(number(entry + 4, 2)),
                                         Bytes(data, data + ptrdiff_t(length))};
        }
        return records;
    }

private:
    static constexpr FourCC kTag = "win "_cc;
    static constexpr int kVersion = 21;
    static constexpr int kHeaderBytes = 8;
    static constexpr int kEntryBytes = 14;
    static constexpr int kMostRecords = 0x7FFF;  // the count is a signed 16-bit number

    struct Entry {
        int version = 0;
        int64_t offset = 0;
        int64_t length = 0;
    };

    // So that the next start works.
    void RemovingIfDamaged(const std::function<void()>& read) {
        const std::optional<Failure> failure = CatchFailure(read);
        if (!failure) return;
        if (!BlamesFile(*failure)) throw *failure;
        file->DeleteFile();
        RaiseFailure(kErrDamagedPreferences);
    }

    void OpenOwnFile() {
        FailOnError(file->OpenFile());
        stream = MakeFileReadStream(*file);
        const Bytes whole = stream->ReadBlock(stream->GetLength());
        contents.assign(whole.begin(), whole.end());
        stream->SetPosition(0);
        if (stream->ReadULong() != kTag || stream->ReadShort() != kVersion) RaiseSilentFailure();
    }

    void ReadDirectory() {
        stream->SetByteOrder(ByteOrder::littleEndian);
        for (int count = stream->ReadShort(); count > 0; --count) {
            const FourCC code = stream->ReadULong();
            directory[code] = {stream->ReadShort(), stream->ReadULong(), stream->ReadULong()};
        }
        directory.erase(kBlankCode);
    }

    void ReadRecord(CPrefsObject& record, const Entry& entry) {
        stream->SetPosition(entry.offset);
        const Bytes data = stream->ReadBlock(entry.length);
        const Owned<TReadStream> recordStream = MakeHandleReadStream(data);
        recordStream->SetByteOrder(ByteOrder::littleEndian);
        record.ReadSettings(recordStream.get());
    }

    Owned<TFile> file;
    Owned<TReadStream> stream;
    std::map<FourCC, Entry> directory;
    std::string contents;
};

CPrefsObject::CPrefsObject(FourCC code, int version, int oldestVersion)
    : code(code), version(version), oldestVersion(oldestVersion != 0 ? oldestVersion : version) {
    Records().push_back(this);
}

CPrefsObject::~CPrefsObject() {
    std::erase(Records(), this);
}

void CPrefsObject::ReadSettings(TReadStream* stream) {
    SettingsFields fields = SettingsFields::Reading(stream);
    DeclareSettings(fields);
    SettingsRead();
}

void CPrefsObject::WriteSettings(TWriteStream& stream) {
    SettingsFields fields = SettingsFields::Writing(stream);
    DeclareSettings(fields);
}

std::optional<SettingLimits> FindSettingLimits(CPrefsObject& record, const void* field) {
    SettingsFields fields = SettingsFields::SeekingLimits(field);
    record.DeclareSettings(fields);
    return fields.Found();
}

std::span<CModule* const> Modules() {
    return GetUnitTable().modules;
}

void InitializeModuleOnce(CModule& module) {
    if (module.initialized) return;
    module.InitializeModule();
    module.initialized = true;
}

void TerminateModuleSafely(CModule& module) {
    if (std::exchange(module.initialized, false)) CatchFailure([&] { module.TerminateModule(); });
}

void LoadPreferences() {
    // The frame is up, and a poll that may cancel would take the keys typed ahead, as Control+N for New, out
    // of the queue while it looked for Escape.
    const CancelBlock uncancellable;
    std::string stored;
    WithFailureMessage(kStrReadingPreferencesFailed, [&] {
        const ProgressSuspension noProgress;
        const UnitTable units = GetUnitTable();
        for (CModule* module : units.modules.first(units.beforeSettings)) InitializeModuleOnce(*module);

        feedback::ShowStartupStep(kStrReadingPreferences);
        PreferencesFile file(PreferencesPath());
        stored = file.Contents();
        for (CPrefsObject* record : RecordsLeadersFirst())
            if (record->Code() == kGeneralRecord) file.LoadSettingsRecord(*record);

        feedback::ShowStartupStep(kStrInitializing);
        for (CModule* module : units.modules) InitializeModuleOnce(*module);

        feedback::ShowStartupStep(kStrPreparingColors);
        for (CPrefsObject* record : RecordsLeadersFirst()) file.LoadSettingsRecord(*record);
    });
    MonitorAfterLoad();
    AtStart().stored = PreferencesFile::RecordsIn(stored);
    for (CPrefsObject* record : Records())
        if (record->Code() != kBlankCode) AtStart().own[record->Code()] = PreferencesFile::BytesOf(*record);
    preferencesLoaded = true;
}

void ReadPreferencesFile(const std::string& path) {
    PreferencesFile file(path);
    for (CPrefsObject* record : RecordsLeadersFirst()) {
        record->loaded = false;
        record->versionFound = 0;
        file.LoadSettingsRecord(*record);
    }
}

std::vector<CPrefsObject*> StoredSettingsRecords() {
    std::vector<CPrefsObject*> records = Records();
    std::erase_if(records, [](const CPrefsObject* record) { return record->Code() == kBlankCode; });
    std::ranges::stable_sort(records, {}, &CPrefsObject::Code);
    return records;
}

namespace {

// Whether this run has changed anything that it keeps.
bool ChangedSinceStart() {
    return std::ranges::any_of(Records(), [](CPrefsObject* record) {
        if (record->Code() == kBlankCode) return false;
        const auto atStart = AtStart().own.find(record->Code());
        return atStart == AtStart().own.end() || atStart->second != PreferencesFile::BytesOf(*record);
    });
}

}  // namespace

Bytes PreferencesToWriteOver(const std::string& stored) {
    return WriteToBlock(
        [&](TWriteStream& stream) { PreferencesFile::Write(stream, PreferencesFile::RecordsIn(stored)); });
}

void SavePreferences() {
    if (!preferencesLoaded) return;
    const CancelBlock uncancellable;
    const std::string path = PreferencesPath();
    const std::optional<Failure> failure = CatchFailure([&] {
        const host::SettingsFolderLock alone;
        // Most sessions change nothing that is kept, and the file that holds it already then stays, so that
        // quitting waits for no disk.
        std::string old;
        const host::FileError reading = host::ReadFileContents(path, old);
        const bool exists = reading == host::FileError::none;
        // A file that is there but cannot be read may hold what this run never saw, of other versions too:
        // written over, it would lose it. It stays, and a change that it cannot take is not kept.
        if (!exists && reading != host::FileError::fileNotFound && reading != host::FileError::pathNotFound) {
            if (!ChangedSinceStart()) return;
            RaiseFailure(MapFileError(reading));
        }
        // A file that another version of the program wrote in a form that this one cannot read stays for it.
        if (exists && PreferencesFile::RecordsIn(old).empty() && !ChangedSinceStart()) return;
        const Bytes contents = PreferencesToWriteOver(old);
        if (exists && std::ranges::equal(old, contents, {}, [](char byte) { return uint8_t(byte); })) return;
        FailOnError(MapFileError(host::MakeSettingsFolder()));
        WriteStreamFile(path, [&](TWriteStream& stream) { stream.WriteBlock(contents); });
    });
    if (failure && !failure->IsSilent()) TellSettingsNotKept(path, failure->code);
}

void TerminateModules() {
    for (CModule* module : Modules()) TerminateModuleSafely(*module);
}

}  // namespace kv
