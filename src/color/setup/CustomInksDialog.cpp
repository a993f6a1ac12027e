/*
 * Lets the user edit ink colours as numbers or by eye, and keeps fields, patches and the stored
 * colours in step. A changed number goes from the fields to the colours and on to the patches. A
 * changed patch goes back through InkPatchFit, then to the fields, and is shown again.
 * PickInkPatchColor relies on the scale and pivot left by the last ShowInkPatch of the same row,
 * so a patch must be shown before a colour is picked from it.
 */
#include "color/setup/CustomInksDialog.h"

#include <algorithm>
#include <cmath>

#include "color/model/Monitor.h"

namespace kv {

ColorBytes InkPatchFit::ShowInkPatch(const InkColors& colors, int patch) {
    const Vector3 rgb = ModelToLinearRGBReal(RelativeInkColor(colors, patch));
    const auto [least, most] = std::ranges::minmax(rgb);
    scale = pivot = 1;
    // These two cases leave no part of the range within the monitor's reach, and would make the
    // division below fail. The scale stays 1 for them.
    if (most <= 0) return {0, 0, 0};
    if (least >= 1) return {255, 255, 255};
    if (least < 0 || most > 1) {
        const double low = std::max(least, 0.0), high = std::min(most, 1.0);
        // With components from -0.2 to 1.1 the scale is 1.3 and the pivot 0.2 / 0.3, or two
        // thirds. The fixed point is then -0.2 + 1.3 * 2/3 = 0.667, and dividing the distances
        // from it by 1.3 brings the ends to exactly 0 and 1.
        scale = (most - least) / (high - low);
        pivot = (low - least) / (low - least + most - high);
    }
    ColorBytes shown;
    std::ranges::transform(Stretch(rgb, 1 / scale), shown.begin(), [](double light) {
        return uint8_t(std::lround(255 * std::pow(std::clamp(light, 0.0, 1.0), 1 / MonitorTables().gamma)));
    });
    return shown;
}

InkColor InkPatchFit::PickInkPatchColor(const InkColors& colors, const ColorBytes& shown) const {
    Vector3 rgb;
    // Undoes the gamma of ShowInkPatch, since the stretch works on linear light.
    std::ranges::transform(shown, rgb.begin(),
                           [](int level) { return std::pow(level / 255.0, MonitorTables().gamma); });
    const Vector3 paper = InkColorToXYZ(colors[kPatchPaper]), black = InkColorToXYZ(colors[kPatchBlack]);
    Vector3 xyz = LinearRGBToModelReal(Stretch(rgb, scale));
    // Turns the relative colour into a measured one: 0 gives the black ink and 1 the paper.
    for (int axis = 0; axis < 3; ++axis) xyz[axis] = black[axis] + xyz[axis] * (paper[axis] - black[axis]);

    const double sum = xyz[0] + xyz[1] + xyz[2];
    // Black has no chromaticity of its own, and the shares below would divide by zero. Equal
    // shares stand for neutral.
    if (sum == 0) return {kChromaticityOne / 3, kChromaticityOne / 3, 0};
    const auto share = [&](int axis) {
        return int(std::lround(std::clamp(xyz[axis] / sum, 0.0, 1.0) * kChromaticityOne));
    };
    // y is kept at 1 or more, because going from chromaticity back to XYZ divides by it.
    return {share(0), std::max(share(1), 1), int(std::lround(xyz[1] * 100))};
}

Vector3 InkPatchFit::Stretch(Vector3 rgb, double factor) const {
    const auto [least, most] = std::ranges::minmax(rgb);
    // The centre is a fraction of the present range. Squeezing keeps that fraction in place, so
    // stretching an unchanged colour by the same factor restores it, apart from rounding.
    const double centre = least + (most - least) * pivot;
    for (double& light : rgb) light = centre + (light - centre) * factor;
    return rgb;
}

void TCustomInksDialog::CompleteSetup() {
    constexpr FourCC kFirstFields[] = {"  x0"_cc, "  y0"_cc, "  Y0"_cc};
    TKVDialog::CompleteSetup();
    for (int patch = 0; patch < kInkPatchCount; ++patch) {
        Row& row = rows[patch];
        // Adding the patch number steps the last character of the identifier, from x0 to x1 and so
        // on.
        for (int i = 0; i < 3; ++i) row.fields[i] = &Item<TFixedPoint>(*this, kFirstFields[i] + patch);
        if (patch >= kPatchPaper) continue;
        row.patch = &Item<TColorPatch>(*this, "pat0"_cc + patch);
        row.patch->offersBooks = false;
    }
    UseStandardPalette();
}

void TCustomInksDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    TKVDialog::RespondToNotice(notice, source, event);
    for (int patch = 0; patch < kInkPatchCount; ++patch) {
        const Row& row = rows[patch];
        if (notice == kNoticeNumberChanged && std::count(row.fields.begin(), row.fields.end(), source) > 0) {
            ReadFields(patch);
            ShowPatches(patch);
        } else if (notice == kNoticeColorChanged && source == row.patch) {
            colors[patch] = row.fit.PickInkPatchColor(colors, GetColorValueRGBBytes(row.patch->GetColor()));
            ShowFields(patch);
            row.fields[0]->SelectAll();
            ShowPatches(patch);
        }
    }
}

TFixedPoint* TCustomInksDialog::ImpossibleColor() const {
    // The values are whole numbers in which kChromaticityOne stands for 1.
    for (const Row& row : rows)
        if (row.fields[0]->GetValue() + row.fields[1]->GetValue() > kChromaticityOne) return row.fields[0];
    return nullptr;
}

void TCustomInksDialog::SetColors(const InkColors& newColors) {
    colors = newColors;
    for (int patch = 0; patch < kInkPatchCount; ++patch) ShowFields(patch);
    // Passing the paper makes ShowPatches redraw every ink.
    ShowPatches(kPatchPaper);
}

void TCustomInksDialog::ShowFields(int patch) {
    const auto [x, y, luminance] = rows[patch].fields;
    x->SetValue(colors[patch].x);
    y->SetValue(colors[patch].y);
    luminance->SetValue(colors[patch].luminance);
}

void TCustomInksDialog::ReadFields(int patch) {
    const auto [x, y, luminance] = rows[patch].fields;
    // All three fields must parse. Otherwise the stored colour stays as it was, and no half-read
    // colour gets in.
    if (x->ParseText() && y->ParseText() && luminance->ParseText())
        colors[patch] = {x->GetValue(), y->GetValue(), luminance->GetValue()};
}

// Every ink is shown relative to the paper and the black ink.
void TCustomInksDialog::ShowPatches(int changed) {
    for (int patch = 0; patch < kPatchPaper; ++patch) {
        // A changed ink affects only its own patch. A change of the paper or the black ink affects
        // them all.
        if (patch != changed && changed < kPatchPaper) continue;
        const auto [red, green, blue] = rows[patch].fit.ShowInkPatch(colors, patch);
        rows[patch].patch->SetColor(RGBColorValue(red, green, blue));
    }
}

}  // namespace kv
