// The monitor set-up: its dialogs, its command and its record in the preferences.
#include <algorithm>
#include <utility>

#include "color/model/ColorTables.h"
#include "color/setup/PresetDialog.h"
#include "color/setup/SetupFiles.h"
#include "color/setup/Setups.h"
#include "dialogs/UGamma.h"
#include "engine/suites/VideoSuite.h"
#include "framework/core/Streams.h"
#include "framework/core/Upcalls.h"
#include "platform/base/Alerts.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Calibration.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Upcalls.h"
#include "resources/color.h"

namespace kv {
namespace {

// Owns what outlasts a single dialog: the default monitor, the name of the screen, the posers and
// the memory of a warning already given.
class CMonitorModule : public CModule {
public:
    CMonitorModule();
    void InitializeModule() override;
    void DeclareSettings(SettingsFields& fields) override;

    // An extension may know the screen.
    void RefreshDefaultMonitor();

    // The default preset to begin with, then whatever the screen offers if TryMonitorValues
    // accepts it.
    MonitorValues defaults;
    std::string videoMonitorName;
    CKVDialogPoser setupPoser{"mons"_cc};
    CKVDialogPoser whitePointPoser{"whpt"_cc};
    CKVDialogPoser phosphorsPoser{"phos"_cc};

private:
    bool warnedOfDefaults = false;
};

CMonitorModule& Module() {
    static CMonitorModule module;
    return module;
}

// The white point or the phosphors: a popup of presets, whose first item opens a dialog for other values.
struct ChromaticityChoice {
    static constexpr int kPresetTable = 1000;
    static constexpr int kCustomItem = 1;
    static constexpr int kFirstPresetItem = 3;

    const std::vector<ResourceNode>& Presets() const {
        return GetResource(presetType, kPresetTable).children;
    }

    // Lays one preset after another over a copy of the values and compares the whole. The fields
    // that this choice does not own are equal by construction, so only its own decide. Of two
    // equal presets the first wins. A match with the second entry gives item 4; no match gives the
    // custom item.
    int ItemOf(const MonitorValues& values) const {
        int item = kFirstPresetItem;
        for (const ResourceNode& preset : Presets()) {
            MonitorValues withPreset = values;
            TakeChromaticities(preset, fields, withPreset);
            if (withPreset == values) return item;
            ++item;
        }
        return kCustomItem;
    }

    void Choose(int item, MonitorValues& values) const {
        if (item == kCustomItem) return Ask(values);
        // Undoes the offset of ItemOf: item 5 is the preset at index 2.
        TakeChromaticities(Presets()[item - kFirstPresetItem], fields, values);
    }

    // Works on the dialog's fields alone and writes to the values only after OK with possible
    // pairs, so Cancel leaves them untouched.
    void Ask(MonitorValues& values) const {
        const ScopedDialog<> dialog(viewId);
        const auto field = [&](size_t i) -> TFixedPoint& { return dialog.Item<TFixedPoint>(fieldKeys[i]); };
        const auto findImpossible = [&]() -> TFixedPoint* {
            // x and y alternate, so the pairs start at 0, 2 and 4 for the phosphors and at 0 for
            // the white point. A sum of exactly 1 passes.
            for (size_t x = 0; x < fields.size(); x += 2)
                if (field(x).GetValue() + field(x + 1).GetValue() > kChromaticityOne) return &field(x);
            return nullptr;
        };

        for (size_t i = 0; i < fields.size(); ++i) field(i).SetValue(values.*fields[i]);
        for (;;) {
            if (PoseDialog(*dialog, poser) != kOKKey) return;
            TFixedPoint* impossible = findImpossible();
            if (!impossible) break;
            dialog->firstFocus = impossible;
            RunAlert(kAlertChromaticitySum);
        }
        for (size_t i = 0; i < fields.size(); ++i) values.*fields[i] = field(i).GetValue();
    }

    FourCC popupKey;
    std::string_view presetType;
    // A view into a static table, so nothing is owned. fieldKeys must have as many entries, in the
    // same order.
    MonitorFields fields;
    int viewId;
    std::vector<FourCC> fieldKeys;
    CKVDialogPoser& poser;
};

// The gamma field is the gamma at which images are to be shown. That of a preset or of a file is the
// monitor's own, and belongs to the calibration.
class TMonitorDialog : public TPresetDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        SetUpPresets({"name"_cc, kMonitorPresets, kMonitorFileType, kStrLoadMonitor, kStrSaveMonitor});
        if (!Module().videoMonitorName.empty()) namePopup->SetItemText(kOwnItem, Module().videoMonitorName);
        // SetSettings and the preset functions use this pointer without a check, so the set-up
        // must come first.
        gamma = &Item<TFixedPoint>(*this, "gama"_cc);
        // Its grays could only be matched against a dither.
        GetItem("cali"_cc).SetEnabled(ScreenDepth() >= 8);
        for (const ChromaticityChoice& choice : choices)
            for (const ResourceNode& preset : choice.Presets())
                Popup(choice.popupKey).AppendItem(preset.Word(0));
    }

    void SetSettings(const MonitorSettings& settings) {
        name = settings.name;
        values = settings.values;
        // Takes the present defaults in place of the stored values, and empties the name.
        if (settings.isDefault) OwnItemChosen();
        SelectNameItem();
        ShowValues();
        Popup("ambi"_cc).SetCurrentItem(int(settings.ambient));
    }

    // The gamma lives in its field until now, so it must be fetched before the comparison. The
    // settings count as default only if the own item is in use and no value differs: changing a
    // default gamma of 180 to 220 is enough to make them the user's.
    MonitorSettings GetSettings() {
        values.gamma = gamma->GetValue();
        return {usesOwnItem && values == Module().defaults, name, values,
                AmbientLight(Popup("ambi"_cc).GetCurrentItem())};
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TPresetDialog::RespondToNotice(notice, source, event);
        if (notice == kNoticeButton && source->identifier == "cali"_cc) RunGammaDialog();
        for (const ChromaticityChoice& choice : choices) {
            if (notice != kNoticePopup || source->identifier != choice.popupKey) continue;
            choice.Choose(Popup(choice.popupKey).GetCurrentItem(), values);
            // A cancelled dialog leaves the popup on the custom item although the values may still
            // be those of a preset, and custom values may happen to equal one. Finding the items
            // anew from the values settles both.
            SelectChromaticityItems();
        }
    }

private:
    void OwnItemChosen() override {
        usesOwnItem = true;
        name.clear();
        values = Module().defaults;
        ShowValues();
    }

    void TakePreset(const ResourceNode& preset) override { TakeMonitor(MonitorValuesOfPreset(preset)); }
    void ReadFile(TReadStream& stream) override { TakeMonitor(ReadMonitorFile(stream)); }

    void WriteFile(TWriteStream& stream) override {
        // The chromaticities are the dialog's, but the gamma comes from the calibration, clamped
        // to a monitor's limits; the gamma field does not enter the file.
        MonitorValues monitor = values;
        monitor.gamma = std::clamp(GetAverageGammaPercent(), kMinMonitorGamma, kMaxMonitorGamma);
        WriteMonitorFile(stream, monitor);
    }

    void TakeMonitor(const MonitorValues& monitor) {
        values = monitor;
        // Changes the calibration itself, while the gamma field keeps its value, which GetSettings
        // later puts over the gamma taken here.
        SetGammaPercent(monitor.gamma);
        gamma->SelectAll();
        SelectChromaticityItems();
    }

    void ShowValues() {
        gamma->SetValue(values.gamma);
        SelectChromaticityItems();
    }

    void SelectChromaticityItems() {
        for (const ChromaticityChoice& choice : choices)
            Popup(choice.popupKey).SetCurrentItem(choice.ItemOf(values));
    }

    TPopup& Popup(FourCC key) { return Item<TPopup>(*this, key); }

    const ChromaticityChoice choices[2] = {
        {"whit"_cc,
         "WPxy",
         WhitePointFields(),
         kViewWhitePoint,
         {"wx  "_cc, "wy  "_cc},
         Module().whitePointPoser},
        {"phos"_cc,
         "PCxy",
         PhosphorFields(),
         kViewPhosphors,
         {"rx  "_cc, "ry  "_cc, "gx  "_cc, "gy  "_cc, "bx  "_cc, "by  "_cc},
         Module().phosphorsPoser}};
    TFixedPoint* gamma = nullptr;
    MonitorValues values;  // the field holds the gamma
};

// For a default monitor that has changed since the settings were stored. Unlike ChangeMonitor, it
// does not ask about the calibration.
void UseMonitorSettings(const MonitorSettings& settings) {
    ApplyMonitorSettings(settings);
    InkOrMonitorChanged(true);
}

// A calibration that the user keeps for the new monitor takes its chromaticities as the screen's tables are
// rebuilt, and the monitor's white is reckoned through the calibration's primaries: the model's tables are
// then built again, as the next start builds them from the same settings.
void ChangeMonitor(const MonitorSettings& settings) {
    ApplyMonitorSettings(settings);
    ConfirmCalibrationUpdate();
    // Taken after the user's answer and before the rebuilding, so that a difference below comes
    // from RebuildScreenTables.
    const CalibrationSnapshot calibration = TakeCalibrationSnapshot();
    RebuildScreenTables();
    if (TakeCalibrationSnapshot() != calibration) ApplyMonitorSettings(settings);
    InkOrMonitorChanged(true);
}

// Empty when the user cancels.
std::optional<MonitorSettings> AskMonitorSettings() {
    const ScopedDialog<TMonitorDialog> dialog(kViewMonitorSetup);
    dialog->SetSettings(CurrentMonitorSettings());
    // Runs until the values are possible or the user cancels; the dialog keeps its entries in
    // between.
    while (PoseDialog(*dialog, Module().setupPoser) == kOKKey) {
        const MonitorSettings settings = dialog->GetSettings();
        if (TryMonitorValues(settings.values)) return settings;
        RunAlert(kAlertImpossibleMonitor);
    }
    return std::nullopt;
}

// Calibrate, inside the dialog, and a monitor's own gamma change the calibration at once, so the command
// carries the calibration from before the dialog as well, even when the dialog was cancelled.
class TMonitorCommand : public TCommand {
public:
    TMonitorCommand(const MonitorSettings& settings, const CalibrationSnapshot& calibrationBefore)
        : other(settings), otherCalibration(calibrationBefore) {}

    // The exchange is complete before ChangeMonitor starts, so the command already holds the
    // former settings. Running it again swaps them back.
    void DoFirstTime() override { ChangeMonitor(std::exchange(other, CurrentMonitorSettings())); }

    void Undo() override {
        // The calibration goes back first, because ChangeMonitor reckons with the one in force.
        // The first run does without this step: by then the dialog has already changed the
        // calibration, and the command holds the old one.
        RestoreCalibration(std::exchange(otherCalibration, TakeCalibrationSnapshot()));
        DoFirstTime();
    }

    void Redo() override { Undo(); }

private:
    MonitorSettings other;  // those that are not current
    CalibrationSnapshot otherCalibration;
};

void DoMonitorSetup() {
    Module().RefreshDefaultMonitor();
    // Cleared before the dialog, so that the flag afterwards tells only of changes made since.
    ClearGammaChangedFlag();
    const CalibrationSnapshot calibration = TakeCalibrationSnapshot();
    // Cancel counts as choosing the current settings, so a command is then posted only for a
    // changed calibration.
    const MonitorSettings settings = AskMonitorSettings().value_or(CurrentMonitorSettings());
    if (TakeGammaChangedFlag() || TakeCalibrationSnapshot() != calibration ||
        !SameMonitorSettings(settings, CurrentMonitorSettings()))
        PostSetupCommand(kCmdMonitorSetup, New<TMonitorCommand>(settings, calibration));
}

CMonitorModule::CMonitorModule() : CModule("moni"_cc, 6) {
    RegisterViewClass<TMonitorDialog>("TMonitorDialog");
}

void CMonitorModule::InitializeModule() {
    // The preset must be in place first, since RefreshDefaultMonitor leaves the defaults alone
    // when the screen's values are impossible.
    defaults = MonitorValuesOfPreset(GetResource(kMonitorPresets, kDefaultPreset));
    RefreshDefaultMonitor();
    AddSetupCommand(Code(), kCmdMonitorSetup, DoMonitorSetup);
}

void CMonitorModule::RefreshDefaultMonitor() {
    VideoSuite::DefaultMonitorName(videoMonitorName);
    videoMonitorName = std::string(CutToBytes(videoMonitorName, kMaxSetupNameLength));
    const auto white = VideoSuite::DefaultWhitePoint();
    const auto [red, green, blue] = VideoSuite::DefaultPhosphors();
    // Filled by position: the gamma first, then x and y of white, red, green and blue.
    const MonitorValues offered{
        VideoSuite::DefaultMonitorValue(), white.x, white.y, red.x, red.y, green.x, green.y, blue.x, blue.y};
    if (TryMonitorValues(offered)) {
        defaults = offered;
    } else if (!std::exchange(warnedOfDefaults, true)) {
        // The exchange sets the flag as it tests it, so the alert comes once in a run, although
        // DoMonitorSetup refreshes the defaults before its dialog each time.
        RunAlert(kAlertImpossibleDefaultMonitor);
    }
}

// The stored values count only as a whole that the monitor can show. The gamma tables are for others.
void CMonitorModule::DeclareSettings(SettingsFields& fields) {
    const MonitorSettings standard{.values = defaults};
    MonitorSettings settings = fields.IsReading() ? standard : CurrentMonitorSettings();
    fields.Boolean(settings.isDefault, standard.isDefault);
    fields.String(settings.name, kSetupNameField, standard.name);
    fields.Part(
        [&](TReadStream* stream) { settings.values = stream ? ReadMonitorValues(*stream) : standard.values; },
        [&](TWriteStream& stream) { WriteMonitorValues(stream, settings.values); });
    // Lets the whole range of a short through; the check below judges it together with the
    // monitor's values.
    fields.Short(settings.ambient, INT16_MIN, INT16_MAX, standard.ambient);
    fields.Part([](TReadStream*) {},
                [](TWriteStream& stream) { WriteGammaTables(stream, MonitorTables().gammaTables); });
    if (!fields.IsReading()) return;

    if (fields.Source() && !(TryMonitorValues(settings.values) && settings.ambient >= AmbientLight::high &&
                             settings.ambient <= AmbientLight::low))
        settings = standard;
    ApplyMonitorSettings(settings);
    RebuildScreenTables();
}

}  // namespace

CModule& UMonitor() {
    return Module();
}

// The default monitor may have changed since the last run.
void MonitorAfterLoad() {
    MonitorSettings settings = CurrentMonitorSettings();
    // Settings that the user chose stay as they are; only those marked as default follow the new
    // defaults.
    if (!settings.isDefault || settings.values == Module().defaults) return;
    settings.values = Module().defaults;
    UseMonitorSettings(settings);
    RebuildScreenTablesAndRedraw();
}

}  // namespace kv
