#include "framework/views/RowListView.h"

#include <algorithm>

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
    const VPoint room = Superview()->Size();
    return VRect::At({}, {std::max(RowCount() * kRowHeight, room.v), room.h});
}

void TRowListView::SuperviewResized(const VRect&, const VRect&, bool) {
    Refresh();
}

VRect TRowListView::RowRect(int row) const {
    return VRect::At({row * kRowHeight, 0}, {kRowHeight, Size().h});
}

}  // namespace kv
