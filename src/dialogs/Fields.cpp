/*
 * Converts between text and decimal numbers held as scaled integers, and runs the edit fields
 * built on them. An edit by the user arrives in ControlNotified, which marks the field as changed
 * and calls the virtual TextEdited. A number field first moves its linked slider there, then sends
 * the notices. When a dialog is to close, FindInvalidEntry names a field with a bad entry and
 * ReportInvalidEntry shows its range.
 */
#include "dialogs/Fields.h"

#include "dialogs/Sliders.h"
#include "host/Controls.h"
#include "host/System.h"
#include "platform/base/Alerts.h"
#include "platform/base/Strings.h"
#include "resources/dialogs.h"

namespace kv {
namespace {

// Far above any field's limit, and far enough below the type's for the decimals to be added.
constexpr int64_t kHugeNumber = 100'000'000'000;

// True for an empty text as well, so a caller that needs a digit has to test for that itself.
bool AllDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == text.npos;
}

// A fraction other than zeros, which a whole number would round away.
bool HasFraction(std::string_view text) {
    const std::string plain = ReplaceAll(TrimBlanks(text), host::GetNumberFormat().decimalPoint, ".");
    const size_t point = plain.find('.');
    return point != plain.npos && plain.find_first_not_of('0', point + 1) != plain.npos;
}

}  // namespace

std::string DecimalToText(int64_t value, int decimals, NumberStyle style) {
    std::string digits = std::to_string(std::abs(value));
    // Pads with zeros until one digit is left before the separator: 5 with two decimals becomes
    // "005" and so "0.05".
    if (std::ssize(digits) <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
    std::string fraction = digits.substr(digits.size() - decimals);
    // If all are zeros, find_last_not_of gives npos, and npos + 1 is 0, so the whole fraction goes
    // and the separator with it.
    if (style.trimZeros) fraction.erase(fraction.find_last_not_of('0') + 1);

    std::string text = value < 0 ? "-" : value > 0 && style.showPlus ? "+" : "";
    text += digits.substr(0, digits.size() - decimals);
    if (!fraction.empty()) text += host::GetNumberFormat().decimalPoint + fraction;
    return text;
}

std::optional<int64_t> TextToDecimal(std::string_view text, int decimals) {
    const std::string plain = ReplaceAll(TrimBlanks(text), host::GetNumberFormat().decimalPoint, ".");
    std::string_view number = plain;
    const bool negative = number.starts_with('-');
    if (negative || number.starts_with('+')) number.remove_prefix(1);

    const size_t point = number.find('.');
    // Without a separator, point is npos and this takes the whole text. A second separator stays
    // in the fraction, where AllDigits refuses it.
    const std::string_view whole = number.substr(0, point);
    std::string fraction(point == number.npos ? "" : number.substr(point + 1));
    // Either side of the separator may be empty, as in ".5" or "5.", but not both.
    if (!AllDigits(whole) || !AllDigits(fraction) || (whole.empty() && fraction.empty())) return std::nullopt;

    // Keeps one digit more than asked for, to round by. "1.255" with two decimals gives 1255, and
    // (1255 + 5) / 10 is 126. The sign is applied last, so halves round away from zero.
    fraction.resize(decimals + 1, '0');
    int64_t value = 0;
    // Capped at each digit, so that no length of input overflows. What remains after the division
    // is still beyond any int, and Number refuses it.
    for (const char digit : std::string(whole) + fraction)
        value = std::min(value * 10 + digit - '0', kHugeNumber);
    value = (value + 5) / 10;
    return negative ? -value : value;
}

void TEditText::SetText(std::string_view text) {
    TCtlMgr::SetText(text);
    // Cleared after the text is in place, so that IsChanged counts only later edits.
    changed = false;
}

void TEditText::SetMaxLength(int bytes) {
    host::Edit_LimitText(ControlWindow(), bytes);
}

void TEditText::SelectAll() {
    TakeFocus();
    host::Edit_SetSel(ControlWindow(), 0, -1);
}

void TEditText::ControlNotified(int code, TToolboxEvent*) {
    if (code != host::EN_UPDATE) return;
    changed = true;
    TextEdited();
}

void TEditText::TextEdited() {
    DeliverNotice(kNoticeTextEdited, this, nullptr);
}

void TFixedPoint::SetLimits(int lowest, int highest) {
    minimum = lowest;
    // Never below the minimum, which std::clamp in SetValue relies on. Limits of 5 and 3 leave
    // only 5.
    maximum = std::max(lowest, highest);
}

void TFixedPoint::SetValue(int value) {
    SetText(DecimalToText(std::clamp(value, minimum, maximum), decimals, style));
}

bool TFixedPoint::IsBlank() const {
    return !required && TrimBlanks(GetText()).empty();
}

void TFixedPoint::LinkSlider(TSlider* slider) {
    linkedSlider = slider;
}

std::optional<int> TFixedPoint::Number() const {
    // Compared in 64 bits before the cast, so a large entry is refused and does not wrap. The
    // limits are scaled like the value: with two decimals, 10000 stands for 100.
    const std::optional<int64_t> value = TextToDecimal(GetText(), decimals);
    if (!value || *value < minimum || *value > maximum) return std::nullopt;
    return int(*value);
}

void TFixedPoint::ControlNotified(int code, TToolboxEvent* event) {
    if (code == host::EN_KILLFOCUS && showsSliderWhenLeft && linkedSlider)
        static_cast<TSlider&>(*linkedSlider).ShowValueText();
    TEditText::ControlNotified(code, event);
}

void TFixedPoint::TextEdited() {
    // A permitted blank has no number, so the slider stays where it is, yet kNoticeNumberChanged
    // is still sent.
    const std::optional<int> value = Number();
    if (value && linkedSlider) static_cast<TSlider&>(*linkedSlider).FollowField(*value);
    TEditText::TextEdited();
    if (ParseText()) DeliverNotice(kNoticeNumberChanged, this, nullptr);
}

// Typing may round, so that a preview follows a fraction, but OK takes a whole number only as typed: 1.5
// would otherwise close the dialog as 2 with the alert's "whole number" never shown.
TView* TFixedPoint::FindInvalidEntry() {
    const bool refused = !ParseText() || (decimals == 0 && HasFraction(GetText()));
    return IsViewVisible(*this) && IsViewOperable(*this) && refused ? this : nullptr;
}

void TFixedPoint::ReportInvalidEntry(TView&) {
    ReportRange(minimum, maximum);
}

void TFixedPoint::ReportRange(int lowest, int highest) {
    const NumberStyle trimmed{.trimZeros = true};
    SetAlertParams(DecimalToText(lowest, decimals, trimmed), DecimalToText(highest, decimals, trimmed));
    // Selected before the alert to show which entry is meant, and again afterwards because the
    // alert takes the keyboard away.
    SelectAll();
    ShowAlert(decimals == 0 ? kAlertWholeNumberNeeded : kAlertNumberNeeded);
    SelectAll();
}

}  // namespace kv
