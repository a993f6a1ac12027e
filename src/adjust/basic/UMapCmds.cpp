// The unit of the Map submenu: Invert, Equalize, Threshold and Posterize, with their dialogs.
#include "adjust/Adjustments.h"
#include "adjust/FeedbackDialog.h"
#include "adjust/basic/MapCommands.h"
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "resources/adjust.h"
#include "resources/errors.h"

namespace kv {
namespace {

// The initial values here also serve as the standard ones in DeclareSettings, so a default is
// changed in this place alone.
struct MapSettings {
    bool equalizeWholeImage = true;
    int thresholdLevel = 128;
    bool thresholdPreview = true;
    int posterizeLevels = 4;
    bool posterizePreview = true;
};

class CMapCmdsModule : public CModule {
public:
    // Defined after the dialogs, because it registers their classes while they in turn need
    // Module() and Settings().
    CMapCmdsModule();

    void DeclareSettings(SettingsFields& fields) override {
        const MapSettings standard;
        fields.Boolean(settings.equalizeWholeImage, standard.equalizeWholeImage);
        // The level is the lowest that becomes white. At 1 just level 0 stays black, and at 255
        // just level 255 turns white; 0 would leave nothing black.
        fields.Short(settings.thresholdLevel, 1, 255, standard.thresholdLevel);
        fields.Boolean(settings.thresholdPreview, standard.thresholdPreview);
        fields.Short(settings.posterizeLevels, TPosterizeCommand::kFewestLevels, 255,
                     standard.posterizeLevels);
        fields.Boolean(settings.posterizePreview, standard.posterizePreview);
    }

    MapSettings settings;
    CKVDialogPoser equalizePoser{"equL"_cc};
    CKVDialogPoser thresholdPoser{"thrL"_cc};
    CKVDialogPoser posterizePoser{"posL"_cc};
};

CMapCmdsModule& Module() {
    static CMapCmdsModule module;
    return module;
}

MapSettings& Settings() {
    return Module().settings;
}

class TThresholdDialog : public TFeedbackDialog {
private:
    void CompleteSetup() override {
        TFeedbackDialog::CompleteSetup();
        // The slider takes its ends from the declared setting, 1 to 255, so the range is written
        // once. The setting must therefore be declared before this dialog opens.
        const SettingLimits limits = FindSettingLimits(Module(), &Settings().thresholdLevel).value();
        slider = &NewLinearSlider(*this, "slid"_cc, "levl"_cc,
                                  {.minimum = int(limits.minimum),
                                   .maximum = int(limits.maximum),
                                   .value = Settings().thresholdLevel});
    }

    void SetPreviewTarget(TImageView& view) override {
        TFeedbackDialog::SetPreviewTarget(view);
        // Luminosity is counted only when the targets are exactly the mode's colour channels,
        // which matches how the command decides on black or white for colours. For any other
        // choice the channels are summed.
        const bool colorsOnly = view.TargetChannels() == CompositeChannelSet(imageMode);
        const bool labColors = imageMode == kModeLab && view.IsTargetChannel(kChannelLab);
        // With the Lab composite as target the bars count channel 0 alone, since a and b carry no
        // tone.
        Item<THistogramView>(*this, "hist"_cc)
            .SetHistogramBars(labColors ? CountHistogram(view, ChannelSetOf(0), {})[0]
                                        : CountTones(view, colorsOnly));
    }

    void StoreValues(TPreviewCommand& target, bool remember) override {
        static_cast<TThresholdCommand&>(target).SetLevel(slider->GetValue());
        // Without remember the level goes to the command only, so trying out values leaves the
        // kept setting as it was.
        if (remember) Settings().thresholdLevel = slider->GetValue();
    }

    void RestoreDefaultValues() override {
        // The level restored is the one last remembered, not the standard 128.
        slider->SetValue(Settings().thresholdLevel);
        TFeedbackDialog::RestoreDefaultValues();
    }

    TSlider* slider = nullptr;
};

class TPosterizeDialog : public TFeedbackDialog {
private:
    void CompleteSetup() override {
        TFeedbackDialog::CompleteSetup();
        field = &Item<TFixedPoint>(*this, "coun"_cc);
        // The field accepts what DeclareSettings allows, 2 to 255. The limits are put in place
        // before the value is set.
        LimitToSetting(*field, Module(), &Settings().posterizeLevels);
        field->SetValue(Settings().posterizeLevels);
    }

    // An entry that is not acceptable reads as 0, and shows the image as it is.
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // Text that does not parse still has to refresh the preview. The 0 it reads as is below
        // kFewestLevels, so SetLevels turns it into 256, one step for each level.
        if (notice == kNoticeTextEdited && !field->ParseText()) ValuesChanged();
        TFeedbackDialog::RespondToNotice(notice, source, event);
    }

    void StoreValues(TPreviewCommand& target, bool remember) override {
        static_cast<TPosterizeCommand&>(target).SetLevels(field->GetValue());
        if (remember) Settings().posterizeLevels = field->GetValue();
    }

    void RestoreDefaultValues() override {
        field->SetValue(Settings().posterizeLevels);
        TFeedbackDialog::RestoreDefaultValues();
    }

    TFixedPoint* field = nullptr;
};

CMapCmdsModule::CMapCmdsModule() : CModule("mapc"_cc, 2) {
    RegisterViewClass<TThresholdDialog>("TThresholdDialog");
    RegisterViewClass<TPosterizeDialog>("TPosterizeDialog");
}

// Asks whether to equalize the selected area or everything, and remembers the answer. A cancelled
// dialog leaves by way of a failure, so the setting keeps its value and the caller posts no
// command.
bool AskEqualizeWholeImage() {
    // The numbers are the positions of the radio buttons, which count from 1.
    enum { kSelectedArea = 1, kEntireImage };
    const ScopedDialog<> dialog(kViewEqualize);
    TView& choice = dialog.Item("whol"_cc);
    SelectRadioByIndex(choice, Settings().equalizeWholeImage ? kEntireImage : kSelectedArea);
    PoseDialogOrFail(*dialog, Module().equalizePoser);
    return Settings().equalizeWholeImage = GetSelectedRadioIndex(choice) == kEntireImage;
}

}  // namespace

// Tries the special cases before the general one. MakeInvertInPlaceCommand gives null for an image
// it can't take, such as one with a selection, and the table-driven command then does the work.
void DoInvert(TImageView& view) {
    if (view.Document().Depth() == 1)
        PostImageCommand(MakeInvertBitmapCommand(view));
    else if (Owned<TImageCommand> inPlace = MakeInvertInPlaceCommand(view))
        PostImageCommand(std::move(inPlace));
    else
        PostImageCommand(MakeAdjustCommand<TInvertCommand>(kCmdInvert, view));
}

void DoEqualize(TImageView& view) {
    const bool hasSelection = view.Document().HasSelection();
    // The map is built before any question is asked, so an image with a single level fails at once
    // instead of after a dialog.
    const std::optional<LookUpTable> map = BuildEqualizingMap(CountTones(view, false));
    if (!map)
        RaiseFailure(hasSelection ? kErrSelectionHasOneLevel : kErrImageHasOneLevel,
                     FailureMessage::ForCommand(kCmdEqualize));
    // Without a selection the dialog is skipped and the answer is true. With one, the map stays
    // the one built above even if the entire image is chosen; the answer decides only where it is
    // applied.
    const bool wholeImage = !hasSelection || AskEqualizeWholeImage();
    PostImageCommand(MakeAdjustCommand<TEqualizeCommand>(kCmdEqualize, view, *map, wholeImage));
}

// Fetching the poser through Module() also registers the dialog classes if nothing has done so
// before.
void DoThreshold(TImageView& view) {
    RunPreviewDialog(MakeAdjustCommand<TThresholdCommand>(kCmdThreshold, view), kViewThreshold,
                     Module().thresholdPoser, Settings().thresholdPreview);
}

// The new command starts at 256 levels, which changes nothing until the dialog stores a count.
void DoPosterize(TImageView& view) {
    RunPreviewDialog(MakeAdjustCommand<TPosterizeCommand>(kCmdPosterize, view), kViewPosterize,
                     Module().posterizePoser, Settings().posterizePreview);
}

CModule& UMapCmds() {
    return Module();
}

}  // namespace kv
