// The Fill dialog, and the settings of filling and stroking.
#include "dialogs/Dialogs.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/Streams.h"
#include "paint/edge/StrokeCommand.h"
#include "paint/fill/FillCommand.h"
#include "platform/base/Commands.h"
#include "resources/paint.h"

namespace kv {
namespace {

// The last accepted answers of both dialogs. Opacities are percentages, and modes are BlendMode
// values held as plain int.
struct FillSettings {
    int opacity = 100;
    int mode = kBlendNormal;
    int source = kFillForeground;
    int strokeOpacity = 100;
    int strokeMode = kBlendNormal;
    int strokeWidth = 1;
    int strokeLocation = 2;  // inside, centred, outside
};

class CFillModule : public CModule {
public:
    CFillModule() : CModule("fill"_cc, 3, 2) {}

    void DeclareSettings(SettingsFields& fields) override {
        // The defaults come from a fresh FillSettings, so the initialisers above are the one place
        // to change them.
        const FillSettings standard;
        // The range given here also bounds the dialog's field, which LimitToSetting ties to this
        // setting by its address.
        fields.Short(settings.opacity, 1, 100, standard.opacity);
        fields.Short(settings.mode, kBlendNormal, kBlendDissolve, standard.mode);
        fields.Short(settings.source, kFillForeground, kFillSnapshot, standard.source);
        fields.Short(settings.strokeOpacity, 1, 100, standard.strokeOpacity);
        fields.Short(settings.strokeMode, kBlendNormal, kBlendDissolve, standard.strokeMode);
        fields.Short(settings.strokeWidth, 1, 16, standard.strokeWidth);
        fields.Short(settings.strokeLocation, 1, 3, standard.strokeLocation);
    }

    FillSettings settings;
    CKVDialogPoser poser{"filL"_cc};
    CKVDialogPoser strokePoser{"stkL"_cc};
};

// Built at the first call; both dialogs and UFill share this one module and its settings.
CFillModule& Module() {
    static CFillModule module;
    return module;
}

void AskFillSettings(const TImageView& view, FillSettings& settings) {
    const ScopedDialog<> dialog(kViewFill);
    auto& opacity = dialog.Item<TFixedPoint>("opac"_cc);
    auto& mode = dialog.Item<TPopup>("mode"_cc);
    auto& source = dialog.Item<TPopup>("src "_cc);
    // The address must be that of a field declared by the module, so it is taken from the module
    // and not from the parameter.
    LimitToSetting(opacity, Module(), &Module().settings.opacity);
    opacity.SetValue(settings.opacity);
    // Popup items count from 1, so a mode shows as the item one above its value, and the reading
    // below takes the 1 off again.
    mode.SetCurrentItem(settings.mode + 1);
    // If the stored source is not to be had, the popup shows the foreground, and accepting the
    // dialog then stores that.
    FillSourceAvailability(source, view, FillSource(settings.source));

    PoseDialogOrFail(*dialog, Module().poser);

    // Reached only when the dialog was accepted; otherwise the failure leaves the settings as they
    // were.
    settings.opacity = opacity.GetValue();
    settings.mode = mode.GetCurrentItem() - 1;
    // FillSource counts from 1 like the popup, so nothing is subtracted.
    settings.source = source.GetCurrentItem();
}

}  // namespace

CModule& UFill() {
    return Module();
}

void FillDialog(TImageView& view) {
    FillSettings& settings = Module().settings;
    AskFillSettings(view, settings);
    // The settings are stored by now, so they stay even if making the command fails. The request
    // has no calculator, which leaves the selection or the layer as the only limit.
    PostImageCommand(MakeFillForSource(kCmdFill, view, FillSource(settings.source),
                                       {settings.opacity, BlendMode(settings.mode)}));
}

void StrokeDialog(TImageView& view) {
    FillSettings& settings = Module().settings;
    {
        // The dialog lives in this inner block, so it is gone before the stroke is made and
        // posted.
        const ScopedDialog<> dialog(kViewStroke);
        auto& width = dialog.Item<TFixedPoint>("wide"_cc);
        auto& opacity = dialog.Item<TFixedPoint>("opac"_cc);
        auto& mode = dialog.Item<TPopup>("mode"_cc);
        LimitToSetting(width, Module(), &settings.strokeWidth);
        LimitToSetting(opacity, Module(), &settings.strokeOpacity);
        width.SetValue(settings.strokeWidth);
        // Locations are stored as 1 to 3, the same as the radio index, so they need no shift,
        // unlike the mode.
        SelectRadioByIndex(dialog.Item("loc "_cc), settings.strokeLocation);
        opacity.SetValue(settings.strokeOpacity);
        mode.SetCurrentItem(settings.strokeMode + 1);

        PoseDialogOrFail(*dialog, Module().strokePoser);

        settings.strokeWidth = width.GetValue();
        settings.strokeLocation = GetSelectedRadioIndex(dialog.Item("loc "_cc));
        settings.strokeOpacity = opacity.GetValue();
        settings.strokeMode = mode.GetCurrentItem() - 1;
    }
    PostImageCommand(MakeStrokeCommand(view, {settings.strokeWidth, StrokeLocation(settings.strokeLocation),
                                              settings.strokeOpacity, BlendMode(settings.strokeMode)}));
}

void FillWithForeground(TImageView& view) {
    // The empty request means its defaults: 100 percent, normal mode and no calculator.
    PostImageCommand(MakeFillForSource(kCmdFill, view, kFillForeground, {}));
}

}  // namespace kv
