// The Levels dialog, and its unit.
#include "adjust/ToneDialog.h"
#include "adjust/levels/InputSliders.h"
#include "adjust/levels/Levels.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Input.h"
#include "resources/adjust.h"

namespace kv {
namespace {

// The records hold the settings of all the tones, while the sliders show just the current one. A
// moved slider writes its tone's record, and ShowCurrentSetting goes the other way.
class TLevelsDialog : public TToneDialog {
public:
    TLevelsDialog() : TToneDialog({.usual = 16, .grayAuto = 2}) {}

    void CompleteSetup() override {
        TToneDialog::CompleteSetup();
        histogramView = &Item<THistogramView>(*this, "hist"_cc);
        inputs = &Item<TLevelsSliderSet>(*this, "isld"_cc);
        inputs->AddThumbs(*this, "lev0"_cc, "lev1"_cc, "lev2"_cc);
        outputBlack = &NewLinearSlider(*this, "osld"_cc, "lev3"_cc,
                                       {.maximum = 255, .value = 0, .thumb = Shade::black});
        outputWhite = &NewLinearSlider(*this, "osld"_cc, "lev4"_cc, {.maximum = 255, .value = 255});
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        switch (notice) {
            case kNoticeSliderChanged:
                // The gamma thumb sets no limits for the others, so only the remaining sliders
                // call for an update.
                if (source != inputs->gamma) inputs->UpdateInputLimits();
                records[CurrentTone()] = {inputs->black->GetValue(), inputs->white->GetValue(),
                                          outputBlack->GetValue(), outputWhite->GetValue(),
                                          inputs->gamma->GetValue()};
                // A change also has to refresh the clipping display, since the Alt key may have
                // gone up or down since the last notice.
                [[fallthrough]];
            case kNoticeSliderRested:
            case kNoticeSliderResting: SetClippingDisplay(source); break;
            case kNoticeSliderReleased:
                SelectSamplingTool();
                SetClippingDisplay(nullptr);
                break;
        }
        // The base gets the notice last, when the records already hold the new values.
        TToneDialog::RespondToNotice(notice, source, event);
    }

    void IdleWork(IdlePhase phase) override {
        // Idle time ends the clipping display even if no release notice came.
        SetClippingDisplay(nullptr);
        TToneDialog::IdleWork(phase);
    }

private:
    void StoreValues(TPreviewCommand& edited, bool) override {
        static_cast<TLevelsCommand&>(edited).SetLevels(records, {clippedEnd, CurrentTone()});
    }

    bool ChangesSomething() const override { return records != LevelsSet{}; }

    void RestoreDefaultValues() override {
        records = {};
        TToneDialog::RestoreDefaultValues();
    }

    void ShowCurrentSetting() override {
        const bool master = CurrentTone() == kMasterTone;
        // The master has no channel of its own, so its bars are summed from the channels.
        histogramView->SetHistogramBars(master ? CompositeHistogram() : ChannelHistograms()[CurrentEntry()]);

        const LevelsRecord& record = records[CurrentTone()];
        inputs->black->SetValue(record.inputBlack);
        inputs->white->SetValue(record.inputWhite);
        inputs->gamma->SetValue(record.gamma);
        // Comes after the black and the white are set, because it reads both. The gamma keeps its
        // value here and only its thumb moves into the new range.
        inputs->UpdateInputLimits();
        outputBlack->SetValue(record.outputBlack);
        outputWhite->SetValue(record.outputWhite);
        if (IsShown()) Item<TFixedPoint>(*this, "lev0"_cc).SelectAll();
    }

    // What the master gets to work on: the channels after their own levels.
    LevelCounts CompositeHistogram() {
        // Each channel's counts are moved to the levels its own table gives them. If red's table
        // sends 100 to 128, red's count at 100 is added to the sum at 128.
        LevelCounts sums{};
        for (int tone = 1; tone <= CompositeToneCount(imageMode); ++tone) {
            const LookUpTable table = MakeLevelsTable(records[tone]);
            for (int level = 0; level < 256; ++level) sums[table[level]] += ChannelHistograms()[tone][level];
        }
        return sums;
    }

    // Takes the slider being dragged, or null to end the display. Null matches neither thumb, so
    // the end becomes none.
    void SetClippingDisplay(const TEventHandler* dragged) {
        const bool offered =
            (imageMode == kModeGrayscale || imageMode == kModeRGB) && HasCommand() && CurrentTone() < 4;
        ClippingDisplay::End end = ClippingDisplay::none;
        if (offered && dragged == inputs->black && IsAltKeyDown()) end = ClippingDisplay::black;
        if (offered && dragged == inputs->white && IsAltKeyDown()) end = ClippingDisplay::white;
        // The screen is updated only when the end really changes, not at each notice of a drag.
        if (std::exchange(clippedEnd, end) != end) UpdateVideoFeedback();
    }

    EndPoints GetEndPoints(int tone) const override {
        const LevelsRecord& record = records[tone];
        return {{record.outputBlack, record.inputBlack}, {record.outputWhite, record.inputWhite}};
    }

    void SetEndPoints(int tone, const EndPoints& points) override {
        // The h of a point is its input level and the v its output level. Only four values are
        // given, so the gamma returns to neutral; a gamma meant for the tone has to be set after
        // this call.
        records[tone] = {points.black.h, points.white.h, points.black.v, points.white.v};
    }

    void SetGamma(int tone, int gamma) override { records[tone].gamma = gamma; }

    void LoadSettings() override {
        // The records are assigned only after the whole file has been read and checked, so a bad
        // file leaves the settings as they were.
        LoadFile({&kLevelsFileType, 1}, kStrLoadLevels,
                 [&](TReadStream& stream, FourCC) { records = ReadLevelsFile(stream, SingleTone()); });
    }

    void SaveSettings() override {
        // WriteLevelsFile works on its own copy, so moving a single tone to the master's place
        // does not touch the dialog's records.
        SaveFile(kLevelsFileType, kStrSaveLevels,
                 [&](TWriteStream& stream) { WriteLevelsFile(stream, records, SingleTone()); });
    }

    LevelsSet records;
    // The end whose clipping is shown now. StoreValues hands it to the command along with the
    // current tone.
    ClippingDisplay::End clippedEnd = ClippingDisplay::none;
    THistogramView* histogramView = nullptr;
    TLevelsSliderSet* inputs = nullptr;
    TSlider* outputBlack = nullptr;
    TSlider* outputWhite = nullptr;
};

class CLevelsModule : public CModule {
public:
    CLevelsModule() : CModule("levl"_cc, 2) {
        RegisterViewClass<TLevelsDialog>("TLevelsDialog");
        RegisterViewClass<TLevelsSliderSet>("TLevelsSliderSet");
    }

    void DeclareSettings(SettingsFields& fields) override { fields.Boolean(preview, true); }

    bool preview = true;
    CKVDialogPoser poser{"levL"_cc};
};

CLevelsModule& Module() {
    // Built at the first call, which also registers the two view classes.
    static CLevelsModule module;
    return module;
}

}  // namespace

CModule& ULevels() {
    return Module();
}

// StoreValues casts the command to TLevelsCommand unchecked, so the dialog must be given one of
// that type.
void DoLevels(TImageView& view) {
    RunPreviewDialog(MakeAdjustCommand<TLevelsCommand>(kCmdLevels, view), kViewLevels, Module().poser,
                     Module().preview);
}

}  // namespace kv
