// The painting tools, one by one: their first settings, their options, and the methods that they paint with.
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/geometry/SubPixel.h"
#include "framework/core/Streams.h"
#include "paint/EarlierVersions.h"
#include "paint/PaintingTools.h"
#include "paint/Pattern.h"
#include "paint/ToolOptions.h"
#include "paint/fill/FillCommand.h"
#include "paint/methods/BrushMethod.h"
#include "paint/methods/EraserMethods.h"
#include "paint/methods/RetouchMethods.h"
#include "paint/methods/StampMethods.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Input.h"
#include "resources/paint.h"

namespace kv {
namespace {

// The number after the key finds the button on the palette. The numbers 17 and 18 have the same
// letter there, and so do 20 and 21, which is why blur shares a button with sharpen, and dodge
// with burn-in.
constexpr ToolIdentity kBucket{"buck"_cc, 7, 1018, kCrosshairCursor};
constexpr ToolIdentity kEraser{"eras"_cc, 11, 1009};
// Has only a cursor, because this tool does not join the palette. It is reached from the eraser
// with Alt.
constexpr ToolIdentity kMagicEraser{.cursor = 1010};
constexpr ToolIdentity kPencil{"penc"_cc, 12, 1011, kCrosshairCursor};
constexpr ToolIdentity kAirbrush{"airb"_cc, 13, 1013, kCrosshairCursor};
constexpr ToolIdentity kPaintbrush{"pntb"_cc, 14, 1012, kCrosshairCursor};
constexpr ToolIdentity kStamp{"stam"_cc, 15, 1020, kCrosshairCursor};
constexpr ToolIdentity kSmudge{"smud"_cc, 16, 1016, kCrosshairCursor};
constexpr ToolIdentity kBlur{"blur"_cc, 17, 1014, kCrosshairCursor};
constexpr ToolIdentity kSharpen{"shar"_cc, 18, 1015, kCrosshairCursor};
constexpr ToolIdentity kDodge{"dodg"_cc, 20, 1034, kCrosshairCursor};
constexpr ToolIdentity kBurnIn{"burn"_cc, 21, 1035, kCrosshairCursor};

// Ids among the default tips.
enum : int { kHard1 = 0, kSoft13 = 8, kSoft21 = 10, kSoft35 = 12, kSoft65 = 14 };

// Airbrush, blur and sharpen pass this on in their stroke kind. The other tools leave it out.
constexpr uint32_t kRepeatTicks = 6;

// Declared ahead, since the module that owns these posers is defined after the tools that use
// them.
CKVDialogPoser& BlurSharpenPoser();
CKVDialogPoser& DodgeBurnPoser();

// Reading the file may take so long that the user has let go of the button.
void RequireSavedVersion(TImageView& view, UnchangedImage unchanged, StrokeStart start) {
    if (!BuildRevertSource(view, unchanged)) return;
    // Only a stroke begun by a press has a button to be let go of. One begun in another way goes
    // on.
    if (start == StrokeStart::press && !IsMouseButtonStillDown()) RaiseSilentFailure();
    // Ends the busy period and puts back the cursor of the tool.
    ShowPointingToolCursor();
}

// Erases with neither a mode nor a percentage. The identity is a parameter so that the magic
// eraser can build on this class with its own.
class TEraserTool : public TPaintingTool {
public:
    explicit TEraserTool(const ToolIdentity& identity = kEraser) : TPaintingTool(identity) {
        modeMenu = kNoModeMenu;
        percentKind = kPercentNone;
    }

    StrokeKind Kind() const override { return {kCmdEraser, kStrUseEraser}; }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override { return NewEraserMethod(setup); }
    TTool& ToolWithAlt() override { return MagicEraserTool(); }
    // There is no dialog: a double click on the button, which normally opens the options, erases
    // the whole image.
    void DoOptions() override {
        if (TImageView* const view = CurrentImageView()) EraseAll(*view);
    }
};

// Takes over the rest from the eraser, so it has no mode or percentage either, and Alt gives the
// magic eraser itself.
class TMagicEraserTool : public TEraserTool {
public:
    TMagicEraserTool() : TEraserTool(kMagicEraser) {}

    StrokeKind Kind() const override { return {kCmdMagicEraser, kStrUseMagicEraser}; }
    void PrepareSource(TImageView& view, const TrackingPoint&, StrokeStart start) override {
        // Runs before the stroke, so that the saved version is there when the method paints from
        // it.
        RequireSavedVersion(view, UnchangedImage::refuse, start);
    }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override {
        return NewMagicEraserMethod(setup);
    }
};

class TPencilTool : public TPaintingTool {
public:
    TPencilTool() : TPaintingTool(kPencil) {
        // Starts with a hard tip, in keeping with UsesSoftBrushes, which turns the soft ones down.
        brushId = kHard1;
        pressureVaries.size = true;
    }

    StrokeKind Kind() const override { return {kCmdPencil, kStrUsePencil}; }
    // Also for a path, which has no press to erase from: a stroke may go on from it.
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override {
        return NewPencilMethod(setup, autoErase);
    }
    bool UsesSoftBrushes() const override { return false; }

    void DoOptions() override {
        const ScopedDialog<> dialog(kViewPencilOptions);
        auto& box = dialog.Item<TCheckBox>("auto"_cc);
        box.SetChecked(autoErase);
        PosePaintingOptions(*dialog, poser, *this);
        // Reached only when the dialog was confirmed, as Cancel raises inside PosePaintingOptions.
        // The box belongs to the dialog, which must therefore live until here.
        autoErase = box.IsChecked();
    }

private:
    void DeclareOptions(SettingsFields& fields) override {
        // The base class declares its fields first. Reading and writing both pass through here,
        // which keeps the order the same for the two.
        TPaintingTool::DeclareOptions(fields);
        fields.Boolean(autoErase, autoErase);
    }

    bool autoErase = false;
    CKVDialogPoser poser{"pncL"_cc};
};

class TPaintbrushTool : public TPaintingTool {
public:
    TPaintbrushTool() : TPaintingTool(kPaintbrush) {
        brushId = kSoft13;
        pressureVaries.size = true;
    }

    StrokeKind Kind() const override { return {kCmdPaintbrush, kStrUsePaintbrush}; }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override {
        return New<TBrushMethod>(setup);
    }
    // The temporary dialog lives until the end of the whole expression, and so through the reading
    // of its items after it closes.
    void DoOptions() override { PosePaintingOptions(*ScopedDialog<>(kViewPaintbrushOptions), poser, *this); }

private:
    CKVDialogPoser poser{"ptbL"_cc};
};

// Paints with the same method class as the paintbrush. What differs is the setup: pressure at 50
// percent, a softer tip, pen pressure that varies the pressure instead of the size, and the repeat
// ticks.
class TAirbrushTool : public TPaintingTool {
public:
    TAirbrushTool() : TPaintingTool(kAirbrush) {
        percentKind = kPercentPressure;
        percent = 50;
        brushId = kSoft35;
        pressureVaries.pressure = true;
    }

    StrokeKind Kind() const override { return {kCmdAirbrush, kStrUseAirbrush, kRepeatTicks}; }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override {
        return New<TBrushMethod>(setup);
    }
    void DoOptions() override { PosePaintingOptions(*ScopedDialog<>(kViewAirbrushOptions), poser, *this); }

private:
    CKVDialogPoser poser{"airL"_cc};
};

// One tool with seven sources. The option picks the method and the failure text from one table and
// decides what PrepareSource has to make ready before the stroke.
class TStampTool : public TPaintingTool {
public:
    TStampTool() : TPaintingTool(kStamp) {
        brushId = kSoft21;
        pressureVaries.size = true;
    }

    StrokeKind Kind() const override { return {kCmdRubberStamp, kSources[option].failureText}; }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override {
        return kSources[option].newMethod(setup);
    }
    TTool& ToolWithAlt() override { return StampPickupTool(); }

    void PrepareSource(TImageView& view, const TrackingPoint& press, StrokeStart start) override {
        // Rounds down to the pixel that holds the press, as the aiming functions take whole
        // pixels.
        const VPoint pixel = SubPixelToPixelFloor(press.imagePoint);
        switch (option) {
            case kCloneAligned:
            // Shift makes a press with the plain clone count as an aligned one.
            case kClone: return AimClone(view, pixel, option == kCloneAligned || press.modifiers.shift);
            case kPatternAligned:
            case kPattern: return AimPatternStamp(view, pixel, option == kPatternAligned);
            case kSnapshot: RequireSnapshot(view); return;
            case kSaved: return RequireSavedVersion(view, UnchangedImage::refuse, start);
            case kImpressionist:
                // A bitmap is turned down before the file is read, which may take long. Unlike the
                // saved source, this one accepts an image that has not changed.
                if (view.Document().Mode() == kModeBitmap) RaiseFailure(kErrBitmapImage);
                return RequireSavedVersion(view, UnchangedImage::accept, start);
        }
    }

    void DoOptions() override {
        const ScopedDialog<> dialog(kViewStampOptions);
        auto& popup = dialog.Item<TPopup>("opt "_cc);
        popup.SetCurrentItem(option + 1);
        PosePaintingOptions(*dialog, poser, *this);
        // Popup items count from 1: the third item gives 2, which is kPatternAligned. The popup
        // must list the sources in the order of the enumeration.
        option = Option(popup.GetCurrentItem() - 1);
    }

private:
    // Indexes kSources, gives the popup item and is stored in the settings as a number. A new
    // entry needs its row in the same place, and one put in the middle would change what stored
    // settings mean.
    enum Option { kCloneAligned, kClone, kPatternAligned, kPattern, kSnapshot, kSaved, kImpressionist };

    static constexpr struct {
        Owned<TPaintMethod> (*newMethod)(const MethodSetup&);
        IndexedString failureText;
    } kSources[] = {{NewCloneMethod, kStrClone},
                    {NewCloneMethod, kStrClone},
                    {NewPatternMethod, kStrStampPattern},
                    {NewPatternMethod, kStrStampPattern},
                    {NewBufferMethod, kStrStampSnapshot},
                    {NewRevertMethod, kStrStampSaved},
                    {NewImpressMethod, kStrUseImpressionist}};

    void DeclareOptions(SettingsFields& fields) override {
        TPaintingTool::DeclareOptions(fields);
        // The limits are the first and the last option, so an entry added after kImpressionist has
        // to become the new upper limit.
        fields.Short(option, kCloneAligned, kImpressionist, option);
    }

    Option option = kCloneAligned;
    CKVDialogPoser poser{"stpL"_cc};
};

// Common ground of smudge, blur, sharpen, dodge and burn-in. None of these replaces PrepareSource,
// so bitmap and indexed images are refused for all five before a stroke starts.
class TRetouchTool : public TPaintingTool {
public:
    explicit TRetouchTool(const ToolIdentity& identity) : TPaintingTool(identity) {
        modeMenu = kMenuRetouchModes;
        percentKind = kPercentPressure;
        percent = 50;
        brushId = kSoft13;
        pressureVaries.pressure = true;
    }

    void PrepareSource(TImageView& view, const TrackingPoint&, StrokeStart) override {
        RejectBitmapOrIndexed(view);
    }
};

class TSmudgeTool : public TRetouchTool {
public:
    TSmudgeTool() : TRetouchTool(kSmudge) {}

    StrokeKind Kind() const override { return {kCmdSmudge, kStrUseSmudge}; }
    // Also for a path, which the method smudges without the finger: a stroke may go on from it.
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override {
        return NewSmudgeMethod(setup, fingerPainting);
    }
    // Alt leaves the smudge tool in place, unlike the other retouching tools, where it brings the
    // partner.
    TTool& ToolWithAlt() override { return *this; }

    void DoOptions() override {
        const ScopedDialog<> dialog(kViewSmudgeOptions);
        auto& box = dialog.Item<TCheckBox>("fing"_cc);
        // The box is set before the dialog runs and read after it. On Cancel the reading is
        // skipped and fingerPainting stays as it was.
        box.SetChecked(fingerPainting);
        PosePaintingOptions(*dialog, poser, *this);
        fingerPainting = box.IsChecked();
    }

private:
    void DeclareOptions(SettingsFields& fields) override {
        TRetouchTool::DeclareOptions(fields);
        fields.Boolean(fingerPainting, fingerPainting);
    }

    bool fingerPainting = false;
    CKVDialogPoser poser{"smdL"_cc};
};

class TBlurTool : public TRetouchTool {
public:
    explicit TBlurTool(const ToolIdentity& identity = kBlur) : TRetouchTool(identity) {}

    StrokeKind Kind() const override { return {kCmdBlur, kStrUseBlur, kRepeatTicks}; }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override { return NewBlurMethod(setup); }
    TTool& ToolWithAlt() override { return SharpenTool(); }
    void DoOptions() override {
        // Names both tools instead of using this one, because the sharpen tool inherits the
        // method. The dialog finds out by itself which of the two is current and opens on that.
        PoseToolPairOptions(kViewBlurSharpenOptions, BlurSharpenPoser(), BlurTool(), SharpenTool());
    }
};

// Built on the blur tool for the sake of the shared options dialog. Its method, its stroke kind
// and its partner are its own.
class TSharpenTool : public TBlurTool {
public:
    TSharpenTool() : TBlurTool(kSharpen) {}

    StrokeKind Kind() const override { return {kCmdSharpen, kStrUseSharpen}; }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override { return NewSharpenMethod(setup); }
    TTool& ToolWithAlt() override { return BlurTool(); }
};

// Swaps the retouching menu for the tonal ranges and calls its percentage exposure. The starting
// value of 50 and the pen setting remain those of TRetouchTool.
class TDodgeTool : public TRetouchTool {
public:
    explicit TDodgeTool(const ToolIdentity& identity = kDodge) : TRetouchTool(identity) {
        modeMenu = kMenuTonalRanges;
        // The first mode and the starting mode are different ones, so the tool does not start on
        // the first of its modes.
        firstMode = kBlendScreenHalf;
        mode = kBlendLightenByCurve;
        percentKind = kPercentExposure;
        brushId = kSoft65;
    }

    StrokeKind Kind() const override { return {kCmdDodge, kStrUseDodge}; }
    Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const override { return NewToningMethod(setup); }
    TTool& ToolWithAlt() override { return BurnInTool(); }
    void DoOptions() override {
        PoseToolPairOptions(kViewDodgeBurnOptions, DodgeBurnPoser(), DodgeTool(), BurnInTool());
    }
};

class TBurnInTool : public TDodgeTool {
public:
    TBurnInTool() : TDodgeTool(kBurnIn) {
        // The dodge constructor has already run and set its own modes; these replace them. The
        // tonal menu, the exposure and the tip stay, and the burn-in tool paints with the same
        // NewToningMethod.
        firstMode = kBlendDarkenByMultiplier;
        mode = kBlendDarkenByCurve;
    }

    StrokeKind Kind() const override { return {kCmdBurn, kStrUseBurn}; }
    TTool& ToolWithAlt() override { return DodgeTool(); }
};

// Fills once for each press and makes no stroke, so it has no painting method and no fade or pen
// options.
class TBucketTool : public TModeSliderTool {
public:
    TBucketTool() : TModeSliderTool(kBucket) {}

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent&) override {
        BucketFill(view, point, options, percent, GetPaintMode());
    }

    void DoOptions() override {
        const ScopedDialog<> dialog(kViewBucketOptions);
        auto& tolerance = dialog.Item<TFixedPoint>("tolr"_cc);
        auto& antiAliased = dialog.Item<TCheckBox>("anti"_cc);
        auto& pattern = dialog.Item<TRadio>("patt"_cc);
        tolerance.SetValue(options.tolerance);
        antiAliased.SetChecked(options.antiAliased);
        // The pattern can be chosen only while one is defined. Without one the first button is
        // shown, and confirming the dialog then stores usePattern as false.
        SelectRadioByIndex(dialog.Item("cont"_cc), options.usePattern && CurrentPattern() ? 2 : 1);
        pattern.SetEnabled(CurrentPattern());

        PoseDialogOrFail(*dialog, poser);

        // The values go in by position, so they must follow the order of the members of
        // BucketOptions.
        options = {tolerance.GetValue(), antiAliased.IsChecked(), pattern.IsOn()};
    }

private:
    // The pattern does not outlast the run, and so neither does the choice of it.
    void DeclareOptions(SettingsFields& fields) override {
        fields.Short(options.tolerance, 0, 255, options.tolerance);
        fields.Boolean(options.antiAliased, options.antiAliased);
        // Puts the choice back to what a fresh BucketOptions holds, while tolerance and smoothing
        // come from the settings.
        if (fields.Source()) options.usePattern = BucketOptions{}.usePattern;
    }

    BucketOptions options;
    CKVDialogPoser poser{"bucL"_cc};
};

// Owns the painting tools as plain members, so references to them hold for as long as the module
// does. The view classes for the options dialogs are registered when it is built.
class CPaintingToolsModule : public CModule {
public:
    CPaintingToolsModule() { RegisterToolOptionClasses(); }

    void InitializeModule() override {
        // Blur comes before sharpen and dodge before burn-in, because the first to join shows on
        // the shared button. The magic eraser is left out, as it has no button.
        for (TTool* tool : std::initializer_list<TTool*>{&bucket, &eraser, &pencil, &airbrush, &paintbrush,
                                                         &stamp, &smudge, &blur, &sharpen, &dodge, &burnIn})
            JoinToolsPalette(*tool);
    }

    TEraserTool eraser;
    TMagicEraserTool magicEraser;
    TBucketTool bucket;
    TPencilTool pencil;
    TPaintbrushTool paintbrush;
    TAirbrushTool airbrush;
    TStampTool stamp;
    TSmudgeTool smudge;
    TBlurTool blur;
    TSharpenTool sharpen;
    TDodgeTool dodge;
    TBurnInTool burnIn;
    // Kept here and not in a tool, because each of these two serves a pair of tools with one
    // dialog.
    CKVDialogPoser blurSharpenPoser{"bsoL"_cc};
    CKVDialogPoser dodgeBurnPoser{"dboL"_cc};
};

CPaintingToolsModule& Module() {
    // Built on the first call. A tool's constructor must not call the functions below, since
    // entering this initialization again before it has ended is undefined.
    static CPaintingToolsModule module;
    return module;
}

CKVDialogPoser& BlurSharpenPoser() {
    return Module().blurSharpenPoser;
}
CKVDialogPoser& DodgeBurnPoser() {
    return Module().dodgeBurnPoser;
}

}  // namespace

CModule& UPaintingTools() {
    return Module();
}

// Returned as a plain TTool, because the bucket is not a TPaintingTool like those that follow.
TTool& BucketTool() {
    return Module().bucket;
}
TPaintingTool& EraserTool() {
    return Module().eraser;
}
TPaintingTool& MagicEraserTool() {
    return Module().magicEraser;
}
TPaintingTool& PencilTool() {
    return Module().pencil;
}
TPaintingTool& AirbrushTool() {
    return Module().airbrush;
}
TPaintingTool& PaintbrushTool() {
    return Module().paintbrush;
}
TPaintingTool& StampTool() {
    return Module().stamp;
}
TPaintingTool& SmudgeTool() {
    return Module().smudge;
}
TPaintingTool& BlurTool() {
    return Module().blur;
}
TPaintingTool& SharpenTool() {
    return Module().sharpen;
}
TPaintingTool& DodgeTool() {
    return Module().dodge;
}
TPaintingTool& BurnInTool() {
    return Module().burnIn;
}

}  // namespace kv
