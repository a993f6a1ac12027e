/*
 * Stores the general preferences and lets the user edit them in three dialogs. Each dialog copies
 * the current record, fills its controls from the copy and poses; the code after that point runs
 * on OK alone, reads the controls back and hands the copy to ApplyPreferencesChange, which swaps
 * it in and redraws. The same record goes to and from the settings as a fixed sequence of bytes,
 * where a number out of range falls back to its default. The reader and the writer have to be
 * changed together.
 */
#include "dialogs/UPreferences.h"

#include "dialogs/Dialogs.h"
#include "dialogs/Fields.h"
#include "dialogs/Upcalls.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "host/Files.h"
#include "host/System.h"
#include "platform/base/Files.h"
#include "platform/base/MemoryBudget.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/WindowHelpers.h"
#include "resources/dialogs.h"

namespace kv {
namespace {

constexpr int kVolumeNameField = 256;  // bytes after the length byte
constexpr int64_t kMemoryFloorKilobytes = 1024;

class TColumnWidUnit : public TImageSizeUnit {
public:
    UnitFormat GetUnitFormat(int unit) const override {
        // Indexed by kind from inches on, in units of the last decimal shown: 8000 is 8.000
        // inches. There are four entries, so a cluster of this class may offer no pixels, percent
        // or columns.
        constexpr int kMaxima[] = {8000, 2000, 6000, 5000};
        UnitFormat format = TImageSizeUnit::GetUnitFormat(unit);
        format.maximum = kMaxima[KindOfUnit(unit) - kInches];
        return format;
    }

    // Points and picas are of the size chosen beside them, which only OK keeps.
    UnitFactor GetUnitFactor(int unit) const override {
        TView* pointSize = GetWindow() ? GetWindow()->FindSubview("ptsz"_cc) : nullptr;
        if (!pointSize) return TImageSizeUnit::GetUnitFactor(unit);
        // The conversion takes the size of a point from the preferences, so the choice is lent to
        // them for this one call and taken back on return.
        const ScopedValue chosen(Preferences().traditionalPoints, GetSelectedRadioIndex(*pointSize) == 2);
        return TImageSizeUnit::GetUnitFactor(unit);
    }
};

class TColumnGutUnit : public TColumnWidUnit {
public:
    UnitFormat GetUnitFormat(int unit) const override {
        UnitFormat format = TColumnWidUnit::GetUnitFormat(unit);
        // The base class starts at the smallest number above zero; a gutter may also be none.
        format.minimum = 0;
        return format;
    }
};

// The width and the gutter are shown in the size of a point chosen beside them.
class TUnitsDialog : public TKVDialog {
public:
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // A field that the user has typed in keeps its number; one that still shows a set length
        // gets it converted anew.
        if (notice == kNoticeRadio)
            for (const FourCC key : {"widU"_cc, "gutU"_cc}) Item<TUnitsCluster>(*this, key).ShowAgainInUnit();
        TKVDialog::RespondToNotice(notice, source, event);
    }
};

// The first item, which the description gives, stands for the empty name.
class TVolumePopup : public TPopup {
public:
    // Items count from 1. A name that is not among the volumes now selects the first item, for
    // which ChosenVolume gives back an empty name.
    void ShowVolume(const std::string& name) {
        RemoveItemsAfter(1);
        for (const std::string& volume : host::ScratchVolumes()) AppendItem(volume);
        const auto found = std::ranges::find(Items(), name, &PopupItem::text);
        SetCurrentItem(found == Items().end() ? 1 : int(found - Items().begin()) + 1);
    }

    std::string ChosenVolume() const { return GetCurrentItem() == 1 ? "" : GetItemText(GetCurrentItem()); }
};

// Shows how much memory the chosen share is.
class TScratchDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        available = std::max<int64_t>(GetMemoryBudgetFigures().netKilobytes, 1);
        Item<TSizeText>(*this, "avai"_cc).SetSize(available * 1024);
        // Rounded up, so that the least share still makes the floor of 1024 kilobytes: of 8192
        // that is 12.5, thus 13 percent. With less than the floor available the quotient passes
        // 100 and is cut to it, and the slider is disabled below. The maximum of 1 above keeps the
        // divisor from being zero.
        const int64_t least = (kMemoryFloorKilobytes * 100 + available - 1) / available;
        Usage().SetRange(int(std::min<int64_t>(least, 100)), 100);
        Usage().SetValue(GetMemoryUsagePercent());
        Usage().SetEnabled(available > kMemoryFloorKilobytes);
        Item<TVolumePopup>(*this, "priV"_cc).TakeFocus();  // the volumes come before the field
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // Multiplied before the division to keep the precision: 13 percent of 8192 kilobytes gives
        // 1064, where dividing first would give 1053.
        if (notice == kNoticeSliderSet)
            Item<TSizeText>(*this, "used"_cc).SetSize(available * Usage().GetValue() / 100 * 1024);
        TKVDialog::RespondToNotice(notice, source, event);
    }

    // A share beyond the range becomes the limit that it passed once told, so that OK again takes that
    // limit; what is not a number stays for the user to mend.
    TView* FindInvalidEntry() override {
        if (TView* const invalid = TKVDialog::FindInvalidEntry()) return invalid;
        return Usage().Field().FindInvalidEntry();
    }

    void ReportInvalidEntry(TView& entry) override {
        if (&entry != &Usage().Field()) return TKVDialog::ReportInvalidEntry(entry);
        entry.ReportInvalidEntry(entry);
        // The message comes first, with the text still as typed. The clamp is done in 64 bits, so
        // even a number too great for an int ends at 100.
        if (const std::optional<int64_t> typed = TextToDecimal(Usage().Field().GetText(), 0)) {
            Usage().SetValue(int(std::clamp<int64_t>(*typed, 0, 100)));  // the slider raises it to its least
            Usage().Field().SelectAll();
        }
    }

    TEditSlider& Usage() { return Item<TEditSlider>(*this, "perc"_cc); }

private:
    int64_t available = 1;  // kilobytes
};

// Also the fallback for each value that ReadGeneralPreferences refuses, so a bad ruler unit
// becomes centimeters on a metric system.
GeneralPreferences DefaultPreferences() {
    GeneralPreferences defaults;
    if (host::GetNumberFormat().metric) defaults.rulerUnits = kRulerCentimeters;
    return defaults;
}

class CPreferencesModule : public CModule {
public:
    CPreferencesModule() : CModule("pref"_cc, 1, 1) {
        RegisterViewClass<TColumnWidUnit>("TColumnWidUnit");
        RegisterViewClass<TColumnGutUnit>("TColumnGutUnit");
        RegisterViewClass<TUnitsDialog>("TUnitsDialog");
        RegisterViewClass<TVolumePopup>("TVolumePopup");
        RegisterViewClass<TScratchDialog>("TScratchDialog");
    }

    // Windows and dialogs go back to their places only on the screen on which they were. That is the frame's
    // area as the frame opens, filling the desktop: one that the user made smaller, or full screen, before
    // quitting is still on the same screen.
    void DeclareSettings(SettingsFields& fields) override {
        // The preferences must come before the screen, as keepPositions below looks at the flag
        // that was just read. Without a stream they start from the defaults.
        fields.Part(
            [&](TReadStream* stream) {
                Preferences() = stream ? ReadGeneralPreferences(*stream) : DefaultPreferences();
            },
            [&](TWriteStream& stream) { WriteGeneralPreferences(stream, Preferences()); });
        if (fields.IsReading() || openingScreen.IsEmpty()) openingScreen = ScreenRect();
        // A copy, because reading overwrites it with the stored screen, which is then compared
        // with the present one.
        Rect screen = openingScreen;
        fields.Rect(screen, {});
        if (fields.IsReading())
            keepPositions = Preferences().rememberLocations && fields.Source() && screen == openingScreen;
        fields.WrittenZeroLong();
    }

    Rect openingScreen;
    CKVDialogPoser generalPoser{"genp"_cc};
    CKVDialogPoser unitsPoser{"unit"_cc};
    CKVDialogPoser scratchPoser{"vmpr"_cc};
};

CPreferencesModule& Module() {
    static CPreferencesModule module;
    return module;
}

// A refused value leaves the field at the default it came with. The caller has taken it from the
// stream by then, so the fields after it stay in step.
void TakeIfWithin(int& field, int value, int lowest, int highest) {
    if (value >= lowest && value <= highest) field = value;
}

}  // namespace

CModule& UPreferences() {
    return Module();
}

// The sizes add up to 546: 6 bytes for three shorts, 10 for flags, 4 for the ruler unit and two
// more flags, 12 for width, gutter and their units, and 514 for two names.
GeneralPreferences ReadGeneralPreferences(TReadStream& stream) {
    constexpr Fixed kWidestColumn = 9 * kFixedOne;
    GeneralPreferences record = DefaultPreferences();
    TakeIfWithin(record.colorPicker, stream.ReadShort(), kSystemPicker, kOwnPicker);
    TakeIfWithin(record.interpolation, stream.ReadShort(), kNearestNeighbor, kBicubic);
    TakeIfWithin(record.sampleMargin, stream.ReadShort(), 0, 2);
    for (bool* flag :
         {&record.channelsInColor, &record.fastComposites, &record.useSystemPalette, &record.diffusionDither,
          &record.useVideoTable, &record.beepWhenDone, &record.rememberLocations, &record.reservedFlags[0],
          &record.reservedFlags[1], &record.antiAliasPostScript})
        *flag = stream.ReadBoolean();
    TakeIfWithin(record.rulerUnits, stream.ReadShort(), kRulerPixels, kRulerPicas);
    record.traditionalPoints = stream.ReadBoolean();
    record.shortBookNames = stream.ReadBoolean();
    // Both lengths are in inches, whatever unit they are shown in, and nine inches leave room
    // above the 8.000 that the dialog takes. A width has to be above zero, while a gutter may be
    // 0.
    TakeIfWithin(record.columnWidth, stream.ReadLong(), 1, kWidestColumn);
    TakeIfWithin(record.columnWidthUnit, stream.ReadShort(), kRulerInches, kRulerPicas);
    TakeIfWithin(record.gutter, stream.ReadLong(), 0, kWidestColumn);
    TakeIfWithin(record.gutterUnit, stream.ReadShort(), kRulerInches, kRulerPicas);
    record.primaryScratch = stream.ReadCountedString(kVolumeNameField);
    record.secondaryScratch = stream.ReadCountedString(kVolumeNameField);
    return record;
}

// Must keep the order of ReadGeneralPreferences, flag by flag, as nothing in the bytes tells one
// field from another. The reserved flags go back as they were read.
void WriteGeneralPreferences(TWriteStream& stream, const GeneralPreferences& record) {
    for (const int value : {record.colorPicker, record.interpolation, record.sampleMargin})
        stream.WriteShort(value);
    for (const bool flag :
         {record.channelsInColor, record.fastComposites, record.useSystemPalette, record.diffusionDither,
          record.useVideoTable, record.beepWhenDone, record.rememberLocations, record.reservedFlags[0],
          record.reservedFlags[1], record.antiAliasPostScript})
        stream.WriteBoolean(flag);
    stream.WriteShort(record.rulerUnits);
    stream.WriteBoolean(record.traditionalPoints);
    stream.WriteBoolean(record.shortBookNames);
    stream.WriteLong(record.columnWidth);
    stream.WriteShort(record.columnWidthUnit);
    stream.WriteLong(record.gutter);
    stream.WriteShort(record.gutterUnit);
    stream.WriteCountedString(record.primaryScratch, kVolumeNameField);
    stream.WriteCountedString(record.secondaryScratch, kVolumeNameField);
}

void ApplyPreferencesChange(const GeneralPreferences& changed) {
    // Swapped before the comparisons, so that whatever is redrawn below finds the new values.
    const GeneralPreferences old = std::exchange(Preferences(), changed);
    if (changed.channelsInColor != old.channelsInColor || changed.fastComposites != old.fastComposites ||
        changed.useSystemPalette != old.useSystemPalette || changed.diffusionDither != old.diffusionDither)
        RefreshAllViewDisplays();
    if (changed.traditionalPoints != old.traditionalPoints || changed.rulerUnits != old.rulerUnits)
        InvalidateAllRulers();
}

void GeneralPreferencesDialog() {
    GeneralPreferences record = Preferences();
    // Binds each check box to its flag once, for filling it and for reading it back. Most flags
    // lie in the copy and count from ApplyPreferencesChange on; the last, EmbedProfileTags, lies
    // outside the record and changes as soon as its box is read back.
    const std::pair<FourCC, bool*> checkBoxes[] = {
        {"csep"_cc, &record.channelsInColor},     {"sysp"_cc, &record.useSystemPalette},
        {"diff"_cc, &record.diffusionDither},     {"vlut"_cc, &record.useVideoTable},
        {"anti"_cc, &record.antiAliasPostScript}, {"bknm"_cc, &record.shortBookNames},
        {"beep"_cc, &record.beepWhenDone},        {"wloc"_cc, &record.rememberLocations},
        {"mcts"_cc, &EmbedProfileTags()}};
    const bool compositeChoice = InksAllowFastComposites();

    const ScopedDialog<> dialog(kViewGeneralPreferences);
    auto& picker = dialog.Item<TPopup>("pick"_cc);
    auto& interpolation = dialog.Item<TPopup>("intp"_cc);
    TView& composites = dialog.Item("cmyk"_cc);
    picker.SetCurrentItem(record.colorPicker);
    interpolation.SetCurrentItem(record.interpolation + 1);
    SelectRadioByIndex(composites, compositeChoice && record.fastComposites ? 1 : 2);
    dialog.Item("fast"_cc).SetEnabled(compositeChoice);
    for (const auto& [key, flag] : checkBoxes) dialog.Item<TCheckBox>(key).SetChecked(*flag);

    PoseDialogOrFail(*dialog, Module().generalPoser);

    record.colorPicker = picker.GetCurrentItem();
    record.interpolation = interpolation.GetCurrentItem() - 1;
    // A disabled choice shows the second button whatever is stored, so reading it back would lose
    // the stored setting.
    if (compositeChoice) record.fastComposites = GetSelectedRadioIndex(composites) == 1;
    for (const auto& [key, flag] : checkBoxes) *flag = dialog.Item<TCheckBox>(key).IsChecked();
    ApplyPreferencesChange(record);
}

void UnitsPreferencesDialog() {
    GeneralPreferences record = Preferences();
    const ScopedDialog<> dialog(kViewUnitsPreferences);
    auto& rulers = dialog.Item<TPopup>("rule"_cc);
    auto& width = dialog.Item<TUnitsCluster>("widU"_cc);
    auto& gutter = dialog.Item<TUnitsCluster>("gutU"_cc);
    TView& pointSize = dialog.Item("ptsz"_cc);
    rulers.SetCurrentItem(record.rulerUnits + 1);
    // Point size, then unit, then value: the conversion reads this radio cluster, and SetUnit
    // forgets any value set before it.
    SelectRadioByIndex(pointSize, record.traditionalPoints ? 2 : 1);
    width.SetUnit(record.columnWidthUnit);
    width.SetFieldFixed(record.columnWidth);
    gutter.SetUnit(record.gutterUnit);
    gutter.SetFieldFixed(record.gutter);

    PoseDialogOrFail(*dialog, Module().unitsPoser);

    record.rulerUnits = rulers.GetCurrentItem() - 1;
    record.traditionalPoints = GetSelectedRadioIndex(pointSize) == 2;
    {
        // A width typed in points or picas is meant in the size of a point chosen beside it.
        const ScopedValue typedIn(Preferences().traditionalPoints, record.traditionalPoints);
        record.columnWidthUnit = width.GetUnit();
        record.columnWidth = width.GetFieldFixed();
        record.gutterUnit = gutter.GetUnit();
        record.gutter = gutter.GetFieldFixed();
    }
    // Has to wait for the end of the scope above. Inside it the preferences already hold the new
    // point size, so a change of it alone would not redraw the rulers, and leaving the scope would
    // put the old size back.
    ApplyPreferencesChange(record);
}

void ScratchDiskPreferencesDialog() {
    GeneralPreferences record = Preferences();
    const ScopedDialog<TScratchDialog> dialog(kViewScratchPreferences);
    auto& primary = dialog.Item<TVolumePopup>("priV"_cc);
    auto& secondary = dialog.Item<TVolumePopup>("secV"_cc);
    primary.ShowVolume(record.primaryScratch);
    secondary.ShowVolume(record.secondaryScratch);

    PoseDialogOrFail(*dialog, Module().scratchPoser);

    WriteMemoryUsage(dialog->Usage().GetValue());
    record.primaryScratch = primary.ChosenVolume();
    record.secondaryScratch = secondary.ChosenVolume();
    ApplyPreferencesChange(record);
}

// The folder is set only once ChooseFolder has returned, so a choice that fails leaves the old one
// in place.
void ChoosePluginFolder() {
    SetPlugInFolder(
        ChooseFolder(LookUpFolderByCode(kPlugInFolder), GetIndexedString(kStrPlugInFolderPrompt)));
}

}  // namespace kv
