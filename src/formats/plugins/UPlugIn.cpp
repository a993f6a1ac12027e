#include <cstddef>
#include <cstdio>

#include "engine/Upcalls.h"
#include "engine/VMemory.h"
#include "formats/plugins/PlugIn.h"
#include "framework/core/Module.h"
#include "host/Files.h"
#include "platform/base/Alerts.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/Splash.h"
#include "resources/formats.h"

namespace kv {
namespace {

static_assert(sizeof(KvSuite) == sizeof(SuiteRecord) &&
              offsetof(KvSuite, slots) == offsetof(SuiteRecord, table));
static_assert(sizeof(KvExtensionBlock) == sizeof(ExtensionSuiteBlock));
static_assert(kKvExtensionStart == kExtensionStart && kKvExtensionEnd == kExtensionEnd);

// The program has no use for the other kinds of module.
bool MayHoldPlugIn(const std::string& name) {
    const FourCC type = GetPlugInFileType(name);
    return type == "Q4PI"_cc || type == "Q4XM"_cc || type == "Q4FM"_cc;
}

// The plug-ins that an alert at start-up names, each on a line with the reason, as many as an alert can show
// on a small screen; the others are counted.
class PlugInList {
public:
    void Add(const std::string& name, const std::string& reason) {
        if (count++ < kMostListed) lines += name + ": " + reason + "\n";
    }
    int Count() const { return count; }

    void Show(AlertId alert) const {
        std::string text = lines;
        if (count > kMostListed) {
            SetAlertParams(std::to_string(count - kMostListed));
            text += SubstituteAlertParams(GetIndexedString(kStrMorePlugInsListed)) + "\n";
        }
        SetAlertParams(text);
        ShowAlert(alert);
    }

private:
    static constexpr int kMostListed = 10;
    std::string lines;
    int count = 0;
};

class CPlugInModule : public CModule {
public:
    // A plug-in runs as the user, so only what nobody else could have changed is loaded.
    void InitializeModule() override {
        const std::string folder = LookUpFolderByCode(kPlugInFolder);
        if (folder.empty()) return;
        if (const host::Tampering tampering = host::WhoElseMayChange(folder);
            tampering != host::Tampering::none) {
            if (tampering == host::Tampering::missing) return;
            SetAlertParams(folder, GetIndexedString(tampering == host::Tampering::otherOwner
                                                        ? kStrFolderBelongsToOther
                                                        : kStrOthersMayWriteFolder));
            ShowAlert(kAlertPlugInFolderShared);
            return;
        }
        PlugInList skipped;
        for (const std::string& name : host::ListFolder(folder)) {
            if (!MayHoldPlugIn(name)) continue;
            const std::string path = host::AbsolutePath(JoinPath(folder, name));
            // A folder is no module, whatever its name.
            if (const auto status = host::GetFileStatus(path); status && status->isFolder) continue;
            switch (host::WhoElseMayChange(path)) {
                case host::Tampering::none: Add(path); break;
                case host::Tampering::otherOwner:
                    skipped.Add(name, GetIndexedString(kStrBelongsToOther));
                    break;
                case host::Tampering::othersMayWrite:
                    skipped.Add(name, GetIndexedString(kStrOthersMayWrite));
                    break;
                case host::Tampering::missing: break;  // gone since the folder was listed
            }
        }
        ReportUnloadable();
        if (skipped.Count() > 0) skipped.Show(kAlertPlugInsSkipped);
    }

    // Never freed: the extensions end after this unit has.
    std::vector<Owned<TPlugIn>>& plugIns = *new std::vector<Owned<TPlugIn>>;

private:
    void Add(const std::string& path) {
        ShowStartupStatus(kStrLookingAtPlugIn, StripPathDirectory(path));
        Owned<TPlugIn> plugIn = New<TPlugIn>();
        if (const auto failure = CatchFailure([&] { plugIn->InitPlugIn(path); }))
            unloadable.push_back({StripPathDirectory(path), *failure});
        else
            plugIns.push_back(std::move(plugIn));
    }

    // One alert for all, so that a folder of modules made for another machine is not an alert for each.
    void ReportUnloadable() {
        if (unloadable.size() == 1) {
            SetFailureSubject(unloadable.front().name);
            DeliverFailure(unloadable.front().failure);
        } else if (unloadable.size() > 1) {
            PlugInList list;
            for (const auto& [name, failure] : unloadable)
                list.Add(name, GetErrorExplanation(failure.code, Explanation::reason));
            list.Show(kAlertPlugInsNotLoaded);
        }
        unloadable.clear();
    }

    struct Unloadable {
        std::string name;
        Failure failure;
    };
    std::vector<Unloadable> unloadable;
};

CPlugInModule& Module() {
    static CPlugInModule module;
    return module;
}

}  // namespace

void TPlugIn::InitPlugIn(const std::string& modulePath) {
    path = modulePath;
    LoadPlugIn();
    const OnExit unload([&] { UnloadPlugIn(); });
    kind = description->kind;
    name = description->name && *description->name ? description->name
                                                   : StripExtension(StripPathDirectory(path));
    category = description->category ? description->category : "";
    modes = description->modes;
    described = true;
}

void TPlugIn::LoadPlugIn() {
    if (loadCount++ > 0) return;
    const OnFailure giveUp([&] {
        UnloadPlugIn();
        SetFailureSubject(StripPathDirectory(path));
    });
    // What was looked at at start-up may have been replaced since, or opened to others.
    switch (host::WhoElseMayChange(path)) {
        case host::Tampering::otherOwner: RaiseFailure(kErrPlugInOtherOwner, kStrLoadPlugIn);
        case host::Tampering::othersMayWrite: RaiseFailure(kErrPlugInOthersMayChange, kStrLoadPlugIn);
        case host::Tampering::none:
        case host::Tampering::missing: break;  // gone: the system says so below
    }
    std::string reason;
    module = host::LoadLibrary(path, reason);
    if (!module) {
        std::fprintf(stderr, "%s\n", reason.c_str());  // for whoever wrote it
        // The menus were made at start-up: a module taken away since then is not damaged, only gone.
        if (!host::GetFileStatus(path)) RaiseFailure(kErrPlugInGone, kStrLoadPlugIn);
        RaiseFailure(kErrPlugInDoesNotLoad, kStrLoadPlugIn);
    }
    description = static_cast<const KvPlugIn*>(host::GetProcAddress(module, "kvPlugIn"));
    const bool usable = description && description->version == KV_PLUG_IN_VERSION && description->entry &&
                        (description->kind == kKvExtension || description->kind == kKvFilter);
    if (!usable) RaiseFailure(kErrNotAPlugIn, kStrLoadPlugIn);
    // The module may have been rebuilt since start-up: an extension's entry given a filter's block, or the
    // other way round, would read it as something that it is not.
    if (described && description->kind != kind) RaiseFailure(kErrPlugInChanged, kStrLoadPlugIn);
}

void TPlugIn::UnloadPlugIn() noexcept {
    if (!IsPlugInLoaded() || --loadCount > 0) return;
    description = nullptr;
    if (module) host::FreeLibrary(std::exchange(module, nullptr));
}

void TPlugIn::CallPlugIn(int selector, void* block) const {
    LowerVMMinimum();
    const OnExit restored([] { RestoreVMMinimum(); });
    const int result = description->entry(selector, block);
    if (result == kKvOK) return;
    if (result > 0) RaiseFailure(kErrSilent);
    // A code that the program explains, such as running out of memory, is reported as such; for any other
    // the user learns which plug-in failed, not that something unexpected happened.
    if (result != kKvFailed && (result == kKvCancelled || FindResource("error", result)))
        RaiseFailure(result);
    // An extension fails with no image in sight: at start-up, or as the program quits.
    SetAlertParams(name, std::to_string(result));
    if (kind == kKvFilter) RaiseFailure(kErrGeneral, kAlertPlugInFailed);
    RaiseFailure(kErrGeneral,
                 selector == kKvExtensionEnd ? kAlertExtensionEndFailed : kAlertExtensionStartFailed);
}

std::vector<TPlugIn*> PlugInsOfKind(int kind) {
    std::vector<TPlugIn*> found;
    for (const Owned<TPlugIn>& plugIn : Module().plugIns)
        if (plugIn->kind == kind) found.push_back(plugIn.get());
    return found;
}

std::vector<Extension> ExtensionPlugIns() {
    std::vector<Extension> extensions;
    for (TPlugIn* plugIn : PlugInsOfKind(kKvExtension)) {
        extensions.push_back(
            {plugIn->name, [=] { plugIn->LoadPlugIn(); },
             [=](int selector, ExtensionSuiteBlock* block) { plugIn->CallPlugIn(selector, block); },
             [=] { plugIn->UnloadPlugIn(); }});
    }
    return extensions;
}

CModule& UPlugIn() {
    return Module();
}

}  // namespace kv
