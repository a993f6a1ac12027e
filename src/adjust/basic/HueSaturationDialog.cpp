/*
 * Edits one HueSaturationSettings record through three shared sliders, whose notices write into
 * whichever part of it is on show. ShowValues carries the record to the controls, StoreValues
 * carries it to the command, and ShowPatches runs the dialog's sample colours through that
 * command. A change of range, half or file therefore alters the record or currentBand first and
 * calls ShowValues afterwards. CompleteSetup fetches the controls, so it has to run before any of
 * this.
 */
#include "adjust/basic/HueSaturationDialog.h"

#include "color/model/ActiveColors.h"
#include "dialogs/Dialogs.h"
#include "framework/core/Streams.h"
#include "platform/base/Files.h"
#include "platform/shell/FileDialogs.h"
#include "resources/adjust.h"

namespace kv {
namespace {

constexpr FourCC kHueSaturationFileType = "Q4HA"_cc;

// The record holds the thumbs' distances from here, whatever the fields show for them.
constexpr int kMiddleOfTrack = HueSaturationValues::kLimit;

// So that the command can map it. Inks keep their hundredths, which a sample of an image with a dot range
// may have beyond 0 to 100 %.
ColorValue InSpaceOfMode(const ColorValue& color, ImageMode mode) {
    ColorValue converted;
    if (mode == kModeCMYK) {
        SetColorValueCMYKHundredths(converted, GetColorValueCMYKHundredths(color).inks);
    } else if (mode == kModeLab) {
        const auto [lightness, a, b] = GetColorValueLabBytes(color);
        SetColorValueLabBytes(converted, lightness, a, b);
    } else {
        // Modes other than CMYK and Lab all come here.
        const auto [red, green, blue] = GetColorValueRGBBytes(color);
        SetColorValueRGBBytes(converted, red, green, blue);
    }
    return converted;
}

}  // namespace

void THueSaturationDialog::CompleteSetup() {
    TFeedbackDialog::CompleteSetup();
    hue = &Item<TEditSlider>(*this, "hue "_cc);
    saturation = &Item<TEditSlider>(*this, "satu"_cc);
    lightness = &Item<TEditSlider>(*this, "lite"_cc);
    bands = &Item<TRadioCluster>(*this, "band"_cc);
    colorizeBox = &Item<TCheckBox>(*this, "colo"_cc);
    UseStandardPalette();
}

void THueSaturationDialog::SetPreviewTarget(TImageView& view) {
    TFeedbackDialog::SetPreviewTarget(view);
    sampleColor = InSpaceOfMode(GetActiveColor(), imageMode);
    ShowValues();
    ShowPatches();
}

void THueSaturationDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticeSliderChanged) {
        // A thumb at position 130 is stored as 30. All three are written, whichever moved, and
        // before the base call below, which thus finds the record up to date.
        ShownValues() = {hue->GetPosition() - kMiddleOfTrack, saturation->GetPosition() - kMiddleOfTrack,
                         lightness->GetPosition() - kMiddleOfTrack};
    } else if (notice == kNoticeRadio) {
        // A number out of range stays to be put right, rather than giving way to another band's.
        if (ValidateEntries()) {
            // Button 1 is the master, so button 3 gives range 2.
            currentBand = GetSelectedRadioIndex(*bands) - 1;
            ShowValues();
        } else {
            SelectRadioByIndex(*bands, currentBand + 1);
        }
    } else if (notice == kNoticeCheckBox && source == colorizeBox) {
        // The entries are checked while the fields still belong to the old half: once
        // record.colorize flips, ShownValues refers to the other one.
        if (ValidateEntries()) {
            record.colorize = colorizeBox->IsChecked();
            ShowValues();
            ValuesChanged();
        } else {
            colorizeBox->SetChecked(record.colorize);
        }
    } else if (notice == kNoticeButton && source->identifier == kLoadKey) {
        WithFailureMessage(kStrLoadHueSaturation, [&] { LoadSettings(); });
    } else if (notice == kNoticeButton && source->identifier == kSaveKey && ValidateEntries()) {
        WithFailureMessage(kStrSaveHueSaturation, [&] { SaveSettings(); });
    }
    TFeedbackDialog::RespondToNotice(notice, source, event);
}

// Colorizing hands over what the fields show, whereas the ranges go as the distances in the
// record. Only the copy is altered, since ShowValues and the file need the record's own distances.
// The cast is unchecked, so the target has to be a THueSaturationCommand.
void THueSaturationDialog::StoreValues(TPreviewCommand& target, bool) {
    HueSaturationSettings settings = record;
    if (record.colorize)
        settings.colorized = {hue->GetValue(), saturation->GetValue(), lightness->GetValue()};
    static_cast<THueSaturationCommand&>(target).SetValues(settings);
}

void THueSaturationDialog::RestoreDefaultValues() {
    // Clears both halves, the hidden one too, but keeps to the one in use.
    record = {.colorize = record.colorize};
    currentBand = kMasterRange;
    ShowValues();
    TFeedbackDialog::RestoreDefaultValues();
}

void THueSaturationDialog::ValuesChanged() {
    TFeedbackDialog::ValuesChanged();
    ShowPatches();
}

void THueSaturationDialog::TurnPreviewOn() {
    TFeedbackDialog::TurnPreviewOn();
    // Whether patches show mapped colours depends on ShowsOneColor, so they are set again after
    // the base has switched the preview.
    ShowPatches();
}

void THueSaturationDialog::TurnPreviewOff() {
    TFeedbackDialog::TurnPreviewOff();
    ShowPatches();
}

void THueSaturationDialog::SetSampleColor(const ColorValue& color) {
    // Only the patch takes the converted colour; the base gets it as given.
    sampleColor = InSpaceOfMode(color, imageMode);
    ShowPatches();
    UpdateNow();
    TFeedbackDialog::SetSampleColor(color);
}

void THueSaturationDialog::LoadSettings() {
    const std::optional<StandardFileReply> chosen = GetFile({&kHueSaturationFileType, 1});
    if (!chosen) return;
    // A failure thrown here skips the rest, so the file name, the range and the controls stay as
    // they were.
    ReadStreamFile(chosen->path, [&](TReadStream& stream) { ReadHueSaturationFile(stream, record); });
    fileName = StripPathDirectory(chosen->path);
    currentBand = kMasterRange;
    ShowValues();
    ValuesChanged();
}

void THueSaturationDialog::SaveSettings() {
    if (const std::optional<std::string> path = PutFile(kHueSaturationFileType, fileName))
        WriteStreamFile(*path, [&](TWriteStream& stream) { WriteHueSaturationFile(stream, record); });
}

void THueSaturationDialog::ShowValues() {
    colorizeBox->SetChecked(record.colorize);
    bands->SetButtonsEnabled(!record.colorize);
    // Button 0 stands for no range. currentBand itself is left alone, so that turning colorize off
    // returns to the range shown before.
    SelectRadioByIndex(*bands, record.colorize ? 0 : currentBand + 1);

    // A range's hue reaches as far as its neighbours.
    const int degrees = record.colorize || currentBand == kMasterRange ? 180 : 360 / RangeCount();
    // Six ranges give 60 degrees either way, the four of Lab 90.
    hue->SetUp(-degrees, degrees, true, !record.colorize);
    saturation->SetUp(record.colorize ? 0 : -100, 100, true, !record.colorize);

    // A copy, because a slider notice writes all three positions into the entry that ShownValues
    // refers to, and would spoil the values still to be set.
    const HueSaturationValues values = ShownValues();
    hue->SetPosition(kMiddleOfTrack + values.hue);
    saturation->SetPosition(kMiddleOfTrack + values.saturation);
    lightness->SetPosition(kMiddleOfTrack + values.lightness);
    ShowNeighbours();
}

void THueSaturationDialog::ShowNeighbours() {
    // The ranges form a ring. From range 1 of six, step -1 gives (1 - 1 - 1 + 6) % 6 = 5, hence
    // range 6; adding the count keeps the remainder from going negative. The master and colorizing
    // have no neighbours and get empty names.
    const auto nameOf = [&](int step) {
        if (record.colorize || currentBand == kMasterRange) return std::string();
        const int range = 1 + (currentBand - 1 + step + RangeCount()) % RangeCount();
        return GetRadioByIndex(*bands, range + 1)->GetText();
    };
    Item<TStaticText>(*this, "left"_cc).SetText(nameOf(-1));
    Item<TStaticText>(*this, "rite"_cc).SetText(nameOf(1));
}

void THueSaturationDialog::ShowPatches() {
    // The command needs the current settings, and then tables built from them, before a colour can
    // be mapped through it.
    StoreValues(Command(), false);
    static_cast<TAdjustCommand&>(Command()).BuildMaps(false);
    const auto show = [&](TColorPatch& patch, const ColorValue& color) {
        patch.SetColor(ShowsOneColor() ? MapColorThroughCommand(color) : color);
    };
    for (int range = 1; TColorPatch * patch : ItemsOfClass<TColorPatch>(*bands))
        show(*patch, ColorOfRange(range++));
    show(Item<TColorPatch>(*this, "samp"_cc), sampleColor);
}

// For colorizing, where ranges mean nothing, the patches are steps from black to white.
ColorValue THueSaturationDialog::ColorOfRange(int range) const {
    static constexpr ColorBytes kLabColors[] = {
        {205, 128, 255}, {170, 0, 128}, {170, 128, 0}, {170, 255, 128}};
    static constexpr ColorBytes kColors[] = {{255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                                             {0, 255, 255}, {0, 0, 255},   {255, 0, 255}};
    // Six patches give 0, 51, 102, 153, 204 and 255; the four of Lab give 0, 85, 170 and 255.
    const auto gray = uint8_t(255 * (range - 1) / (RangeCount() - 1));
    ColorValue color;
    if (imageMode == kModeLab) {
        const auto [l, a, b] = record.colorize ? ColorBytes{gray, 128, 128} : kLabColors[range - 1];
        SetColorValueLabBytes(color, l, a, b);
        return color;
    }
    // An ink byte of 255 means no ink, so the same three bytes serve RGB and CMYK, with black left
    // out by the fixed 255.
    const auto [first, second, third] = record.colorize ? ColorBytes{gray, gray, gray} : kColors[range - 1];
    if (imageMode == kModeCMYK)
        SetColorValueCMYKBytes(color, {first, second, third, 255});
    else
        SetColorValueRGBBytes(color, first, second, third);
    return color;
}

}  // namespace kv
