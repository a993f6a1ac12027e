/*
 * Holds the info palette, the last record shown and the options by which it is formatted, all in
 * one module object. Reports enter through ShowInfoRecord, which drops repeats; the rest are
 * stored, formatted and handed to the palette. Menu commands and the dialog change options through
 * SetInfoOptions, which ends in the same path. An idle behaviour renews the readouts between mouse
 * events. The ruler unit belongs to the preferences, so GetInfoOptions has to be used for a
 * complete set of options. InitializeModule must have made the palette before commands, settings
 * or ShownInfoDisplay use it.
 */
#include "dialogs/Upcalls.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Info.h"
#include "document/info/InfoPalette.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Menus.h"
#include "resources/document.h"

namespace kv {
namespace {

constexpr int kReadoutTicks = 6;

// For each readout, in the order of kReadoutChoices.
constexpr int kModeCommands[2][std::size(kReadoutChoices)] = {
    {kCmdFirstReadoutActual, kCmdFirstReadoutGray, kCmdFirstReadoutRGB, kCmdFirstReadoutHSB,
     kCmdFirstReadoutCMYK, kCmdFirstReadoutLab},
    {kCmdSecondReadoutActual, kCmdSecondReadoutGray, kCmdSecondReadoutRGB, kCmdSecondReadoutHSB,
     kCmdSecondReadoutCMYK, kCmdSecondReadoutLab}};

class CInfoModule : public CModule {
public:
    CInfoModule() : CModule("info"_cc, 11) {
        RegisterViewClass<TInfoPalette>("TInfoPalette");
        RegisterViewClass<TInfoView>("TInfoView");
        RegisterViewClass<TInfoOptionsDialog>("TInfoOptionsDialog");
    }

    void InitializeModule() override;
    // From here on Show and InfoPaletteShown find no palette and do without it.
    void TerminateModule() override { palette.reset(); }
    void DeclareSettings(SettingsFields& fields) override;

    void Show() {
        // Noted even when there is no palette, so that ShowInfoRecord can later tell whether the
        // options, the unit included, have changed since the last formatting.
        shownOptions = GetInfoOptions();
        if (palette) palette->SetDisplay(FormatInfoDisplay(record, shownOptions));
    }

    InfoOptions options;  // but for the unit
    // Kept so that a change of options can format the same readings again without sampling the
    // image.
    InfoRecord record;
    InfoOptions shownOptions;
    Owned<TInfoPalette> palette;
    CKVDialogPoser poser{"infL"_cc};
};

CInfoModule& Module() {
    static CInfoModule module;
    return module;
}

// Calls visit(command, the options as that command would leave them) for each command that makes a choice.
template <class Visit>
void ForEachChoice(Visit visit) {
    for (int readout = 0; readout < 2; ++readout) {
        for (size_t choice = 0; choice < std::size(kReadoutChoices); ++choice) {
            // Taken afresh for each choice, so that the options visited differ from the current
            // ones in one setting at most.
            InfoOptions options = GetInfoOptions();
            options.modes[readout] = kReadoutChoices[choice];
            visit(kModeCommands[readout][choice], options);
        }
    }
    // Relies on the unit commands being numbered consecutively, in the order of the ruler units.
    for (int unit = kRulerPixels; unit <= kRulerPicas; ++unit) {
        InfoOptions options = GetInfoOptions();
        options.unit = unit;
        visit(kCmdInfoPixels + unit, options);
    }
}

void RunInfoOptionsDialog() {
    const InfoOptions before = GetInfoOptions();
    // The dialog applies each change at once, so leaving by a failure has to put the earlier
    // options back. Declared before the dialog, the guard runs after the dialog is gone.
    // CatchFailure keeps a second failure from escaping while the first is under way.
    const OnFailure restore([&] { CatchFailure([&] { SetInfoOptions(before); }); });
    const ScopedDialog<TInfoOptionsDialog> dialog(kViewInfoOptions);
    PoseDialogOrFail(*dialog, Module().poser);
}

class TInfoBehavior : public TBehavior {
public:
    TInfoBehavior() {
        SetIdentifier("info"_cc);
        SetIdleInterval(kReadoutTicks);
    }

    // The image can change under a mouse that rests, and the mouse can leave without a word.
    void IdleWork(IdlePhase) override {
        TImageView* const view = CurrentImageView();
        if (!Application().IsApplicationActive()) return;
        // The rulers follow the mouse too, so the view is updated for them even with the palette
        // hidden. Otherwise ShowNoPointInfo runs, which returns at once if the palette is not
        // shown.
        if (view && (InfoPaletteShown() || (view->ImageWindow() && view->ImageWindow()->RulersShown())))
            view->UpdateViewReadouts();
        else
            ShowNoPointInfo();
    }

    void HandleMenuSetup() override {
        TBehavior::HandleMenuSetup();
        EnableCommand(kCmdInfoPalette);
        ChooseCommandItemText(kCmdInfoPalette, kStrShowInfo, kStrHideInfo, InfoPaletteShown());
        EnableCommand(kCmdInfoOptions);
        ForEachChoice([](int command, const InfoOptions& chosen) {
            // A command is checked if carrying it out would change nothing. With the first readout
            // on gray, its gray command yields the current options and is checked; its RGB command
            // yields others and is not.
            EnableAndCheckCommand(command, true, chosen == GetInfoOptions());
        });
    }

    void HandleMenuCommand(int command) override {
        if (command == kCmdInfoPalette) return ToggleFloatPalette(*Module().palette);
        if (command == kCmdInfoOptions) return RunInfoOptionsDialog();

        // Stays empty for a command that is none of the choices, which then goes on to the base
        // class.
        std::optional<InfoOptions> wanted;
        ForEachChoice([&](int candidate, const InfoOptions& chosen) {
            if (candidate == command) wanted = chosen;
        });
        if (wanted)
            SetInfoOptions(*wanted);
        else
            TBehavior::HandleMenuCommand(command);
    }
};

void CInfoModule::InitializeModule() {
    // Made before the behaviour is added, since the behaviour's commands use the palette without a
    // test for null.
    palette = MakeWindow<TInfoPalette>(kViewInfoPalette);
    Application().AddBehavior(New<TInfoBehavior>());
}

// Serves both reading and writing. The unit is not among the fields, as the copy in options is not
// the one that counts.
void CInfoModule::DeclareSettings(SettingsFields& fields) {
    const InfoOptions standard;
    fields.Boolean(options.showPosition, standard.showPosition);
    for (size_t n = 0; n < options.showReadout.size(); ++n)
        fields.Boolean(options.showReadout[n], standard.showReadout[n]);
    // Something is shown.
    if (fields.IsReading() && !options.showPosition && !options.showReadout[1]) options.showReadout[0] = true;
    for (size_t n = 0; n < options.modes.size(); ++n)
        fields.Choice(options.modes[n], kReadoutChoices, standard.modes[n], kReadoutActual);
    // The palette's place follows once the palette shows what was read.
    if (fields.IsReading()) Show();
    fields.Part([&](TReadStream* stream) { palette->ReadState(stream); },
                [&](TWriteStream& stream) { palette->WriteState(stream); });
}

}  // namespace

CModule& UInfo() {
    return Module();
}

bool InfoPaletteShown() {
    return Module().palette && Module().palette->IsShown();
}

InfoOptions GetInfoOptions() {
    // The copy's unit may be stale, so it is overwritten with the rulers' current one.
    InfoOptions options = Module().options;
    options.unit = RulerUnits();
    return options;
}

void SetInfoOptions(const InfoOptions& options) {
    Module().options = options;
    // The exchange stores the new unit and returns the old one, so the rulers are redrawn only if
    // the two differ.
    if (std::exchange(Preferences().rulerUnits, options.unit) != options.unit) InvalidateAllRulers();
    // The record equals itself, so here the comparison of options alone decides whether the
    // palette is formatted anew. Both the options and the unit must be stored by now.
    ShowInfoRecord(Module().record);
}

void ShowInfoRecord(const InfoRecord& record) {
    CInfoModule& module = Module();
    // Idle work reports several times over while the mouse rests; equal records under equal
    // options end here without formatting or drawing.
    if (record == module.record && GetInfoOptions() == module.shownOptions) return;
    module.record = record;
    module.Show();
}

void RefreshInfoReadouts() {
    // Formats without the comparison that ShowInfoRecord makes.
    Module().Show();
}

const InfoDisplay& ShownInfoDisplay() {
    return Module().palette->Display();
}

}  // namespace kv
