// The unit of the effects.
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "transform/Effects.h"

namespace kv {
namespace {

// Ties the effect commands to the view: it decides when they are available and passes the chosen
// one to StartEffect.
class CEffectsModule : public CImageViewBehavior {
public:
    void EnableViewCommands(TImageView& view) override {
        const TImageDocument& document = view.Document();
        // Returning here leaves the whole group unenabled, the menu's own command included.
        if (document.Depth() != 8 || !document.HasSelection()) return;
        for (const CommandNumber command :
             {kCmdEffectsMenu, kCmdScale, kCmdSkew, kCmdPerspective, kCmdDistort, kCmdFreeRotate})
            EnableCommand(command);
    }

    // Answers true only for a command that it has started. The menu's own command is enabled above
    // but starts nothing, so it falls to the default.
    bool DoViewCommand(int command, TImageView& view) override {
        switch (command) {
            case kCmdScale: StartEffect(view, EffectKind::scale); return true;
            case kCmdSkew: StartEffect(view, EffectKind::skew); return true;
            case kCmdPerspective: StartEffect(view, EffectKind::perspective); return true;
            case kCmdDistort: StartEffect(view, EffectKind::distort); return true;
            case kCmdFreeRotate: StartEffect(view, EffectKind::freeRotate); return true;
            default: return false;
        }
    }
};

}  // namespace

CModule& UEffects() {
    // Built on the first call; later calls return the same module.
    static CEffectsModule module;
    return module;
}

}  // namespace kv
