/*
 * Turns a number typed beside a unit popup into a value in a base unit and back, and writes
 * lengths and resolutions as text. A unit has a format, with its decimals and limits, and a factor
 * with an offset and a base; derived clusters supply both, and the base class does the arithmetic.
 * The cluster remembers the exact value it was given with the text shown for it, so while that
 * text stands, changes of unit add no rounding. Whatever moves the limits has to call
 * ApplyUnitFormat again.
 */
#include "dialogs/Units.h"

#include <algorithm>
#include <cmath>

#include "framework/application/Preferences.h"
#include "platform/base/ImageMode.h"
#include "platform/base/Resources.h"

namespace kv {
namespace {

constexpr int kUnitNames = 5000;  // the string list; a size unit's index is its kind + 2
constexpr int kFirstResolutionName = 8;
constexpr int kFirstFrequencyName = 10;

constexpr double kCentimetersPerInch = 2.54;
// The longest side that the size fields show and the lowest resolution keeps: the largest image at one pixel
// an inch, which New and a file may give it.
constexpr int kLongestInches = kMaxImageSide;
constexpr int kPerCentimeter = 2;  // the second unit of resolutions and frequencies

// Rounds to the nearest int and cannot overflow: values beyond the range stop at its ends, and a
// NaN becomes 0.
int Saturate(double value) {
    constexpr double kLimit = std::numeric_limits<int>::max();
    return std::isnan(value) ? 0 : int(std::round(std::clamp(value, -kLimit, kLimit)));
}

double Scale(int decimals) {
    return std::pow(10.0, decimals);
}

std::string SizeUnitName(int kind) {
    return GetIndexedString({kUnitNames, kind + 2});
}

std::vector<std::string> PerLengthNames(int first) {
    return {GetIndexedString({kUnitNames, first}), GetIndexedString({kUnitNames, first + 1})};
}

// A count per length converts the other way from a length: 100 per centimeter is 254 per inch.
UnitFactor PerLengthFactor(int unit) {
    return {unit == kPerCentimeter ? kCentimetersPerInch : 1};
}

int SizeDecimals(int kind) {
    switch (kind) {
        case TImageSizeUnit::kPixels: return 0;
        case TImageSizeUnit::kPoints: return 1;
        case TImageSizeUnit::kInches:
        case TImageSizeUnit::kColumns: return 3;
        default: return 2;
    }
}

UnitFactor SizeFactor(int kind) {
    const double gutter = double(Preferences().gutter) / kFixedOne;
    switch (kind) {
        case TImageSizeUnit::kInches: return {};
        case TImageSizeUnit::kCentimeters: return {1 / kCentimetersPerInch};
        case TImageSizeUnit::kPoints: return {1 / PointsPerInch()};
        case TImageSizeUnit::kPicas: return {12 / PointsPerInch()};
        // There is one gutter less than there are columns.
        case TImageSizeUnit::kColumns:
            // With columns of 2 inches and gutters of 0.25, three columns are 3 x 2.25 - 0.25 =
            // 6.5 inches.
            return {double(Preferences().columnWidth) / kFixedOne + gutter, -gutter};
        // Pixels and percent get bases unlike the one that lengths share, so UnitChosen does not
        // convert between them and a length.
        default: return {.base = kind - TImageSizeUnit::kInches};
    }
}

UnitFormat ScreenFrequencyFormat(int unit) {
    return unit == kPerCentimeter ? UnitFormat{3, 400, 400'000} : UnitFormat{3, 1000, 999'999};
}

std::string NumberWithName(double value, int decimals, const std::string& name) {
    return DecimalToText(Saturate(value * Scale(decimals)), decimals, {.trimZeros = true}) + " " + name;
}

}  // namespace

void TUnitsCluster::CompleteSetup() {
    TCluster::CompleteSetup();
    field = ItemsOfClass<TFixedPoint>(*this).at(0);
    popup = ItemsOfClass<TPopup>(*this).at(0);
    field->SetTrimZeros(true);
    ApplyUnitFormat();
}

void TUnitsCluster::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    if (notice == kNoticePopup && source == popup)
        UnitChosen(event);
    else
        TCluster::RespondToNotice(notice, source, event);
}

void TUnitsCluster::UnitChosen(TToolboxEvent* event) {
    const int chosen = popup->GetCurrentItem();
    if (chosen == unit) return;
    const bool converts = ShowsSetValue() && GetUnitFactor(chosen).base == GetUnitFactor(unit).base;
    // Read in the old unit, before SetUnit changes it and forgets the set value. A number that the
    // user typed is not converted: it is meant in the new unit.
    const double value = GetFieldValue();
    SetUnit(chosen);
    if (converts) ShowConverted(value);
    TCluster::RespondToNotice(kNoticeUnitChanged, this, event);
}

// The limits of two units need not hold the same lengths. A value beyond those of the unit chosen is shown
// as it is, for OK to refuse with their range, where bringing it within them would change it unseen.
void TUnitsCluster::ShowConverted(double value) {
    field->SetText(DecimalToText(ShownNumber(value), field->Decimals(), field->Style()));
    setValue = value;
    setText = field->GetText();
}

// The inverse of the arithmetic in GetFieldValue, counted in the last decimal: 2 inches shown in
// centimeters with two decimals are 508.
int TUnitsCluster::ShownNumber(double value) const {
    const UnitFactor factor = GetUnitFactor(unit);
    return Saturate((value - factor.offset) / factor.factor * Scale(field->Decimals()));
}

void TUnitsCluster::SetUnit(int newUnit) {
    // The inner maximum keeps the range of the clamp valid when the popup is empty.
    unit = std::clamp(newUnit, 1, std::max(popup->CountItems(), 1));
    popup->SetCurrentItem(unit);
    setValue.reset();
    ApplyUnitFormat();
}

void TUnitsCluster::ApplyUnitFormat() {
    const UnitFormat format = GetUnitFormat(unit);
    field->SetDecimals(format.decimals);
    field->SetLimits(format.minimum, format.maximum);
}

void TUnitsCluster::ReportGreatest(double most) {
    const UnitFactor factor = GetUnitFactor(unit);
    // Rounded down, so that the limit told to the user is not above the real one.
    const double shown = (most - factor.offset) / factor.factor * std::pow(10.0, field->Decimals());
    field->ReportRange(field->Minimum(), std::min(field->Maximum(), int(std::floor(shown))));
}

void TUnitsCluster::ShowAgainInUnit() {
    if (ShowsSetValue()) ShowConverted(*setValue);
}

void TUnitsCluster::SetFieldValue(double value) {
    const int shown = ShownNumber(value);
    field->SetValue(shown);
    // If the field holds another number than the one it was given, the exact value is dropped and
    // the visible number counts. Otherwise a third of an inch shows as 0.333 but still reads back
    // as a third.
    setValue = field->GetValue() == shown ? std::optional(value) : std::nullopt;
    setText = field->GetText();
}

bool TUnitsCluster::ShowsSetValue() const {
    return setValue && !field->IsChanged() && field->GetText() == setText;
}

double TUnitsCluster::GetFieldValue() const {
    if (ShowsSetValue()) return *setValue;
    // Blank or unreadable text counts as 0, so a caller that must tell it from a real 0 has to
    // check the entry first.
    if (field->IsBlank() || !field->ParseText()) return 0;
    const UnitFactor factor = GetUnitFactor(unit);
    return field->GetValue() / Scale(field->Decimals()) * factor.factor + factor.offset;
}

void TUnitsCluster::SetFieldFixed(Fixed value) {
    SetFieldValue(double(value) / kFixedOne);
}

Fixed TUnitsCluster::GetFieldFixed() const {
    return Saturate(GetFieldValue() * kFixedOne);
}

// Percent and pixels, where offered, push the lengths down: with both, unit 3 is 3 - 2 = 1,
// inches; with neither, unit 1 is inches. Columns come last and shift nothing. UnitNames must list
// its names in this same order.
TImageSizeUnit::Kind TImageSizeUnit::KindOfUnit(int unit) const {
    if (hasPercent && unit == 1) return kPercent;
    return Kind(unit - hasPercent - hasPixels);
}

std::vector<std::string> TImageSizeUnit::UnitNames() const {
    std::vector<std::string> names;
    if (hasPercent) names.push_back(SizeUnitName(kPercent));
    for (int kind = hasPixels ? kPixels : kInches; kind <= (hasColumns ? kColumns : kPicas); ++kind)
        names.push_back(SizeUnitName(kind));
    return names;
}

UnitFormat TImageSizeUnit::GetUnitFormat(int unit) const {
    const Kind kind = KindOfUnit(unit);
    const int decimals = SizeDecimals(kind);
    if (kind == kPixels) return {decimals, 1, kMaxImageSide};
    if (kind == kPercent) {
        // A reference of less than a pixel still takes its own size, which makes the one pixel of an image.
        const double onePixel = 100 * Scale(decimals) / percentReference;
        // At a reference of 200 pixels, one pixel is 0.50 percent, which is the least allowed. At
        // half a pixel it would be 200 percent, so the least is held at 100.
        return {decimals, std::max(Saturate(std::min(onePixel, 100 * Scale(decimals))), 1),
                Saturate(onePixel * kMaxImageSide)};
    }
    const UnitFactor factor = SizeFactor(kind);
    const auto scaled = [&](double inches) {
        return (inches - factor.offset) / factor.factor * Scale(decimals);
    };
    // The least is the first number that makes more than no length. With columns of 2 inches and
    // gutters of 0.25, zero inches are 111.1 thousandths of a column, so the least is 0.112.
    return {decimals, Saturate(std::floor(scaled(0))) + 1, Saturate(scaled(kLongestInches))};
}

UnitFactor TImageSizeUnit::GetUnitFactor(int unit) const {
    return SizeFactor(KindOfUnit(unit));
}

void TImageSizeUnit::SetPercentReference(double pixels) {
    // Art at a low resolution may make less than a pixel, and its percentages go as far beyond its size.
    percentReference = pixels > 0 ? pixels : 1;
    ApplyUnitFormat();
}

std::vector<std::string> TImageResUnit::UnitNames() const {
    return PerLengthNames(kFirstResolutionName);
}

UnitFormat TImageResUnit::GetUnitFormat(int unit) const {
    // The lowest resolution that keeps this many pixels within kLongestInches, but at least 1 per
    // inch. Per centimeter, 1 is 393.7 thousandths, which is raised to 0.394.
    const double lowest = std::max(1.0, double(pixelCount) / kLongestInches);
    const double scale = 1000 / PerLengthFactor(unit).factor;
    // Up, or the lowest would put a few pixels beyond the greatest length; the allowance keeps a quotient
    // that is whole from being raised by its rounding error.
    return {3, Saturate(std::ceil(lowest * scale - 1e-6)), Saturate(std::floor(9999 * scale))};
}

UnitFactor TImageResUnit::GetUnitFactor(int unit) const {
    return PerLengthFactor(unit);
}

void TImageResUnit::SetPixelCount(int count) {
    pixelCount = count;
    ApplyUnitFormat();
}

std::vector<std::string> TScreenFreqUnit::UnitNames() const {
    return PerLengthNames(kFirstFrequencyName);
}

UnitFormat TScreenFreqUnit::GetUnitFormat(int unit) const {
    return ScreenFrequencyFormat(unit);
}

UnitFactor TScreenFreqUnit::GetUnitFactor(int unit) const {
    return PerLengthFactor(unit);
}

Fixed NearestScreenFrequency(Fixed linesPerInch, int unit) {
    const UnitFormat format = ScreenFrequencyFormat(unit);
    const double scale = Scale(format.decimals) / PerLengthFactor(unit).factor;
    const int shown = Saturate(double(linesPerInch) / kFixedOne * scale);
    // Compared as the field would show it, so a value that rounds to a limit passes unchanged. In
    // lines per inch, 0.5 becomes 1 and 1500 becomes 999.999.
    if (shown >= format.minimum && shown <= format.maximum) return linesPerInch;
    return Saturate((shown < format.minimum ? format.minimum : format.maximum) / scale * kFixedOne);
}

std::string FormatPixelsInUnit(int pixels, Fixed resolution, int unit) {
    // The unit is a Kind here, not an item of a popup. Without a resolution there is no length to
    // give, so pixels are shown; 144 pixels at 72 per inch would be 2 inches.
    if (unit <= TImageSizeUnit::kPixels || resolution <= 0)
        return NumberWithName(pixels, 0, SizeUnitName(TImageSizeUnit::kPixels));
    const UnitFactor factor = SizeFactor(unit);
    const double inches = double(pixels) * kFixedOne / resolution;
    return NumberWithName((inches - factor.offset) / factor.factor, SizeDecimals(unit), SizeUnitName(unit));
}

std::string FormatLengthWithUnit(Fixed resolution, int unit) {
    return NumberWithName(double(resolution) / kFixedOne / PerLengthFactor(unit).factor, 3,
                          PerLengthNames(kFirstResolutionName)[unit == kPerCentimeter]);
}

TFixedPoint* FindOversizedSide(std::span<TImageSizeUnit* const, 2> sides,
                               const std::function<double(Axis)>& pixels) {
    // Rounded before the test, so less than half a pixel over the limit passes.
    for (const Axis axis : kBothAxes)
        if (std::round(pixels(axis)) > kMaxImageSide) return &sides[axis]->Field();
    return nullptr;
}

// False means that the entry is neither side's field and nothing has been reported.
bool ReportOversizedSide(TView& entry, std::span<TImageSizeUnit* const, 2> sides,
                         const std::function<double(Axis)>& greatest) {
    for (const Axis axis : kBothAxes) {
        if (&entry != &sides[axis]->Field()) continue;
        sides[axis]->ReportGreatest(greatest(axis));
        return true;
    }
    return false;
}

}  // namespace kv
