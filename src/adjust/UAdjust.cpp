// The Map and Adjust submenus.
#include "adjust/UAdjust.h"

#include "adjust/Adjustments.h"
#include "adjust/Histogram.h"
#include "adjust/curves/Curves.h"
#include "adjust/levels/Levels.h"
#include "color/picker/Eyedropper.h"
#include "color/picker/PickColor.h"
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/core/Streams.h"
#include "paint/Upcalls.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Menus.h"
#include "resources/adjust.h"

namespace kv {
namespace {

// Owns the settings that Levels and Curves read through CurrentAutoRangeSettings, and decides by
// depth, mode and selection which adjustments the menus offer.
class CAdjustModule : public CImageViewBehavior {
public:
    CAdjustModule() : CImageViewBehavior("adju"_cc, 14) {
        RegisterViewClass<THistogramView>("THistogramView");
    }

    void DeclareSettings(SettingsFields& fields) override {
        // A fresh object supplies the defaults, so they are written down only in the initialisers
        // of AutoRangeSettings.
        const AutoRangeSettings standard;
        ColorSetting(fields, settings.blackTarget, standard.blackTarget);
        ColorSetting(fields, settings.grayTarget, standard.grayTarget);
        ColorSetting(fields, settings.whiteTarget, standard.whiteTarget);
        // Clips are hundredths of a percent, so the range runs from 0 to 9.99 percent.
        fields.Long(settings.blackClip, 0, AutoRangeSettings::kMaxClip, standard.blackClip);
        fields.Long(settings.whiteClip, 0, AutoRangeSettings::kMaxClip, standard.whiteClip);
    }

    void EnableViewCommands(TImageView& view) override {
        const TImageDocument& document = view.Document();
        const ImageMode mode = document.Mode();
        const bool partial = document.HasSelection() && !document.IsAllSelected();
        // A colour table, or a bitmap, can only change as a whole.
        if ((mode == kModeIndexed || mode == kModeBitmap) && partial && view.IsTargetChannel(0)) return;

        // Depth 1 gets only the Map menu and Invert, and depth 16 only the Adjust menu with Levels
        // and Curves. Depth 8 passes both tests and goes on to the rest.
        if (document.Depth() != 1) Enable({kCmdAdjustMenu, kCmdLevels, kCmdCurves});
        if (document.Depth() != 16) Enable({kCmdMapMenu, kCmdInvert});
        if (document.Depth() != 8) return;
        Enable({kCmdEqualize, kCmdThreshold, kCmdPosterize, kCmdBrightnessContrast});
        ChooseCommandItemText(kCmdEqualize, kStrEqualize, kStrEqualizeSelection, partial);
        // An indexed image is named apart because its colours are in its table and not in several
        // colour channels. Both commands work on colours as a whole, so the composite has to be
        // the target.
        if ((mode == kModeIndexed || ColorChannelCount(mode) > 1) && view.IsCompositeTarget())
            Enable({kCmdColorBalance, kCmdHueSaturation});
    }

    bool DoViewCommand(int command, TImageView& view) override {
        switch (command) {
            case kCmdInvert: DoInvert(view); break;
            case kCmdEqualize: DoEqualize(view); break;
            case kCmdThreshold: DoThreshold(view); break;
            case kCmdPosterize: DoPosterize(view); break;
            case kCmdBrightnessContrast: DoBrightnessContrast(view); break;
            case kCmdColorBalance: DoColorBalance(view); break;
            case kCmdHueSaturation: DoHueSaturation(view); break;
            case kCmdLevels: DoLevels(view); break;
            case kCmdCurves: DoCurves(view); break;
            // False tells the caller that the command was not handled here.
            default: return false;
        }
        return true;
    }

    AutoRangeSettings settings;
    CKVDialogPoser optionsPoser{"autR"_cc};

private:
    static void Enable(std::initializer_list<int> commands) {
        for (const int command : commands) EnableCommand(command);
    }
};

// Built at the first call, which is also when the view class is registered. It lives until the
// program ends, so references to its settings stay valid.
CAdjustModule& Module() {
    static CAdjustModule module;
    return module;
}

}  // namespace

CModule& UAdjust() {
    return Module();
}

// The reference is to the live settings: a caller that asks again after RunAutoRangeOptions sees
// the new clips.
const AutoRangeSettings& CurrentAutoRangeSettings() {
    return Module().settings;
}

void RunAutoRangeOptions() {
    AutoRangeSettings& settings = Module().settings;
    const ScopedDialog<> dialog(kViewAutoRangeOptions);
    auto& black = dialog.Item<TFixedPoint>("blak"_cc);
    auto& white = dialog.Item<TFixedPoint>("whit"_cc);
    black.SetValue(settings.blackClip);
    white.SetValue(settings.whiteClip);
    // The settings are written only after OK, so any other way out leaves both clips as they were.
    if (PoseDialog(*dialog, Module().optionsPoser) != kOKKey) return;
    settings.blackClip = black.GetValue();
    settings.whiteClip = white.GetValue();
}

// Each point has its own prompt and its own target colour. The targets are part of the same
// settings that the dialogs pass along with a sample.
void ChoosePointTargetColor(TonePoint point) {
    AutoRangeSettings& settings = Module().settings;
    switch (point) {
        case TonePoint::black: PickColor(GetIndexedString(kStrPickBlackTarget), settings.blackTarget); break;
        case TonePoint::gray: PickColor(GetIndexedString(kStrPickGrayTarget), settings.grayTarget); break;
        case TonePoint::white: PickColor(GetIndexedString(kStrPickWhiteTarget), settings.whiteTarget); break;
    }
}

}  // namespace kv
