/*
 * Sizes a list from its row count and tracks the mouse on one row. Both size rules are variable,
 * so AdjustSize takes its size from GetFrame, and a resized superview leads back through Refresh.
 */
#include "framework/views/RowListView.h"

#include <algorithm>

#include "platform/base/ScopeGuard.h"
#include "platform/shell/ViewEvents.h"
#include "platform/toolbox/Input.h"

namespace kv {

void TRowListView::Refresh() {
    AdjustSize();
    InvalidateView();
}

void TRowListView::CompleteSetup() {
    TBufferedView::CompleteSetup();
    SetSizeRules(SizeRule::variable, SizeRule::variable);
}

VRect TRowListView::GetFrame() const {
    // Needs a superview. In one 100 high, 3 rows give max(48, 100) = 100, and 10 rows give 160.
    const VPoint room = Superview()->Size();
    return VRect::At({}, {std::max(RowCount() * kRowHeight, room.v), room.h});
}

void TRowListView::SuperviewResized(const VRect&, const VRect&, bool) {
    Refresh();
}

VRect TRowListView::RowRect(int row) const {
    return VRect::At({row * kRowHeight, 0}, {kRowHeight, Size().h});
}

bool TRowListView::TrackRow(int row, VPoint* released) {
    const MouseCapture capture(this);
    const auto show = [&](std::optional<int> pressed) {
        if (std::exchange(pressedRow, pressed) != pressed) DrawAll(RowRect(row));
    };
    // Runs after the return value has been read from pressedRow, so the reset does not turn a hit
    // into a miss.
    const OnExit release([&] {
        pressedRow.reset();
        InvalidateViewRect(RowRect(row));
    });
    show(row);
    while (IsMouseButtonStillDown() && Focus()) {
        const VPoint mouse = GetMouseInPort();
        if (released) *released = mouse;
        show(RowRect(row).Contains(mouse) ? std::optional(row) : std::nullopt);
    }
    return pressedRow.has_value();
}

}  // namespace kv
