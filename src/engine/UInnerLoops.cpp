// Starts and ends the extension plug-ins, which may put routines of their own into the suites.
#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#include "engine/Upcalls.h"
#include "engine/Workers.h"
#include "engine/suites/CoreSuite.h"
#include "engine/suites/SharedTables.h"
#include "framework/core/Module.h"
#include "platform/base/Alerts.h"
#include "platform/base/Settings.h"

namespace kv {
namespace {

// What every slot held at one moment.
class SlotSnapshot {
public:
    // Copies the tables as bytes, in the order of the directory. Restore and RefillEmptySlots
    // match them up by index, so the directory must keep its order for as long as a snapshot is in
    // use.
    SlotSnapshot() {
        for (const SuiteRecord* suite : SuiteDirectory()) {
            const auto* const bytes = static_cast<const uint8_t*>(suite->table);
            tables.emplace_back(bytes, bytes + suite->slotCount * sizeof(AnyRoutine));
        }
    }

    void Restore() const {
        for (size_t i = 0; i < tables.size(); ++i)
            std::ranges::copy(tables[i], static_cast<uint8_t*>(SuiteDirectory()[i]->table));
    }

    // An empty slot would be a jump to nothing at its next call: it gets back the routine that it held.
    void RefillEmptySlots() const {
        for (size_t i = 0; i < tables.size(); ++i) {
            auto* const slots = static_cast<AnyRoutine*>(SuiteDirectory()[i]->table);
            for (size_t slot = 0; slot < tables[i].size() / sizeof(AnyRoutine); ++slot)
                if (!slots[slot])
                    std::memcpy(&slots[slot], &tables[i][slot * sizeof(AnyRoutine)], sizeof(AnyRoutine));
        }
    }

    // Compares the saved bytes of all tables, so one replaced routine makes two snapshots differ.
    bool operator==(const SlotSnapshot&) const = default;

private:
    std::vector<Bytes> tables;
};

struct RunningExtensions {
    // Taken when the struct is made, which must therefore happen before the first extension
    // starts.
    SlotSnapshot ownRoutines;
    std::vector<Extension> started;
};

RunningExtensions* running = nullptr;
int rowAlignment = kDefaultRowAlignment;

// A failure that brings its own message keeps it; one without gets the operation as its message
// and the extension as its subject.
void Report(const Extension& extension, Failure failure, IndexedString operation) {
    if (failure.message.IsEmpty()) {
        failure.message = operation;
        SetFailureSubject(extension.name);
    }
    DeliverFailure(failure);
}

// The records are copies, but the table pointers in them are not redirected: a routine that an
// extension stores through one lands in the table itself.
ExtensionSuiteBlock MakeSuiteBlock() {
    ExtensionSuiteBlock block;
    SuiteRecord* record = block.records;
    for (const FourCC code : {"core"_cc, "prss"_cc, "vide"_cc, "memo"_cc, "disp"_cc})
        *record++ = *FindSuite(code);
    return block;
}

bool StartExtensionPlugIn(const Extension& extension) {
    ShowExtensionStatus(extension.name);
    // Taken afresh for each extension, so that undoing a failed start keeps the routines which
    // earlier extensions put in.
    const SlotSnapshot before;
    bool loaded = false;
    const std::optional<Failure> failure = CatchFailure([&] {
        extension.load();
        // Tells a failed load, after which there is nothing to unload, from a failed start call.
        loaded = true;
        ExtensionSuiteBlock block = MakeSuiteBlock();
        extension.call(kExtensionStart, &block);
    });
    if (!failure) {
        before.RefillEmptySlots();
        return true;
    }
    // The slots go back before the unload, or they could still point into code that is gone.
    before.Restore();
    if (loaded) extension.unload();
    Report(extension, *failure, kStrStartExtension);
    return false;
}

void EndExtensionPlugIn(const Extension& extension) {
    // A failure is reported and goes no further, so the remaining extensions still get their end
    // call.
    if (const auto failure = CatchFailure([&] { extension.call(kExtensionEnd, nullptr); }))
        Report(extension, *failure, kStrEndExtension);
}

class CInnerLoopsModule : public CModule {
public:
    void InitializeModule() override {
        // Clamped as 64 bits before the cast, so a huge setting cannot wrap round to a small or
        // negative count.
        SetWorkerCount(int(std::clamp<int64_t>(GetSettingInt("WORKERS", 0), 0, kMaxWorkers)));
        const uint8_t* const noise = NoiseTable();
        StartExtensionPlugIns(ExtensionPlugIns());
        CoreSuite::SetNoiseTable(noise, kNoiseTableSize, kNoiseWrapLength);

        const intptr_t alignment = QueryProgramSetting(kKeyRowAlignment, kDefaultRowAlignment);
        // Takes a power of two above the default and up to 256. Anything else, such as 96 with its
        // two bits set, leaves the default in place.
        if (alignment > kDefaultRowAlignment && alignment <= 256 && std::has_single_bit(unsigned(alignment)))
            rowAlignment = int(alignment);
    }

    void TerminateModule() override { EndExtensionPlugIns(); }
};

}  // namespace

void StartExtensionPlugIns(std::vector<Extension> extensions) {
    // A later call keeps the existing record, and with it the routines from before the first
    // extension.
    if (!running) running = new RunningExtensions;
    for (Extension& extension : extensions)
        if (StartExtensionPlugIn(extension)) running->started.push_back(std::move(extension));
    // If any slot now differs from the program's own routines, the worker count drops to 1,
    // whatever WORKERS asked for.
    if (SlotSnapshot() != running->ownRoutines) SetWorkerCount(1);
}

void EndExtensionPlugIns() {
    // Clears the pointer at once, so a second call finds nothing to end.
    const std::unique_ptr<RunningExtensions> ending(std::exchange(running, nullptr));
    if (!ending) return;
    // One extension's routine may call another's, so none is unloaded until all have ended.
    for (const Extension& extension : ending->started) EndExtensionPlugIn(extension);
    // Must come after the end calls, which may still use the replaced routines, and before the
    // first unload, after which those routines no longer exist.
    ending->ownRoutines.Restore();
    for (const Extension& extension : ending->started) extension.unload();
}

int RowAlignment() {
    return rowAlignment;
}

CModule& UInnerLoops() {
    static CInnerLoopsModule module;
    return module;
}

}  // namespace kv
