/*
 * Fits a slider row to one component of a colour model, or blanks it when the model has no such
 * component. CompleteSetup must run first, because it finds the ramp and builds the slider that
 * the other methods use. ShowComponent then takes ranges and unit from ScaleOf and the ramp's mode
 * from ModeOfModel. A press on the ramp arrives as a notice and takes the same path as a press on
 * the row itself, ending in the slider's track.
 */
#include "color/picker/SliderRow.h"

#include "platform/base/Resources.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr IndexedString kNoUnit;
constexpr int kLettersId = 1590;  // for each model, the letters of its components

// The allowed range may be wider than the track: a CMYK value of 150 lies beyond the track's 100
// but within the allowed 199.
struct Scale {
    int lowest, highest;  // of the track
    int lowestAllowed, highestAllowed;
    IndexedString unit;
};

Scale ScaleOf(ColorSpace model, int component) {
    constexpr Scale kPercent{0, 100, 0, 100, kStrPercent};
    switch (model) {
        case kSpaceHSB: return component == 0 ? Scale{0, 360, 0, 360, kStrDegrees} : kPercent;
        case kSpaceCMYK: return {0, 100, -99, 199, kStrPercent};
        case kSpaceLab:
            // The track of the second and third components is symmetric, which puts 0 at its
            // middle, while the allowed range covers a whole signed byte.
            return component == 0 ? Scale{0, 100, 0, 100, kNoUnit} : Scale{-120, 120, -128, 127, kNoUnit};
        case kSpaceGray: return kPercent;
        default: return {0, 255, 0, 255, kNoUnit};
    }
}

ImageMode ModeOfModel(ColorSpace model) {
    switch (model) {
        case kSpaceHSB: return kModeHSB;
        case kSpaceCMYK: return kModeCMYK;
        case kSpaceLab: return kModeLab;
        case kSpaceGray: return kModeGrayscale;
        default: return kModeRGB;
    }
}

}  // namespace

void TPaletteRamp::SetGrayRampTables(const DisplayColorTable& table) {
    tables = table;
    SetDrawingMode(kModeRGB);
}

// The inherited fill must come first, as its result is the index into the tables. Only the first
// byte of each pixel is looked up, so the tables suit a ramp of grays, whose three bytes are
// equal.
void TPaletteRamp::FillRamp(std::span<RampPixel> pixels, Point size) {
    TBandRamp::FillRamp(pixels, size);
    if (!tables) return;
    for (RampPixel& pixel : pixels)
        pixel = {tables->red[pixel[0]], tables->green[pixel[0]], tables->blue[pixel[0]]};
}

void TSliderRow::CompleteSetup() {
    TCluster::CompleteSetup();
    ramp = ItemsOfClass<TPaletteRamp>(*this).at(0);
    slider = &NewLinearSlider(*this, ItemsOfClass<TSliderSet>(*this).at(0)->identifier,
                              ItemsOfClass<TFixedPoint>(*this).at(0)->identifier, {});
}

void TSliderRow::MouseDownInView(VPoint where, TToolboxEvent& event) {
    TSliderSet& track = slider->Track();
    // Only the horizontal position is tested, so a press above or below the track still reaches
    // it, while one to its left or right is ignored.
    const VPoint inTrack = track.SuperviewToLocal(where);
    if (inTrack.h >= 0 && inTrack.h < track.Size().h) track.MouseDownInView(inTrack, event);
}

void TSliderRow::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticeRampPressed && event)
        MouseDownInView(ScreenToLocal(event->record.where), *event);
    else
        TCluster::RespondToNotice(notice, source, event);
}

void TSliderRow::ShowComponent(ColorSpace model, int component, bool withColor) {
    const Scale scale = ScaleOf(model, component);
    slider->SetRange(scale.lowest, scale.highest);
    slider->SetAllowedRange(scale.lowestAllowed, scale.highestAllowed);

    const std::vector<TStaticText*> texts = ItemsOfClass<TStaticText>(*this);
    // The first text of the row is the letter and the last is the unit, so their order in the view
    // matters. Word 0 of the resource line is skipped: component 0 takes word 1.
    texts.front()->SetText(
        GetResource("letters", kLettersId).Child(std::to_string(model)).Word(component + 1));
    texts.back()->SetText(GetIndexedString(scale.unit));

    slider->Track().hasLine = false;
    slider->EnableSlider(true);
    ramp->SetShown(true, true);
    ramp->ClearGrayRampTables();
    ramp->SetMode(ModeOfModel(model), component);
    ramp->SetRampAscending(model != kSpaceCMYK && model != kSpaceGray);
    ramp->SetFollowsColor(withColor);
}

void TSliderRow::ShowUnused() {
    for (TStaticText* text : ItemsOfClass<TStaticText>(*this)) text->SetText({});
    ramp->SetShown(false, false);
    // In place of the ramp, the line of a slider that cannot be moved.
    slider->Track().hasLine = true;
    slider->EnableSlider(false);
    InvalidateView();
}

}  // namespace kv
