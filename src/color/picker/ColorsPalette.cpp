/*
 * Runs the colours palette: it keeps sliders, ramps, swatches, gamut warning and title in step
 * with the active colour. Notices from the controls arrive in RespondToNotice and mostly end in
 * SetActiveColor; UpdateForActiveColor brings the sliders up to date. UpdateForDocument first
 * rebuilds the slider rows for the shown model and then fills them. CompleteSetup must run before
 * the rest, and ReadPaletteState before the state is written, since that makes the scratch pad.
 */
#include "color/picker/ColorsPalette.h"

#include "color/picker/ColorComponents.h"
#include "color/picker/ColorControls.h"
#include "color/picker/GamutWarning.h"
#include "color/picker/ScratchPad.h"
#include "color/picker/SliderRow.h"
#include "color/picker/SwatchesView.h"
#include "dialogs/ViewClasses.h"
#include "engine/suites/CoreSuite.h"
#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/views/Modal.h"
#include "framework/views/Scroller.h"
#include "host/Messages.h"
#include "host/Windows.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

// A setting that cannot be read counts as off, as does a value other than 1.
bool AreSlidersDynamic() {
    intptr_t value = 0;
    return CoreSuite::QuerySetting(kCreatorCode, kKeyDynamicSliders, &value) && value == 1;
}

const TImageDocument* CurrentImage() {
    const TImageView* const view = CurrentImageView();
    return view ? &view->Document() : nullptr;
}

}  // namespace

TColorsPalette::TColorsPalette() = default;
TColorsPalette::~TColorsPalette() = default;

void TColorsPalette::CompleteSetup() {
    TFloatPalette::CompleteSetup();
    // Kept now, because ShowColorNameInTitle later puts colour names in its place.
    ownTitle = GetTitle();
    dynamicSliders = AreSlidersDynamic();
    swatchesView = &Item<TColorListView>(*this, "list"_cc);
    selector = &Item<TFBSelector>(*this, "frbk"_cc);
    // ActiveRole dereferences the active square without a check, so there must be one from the
    // start.
    selector->SetActiveSquare(ColorRole::foreground);
    Item<TGamutSwatch>(*this, "gswt"_cc).followsView = true;
    for (TFixedPoint* field : ItemsOfClass<TFixedPoint>(*this)) field->SetShowsSliderWhenLeft(true);
    SetResizeLimits(Size(), {0, Size().h});
}

void TColorsPalette::Destroy() {
    // The scratch pad was set up on a scroller of this window, so it goes before the window's own
    // teardown.
    scratchPad.reset();
    TFloatPalette::Destroy();
}

// Settings

void TColorsPalette::ReadPaletteState(TReadStream* stream) {
    // Made before the stream is looked at, so that the pad exists also on a first start and can
    // take the pixels read at the end.
    scratchPad = New<TScratchDocument>();
    scratchPad->InitScratchDocument(Item<TScroller>(*this, "iscr"_cc));

    SwatchList swatches;
    if (stream) {
        // This order must match WritePaletteState: foreground, background, active square, model,
        // swatches, pixels. A colour that is not recognised leaves the present one in place.
        for (const ColorRole role : {ColorRole::foreground, ColorRole::background})
            if (const std::optional<ColorValue> color = ReadKnownColorValue(*stream))
                SetActiveColor(role, *color);
        selector->SetActiveSquare(stream->ReadBoolean() ? ColorRole::foreground : ColorRole::background);
        // The number is read in any case, which keeps the stream in step; userModel changes only
        // if it names a colour model.
        if (const auto model = ColorSpace(stream->ReadShort()); IsColorModel(model)) userModel = model;
        swatches = ReadSwatchList(*stream, false);
        scratchPad->ReadPixels(*stream);
    }
    // An empty list, whether read or for want of a stream, is replaced by the default swatches.
    swatchesView->SetSwatchList(swatches.empty() ? ReadDefaultSwatches() : std::move(swatches));
}

void TColorsPalette::WritePaletteState(TWriteStream& stream) const {
    WriteColorValue(stream, ForegroundColor());
    WriteColorValue(stream, BackgroundColor());
    stream.WriteBoolean(ActiveRole() == ColorRole::foreground);
    stream.WriteShort(userModel);
    WriteSwatchList(stream, swatchesView->Swatches(), false);
    // Needs the pad that ReadPaletteState makes; there is no check for null here.
    scratchPad->WritePixels(stream);
}

// The window

void TColorsPalette::SetShown(bool show, bool redraw) {
    // Must be asked before the base class changes the state. The update comes after it, because
    // UpdateForDocument does nothing while the palette is hidden.
    const bool changed = show != IsShown();
    if (changed && !show && scratchPad) scratchPad->Deselect();
    TFloatPalette::SetShown(show, redraw);
    if (changed) UpdateForDocument();
}

Point TColorsPalette::GetContentSize() const {
    // Tall enough for the whole swatch list. If the list's area starts at 120, the shrunk height
    // is 119, and swatches 64 high give 119 + 1 + 64 = 184.
    return {GetShrunkHeight() + 1 + swatchesView->ContentSize().v, Size().h};
}

int TColorsPalette::GetShrunkHeight() const {
    // Ends just above the view that holds the swatch list, measured in the window's coordinates.
    return swatchesView->LocalToRoot(swatchesView->Superview()->Origin()).v - 1;
}

void TColorsPalette::IdleWork(IdlePhase phase) {
    if (phase == kIdleEnd) return;
    if (scratchPad) scratchPad->IdleWork(phase);
    ShowColorNameInTitle();
}

void TColorsPalette::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    // Asked before the switch, because two notice numbers, the picture's and the gamut swatch's,
    // mean the same here.
    if (AsksForPrintableColor(notice)) return SetActiveColor(ActiveRole(), PrintableColor(ActiveColor()));
    switch (notice) {
        case kNoticeSliderChanged: return ApplySliderChange(source);
        case kNoticeActiveSquareChanged: return UpdateForActiveColor();
        case kNoticeSwatchPicked: return PickSwatch();
        case kNoticeReplaceSwatch: return swatchesView->ReplaceHoveredSwatch(ActiveColor());
        case kNoticeAddSwatch: return swatchesView->AddSwatch(ActiveColor());
        default: TFloatPalette::RespondToNotice(notice, source, event);
    }
}

// The sliders. While the palette is hidden they are left behind.

ColorRole TColorsPalette::ActiveRole() const {
    return *selector->ActiveSquare();
}

bool TColorsPalette::IsGrayForced() const {
    const TImageDocument* const image = CurrentImage();
    return image && (image->Mode() == kModeGrayscale || image->Mode() == kModeDuotone);
}

void TColorsPalette::SetPaletteModel(ColorSpace newModel) {
    userModel = newModel;
    UpdateForDocument();
}

void TColorsPalette::UpdateForDocument() {
    if (!IsShown()) return;
    // The rows must fit the model before values are put in, as UpdateForActiveColor goes by the
    // position in rows.
    ShowSlidersOfModel();
    UpdateForActiveColor();
    if (TImageView* pad = ScratchView()) pad->PrepareViewDisplay(true);
    InvalidateView();
}

void TColorsPalette::ShowSlidersOfModel() {
    const ColorSpace model = ShownModel();
    TView& inkPage = Item(*this, "cmyk"_cc);
    TView& otherPage = Item(*this, "rgb "_cc);
    inkPage.SetShown(model == kSpaceCMYK, true);
    otherPage.SetShown(model != kSpaceCMYK, true);

    rows.clear();
    for (TSliderRow* row : ItemsOfClass<TSliderRow>(model == kSpaceCMYK ? inkPage : otherPage)) {
        // Counts the rows kept so far, so a row's index in rows is its component. For gray it
        // stays at 1 after the first row, and the remaining rows are shown as unused.
        const int component = int(rows.size());
        // Gray has one component. The other rows stay in place, grayed, so that the page keeps its look.
        if (model == kSpaceGray && component > 0) {
            row->ShowUnused();
            continue;
        }
        // Hues are always shown pure, and the other two of HSB would mean nothing without the hue.
        row->ShowComponent(model, component, model == kSpaceHSB ? component > 0 : dynamicSliders);
        rows.push_back(row);
    }
    // A duotone image forces the gray model, so the front row is the gray one. It takes the
    // image's own table, after ShowComponent has set the row up.
    if (const TImageDocument* image = CurrentImage(); image && image->Mode() == kModeDuotone)
        rows.front()->Ramp().SetGrayRampTables(image->colorTable);
}

void TColorsPalette::UpdateForActiveColor(const std::optional<ColorValue>& preview) {
    if (!IsShown()) return;
    // The preview is only shown; the active colour itself does not change.
    const ColorValue color = preview.value_or(ActiveColor());
    UpdateGamutWarning(*this, color);

    const WholeValues values = GetWholeValues(color, ShownModel());
    const RampPixel levels = GetLevels(color, ShownModel());
    for (size_t component = 0; component < rows.size(); ++component) {
        rows[component]->Ramp().SetRampBaseColor(levels);
        // During a slider change the ramps still follow, but no slider is set, neither the one
        // being moved nor its neighbours. Setting them from the rounded colour could shift them
        // under the user's hand.
        if (!updating) rows[component]->Slider().SetValue(values[component]);
    }
}

void TColorsPalette::ApplySliderChange(const TEventHandler* slider) {
    const auto row = std::ranges::find(rows, slider, [](TSliderRow* row) { return &row->Slider(); });
    // A slider outside the shown rows has no component to change.
    if (row == rows.end()) return;
    // Stays true until the function returns, and so covers the updates that SetActiveColor sets
    // off.
    const ScopedValue applying(updating, true);
    const ColorValue color =
        WithWholeValue(ActiveColor(), ShownModel(), int(row - rows.begin()), (*row)->Slider().GetValue());
    SetActiveColor(ActiveRole(), color, Redraw::now);
}

// Swatches, and what lies under the pointer

void TColorsPalette::PickSwatch() {
    const ColorValue color = swatchesView->HoveredSwatch();
    // With Shift the sliders also switch to the swatch's model, unless the image forces gray. Book
    // colours and CMYK percentages go to the CMYK sliders; a space that is no colour model leaves
    // the sliders as they are.
    if (IsShiftKeyDown() && !IsGrayForced()) {
        const bool inks = IsBookColorSpace(color) || color.space == kSpaceCMYKPercent;
        const ColorSpace model = inks ? kSpaceCMYK : color.space;
        if (IsColorModel(model)) SetPaletteModel(model);
    }
    SetActiveColor(ActiveRole(), color, Redraw::now);
    // Shows the name at once instead of at the next idle call.
    ShowColorNameInTitle();
}

TImageView* TColorsPalette::ScratchView() const {
    return scratchPad ? scratchPad->CurrentView() : nullptr;
}

std::optional<ColorValue> TColorsPalette::HoveredColor() const {
    const host::POINT pointer = host::GetCursorPos();
    // Another window over the palette, or an open modal dialog, means that nothing counts as
    // hovered.
    if (!IsShown() || ModalDepth() > 0 || host::WindowFromPoint(pointer) != ViewHandle()) return std::nullopt;

    const Point where = FromHost(pointer);
    if (const std::optional<ColorRole> square = selector->SquareAtPoint(selector->ScreenToLocal(where)))
        return GetForeOrBackColor(*square);
    // If the pad has no sample at the point, the search goes on to the swatches.
    if (TImageView* pad = ScratchView(); pad && pad->ContainsPoint(pad->ScreenToLocal(where)))
        if (const auto sample = pad->ColorUnderViewPoint(pad->ScreenToLocal(where))) return sample->value;
    return swatchesView->SwatchAtPoint(swatchesView->ScreenToLocal(where));
}

void TColorsPalette::ShowColorNameInTitle() {
    const std::string name = GetColorValueName(HoveredColor().value_or(ColorValue{}));
    // The palette's own title returns whenever the name comes back empty.
    const std::string& wanted = name.empty() ? ownTitle : name;
    // This runs on idle calls, so the title is set only when it differs.
    if (wanted != GetTitle()) SetTitle(wanted);
}

}  // namespace kv
