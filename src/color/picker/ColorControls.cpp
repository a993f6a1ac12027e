/*
 * Draws the overlapping foreground and background squares, handles clicks on them and keeps a list
 * of the selectors, through which a change of colour reaches them. The squares fetch their colours
 * while drawing, so a refresh only has to mark them stale. Entries of the list can become empty; a
 * refresh skips them, and the set-up of the next selector removes them.
 */
#include "color/picker/ColorControls.h"

#include <vector>

#include "document/ImageView.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/DrawPort.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr VRect SquareRect(ColorRole role) {
    return role == ColorRole::foreground ? VRect{1, 1, 29, 29} : VRect{13, 13, 42, 42};
}

std::vector<Ref<TFBSelector>>& Selectors() {
    static std::vector<Ref<TFBSelector>> selectors;
    return selectors;
}

}  // namespace

// With an image open, the colour is first constrained to what its view allows; without one it is
// shown as it is.
RGBColor ScreenColorForView(const ColorValue& color) {
    const TImageView* const view = CurrentImageView();
    return GetColorValueScreenRGB16(view ? view->ConstrainColorToTarget(color) : color);
}

void TFBSelector::CompleteSetup() {
    TDeepBufferedControl::CompleteSetup();
    std::erase_if(Selectors(), [](const Ref<TFBSelector>& selector) { return !selector; });
    Selectors().emplace_back(this);
}

// The squares overlap from 13 to 29 both ways, so the foreground has to be drawn last to lie on
// top.
void TFBSelector::Draw(const VRect&) {
    DrawSquare(ColorRole::background);
    DrawSquare(ColorRole::foreground);
}

// Each fill covers the middle of the one before and leaves a border one pixel wide. The active
// square thus gets two rings of the accent colour, then a white one, around the colour itself.
void TFBSelector::DrawSquare(ColorRole role) {
    const VRect square = SquareRect(role);
    const bool active = activeSquare == role;
    FillRectWithColor(square.Inset(-1), active ? kAccentColor : kFaceColor);
    FillRectWithColor(square, active ? kAccentColor : kFrameColor);
    FillRectWithColor(square.Inset(1), kWhiteColor);
    FillRectWithColor(square.Inset(2), ScreenColorForView(GetForeOrBackColor(role)));
}

void TFBSelector::MouseDownInView(VPoint where, TToolboxEvent& event) {
    const std::optional<ColorRole> square = SquareAtPoint(where);
    if (!square) return;
    // Where no square is marked, a click opens the picker at once. Otherwise a click on the other
    // square only marks it, and another click there opens the picker.
    if (!activeSquare || activeSquare == square) return PickForeOrBackColor(*square);
    SetActiveSquare(*square);
    DeliverNotice(kNoticeActiveSquareChanged, this, &event);
}

std::string TFBSelector::ToolTipText() const {
    return GetIndexedString(activeSquare ? kStrTipMarkedColorSquare : kStrTipColorSquares);
}

std::string TFBSwapper::ToolTipText() const {
    return GetIndexedString(kStrTipSwapColors);
}

std::string TFBReset::ToolTipText() const {
    return GetIndexedString(kStrTipDefaultColors);
}

std::optional<ColorRole> TFBSelector::SquareAtPoint(VPoint where) const {
    // The foreground is tested first, to agree with the drawing: the point 20, 20 lies in both
    // squares and belongs to the foreground.
    for (const ColorRole role : {ColorRole::foreground, ColorRole::background})
        if (SquareRect(role).Contains(where)) return role;
    return std::nullopt;
}

// No notice is sent from here, only after a click, so code that sets the square itself does not
// set off the reaction to one.
void TFBSelector::SetActiveSquare(ColorRole role) {
    activeSquare = role;
    MarkStale();
}

void RefreshColorSelectors(Redraw redraw) {
    const SavedViewFocus focus;
    for (const Ref<TFBSelector>& selector : Selectors()) {
        if (!selector) continue;
        selector->MarkStale();
        if (redraw == Redraw::now) selector->UpdateNow();
    }
}

}  // namespace kv
