#pragma once

#include "framework/views/Scroller.h"

namespace kv {

// The scroller of an image view. What the user scrolls into sight is drawn at once.
class TImageScroller : public TPrimaryScroller {
public:
    // Shift with a page key scrolls by the document's nudge step.
    void ProcessKey(TToolboxEvent& event) override;
    void UpdateNow() override;
    void RevealPoint(VPoint point, bool redraw) override;
};

// For the lists of palettes, which draw all of their area.
class TNoEraseScroller : public TScroller {};

}  // namespace kv
