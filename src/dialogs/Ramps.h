// Items that show colours.
#pragma once

#include <array>
#include <optional>
#include <span>

#include "color/model/ColorValue.h"
#include "dialogs/Controls.h"
#include "platform/base/ImageMode.h"

namespace kv {

// The components of the ramp's mode as an image stores them; gray uses the first.
using RampPixel = std::array<uint8_t, 4>;

// A block of colours that a subclass computes. A press sends kNoticeRampPressed.
class TColorRamp : public TBufferedControl {
public:
    TColorRamp() { noticeNumber = kNoticeRampPressed; }
    void Draw(const VRect& area) override;
    void MarkStale() override;

    void SetDrawingMode(ImageMode mode);
    ImageMode DrawingMode() const { return drawingMode; }
    // The extent without the frame.
    VRect RampRect() const;

    bool framed = true;

protected:
    // Row by row from the top. Called when the ramp is drawn after MarkStale.
    virtual void FillRamp(std::span<RampPixel> pixels, Point size) = 0;

private:
    std::vector<RampPixel> screenPixels;  // empty when stale
    ImageMode drawingMode = kModeRGB;
};

// The levels of one channel, or the grays of the composite, along the ramp's longer side.
class TBandRamp : public TColorRamp {
public:
    void SetMode(ImageMode mode, int newChannel);
    // Level 0 at the left or the bottom, which is the default.
    void SetRampAscending(bool on);
    // The other channels' levels. Ignored unless the ramp follows the colour.
    void SetRampBaseColor(RampPixel color);
    void SetFollowsColor(bool on);

protected:
    void FillRamp(std::span<RampPixel> pixels, Point size) override;

private:
    static constexpr int kGrays = -1;  // as a channel

    RampPixel ColorAtLevel(uint8_t level) const;

    int channel = kGrays;
    std::optional<RampPixel> baseColor;
    bool ascending = true;
    bool followsColor = false;
};

// A click, or the space bar while it has the focus, opens the colour picker; a new colour sends
// kNoticeColorChanged.
class TColorPatch : public TBufferedControl {
public:
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    bool TakesKeyboard() const override { return prompt != 0; }
    void PressedByKey(TToolboxEvent* event) override;

    void SetColor(const ColorValue& newColor);
    const ColorValue& GetColor() const { return color; }

    int prompt = 0;           // in string list 1002; with 0 a click does nothing
    bool offersBooks = true;  // handed to the picker

private:
    ColorValue color;
};

}  // namespace kv
