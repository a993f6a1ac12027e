// The unit of the Flip and Rotate submenus, and of the Arbitrary dialog.
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "resources/transform.h"
#include "transform/RotateCommands.h"

namespace kv {
namespace {

// Angles are in hundredths of a degree throughout and positive for clockwise, so the quarter turns
// pass 9000 and -9000. The two fields serve both as the saved settings and as the values the
// dialog opens with.
class CRotateModule : public CImageViewBehavior {
public:
    CRotateModule() : CImageViewBehavior("rota"_cc, 3) {}

    void DeclareSettings(SettingsFields& fields) override {
        // The limits stop one step short of a full turn of 36000: 359.99 degrees is the most in
        // either direction.
        fields.Long(angle, -35999, 35999, 0);
        fields.Boolean(counterClockwise);
    }

    void EnableViewCommands(TImageView& view) override {
        const int depth = view.Document().Depth();
        if (depth == 16) return;
        for (const CommandNumber command :
             {kCmdFlipMenu, kCmdFlipHorizontal, kCmdFlipVertical, kCmdRotateMenu, kCmdRotateHalfTurn,
              kCmdRotateClockwise, kCmdRotateCounterClockwise})
            EnableCommand(command);
        // An arbitrary angle is offered at depth 8 alone; at lower depths the flips and the
        // quarter and half turns remain.
        if (depth == 8) EnableCommand(kCmdRotateArbitrary);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        switch (command) {
            case kCmdFlipHorizontal: PostImageCommand(MakeFlipCommand(view, true, false)); return true;
            case kCmdFlipVertical: PostImageCommand(MakeFlipCommand(view, false, true)); return true;
            case kCmdRotateHalfTurn: PostImageCommand(MakeRotateCommand(view, 18000)); return true;
            case kCmdRotateClockwise: PostImageCommand(MakeRotateCommand(view, 9000)); return true;
            case kCmdRotateCounterClockwise: PostImageCommand(MakeRotateCommand(view, -9000)); return true;
            case kCmdRotateArbitrary:
                AskAngle();
                // A turn of nothing changes nothing, and leaves the change before it to undo.
                if (Chosen() != 0) PostImageCommand(MakeRotateCommand(view, Chosen()));
                return true;
            default: return false;
        }
    }

private:
    // Cancelling keeps the last angle and direction.
    void AskAngle() {
        const ScopedDialog<> dialog(kViewRotateArbitrary);
        auto& field = dialog.Item<TFixedPoint>("angl"_cc);
        auto& way = dialog.Item<TRadioCluster>("way "_cc);
        field.SetValue(angle);
        // Radio buttons count from 1: the first is clockwise, the second counterclockwise, and the
        // reading below must match.
        SelectRadioByIndex(way, counterClockwise ? 2 : 1);
        // Cancelling leaves by a failure, so the assignments below, and the posting of a command
        // in DoViewCommand, are reached only when the dialog is accepted.
        PoseDialogOrFail(*dialog, poser);
        angle = field.GetValue();
        counterClockwise = GetSelectedRadioIndex(way) == 2;
    }

    // The direction flips the sign, so 4500 counterclockwise gives -4500, and -4500
    // counterclockwise turns clockwise.
    Angle Chosen() const { return counterClockwise ? -angle : angle; }

    Angle angle = 0;  // hundredths of a degree
    bool counterClockwise = false;
    CKVDialogPoser poser{"rotL"_cc};
};

}  // namespace

CModule& URotate() {
    static CRotateModule module;
    return module;
}

}  // namespace kv
