#include "document/ImageDocument.h"
#include "document/ImageScroller.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "engine/geometry/SubPixel.h"
#include "platform/shell/Modifiers.h"

namespace kv {

void TImageScroller::ProcessKey(TToolboxEvent& event) {
    const bool isPageKey = event.character == kPageUpKey || event.character == kPageDownKey;
    if (!isPageKey || !ModifierStateFromEvent(event).shift || !IsEnabled() || !IsImageWindow(GetWindow()))
        return TPrimaryScroller::ProcessKey(event);

    const TImageView& view = static_cast<TImageWindow*>(GetWindow())->ImageView();
    const int step = SubPixelToPixelRound(ScalePoint(view.Document().nudgeOffset, view.Magnification())).v;
    ScrollBy({event.character == kPageUpKey ? -step : step, 0}, true);
    UpdateNow();
}

void TImageScroller::UpdateNow() {
    TPrimaryScroller::UpdateNow();
    imageDrawingMode = DrawingMode::normal;
}

void TImageScroller::RevealPoint(VPoint point, bool redraw) {
    if (imageDrawingMode == DrawingMode::normal) imageDrawingMode = DrawingMode::atIdle;
    TPrimaryScroller::RevealPoint(point, redraw);
}

}  // namespace kv
