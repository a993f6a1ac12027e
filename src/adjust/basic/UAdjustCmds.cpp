// The unit of Brightness/Contrast, Color Balance and Hue/Saturation, with the dialogs of the first two.
#include "adjust/Adjustments.h"
#include "adjust/basic/BalanceCommand.h"
#include "adjust/basic/HueSaturationDialog.h"
#include "adjust/basic/MapCommands.h"
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "resources/adjust.h"

namespace kv {
namespace {

// Passes two sliders and a measured mean level to TBrightnessCommand. The mean is taken in
// SetPreviewTarget and kept, so a slider move does not count the image again.
class TBrightnessDialog : public TFeedbackDialog {
private:
    void CompleteSetup() override {
        TFeedbackDialog::CompleteSetup();
        brightness = &Item<TEditSlider>(*this, "brit"_cc);
        contrast = &Item<TEditSlider>(*this, "cont"_cc);
        ClearSliders();
    }

    void SetPreviewTarget(TImageView& view) override {
        TFeedbackDialog::SetPreviewTarget(view);
        // The contrast pivots on this level. Luminosity is preferred, so a colour image is judged
        // by one tone rather than by the sum of its channels; with nothing counted the result is
        // 128.
        meanLevel = MeanLevel(CountTones(view, true));
    }

    void StoreValues(TPreviewCommand& target, bool) override {
        static_cast<TBrightnessCommand&>(target).SetValues(
            {meanLevel, brightness->GetValue(), contrast->GetValue()});
    }

    // The mean level is left out on purpose: it is measured, not chosen, and by itself says
    // nothing about an edit.
    bool ChangesSomething() const override {
        return brightness->GetValue() != 0 || contrast->GetValue() != 0;
    }

    void RestoreDefaultValues() override {
        // The sliders go to zero first, so that the base class's part already finds the restored
        // values.
        ClearSliders();
        TFeedbackDialog::RestoreDefaultValues();
    }

    void ClearSliders() {
        brightness->SetValue(0);
        contrast->SetValue(0);
    }

    TEditSlider* brightness = nullptr;
    TEditSlider* contrast = nullptr;
    int meanLevel = 0;
};

// The sliders show one tone range at a time.
class TBalanceDialog : public TFeedbackDialog {
private:
    void CompleteSetup() override {
        static constexpr FourCC kTracks[] = {"sld1"_cc, "sld2"_cc, "sld3"_cc};
        static constexpr FourCC kFields[] = {"txt1"_cc, "txt2"_cc, "txt3"_cc};
        TFeedbackDialog::CompleteSetup();
        // A dialog may lack one of the three fields, as the Lab one does. Its slider then stays
        // null, and whatever walks the sliders has to allow for that.
        for (int channel = 0; channel < 3; ++channel)
            if (FindItem<TFixedPoint>(*this, kFields[channel]))
                sliders[channel] = &NewLinearSlider(*this, kTracks[channel], kFields[channel],
                                                    {.minimum = -100, .maximum = 100, .thumb = Shade::gray});
        // Radio buttons count from 1 and tone ranges from 0, hence the + 1 here and the - 1 when
        // the choice is read back.
        SelectRadioByIndex(GetItem("rang"_cc), range + 1);
        ShowBalanceRange();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeRadio) {
            // A number out of range stays to be put right, rather than giving way to another range's.
            if (ValidateEntries()) {
                // The entries were checked while range still named the old row. It must change
                // before ShowBalanceRange, which picks the row of values to display by it.
                range = ToneRange(GetSelectedRadioIndex(GetItem("rang"_cc)) - 1);
                ShowBalanceRange();
            } else {
                SelectRadioByIndex(GetItem("rang"_cc), range + 1);
            }
        }
        // The number goes into the row of the range on show before the base class gets the notice,
        // so that a StoreValues called from there passes on the new number.
        for (int channel = 0; channel < 3; ++channel)
            if (notice == kNoticeSliderChanged && source == sliders[channel])
                values[range][channel] = sliders[channel]->GetValue();
        TFeedbackDialog::RespondToNotice(notice, source, event);
    }

    void StoreValues(TPreviewCommand& target, bool) override {
        // All three ranges are handed over, not just the one that the sliders show.
        static_cast<TBalanceCommand&>(target).SetValues(values);
    }

    // This compares hidden ranges too: an edit to the shadows still counts after the radio button
    // has moved to the highlights.
    bool ChangesSomething() const override { return values != BalanceValues{}; }

    void RestoreDefaultValues() override {
        // Every range is reset, though the selected range stays selected. The sliders must be
        // refilled afterwards, since they hold copies.
        values = {};
        ShowBalanceRange();
        TFeedbackDialog::RestoreDefaultValues();
    }

    void ShowBalanceRange() {
        static constexpr Shade kShades[] = {Shade::black, Shade::gray, Shade::white};
        for (int channel = 0; channel < 3; ++channel) {
            if (!sliders[channel]) continue;
            // The track's shade follows the range by index: black for 0, gray for 1 and white for
            // 2.
            sliders[channel]->SetTrackSetting(kShades[range]);
            sliders[channel]->SetValue(values[range][channel]);
        }
    }

    std::array<TSlider*, 3> sliders{};  // by channel; Lab has none for its lightness
    ToneRange range = kMidtones;
    BalanceValues values{};
};

class CAdjustCmdsModule : public CModule {
public:
    // What one dialog keeps from use to use.
    struct Memory {
        CKVDialogPoser poser;
        bool previewOn = true;
    };

    // The dialog classes are registered on the first call of Module(). Each command below makes
    // that call for its memory argument, hence before its dialog runs.
    CAdjustCmdsModule() : CModule("adjc"_cc, 6) {
        RegisterViewClass<TBrightnessDialog>("TBrightnessDialog");
        RegisterViewClass<TBalanceDialog>("TBalanceDialog");
        RegisterViewClass<THueSaturationDialog>("THueSaturationDialog");
    }

    void DeclareSettings(SettingsFields& fields) override {
        for (Memory* memory : {&brightness, &balance, &hueSaturation})
            fields.Boolean(memory->previewOn, true);
    }

    Memory brightness{CKVDialogPoser("brcn"_cc)};
    Memory balance{CKVDialogPoser("cbal"_cc)};
    Memory hueSaturation{CKVDialogPoser("hsat"_cc)};
};

// Built on first use and then shared, so that the commands and UAdjustCmds work on the same
// memories.
CAdjustCmdsModule& Module() {
    static CAdjustCmdsModule module;
    return module;
}

// Each run gets a new command; what lasts from one run to the next is in memory, which is passed
// by reference and has to outlive the dialog.
template <class Command>
void RunAdjustment(int command, TImageView& view, int viewId, CAdjustCmdsModule::Memory& memory) {
    RunPreviewDialog(MakeAdjustCommand<Command>(command, view), viewId, memory.poser, memory.previewOn);
}

}  // namespace

void DoBrightnessContrast(TImageView& view) {
    RunAdjustment<TBrightnessCommand>(kCmdBrightnessContrast, view, kViewBrightness, Module().brightness);
}

void DoColorBalance(TImageView& view) {
    // The Lab view has no slider for lightness, which TBalanceDialog notices by the missing field
    // and not by the mode.
    const int viewId = view.Document().Mode() == kModeLab ? kViewLabBalance : kViewBalance;
    RunAdjustment<TBalanceCommand>(kCmdColorBalance, view, viewId, Module().balance);
}

void DoHueSaturation(TImageView& view) {
    const int viewId = view.Document().Mode() == kModeLab ? kViewLabHueSaturation : kViewHueSaturation;
    RunAdjustment<THueSaturationCommand>(kCmdHueSaturation, view, viewId, Module().hueSaturation);
}

CModule& UAdjustCmds() {
    return Module();
}

}  // namespace kv
