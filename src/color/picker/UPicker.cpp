// The unit that owns the colours palette and the colour picker, and keeps their settings.
#include "color/picker/ColorControls.h"
#include "color/picker/ColorsPalette.h"
#include "color/picker/CubeDialog.h"
#include "color/picker/GamutWarning.h"
#include "color/picker/PickColor.h"
#include "color/picker/SliderRow.h"
#include "color/picker/SwatchesView.h"
#include "dialogs/Upcalls.h"
#include "document/ImageScroller.h"
#include "document/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "host/Messages.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Menus.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr int kPromptList = 1002;
// The picker closes with this key when the user wants the colour books instead.
constexpr FourCC kBooksKey = "cust"_cc;

// Used both to set up the menu and to carry out its commands, so a model added here gets both.
constexpr std::pair<int, ColorSpace> kModelCommands[] = {{kCmdGraySlider, kSpaceGray},
                                                         {kCmdRGBSliders, kSpaceRGB},
                                                         {kCmdHSBSliders, kSpaceHSB},
                                                         {kCmdCMYKSliders, kSpaceCMYK},
                                                         {kCmdLabSliders, kSpaceLab}};

// Connects the palette with the application: it passes on idle time and handles the menu commands
// for the palette, its models and its swatches. The menu methods use the palette without a check,
// so it must exist for as long as they can be called.
class TPaletteBehavior : public TBehavior {
public:
    TPaletteBehavior() {
        SetIdentifier("colr"_cc);
        SetIdleInterval(0);
    }

    void IdleWork(IdlePhase phase) override {
        // Idle time goes to the palette only while it is shown and the application is active.
        if (Application().IsApplicationActive() && IsColorsPaletteShown()) ColorsPalette()->IdleWork(phase);
    }

    void HandleMenuSetup() override {
        TBehavior::HandleMenuSetup();
        const TColorsPalette& palette = *ColorsPalette();
        EnableCommand(kCmdColorsPalette);
        ChooseCommandItemText(kCmdColorsPalette, kStrShowColors, kStrHideColors, palette.IsShown());
        // Gray can be chosen at any time. The other models are disabled while the palette is
        // forced to gray.
        for (const auto& [command, model] : kModelCommands)
            EnableAndCheckCommand(command, model == kSpaceGray || !palette.IsGrayForced(),
                                  model == palette.ShownModel());
        EnableCommand(kCmdLoadSwatches);
        // A full list could take no more colours. Loading stays enabled, as it replaces the list.
        EnableCommand(kCmdAppendSwatches, std::ssize(palette.SwatchesView().Swatches()) < kMaxSwatches);
        EnableCommand(kCmdSaveSwatches);
    }

    void HandleMenuCommand(int command) override {
        TColorsPalette& palette = *ColorsPalette();
        // The model commands are looked up first, and a match returns at once. The switch sees
        // only the others.
        for (const auto& [modelCommand, model] : kModelCommands)
            if (command == modelCommand) return palette.SetPaletteModel(model);

        switch (command) {
            case kCmdColorsPalette: return ToggleFloatPalette(palette);
            case kCmdSaveSwatches: return SaveSwatches(palette.SwatchesView().Swatches());
            case kCmdLoadSwatches:
            case kCmdAppendSwatches: {
                // Works on a copy, and the palette gets it only after loading has returned. If the
                // file held no colours, the copy is unchanged and the palette gets back what it
                // had.
                SwatchList swatches = palette.SwatchesView().Swatches();
                LoadSwatches(swatches, command == kCmdAppendSwatches);
                return palette.SwatchesView().SetSwatchList(std::move(swatches));
            }
            default: TBehavior::HandleMenuCommand(command);
        }
    }
};

// Owns the palette and the settings of the picker for the whole unit. The constructor registers
// the view classes, InitializeModule makes the palette, and TerminateModule destroys it. The free
// functions below reach this state through Module().
class CPickerModule : public CModule {
public:
    CPickerModule() : CModule("colr"_cc, 9) {
        RegisterViewClass<TFBSelector>("TFBSelector");
        RegisterViewClass<TFBSwapper>("TFBSwapper");
        RegisterViewClass<TFBReset>("TFBReset");
        RegisterViewClass<TGamutSwatch>("TGamutSwatch");
        RegisterViewClass<TColorsPalette>("TColorsPalette");
        RegisterViewClass<TSliderRow>("TSliderRow");
        RegisterViewClass<TPaletteRamp>("TPaletteRamp");
        RegisterViewClass<TImageScroller>("TImageScroller");
        RegisterViewClass<TColorListView>("TColorListView");
        RegisterViewClass<TCubeDialog>("TCubeDialog");
        RegisterViewClass<TCubeXSection>("TCubeXSection");
        RegisterViewClass<TCubeCore>("TCubeCore");
        RegisterViewClass<TPickedColor>("TPickedColor");
    }

    void InitializeModule() override {
        // The palette comes before the behavior, whose methods depend on it.
        palette = MakeWindow<TColorsPalette>(kViewColorsPalette);
        Application().AddBehavior(New<TPaletteBehavior>());
        ResetDefaultColors();
    }

    void TerminateModule() override { palette.reset(); }

    void DeclareSettings(SettingsFields& fields) override {
        // The palette reads and writes these parts itself, so it must have been made before the
        // settings are read or written.
        fields.Part([&](TReadStream* stream) { palette->ReadPaletteState(stream); },
                    [&](TWriteStream& stream) { palette->WritePaletteState(stream); });
        fields.Part([&](TReadStream* stream) { palette->ReadState(stream); },
                    [&](TWriteStream& stream) { palette->WriteState(stream); });
        // The axis is limited to the listed values, with hue as the default. RunPickerDialog
        // updates it.
        fields.Choice(axis, {kAxisHue, kAxisSaturation, kAxisBrightness, kAxisRed, kAxisGreen, kAxisBlue},
                      kAxisHue);
    }

    Owned<TColorsPalette> palette;
    PickerAxis axis = kAxisHue;
    CKVDialogPoser poser{"cubL"_cc};
};

CPickerModule& Module() {
    // Made at the first call, and the same object from then on.
    static CPickerModule module;
    return module;
}

bool RunSystemChooser(ColorValue& color) {
    const RGBColor shown = GetColorValueScreenRGB16(color);
    const std::optional<RGBColor> chosen = PickColorWithSystemDialog(shown);
    // The chooser works with screen RGB, so storing its answer would replace a colour given in
    // another model. If the user confirms the colour that was shown, the original value stays
    // untouched. The comparison is made on the values that ToColorRef gives, so differences lost
    // in that conversion do not count as a change.
    if (chosen && ToColorRef(*chosen) != ToColorRef(shown)) SetColorValueScreenRGB16(color, *chosen);
    // True also when the user confirmed the colour without changing it.
    return chosen.has_value();
}

PickOutcome RunPickerDialog(std::string_view prompt, ColorValue& color, bool showCMYK, bool allowBooks) {
    // Gives up the mouse capture before the dialog opens, so that mouse input can reach the
    // dialog.
    host::ReleaseCapture();
    const ScopedDialog<TCubeDialog> dialog(kViewColorPicker);
    dialog->SetupPicker(prompt, color, Module().axis, showCMYK, allowBooks);
    const FourCC closedBy = PoseDialog(*dialog, Module().poser);
    // Any other key counts as cancelling, and leaves both the colour and the remembered axis
    // alone.
    if (closedBy != kOKKey && closedBy != kBooksKey) return PickOutcome::cancelled;
    // Also done when switching to the books, so that they start from the colour reached here.
    color = dialog->Color();
    Module().axis = dialog->ChosenAxis();
    return closedBy == kOKKey ? PickOutcome::chosen : PickOutcome::switched;
}

// Between the picker and the books. Either may change the colour before the user cancels in the other.
bool PickColorLoop(std::string_view prompt, ColorValue& color, const PickOptions& options) {
    // Without colour books the loop offers only the picker, even if the caller allows books.
    const bool books = options.allowBooks && HasColorBooks();
    // Both dialogs change this copy. The caller's colour is written only after the user has
    // chosen, so cancelling in either dialog discards the changes made in both.
    ColorValue working = color;
    // A colour from a book opens in the books, and so does an undefined one. Other colours open in
    // the picker.
    bool inBooks = books && (IsBookColorSpace(working) || IsColorValueUndefined(working));
    for (;;) {
        const PickOutcome outcome = inBooks ? RunBookDialog(prompt, working)
                                            : RunPickerDialog(prompt, working, options.showCMYK, books);
        if (outcome == PickOutcome::cancelled) return false;
        if (outcome == PickOutcome::chosen) break;
        // The only outcome left is a switch, so the other dialog comes next with the working
        // colour.
        inBooks = !inBooks;
    }
    color = working;
    return true;
}

}  // namespace

CModule& UPicker() {
    return Module();
}

// Null before the module is initialized and after it is terminated. The functions below that can
// be called at such times test for it.
TColorsPalette* ColorsPalette() {
    return Module().palette.get();
}

bool IsColorsPaletteShown() {
    return ColorsPalette() && ColorsPalette()->IsShown();
}

TImageView* ScratchPadView() {
    return ColorsPalette() ? ColorsPalette()->ScratchView() : nullptr;
}

bool SampleColorsPalette(ColorValue& color) {
    // Without a palette, or with no colour under the pointer, the result is false and the caller's
    // colour is unchanged.
    const std::optional<ColorValue> hovered =
        ColorsPalette() ? ColorsPalette()->HoveredColor() : std::nullopt;
    if (hovered) color = *hovered;
    return hovered.has_value();
}

bool PickColor(std::string_view prompt, ColorValue& color, PickOptions options) {
    // Either the caller or the user's preference can ask for the system chooser. It takes no
    // prompt and offers neither CMYK nor books, so those options have no effect there.
    if (options.useSystemChooser || Preferences().colorPicker == kSystemPicker)
        return RunSystemChooser(color);
    return PickColorLoop(prompt, color, options);
}

bool PickPatchColor(int prompt, ColorValue& color, bool allowBooks) {
    // The prompt is an index into the string list of this unit, and the options not named here
    // keep their defaults.
    return PickColor(GetIndexedString({kPromptList, prompt}), color, {.allowBooks = allowBooks});
}

}  // namespace kv
