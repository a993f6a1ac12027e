// The set-up of the printing inks: its dialog, its command and its record in the preferences.
#include <algorithm>

#include "color/model/ColorGrids.h"
#include "color/model/ColorTables.h"
#include "color/model/Monitor.h"
#include "color/setup/CustomInksDialog.h"
#include "color/setup/PresetDialog.h"
#include "color/setup/SetupFiles.h"
#include "color/setup/Setups.h"
#include "framework/core/Streams.h"
#include "platform/base/Alerts.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"
#include "resources/color.h"

namespace kv {
namespace {

// Indexed by ink, in the order of InkValues::grayBalance: GetSettings and SetValues pair the two
// by number.
constexpr FourCC kGrayBalanceKeys[] = {"cyan"_cc, "maga"_cc, "yell"_cc, "blac"_cc};

class CInkColorsModule : public CModule {
public:
    CInkColorsModule();
    void InitializeModule() override;
    void DeclareSettings(SettingsFields& fields) override;

    CKVDialogPoser setupPoser{"inkS"_cc};
    CKVDialogPoser customPoser{"cink"_cc};
};

// Built on the first call, which also registers the view classes. The posers live in it and
// outlast the dialogs that use them.
CInkColorsModule& Module() {
    static CInkColorsModule module;
    return module;
}

// Edits a copy of the ink settings. The dot gain, gray balance and check box live in their items,
// while the colours and the name are members. DoInkSetup puts the settings in with SetSettings and
// collects them with GetSettings, and they become current only when its command runs.
class TInkSetupDialog : public TPresetDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        SetUpPresets({"inks"_cc, kInkPresets, kInkFileType, kStrLoadInks, kStrSaveInks});
    }

    void SetSettings(const InkSettings& settings) {
        name = settings.name;
        SelectNameItem();
        SetValues(settings.values);
        Item<TCheckBox>(*this, "gdot"_cc).SetChecked(settings.grayDotGain);
    }

    InkSettings GetSettings() {
        InkValues values{.colors = colors, .dotGain = Field("gain"_cc).GetValue()};
        for (int ink = 0; ink < 4; ++ink) values.grayBalance[ink] = Field(kGrayBalanceKeys[ink]).GetValue();
        return {name, values, Item<TCheckBox>(*this, "gdot"_cc).IsChecked()};
    }

private:
    void OwnItemChosen() override {
        const ScopedDialog<TCustomInksDialog> dialog(kViewCustomInks);
        dialog->SetColors(colors);
        // The same dialog is posed again after an impossible colour, so what the user typed stays,
        // and firstFocus leads to the field at fault. Cancel leaves the colours and the name as
        // they were.
        for (;;) {
            if (PoseDialog(*dialog, Module().customPoser) != kOKKey) return;
            TFixedPoint* const impossible = dialog->ImpossibleColor();
            if (!impossible) break;
            dialog->firstFocus = impossible;
            RunAlert(kAlertChromaticitySum);
        }
        // OK without a change keeps the preset's name; changed colours no longer belong to it, so
        // the name is emptied.
        if (dialog->Colors() == colors) return;
        colors = dialog->Colors();
        name.clear();
    }

    void TakePreset(const ResourceNode& preset) override { TakeInks(InkValuesOfPreset(preset)); }
    // Ink Colors refuses a colour whose x and y add up to more than 1, so a file that holds one is damaged.
    void ReadFile(TReadStream& stream) override {
        const InkValues values = ReadInkFile(stream);
        if (std::ranges::any_of(values.colors,
                                [](const InkColor& color) { return color.x + color.y > kChromaticityOne; }))
            RaiseFailure(kErrValueOutOfRange);
        // Reached only when both checks have passed, so a refused file changes nothing in the
        // dialog.
        TakeInks(values);
    }
    void WriteFile(TWriteStream& stream) override { WriteInkFile(stream, GetSettings().values); }

    // For a preset or a file. Neither holds the gray dot gain, so the check box keeps its state.
    void TakeInks(const InkValues& values) {
        SetValues(values);
        Field("gain"_cc).SelectAll();
    }

    void SetValues(const InkValues& values) {
        colors = values.colors;
        Field("gain"_cc).SetValue(values.dotGain);
        for (int ink = 0; ink < 4; ++ink) Field(kGrayBalanceKeys[ink]).SetValue(values.grayBalance[ink]);
    }

    TFixedPoint& Field(FourCC key) { return Item<TFixedPoint>(*this, key); }

    InkColors colors{};
};

// A change of inks invalidates both the ink grid and the separation grid, so the user hears
// beforehand which of them came from a file.
void WarnOfTablesFromFile() {
    if (InkTableState().fromFile) {
        RunAlert(SeparationTablesFromFile() ? kAlertBothTablesFromFile : kAlertInkTableFromFile);
    } else if (SeparationTablesFromFile()) {
        RunAlert(kAlertSeparationFromFile);
    }
}

// Undo and redo come through here as well. The settings must be current before the tables are
// rebuilt from them.
void ChangeInks(const InkSettings& settings) {
    SetCurrentInkSettings(settings);
    InkOrMonitorChanged(false);
}

void DoInkSetup() {
    WarnOfTablesFromFile();
    const ScopedDialog<TInkSetupDialog> dialog(kViewInkSetup);
    dialog->SetSettings(CurrentInkSettings());
    PoseDialogOrFail(*dialog, Module().setupPoser);
    if (const InkSettings settings = dialog->GetSettings(); !SameInkSettings(settings, CurrentInkSettings()))
        PostSetupCommand(kCmdInkSetup,
                         New<TSetupCommand<InkSettings>>(settings, CurrentInkSettings, ChangeInks));
}

CInkColorsModule::CInkColorsModule() : CModule("inks"_cc, 18) {
    RegisterViewClass<TInkSetupDialog>("TInkSetupDialog");
    RegisterViewClass<TCustomInksDialog>("TCustomInksDialog");
}

void CInkColorsModule::InitializeModule() {
    AddSetupCommand(Code(), kCmdInkSetup, DoInkSetup);
}

// The stored ink values count only as a whole that is valid. The colour tables are for others.
void CInkColorsModule::DeclareSettings(SettingsFields& fields) {
    const ResourceNode& preset = GetResource(kInkPresets, kDefaultPreset);
    const InkSettings standard{preset.Name(), InkValuesOfPreset(preset)};
    InkSettings settings = fields.IsReading() ? standard : CurrentInkSettings();
    // An earlier table must not show through when the new record holds none.
    if (fields.IsReading()) InkTableState() = {};
    ColorGridState& table = InkTableState();

    // Reading and writing share these calls, so their order is the layout of the record.
    fields.String(settings.name, kSetupNameField, standard.name);
    fields.Part(
        [&](TReadStream* stream) { settings.values = stream ? ReadInkValues(*stream) : standard.values; },
        [&](TWriteStream& stream) { WriteInkValues(stream, settings.values); });
    fields.Boolean(settings.grayDotGain, standard.grayDotGain);
    // One bad value also gives up the name and the check box, so that a name does not stand over
    // values that are not its own.
    if (fields.Source() && ValidateInkValues(settings.values) != kNoError) settings = standard;

    // A table from a file counts once it has been read whole. A record cut short in it leaves the inks' own
    // table, and not a flag that sends every colour to a table that is not there.
    bool fromFile = table.fromFile;
    fields.Boolean(fromFile);
    fields.Boolean(table.saveBarred);
    fields.Part(
        [&](TReadStream* stream) {
            // The table has a place in the record only when the flag is set; the writer below goes
            // by the same test.
            if (!fromFile || !stream) return;
            // Both reads finish before the table is touched: should the second one fail, the state
            // still says that there is no table from a file.
            std::string name = stream->ReadCountedString();
            Bytes store = stream->ReadBlock(kCMYKToLabGridBytes);
            table.tableName = std::move(name);
            table.store = std::move(store);
            table.fromFile = table.built = true;
            EnsureCMYKToLabGrid();
        },
        [&](TWriteStream& stream) {
            if (!table.fromFile) return;
            stream.WriteCountedString(table.tableName);
            stream.WriteBlock(table.store);
        });
    // Written but not read back: RebuildColorTables makes them anew from the settings.
    fields.Part([](TReadStream*) {}, [](TWriteStream& stream) { WriteColorTables(stream); });
    if (!fields.IsReading()) return;

    SetCurrentInkSettings(settings);
    RebuildColorTables();
}

}  // namespace

CModule& UInkColors() {
    return Module();
}

}  // namespace kv
