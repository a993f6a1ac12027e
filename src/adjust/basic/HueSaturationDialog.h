// The dialog of Hue/Saturation. Its three sliders show one range at a time, or the colour to colorize with.
#pragma once

#include "adjust/FeedbackDialog.h"
#include "adjust/basic/HueSaturation.h"
#include "dialogs/Sliders.h"

namespace kv {

class THueSaturationDialog : public TFeedbackDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;
    void SetSampleColor(const ColorValue& color) override;

private:
    void SetPreviewTarget(TImageView& view) override;
    void StoreValues(TPreviewCommand& target, bool remember) override;
    // Compares both halves and the check box, so a change in a range that is out of view counts,
    // as does colorize alone.
    bool ChangesSomething() const override { return record != HueSaturationSettings{}; }
    void RestoreDefaultValues() override;
    void ValuesChanged() override;
    void TurnPreviewOn() override;
    void TurnPreviewOff() override;

    void LoadSettings();
    void SaveSettings();

    int RangeCount() const { return imageMode == kModeLab ? kLabColorRanges : kColorRanges; }
    // Refers into the record, so writing to it edits the settings. Changing record.colorize or
    // currentBand redirects it, and ShowValues must then refresh the sliders.
    HueSaturationValues& ShownValues() {
        return record.colorize ? record.colorized : record.ranges[currentBand];
    }
    void ShowValues();
    void ShowNeighbours();
    void ShowPatches();
    ColorValue ColorOfRange(int range) const;

    HueSaturationSettings record;
    // Indexes record.ranges, from 0 to RangeCount(), and keeps its value while colorizing.
    int currentBand = kMasterRange;
    // Already converted by InSpaceOfMode, ready for the command to map.
    ColorValue sampleColor;
    std::string fileName;  // of the settings last loaded

    // These pointers are null until CompleteSetup has found the items.
    TEditSlider* hue = nullptr;
    TEditSlider* saturation = nullptr;
    TEditSlider* lightness = nullptr;
    TRadioCluster* bands = nullptr;
    TCheckBox* colorizeBox = nullptr;
};

}  // namespace kv
