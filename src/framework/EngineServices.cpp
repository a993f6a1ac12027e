// The application's side of engine/Upcalls.h.
#include "engine/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "platform/shell/PointerRing.h"
#include "platform/shell/Splash.h"
#include "resources/engine.h"

namespace kv {
namespace {

// Does the tile store's housekeeping while the application has nothing to draw, and sleeps when it is done.
class TIdleVMBehavior : public TBehavior {
public:
    void IdleWork(IdlePhase phase) override {
        if (phase == kIdleEnd || Application().IdleInterval() != kNeverIdle) return;
        // Asleep first, so that a step that fails is not tried again at every tick.
        SetIdleInterval(kNeverIdle);
        if (VMIdleStep()) SetIdleInterval(0);
    }
};

}  // namespace

ScratchFolders PreferredScratchFolders() {
    return {Preferences().primaryScratch, Preferences().secondaryScratch};
}

void AttachIdleVMBehavior() {
    if (!ApplicationExists()) return;
    const Ref<TBehavior> behavior = &Application().AddBehavior(New<TIdleVMBehavior>());
    behavior->SetIdentifier("idvm"_cc);
    SetVMChangeObserver([behavior] {
        if (behavior) behavior->SetIdleInterval(0);
    });
}

void ShowExtensionStatus(const std::string& name) {
    ShowStartupStatus(kStrStartingExtension, name);
}

bool HasPressureDevice() {
    return HasPenDriver();
}

int PressureCurve(int raw) {
    return GetPressureTable().entries[raw];
}

}  // namespace kv
