/*
 * Paints the nearest printable colour and shows or hides the warning in whichever window holds the
 * two items.
 */
#include "color/picker/GamutWarning.h"

#include "color/picker/ColorControls.h"
#include "dialogs/Dialog.h"
#include "dialogs/ViewClasses.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Theme.h"

namespace kv {

void TGamutSwatch::Draw(const VRect&) {
    FillRectWithColor(GetViewExtent(),
                      followsView ? ScreenColorForView(color) : GetColorValueScreenRGB16(color));
    DrawWellFrame(GetViewExtent());
}

bool TGamutSwatch::TakesKeyboard() const {
    // In the palette the cast gives null, so there the swatch does not take the keyboard.
    return dynamic_cast<const TKVDialog*>(GetWindow()) != nullptr;
}

void UpdateGamutWarning(TView& window, const ColorValue& color) {
    const auto [inks, printable] = GetColorValueCMYKBytes(color);
    TGamutSwatch& swatch = Item<TGamutSwatch>(window, "gswt"_cc);
    // The swatch gets its colour even if it is about to be hidden, so it is up to date when shown.
    SetColorValueCMYKBytes(swatch.color, inks);
    swatch.MarkStale();
    SetViewShownAndEnabled(swatch, !printable);
    SetViewShownAndEnabled(Item(window, "gwrn"_cc), !printable);
}

}  // namespace kv
