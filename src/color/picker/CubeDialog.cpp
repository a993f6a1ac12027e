/*
 * Runs the colour picker dialog, in which number fields, strip, square and colour preview edit one
 * colour, held as picked->newColor. Notices are turned into a new colour in RespondToNotice or
 * FieldChanged and go through SetColor, which stores it and refreshes the fields, the gamut
 * warning and the cube. The chosen radio button decides which component the strip shows.
 * CompleteSetup must run before SetupPicker, since it finds the preview and makes the thumbs.
 */
#include "color/picker/CubeDialog.h"

#include "color/picker/ColorComponents.h"
#include "color/picker/GamutWarning.h"
#include "dialogs/Sliders.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

// The keys stand in the order of the model's components, so a key's index is its component number.
// Only CMYK uses the fourth; Keys leaves it out for the others.
struct FieldGroup {
    std::span<const FourCC> Keys() const { return {keys, model == kSpaceCMYK ? 4u : 3u}; }

    ColorSpace model;
    FourCC keys[4];
};

constexpr FieldGroup kFieldGroups[] = {{kSpaceHSB, {"hue "_cc, "satu"_cc, "brit"_cc}},
                                       {kSpaceRGB, {"red "_cc, "gren"_cc, "blue"_cc}},
                                       {kSpaceLab, {"lite"_cc, "achr"_cc, "bchr"_cc}},
                                       {kSpaceCMYK, {"cyan"_cc, "mgnt"_cc, "yelo"_cc, "blak"_cc}}};

// The view takes over the slider; the caller keeps only a reference.
TSlider& AddThumb(TSliderSet& track) {
    Owned<TSlider> thumb = New<TSlider>();
    thumb->InitSlider(track, nullptr);
    return AddSliderToView(std::move(thumb));
}

}  // namespace

VRect TPickedColor::LowerHalf() const {
    VRect half = GetViewExtent();
    // With an odd height the lower half gets the extra row: of 31 rows it starts at 15 and has 16.
    half.top += half.Height() / 2;
    return half;
}

void TPickedColor::Draw(const VRect&) {
    FillRectWithColor(GetViewExtent(), GetColorValueScreenRGB16(newColor));
    // Painted over the lower part of the new colour, so it has to come second.
    FillRectWithColor(LowerHalf(), GetColorValueScreenRGB16(startColor));
    DrawWellFrame(GetViewExtent());
}

void TPickedColor::MouseDownInView(VPoint where, TToolboxEvent& event) {
    if (LowerHalf().Contains(where)) DeliverNotice(kNoticeStartColorPressed, this, &event);
}

void TCubeDialog::CompleteSetup() {
    TKVDialog::CompleteSetup();
    picked = &Item<TPickedColor>(*this, "pikt"_cc);
    thumbs = {&AddThumb(Item<TSliderSet>(*this, "cor1"_cc)), &AddThumb(Item<TSliderSet>(*this, "cor2"_cc))};
    UseStandardPalette();
}

void TCubeDialog::SetupPicker(std::string_view prompt, const ColorValue& color, PickerAxis axis,
                              bool showCMYK, bool allowBooks) {
    Item<TStaticText>(*this, "prmt"_cc).SetText(prompt);
    SetViewShownAndEnabled(GetItem("cmyk"_cc), showCMYK);
    GetItem("cust"_cc).SetEnabled(allowBooks);
    // Before SetColor, which reads the chosen axis when it refreshes the cube. The CMYK fields are
    // likewise shown or hidden before SelectFirstField looks at them.
    SelectRadioByIndex(GetItem("clst"_cc), axis);
    picked->startColor = color;
    SetColor(color);
    SelectFirstField();
}

PickerAxis TCubeDialog::ChosenAxis() {
    return PickerAxis(GetSelectedRadioIndex(GetItem("clst"_cc)));
}

void TCubeDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    switch (notice) {
        case kNoticeSliderChanged: {
            const CubeAxes axes = GetCubeAxes(ChosenAxis());
            // The source can be either thumb. With the hue axis, position 128 sets the hue to
            // level 128 and keeps saturation and brightness.
            return SetColor(
                WithCubeLevel(Color(), axes.model, axes.z, static_cast<TSlider*>(source)->Position()));
        }
        case kNoticeCrossSectionMoved:
            return SetColor(static_cast<TCubeXSection*>(source)->ColorAtMarker(Color()));
        case kNoticeRampPressed: {
            // A press on the strip is treated as one on the first thumb's track, so the thumb can
            // follow it. The point is converted from screen coordinates because the track is
            // another view.
            TSliderSet& track = thumbs[0]->Track();
            return track.MouseDownInView(track.ScreenToLocal(event->record.where), *event);
        }
        case kNoticeNumberChanged: return FieldChanged(*source);
        // The colour stays the same; only the way it is cut through the cube changes.
        case kNoticeRadio: return RefreshCube();
        case kNoticeCrossSectionReleased:
        case kNoticeSliderReleased: return SelectFirstField();
        default:
            // What remains is a request for the start colour or for the printable one; other
            // notices go to the base class.
            if (notice != kNoticeStartColorPressed && !AsksForPrintableColor(notice))
                return TKVDialog::RespondToNotice(notice, source, event);
            SetColor(notice == kNoticeStartColorPressed ? picked->startColor : PrintableColor(Color()));
            SelectFirstField();
    }
}

void TCubeDialog::FieldChanged(const TEventHandler& field) {
    for (const FieldGroup& group : kFieldGroups) {
        const auto key = std::ranges::find(group.Keys(), field.identifier);
        if (key == group.Keys().end()) continue;
        const int value = Item<TFixedPoint>(*this, *key).GetValue();
        // A change in "satu", for example, sets component 1 of HSB. Passing the model on keeps
        // SetColor from rewriting the fields being typed in. A field that is in no group changes
        // nothing.
        SetColor(WithWholeValue(Color(), group.model, int(key - group.Keys().begin()), value), group.model);
    }
}

void TCubeDialog::SetColor(const ColorValue& color, ColorSpace typedIn) {
    picked->newColor = color;
    picked->MarkStale();
    for (const FieldGroup& group : kFieldGroups) {
        // The typed model's fields would otherwise be replaced by values rounded back from the
        // colour. The default, kSpaceUndefined, matches no group, so then all fields are set.
        if (group.model == typedIn) continue;
        const WholeValues values = GetWholeValues(color, group.model);
        for (size_t component = 0; component < group.Keys().size(); ++component)
            Item<TFixedPoint>(*this, group.keys[component]).SetValue(values[component]);
    }
    UpdateGamutWarning(*this, color);
    RefreshCube();
}

void TCubeDialog::RefreshCube() {
    const CubeAxes axes = GetCubeAxes(ChosenAxis());
    Item<TCubeXSection>(*this, "xsct"_cc).ShowColor(axes, Color());
    Item<TCubeCore>(*this, "core"_cc).ShowColor(axes, Color());
    // Both thumbs show the same level, that of the component along the strip.
    for (TSlider* thumb : thumbs) thumb->SetValue(GetLevels(Color(), axes.model)[axes.z]);
}

void TCubeDialog::SelectFirstField() {
    // Starts with cyan if the CMYK fields are shown, otherwise with the hue.
    Item<TFixedPoint>(*this, GetItem("cmyk"_cc).IsShown() ? "cyan"_cc : "hue "_cc).SelectAll();
}

}  // namespace kv
