/*
 * Lays swatches out in a grid, finds the one under the pointer, and turns presses into picks,
 * replacements, additions and deletions. What needs the active colour is sent out as a notice,
 * with the swatch it concerns left in hovered for the receiver to use. Changes to the list end in
 * ListChanged, which clears hovered, so that index must be used before the list changes.
 */
#include "color/picker/SwatchesView.h"

#include "color/picker/ColorControls.h"
#include "dialogs/Tracking.h"
#include "document/Info.h"
#include "framework/views/Modal.h"
#include "framework/views/Scroller.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr int kColumns = 20;
constexpr int kLeastRows = 5;
constexpr int kPitch = 13;  // a swatch, and the line that it shares with its neighbour

// By the cursors that announce them.
enum SwatchAction { kPickSwatch = 1017, kPutSwatch = 1018, kDeleteSwatch = 1026 };

// Alt wins over Control, and away from a swatch the keys make no difference, so a deletion always
// has a swatch to act on.
SwatchAction ActionFor(bool overSwatch) {
    if (!overSwatch || IsAltKeyDown()) return kPutSwatch;
    return IsControlKeyDown() ? kDeleteSwatch : kPickSwatch;
}

// Points are given as vertical, then horizontal. Index 23 is in row 1, column 3, so its square
// starts at 13, 39 and is 12 by 12.
VRect SwatchRect(int index) {
    return VRect::At({index / kColumns * kPitch, index % kColumns * kPitch}, {kPitch - 1, kPitch - 1});
}

}  // namespace

VPoint TColorListView::ContentSize() const {
    // Rounds up to whole rows: 100 swatches need 5 rows, and 101 need 6. The size leaves out the
    // line after the last row and column.
    const int rows = std::max((int(swatches.size()) + kColumns - 1) / kColumns, kLeastRows);
    return {rows * kPitch - 1, kColumns * kPitch - 1};
}

VRect TColorListView::GetFrame() const {
    const VPoint content = ContentSize();
    return VRect::At(Location(), {std::max(content.v, Superview()->Size().v), content.h});
}

void TColorListView::SuperviewResized(const VRect&, const VRect&, bool) {
    // The frame depends on the height of the superview, so it has to be worked out again.
    AdjustSize();
}

void TColorListView::Draw(const VRect& area) {
    // Only rows that meet the area are drawn. The limits are whole rows, and the end is cut to the
    // size of the list.
    const int first = std::max(area.top, 0) / kPitch * kColumns;
    const int end = std::min((area.bottom / kPitch + 1) * kColumns, int(swatches.size()));
    for (int index = first; index < end; ++index) {
        // The frame reaches one pixel beyond the swatch on each side, into the lines shared with
        // its neighbours but not into their colours.
        FillRectWithColor(SwatchRect(index).Inset(-1), kFrameColor);
        FillRectWithColor(SwatchRect(index), ScreenColorForView(swatches[index]));
    }
}

std::optional<int> TColorListView::SwatchIndexAtPoint(VPoint where) const {
    // A shared line belongs to the swatch above it or to its left: a horizontal position of 12
    // still gives column 0.
    const int index = where.v / kPitch * kColumns + where.h / kPitch;
    if (!GetVisibleRect().Contains(where) || index >= std::ssize(swatches)) return std::nullopt;
    return index;
}

std::optional<ColorValue> TColorListView::SwatchAtPoint(VPoint where) const {
    const std::optional<int> index = SwatchIndexAtPoint(where);
    return index ? std::optional(swatches[*index]) : std::nullopt;
}

void TColorListView::SetCursorShape(VPoint where) {
    SetCursorById(ModalDepth() > 0 ? kArrowCursor : ActionFor(SwatchIndexAtPoint(where).has_value()));
}

void TColorListView::MouseDownInView(VPoint where, TToolboxEvent& event) {
    hovered = SwatchIndexAtPoint(where);
    switch (ActionFor(hovered.has_value())) {
        case kPickSwatch: return TrackPicks(where, event);
        case kPutSwatch:
            // Shift over a swatch asks for an insertion before it instead of a replacement.
            return DeliverNotice(hovered && !IsShiftKeyDown() ? kNoticeReplaceSwatch : kNoticeAddSwatch, this,
                                 &event);
        case kDeleteSwatch: swatches.erase(swatches.begin() + *hovered); return ListChanged();
    }
}

void TColorListView::TrackPicks(VPoint start, TToolboxEvent& event) {
    hovered.reset();
    FollowPointer(*this, start, [&](VPoint where) {
        const std::optional<int> index = SwatchIndexAtPoint(where);
        // Remembers the swatch last picked, so that moving within it sends no further notices.
        // Leaving the swatches keeps the last one in hovered.
        if (!index || std::exchange(hovered, index) == index) return;
        DeliverNotice(kNoticeSwatchPicked, this, &event);
        ShowNoPointInfo();
    });
}

void TColorListView::SetSwatchList(SwatchList list) {
    swatches = std::move(list);
    ListChanged();
}

void TColorListView::AddSwatch(const ColorValue& color) {
    // Read before ListChanged, which clears hovered.
    const int index = hovered.value_or(int(swatches.size()));
    InsertSwatch(swatches, index, color);
    ListChanged();
    // Comes after ListChanged has adjusted the size, since the new swatch may have started a new
    // row.
    if (TScroller* const scroller = GetScroller())
        scroller->RevealPoint(SwatchRect(index).BottomRight(), true);
}

void TColorListView::ReplaceHoveredSwatch(const ColorValue& color) {
    swatches.at(hovered.value()) = color;
    ListChanged();
}

void TColorListView::ListChanged() {
    // The index may no longer fit the changed list, or may mean another colour.
    hovered.reset();
    AdjustSize();
    InvalidateView();
}

}  // namespace kv
