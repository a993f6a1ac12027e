#include "dialogs/PaletteTitle.h"

#include "framework/events/Event.h"
#include "framework/views/FloatPalette.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Text.h"

namespace kv {

void TPaletteTitle::CompleteSetup() {
    TBufferedControl::CompleteSetup();
    if (const TWindow* window = GetWindow()) SetPaletteTitle(window->GetTitle(), false);
}

void TPaletteTitle::Draw(const VRect&) {
    SetPortFont(kSansFont, kDialogTextSize);
    SetPortForeColor(kTextColor);
    DrawLabel(title, GetViewExtent(), kJustifyCenter);
}

// A single click does nothing, so that it is not taken for the first half of a double one.
void TPaletteTitle::MouseDownInView(VPoint, TToolboxEvent& event) {
    if (event.clickCount != 2) return;
    if (TWindow* window = GetWindow()) window->RespondToNotice(kNoticeToggleZoom, this, &event);
}

void TPaletteTitle::SetPaletteTitle(std::string_view newTitle, bool redraw) {
    title = CutToBytes(newTitle, kLongestTitle);
    if (redraw) RedrawNow();
}

}  // namespace kv
