// What the palette and the picker show beside a colour that cannot be printed: the picture "gwrn" and the
// nearest printable colour "gswt". A press on either asks for that colour.
#pragma once

#include "color/model/ColorValue.h"
#include "dialogs/Controls.h"

namespace kv {

constexpr int kNoticeGamutSwatch = 1595;

constexpr bool AsksForPrintableColor(int notice) {
    return notice == kNoticePicture || notice == kNoticeGamutSwatch;
}

// In a dialog the space bar presses it too, while it has the focus.
class TGamutSwatch : public TBufferedControl {
public:
    TGamutSwatch() { noticeNumber = kNoticeGamutSwatch; }
    void Draw(const VRect& area) override;
    bool TakesKeyboard() const override;
    void PressedByKey(TToolboxEvent* event) override { DeliverNotice(noticeNumber, this, event); }

    ColorValue color = RGBColorValue(0, 0, 0);
    bool followsView = false;  // it shows the colour as the current image view would
};

// Shows or hides the window's two items, as the colour needs it.
void UpdateGamutWarning(TView& window, const ColorValue& color);

}  // namespace kv
