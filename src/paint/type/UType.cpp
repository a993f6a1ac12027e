// The type tool, its dialog with a preview of the font, the font menu, and the type settings.
#include "dialogs/Dialogs.h"
#include "document/FloatMaker.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/Progress.h"
#include "framework/core/SettingsFields.h"
#include "paint/PaintingTools.h"
#include "paint/type/Type.h"
#include "platform/base/Commands.h"
#include "platform/base/Settings.h"
#include "platform/shell/Modifiers.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Text.h"
#include "platform/toolbox/Theme.h"
#include "resources/paint.h"
#include "select/MaskCalculators.h"

namespace kv {
namespace {

// The menu under this number is the one list of fonts: RebuildFonts fills it, and the dialog
// copies its items into a popup each time it opens.
constexpr int kFontMenuId = 2310;
constexpr ToolIdentity kType{"typT"_cc, 19, 1027};
// Caps the leading in pixels once points have been converted, since a high resolution multiplies
// what the user typed.
constexpr int kLargestLeading = 4000;
// 3200 pixels in 16.16, which is 209715200 and so still fits an int.
constexpr int32_t kLargestSpacing = 3200 << 16;
// In the order of the TypeStyle bits: the key at index i stands for 1 << i, and AskTypeSettings
// relies on this both when it sets the boxes and when it reads them.
constexpr FourCC kStyleKeys[] = {"bold"_cc, "ital"_cc, "undr"_cc, "outl"_cc, "shad"_cc};

// The module holds one of these for as long as the program runs, so the dialog opens with the last
// text and choices. Numbers are kept as typed, in points or pixels as the flag says, and PlaceText
// converts them for each image.
struct TypeSettings {
    std::string text;  // not stored
    int size = 12;
    int style = 0;
    int alignment = kAlignLeft;
    int leading = 0;  // in the units of the size; 0 for the font's own
    int spacing = 0;  // tenths of those units
    bool points = true;
    bool antiAlias = true;
    std::string fontName;
};

// Shows the chosen face in its style, at the size of the private setting TypePreview.
class TTypePreview : public TBufferedControl {
public:
    // Takes the port's style bits, which Draw hands to SetPortFont unchanged, and not the
    // TypeStyle bits of the settings.
    void Show(std::string face, int newStyle) {
        fontName = std::move(face);
        style = newStyle;
        MarkStale();
    }

    void Draw(const VRect&) override {
        const VRect inside = GetViewExtent().Inset(1);
        const ScopedPen restore;
        FillRectWithColor(inside, kWhiteColor);
        SetPortForeColor(kBlackColor);
        // Clamped while still 64 bits wide, so that narrowing it to int cannot change the value.
        const int size = int(std::clamp<int64_t>(GetSettingInt("TypePreview", 12), 2, 48));
        SetPortFont(FontNumberByName(fontName), size, style);
        const FontMetrics metrics = GetPortFontMetrics();
        // Centres the text's own height: in 30 pixels, with an ascent of 12 and a descent of 4,
        // the baseline lies 19 down, which leaves 7 above and 7 below.
        MovePenTo(inside.left + 6, inside.top + (inside.Height() + metrics.ascent - metrics.descent) / 2);
        DrawStringAtPen(fontName.empty() ? std::string() : "AaBbCcDdEe 0123456789");
        DrawWellFrame(GetViewExtent());
    }

private:
    std::string fontName;
    int style = 0;
};

class TTypeDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        preview = &Item<TTypePreview>(*this, "prev"_cc);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        // The units popup and the anti-alias box bring it here too, which costs no more than a
        // redraw.
        if (notice == kNoticePopup || notice == kNoticeCheckBox) UpdatePreview();
    }

    void UpdatePreview() {
        auto& font = Item<TPopup>(*this, "font"_cc);
        // Items count from 1, so a smaller number means that no font is chosen and there is no
        // name to read.
        if (font.GetCurrentItem() < 1) return;
        int style = 0;
        // Translates the boxes to the port's bits. Outline and shadow are left out, so the sample
        // does not change with them.
        if (Item<TCheckBox>(*this, "bold"_cc).IsChecked()) style |= kStyleBold;
        if (Item<TCheckBox>(*this, "ital"_cc).IsChecked()) style |= kStyleItalic;
        if (Item<TCheckBox>(*this, "undr"_cc).IsChecked()) style |= kStyleUnderline;
        preview->Show(PlainMenuText(font.GetItemText(font.GetCurrentItem())), style);
    }

private:
    TTypePreview* preview = nullptr;
};

void PlaceText(TImageView& view, VPoint point, int percent, BlendMode mode);

class TTypeTool : public TModeSliderTool {
public:
    TTypeTool() : TModeSliderTool(kType) {}

    // A tool chosen by the base class wins. Alt picks the eyedropper only while nothing is
    // selected, because over a selection Alt has other meanings, which ToolAtPoint sorts out by
    // position.
    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        TTool& tool = TTool::ToolForModifiers(modifiers);
        if (&tool != this) return tool;
        const TImageView* const view = CurrentImageView();
        if (view && view->Document().HasSelection()) return *this;
        return modifiers.alt ? EyedropperTool() : *this;
    }

    // With a selection, Control without Alt gives the lasso wherever the point is. Over the
    // selection the move tool follows, except with Shift alone, which keeps this tool, so that a
    // press there deselects.
    TTool& ToolAtPoint(TImageView& view, VPoint point) override {
        const ModifierState& keys = HeldToolKeys();
        if (!view.Document().HasSelection()) return keys.alt ? EyedropperTool() : *this;
        if (keys.control && !keys.alt) return DropLassoTool();
        if (IsOverSelection(view, point) && (keys.alt || !keys.shift)) return MoveTool();
        return *this;
    }

    TTool& AlternateTool() override {
        const TImageView* const view = CurrentImageView();
        return view && view->Document().HasSelection() ? BlendControlTool() : *this;
    }

    // A press while something is selected only deselects: the same I-beam then has a hint that says so.
    void SetToolCursor() override {
        const TImageView* const view = CurrentImageView();
        if (!view || !view->Document().HasSelection()) return TModeSliderTool::SetToolCursor();
        FinishBusyPeriod();
        SetCursorById(kCursorTypeDeselect);
    }

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent&) override {
        RejectSixteenBitImage(view, kStrPlaceType);
        if (view.Document().HasSelection()) return PostImageCommand(NewDeselectCommand(view, true));
        WithFailureMessage(kStrPlaceType, [&] { PlaceText(view, point, percent, GetPaintMode()); });
    }
};

class CTypeModule : public CModule {
public:
    CTypeModule() : CModule("type"_cc, 3, 3) {
        RegisterViewClass<TTypeDialog>("TTypeDialog");
        RegisterViewClass<TTypePreview>("TTypePreview");
    }

    void InitializeModule() override {
        RebuildFonts();
        JoinToolsPalette(tool);
    }

    // The style's upper limit is the sum of its five bits, 31, so each combination is accepted.
    // Spacing is in tenths, so -999 to 9999 means -99.9 to 999.9 units.
    void DeclareSettings(SettingsFields& fields) override {
        const TypeSettings standard;
        fields.Short(settings.size, 1, 9999, standard.size);
        fields.Short(settings.style, 0, kTypeBold | kTypeItalic | kTypeUnderline | kTypeOutline | kTypeShadow,
                     standard.style);
        fields.Choice(settings.alignment, {int(kAlignLeft), int(kAlignCenter), int(kAlignRight)},
                      standard.alignment, standard.alignment);
        fields.Short(settings.leading, 0, 9999, standard.leading);
        fields.Short(settings.spacing, -999, 9999, standard.spacing);
        fields.Boolean(settings.points, standard.points);
        fields.Boolean(settings.antiAlias, standard.antiAlias);
        fields.String(settings.fontName, 255, GetFontName(kUnknownFont));
    }

    void RebuildFonts() {
        MenuInfoRecord& menu = NewMenu(kFontMenuId);
        // Emptied first, since the menu may already hold fonts from an earlier call, which would
        // then be listed twice.
        RemoveAllMenuItems(menu);
        AddFontsToMenu(menu);
    }

    TTypeTool tool;
    TypeSettings settings;
    CKVDialogPoser poser{"typL"_cc};
};

// Made on the first call and kept until the program ends, so references to its tool, settings and
// poser stay valid between calls.
CTypeModule& Module() {
    static CTypeModule module;
    return module;
}

// Pixels for a point, from the resolution of the image.
double PixelsPerPoint(const TImageDocument& image) {
    // The resolution is 16.16 pixels an inch and a point is 1/72 inch: 72 gives 1.0, and 300 gives
    // about 4.17.
    return double(image.pageSetup.resolution) / 65536.0 / 72.0;
}

int RoundHalfAway(double value) {
    // The cast drops the fraction towards zero, so the half must carry the sign: 2.5 becomes 3 and
    // -2.5 becomes -3. The value has to fit an int.
    return int(value < 0 ? value - 0.5 : value + 0.5);
}

// Fills the controls, poses the dialog and then reads them back. The settings are written only
// after PoseDialogOrFail has returned, so a failure raised there leaves them as they were.
void AskTypeSettings(TypeSettings& settings, double perPoint, bool antiAliasAllowed) {
    // Alt held while the dialog opens rebuilds the font menu, before the popup below copies it.
    if (CurrentModifiers().alt) Module().RebuildFonts();
    const ScopedDialog<TTypeDialog> dialog(kViewType);
    auto& text = dialog.Item<TEditText>("text"_cc);
    auto& font = dialog.Item<TPopup>("font"_cc);
    auto& size = dialog.Item<TFixedPoint>("size"_cc);
    auto& units = dialog.Item<TPopup>("sizU"_cc);
    auto& leading = dialog.Item<TFixedPoint>("lead"_cc);
    auto& spacing = dialog.Item<TFixedPoint>("spac"_cc);
    auto& antiAlias = dialog.Item<TCheckBox>("anti"_cc);

    text.SetText(settings.text);
    MenuInfoRecord& fonts = NewMenu(kFontMenuId);
    if (CountItemsInMenu(fonts) == 0) AddFontsToMenu(fonts);
    for (int item = 1; item <= CountItemsInMenu(fonts); ++item)
        font.AppendItem(ReadMenuItemText(fonts, item));
    // A stored font that is no longer in the menu falls back to the first item.
    int fontItem = 1;
    for (int item = 1; item <= font.CountItems(); ++item)
        if (PlainMenuText(font.GetItemText(item)) == settings.fontName) fontItem = item;
    font.SetCurrentItem(fontItem);

    // The limits stay as they are for points or pixels, whichever the user chooses.
    const int lowest = perPoint < 1 ? std::max(1, RoundHalfAway(4 / perPoint)) : 4;
    // At 300 pixels an inch the limits are 4 and 240; at 36, where a point is half a pixel, they
    // are 8 and 2000.
    const int highest = perPoint <= 0.1 ? 9999 : std::min(9999, RoundHalfAway(1000 / perPoint));
    // At the finest resolutions of files the upper limit falls below the lower, which the field then keeps
    // as its upper one too: it clamps the last size itself.
    size.SetLimits(lowest, highest);
    size.SetValue(settings.size);
    units.SetCurrentItem(settings.points ? 1 : 2);
    leading.SetLimits(0, std::max(highest, 1000));
    // Zero is not written, so the field stays as the dialog made it; for the leading, zero means
    // the font's own line height.
    if (settings.leading) leading.SetValue(settings.leading);
    if (settings.spacing) spacing.SetValue(settings.spacing);
    for (int bit = 0; bit < 5; ++bit)
        dialog.Item<TCheckBox>(kStyleKeys[bit]).SetChecked(settings.style & 1 << bit);
    antiAlias.SetChecked(settings.antiAlias && antiAliasAllowed);
    antiAlias.SetEnabled(antiAliasAllowed);
    const int alignments[] = {kAlignLeft, kAlignCenter, kAlignRight};
    // The buttons stand in the order of the array, counted from 1: kAlignRight is at index 2 and
    // selects button 3. A value not found gives index 3, which the remainder turns into the first
    // button, left.
    SelectRadioByIndex(dialog.Item("algn"_cc),
                       int(std::ranges::find(alignments, settings.alignment) - alignments) % 3 + 1);
    // Needed once by hand, so that the sample matches the controls as they were just filled.
    dialog->UpdatePreview();

    PoseDialogOrFail(*dialog, Module().poser);

    settings.text = text.GetText();
    settings.fontName = PlainMenuText(font.GetItemText(font.GetCurrentItem()));
    settings.size = size.GetValue();
    settings.points = units.GetCurrentItem() == 1;
    settings.leading = leading.GetValue();
    settings.spacing = spacing.GetValue();
    settings.style = 0;
    for (int bit = 0; bit < 5; ++bit)
        if (dialog.Item<TCheckBox>(kStyleKeys[bit]).IsChecked()) settings.style |= 1 << bit;
    // Where smoothing is not allowed the box was forced off, and reading it would lose the user's
    // choice for other images.
    if (antiAliasAllowed) settings.antiAlias = antiAlias.IsChecked();
    // The clamp keeps the index within the array; a result of 0 would count as the first button,
    // left.
    settings.alignment = alignments[std::clamp(GetSelectedRadioIndex(dialog.Item("algn"_cc)), 1, 3) - 1];
}

void PlaceText(TImageView& view, VPoint point, int percent, BlendMode mode) {
    const TImageDocument& image = view.Document();
    const double perPoint = PixelsPerPoint(image);
    const bool antiAliasAllowed = image.Mode() != kModeBitmap && image.Mode() != kModeIndexed;
    TypeSettings& settings = Module().settings;
    AskTypeSettings(settings, perPoint, antiAliasAllowed);
    // The module's settings already hold the new choices here, so they survive even when no type
    // is placed.
    if (settings.text.empty()) RaiseSilentFailure();
    // Blanks mark nothing unless they are underlined, and a float of nothing would still take the change
    // before it from Undo.
    if (!(settings.style & kTypeUnderline) && settings.text.find_first_not_of(" \t\r\n") == std::string::npos)
        RaiseSilentFailure();

    // Size, leading and spacing follow below, as they depend on the units.
    TypeLayout layout{.text = settings.text,
                      .fontName = settings.fontName,
                      .style = settings.style,
                      .alignment = settings.alignment,
                      .antiAlias = settings.antiAlias && antiAliasAllowed};
    // In 32nds of a pixel, so that a click zoomed in sets the type where it fell within the pixel.
    layout.location = view.MapViewPointToImage(VPoint{point.v * 32, point.h * 32});
    if (settings.points) {
        // 12 points at 300 pixels an inch make 50 pixels. At least 1, since a small size at a low
        // resolution could round to nothing.
        layout.size = std::max(1, RoundHalfAway(settings.size * perPoint));
        layout.leading = std::min(kLargestLeading, RoundHalfAway(settings.leading * perPoint));
        // Clamped before it is rounded: at a high resolution the 16.16 value would not fit an int.
        layout.spacing = RoundHalfAway(std::clamp(settings.spacing * perPoint * 65536 / 10,
                                                  -double(kLargestSpacing), double(kLargestSpacing)));
    } else {
        layout.size = settings.size;
        layout.leading = settings.leading;
        // Tenths of a pixel to 16.16: 15 becomes 98304, which is 1.5 pixels. The largest stored
        // value, 9999, still fits an int after the multiplication.
        layout.spacing = settings.spacing * 65536 / 10;
    }
    // The mask is laid out while the arguments are evaluated, so text that marks nothing raises
    // its failure before any command is posted.
    PostImageCommand(
        MakeMaskCalculatorFloatMaker(kCmdType, view, percent, mode, NewTypeMaskCalculator(image, layout)));
}

}  // namespace

CModule& UType() {
    return Module();
}

void RebuildFontMenu() {
    // The rescan comes first, so that the menu is filled from the new list.
    RescanInstalledFonts();
    Module().RebuildFonts();
}

}  // namespace kv
