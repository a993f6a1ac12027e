#pragma once

#include "framework/views/Scroller.h"

namespace kv {

// The scroller of an image view. What the user scrolls into sight is drawn at once.
class TImageScroller : public TPrimaryScroller {
public:
    // A page key scrolls by a screenful less the document's nudge step, and with Shift by that step alone.
    // Home and End go to the top left and to the bottom right.
    void ProcessKey(TToolboxEvent& event) override;
    void UpdateNow() override;
    void RevealPoint(VPoint point, bool redraw) override;
};

}  // namespace kv
