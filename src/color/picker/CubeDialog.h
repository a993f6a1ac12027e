// The program's own colour picker.
#pragma once

#include "color/picker/ColorCube.h"
#include "dialogs/Dialog.h"

namespace kv {

class TSlider;

constexpr int kNoticeStartColorPressed = 1660;

// The new colour above the one that the pick started with. A press on the lower half, or the space bar
// while it has the focus, takes that one back.
class TPickedColor : public TBufferedControl {
public:
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    bool TakesKeyboard() const override { return true; }
    void PressedByKey(TToolboxEvent* event) override { DeliverNotice(kNoticeStartColorPressed, this, event); }

    ColorValue newColor;
    ColorValue startColor;

private:
    VRect LowerHalf() const;
};

class TCubeDialog : public TKVDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    void SetupPicker(std::string_view prompt, const ColorValue& color, PickerAxis axis, bool showCMYK,
                     bool allowBooks);

    const ColorValue& Color() const { return picked->newColor; }
    PickerAxis ChosenAxis();

private:
    // The fields of the model in which the user is typing are left alone.
    void SetColor(const ColorValue& color, ColorSpace typedIn = kSpaceUndefined);
    void RefreshCube();
    void FieldChanged(const TEventHandler& field);
    void SelectFirstField();

    TPickedColor* picked = nullptr;
    std::array<TSlider*, 2> thumbs{};  // at the two sides of the strip
};

}  // namespace kv
