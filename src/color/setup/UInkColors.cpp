// The set-up of the printing inks: its dialog, its command and its record in the preferences.
#include "color/model/ColorGrids.h"
#include "color/model/ColorTables.h"
#include "color/setup/CustomInksDialog.h"
#include "color/setup/PresetDialog.h"
#include "color/setup/SetupFiles.h"
#include "color/setup/Setups.h"
#include "framework/core/Streams.h"
#include "platform/base/Alerts.h"
#include "platform/base/Resources.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr FourCC kGrayBalanceKeys[] = {"cyan"_cc, "maga"_cc, "yell"_cc, "blac"_cc};

class CInkColorsModule : public CModule {
public:
    CInkColorsModule();
    void InitializeModule() override;
    void ReadSettings(TReadStream* stream) override;
    void WriteSettings(TWriteStream& stream) override;

    CKVDialogPoser setupPoser{"inkS"_cc};
    CKVDialogPoser customPoser{"cink"_cc};
};

CInkColorsModule& Module() {
    static CInkColorsModule module;
    return module;
}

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
        if (PoseDialog(*dialog, Module().customPoser) != kOKKey || dialog->Colors() == colors) return;
        colors = dialog->Colors();
        name.clear();
    }

    void TakePreset(const ResourceNode& preset) override { TakeInks(InkValuesOfPreset(preset)); }
    void ReadFile(TReadStream& stream) override { TakeInks(ReadInkFile(stream)); }
    void WriteFile(TWriteStream& stream) override { WriteInkFile(stream, GetSettings().values); }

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

void WarnOfTablesFromFile() {
    if (InkTableState().fromFile) {
        RunAlert(SeparationTablesFromFile() ? kAlertBothTablesFromFile : kAlertInkTableFromFile);
    } else if (SeparationTablesFromFile()) {
        RunAlert(kAlertSeparationFromFile);
    }
}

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

void CInkColorsModule::ReadSettings(TReadStream* stream) {
    const ResourceNode& preset = GetResource(kInkPresets, kDefaultPreset);
    InkSettings settings{preset.Name(), InkValuesOfPreset(preset)};
    ColorGridState& table = InkTableState() = {};
    if (stream) {
        const InkSettings stored{stream->ReadCountedString(kSetupNameField), ReadInkValues(*stream),
                                 stream->ReadBoolean()};
        if (ValidateInkValues(stored.values) == kNoError) settings = stored;
        table.fromFile = stream->ReadBoolean();
        table.saveBarred = stream->ReadBoolean();
    }
    if (table.fromFile) {
        table.tableName = stream->ReadCountedString();
        table.store = stream->ReadBlock(kCMYKToLabGridBytes);
        table.built = true;
        EnsureCMYKToLabGrid();
    }
    SetCurrentInkSettings(settings);
    RebuildColorTables();
}

void CInkColorsModule::WriteSettings(TWriteStream& stream) {
    const InkSettings& settings = CurrentInkSettings();
    stream.WriteCountedString(settings.name, kSetupNameField);
    WriteInkValues(stream, settings.values);
    stream.WriteBoolean(settings.grayDotGain);

    const ColorGridState& table = InkTableState();
    stream.WriteBoolean(table.fromFile);
    stream.WriteBoolean(table.saveBarred);
    if (table.fromFile) {
        stream.WriteCountedString(table.tableName);
        stream.WriteBlock(table.store);
    }
    WriteColorTables(stream);
}

}  // namespace

CModule& UInkColors() {
    return Module();
}

}  // namespace kv
