/*
 * Scrolls an image by the page, Home and End keys, passing other keys to the base class.
 * RevealPoint switches normal drawing to atIdle, and the next UpdateNow sets it back to normal.
 */
#include "document/ImageDocument.h"
#include "document/ImageScroller.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "engine/geometry/SubPixel.h"
#include "platform/shell/Modifiers.h"

namespace kv {

void TImageScroller::ProcessKey(TToolboxEvent& event) {
    const int key = event.character;
    const bool isPageKey = key == kPageUpKey || key == kPageDownKey;
    if ((!isPageKey && key != kHomeKey && key != kEndKey) || !IsEnabled() || !IsImageWindow(GetWindow()))
        return TPrimaryScroller::ProcessKey(event);

    if (!isPageKey) {
        ScrollBy(key == kHomeKey ? -Origin() : ScrollLimit() - Origin(), true);
    } else {
        const TImageView& view = static_cast<TImageWindow*>(GetWindow())->ImageView();
        const int step =
            SubPixelToPixelRound(ScalePoint(view.Document().nudgeOffset, view.Magnification())).v;
        // A page leaves one nudge step of the old view in sight: a height of 400 and a step of 10
        // move 390. The 1 keeps a very low window moving.
        const int amount = ModifierStateFromEvent(event).shift ? step : std::max(Size().v - step, 1);
        ScrollBy({key == kPageUpKey ? -amount : amount, 0}, true);
    }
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
