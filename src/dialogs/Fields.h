// Text and number fields.
#pragma once

#include <limits>
#include <optional>

#include "dialogs/Controls.h"

namespace kv {

class TSlider;

// A number field holds its value times 10^decimals.
struct NumberStyle {
    bool trimZeros = false;
    bool showPlus = false;
};
std::string DecimalToText(int64_t value, int decimals, NumberStyle style = {});
// Takes a sign, digits and one separator, the locale's or a full stop. Further decimals are rounded.
std::optional<int64_t> TextToDecimal(std::string_view text, int decimals);

class TEditText : public TCtlMgr {
public:
    // Sends no notice. Lines end in '\n'.
    void SetText(std::string_view text) override;
    void SetMaxLength(int bytes);  // of a single line's UTF-8; a text box counts characters
    // Gives the field the keyboard and selects its text.
    void SelectAll();
    // The user has typed in it since the program last set it.
    bool IsChanged() const { return changed; }

    void ControlNotified(int code, TToolboxEvent* event) override;

protected:
    virtual void TextEdited();

private:
    bool changed = false;
};

// A decimal number. Unless it is hidden or disabled, a bad entry keeps its dialog open.
class TFixedPoint : public TEditText {
public:
    void SetDecimals(int count) { decimals = count; }
    void SetLimits(int lowest, int highest);
    void SetRequired(bool flag) { required = flag; }
    void SetTrimZeros(bool flag) { style.trimZeros = flag; }
    void SetShowPlus(bool flag) { style.showPlus = flag; }
    int Decimals() const { return decimals; }
    NumberStyle Style() const { return style; }
    int Minimum() const { return minimum; }
    int Maximum() const { return maximum; }

    // Clamps to the limits.
    void SetValue(int value);
    void SetBlank() { SetText({}); }
    // 0 when the field is blank or its text is not acceptable.
    int GetValue() const { return Number().value_or(0); }
    // True for a number within the limits, and for a blank that is allowed.
    bool ParseText() const { return IsBlank() || Number(); }
    // Empty, and allowed to be.
    bool IsBlank() const;

    // Typing moves this slider. A slider that is given the field as its text links it by itself.
    void LinkSlider(TSlider* slider);
    // For a palette, where no OK button checks the entry: a field left blank, holding a number that the
    // slider cannot take or one that it rounds, shows the slider's value again, which is the one in use.
    void SetShowsSliderWhenLeft(bool flag) { showsSliderWhenLeft = flag; }

    void ControlNotified(int code, TToolboxEvent* event) override;

    TView* FindInvalidEntry() override;
    void ReportInvalidEntry(TView& entry) override;
    // The alert of a bad entry, naming limits that may be narrower than the field's own.
    void ReportRange(int lowest, int highest);

private:
    std::optional<int> Number() const;
    void TextEdited() override;

    int decimals = 0;
    int minimum = -std::numeric_limits<int>::max();
    int maximum = std::numeric_limits<int>::max();
    bool required = false;
    bool showsSliderWhenLeft = false;
    NumberStyle style;
    Ref<TEventHandler> linkedSlider;
};

}  // namespace kv
