/*
 * Wraps the host's calls for window bounds, placement, visibility and key state, and works out
 * where windows should go. Callers speak in screen coordinates; ToPlacement turns these into the
 * parent's coordinates for child windows just before SetWindowPos. The placement functions only
 * calculate, so they can be used without a window.
 */
#include "platform/shell/WindowHelpers.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/Windows.h"

namespace kv {

using namespace host;

namespace {

constexpr UINT kPlaceOnly = SWP_NOZORDER | SWP_NOACTIVATE;
constexpr int kWindowGap = 8;  // between windows set side by side, as palettes stand from the screen's edges

// From the screen to the coordinates in which the window is placed.
Point ToPlacement(HWND window, Point onScreen) {
    // A child is placed from the corner of its parent's client area: with that corner at 100
    // across, screen position 130 becomes 30.
    return GetWindowStyle(window) & WS_CHILD ? onScreen - ClientOrigin(GetParent(window)) : onScreen;
}

}  // namespace

bool KeyIsDown(int virtualKey) {
    // The host sets the top bit of the key state while the key is down, which makes the value
    // negative; the lowest bit is the toggle.
    return GetKeyState(virtualKey) < 0;
}

bool KeyIsToggled(int virtualKey) {
    return GetKeyState(virtualKey) & 1;
}

Rect WindowBounds(HWND window) {
    return FromHost(GetWindowRect(window));
}

Rect ClientBounds(HWND window) {
    return FromHost(GetClientRect(window));
}

Point ClientOrigin(HWND window) {
    // No window means the screen itself, whose origin is 0, 0.
    return window == HWND{} ? Point{} : FromHost(ClientToScreen(window, {}));
}

Rect GetWindowBorders(HWND window) {
    const Rect outer = WindowBounds(window);
    const Rect inner = ClientBounds(window) + ClientOrigin(window);
    // Four thicknesses in a Rect's order of top, left, bottom and right, not a place: a window top
    // at 100 with its client area starting at 125 gives 25 for the top.
    return {inner.top - outer.top, inner.left - outer.left, outer.bottom - inner.bottom,
            outer.right - inner.right};
}

// Only the position changes, not the size. With an area from 0 to 800, a width of 200 and 20 to be
// kept, the left edge may lie from -180 to 780. The top edge may not rise above the area at all,
// so a caption stays within reach.
Rect ClampRectToArea(const Rect& area, const Rect& rect, Point kept) {
    // Where the area is too small for both edges, the top and the left win.
    const int left = std::max(std::min(rect.left, area.right - kept.h), area.left + kept.h - rect.Width());
    const int top = std::max(std::min(rect.top, area.bottom - kept.v), area.top);
    return Rect::At({top, left}, rect.Size());
}

void KeepWindowOnScreen(HWND window, bool whole) {
    const Rect bounds = WindowBounds(window);
    const int caption = GetSystemMetrics(SM_CYCAPTION);
    // When the whole window need not fit, a square as high as a caption is enough to take hold of
    // it.
    const Rect kept = ClampRectToArea(ScreenRect(), bounds, whole ? bounds.Size() : Point{caption, caption});
    if (kept != bounds) MoveWindowTo(window, kept.TopLeft());
}

Point PlaceCoveringFewest(const Rect& area, const Rect& rect, std::span<const Rect> placed) {
    const auto covered = [&](const Rect& candidate) {
        return std::ranges::count_if(placed,
                                     [&](const Rect& other) { return !Overlap(candidate, other).IsEmpty(); });
    };
    // An axis has its present position and, for each placed rectangle, the two that just clear it.
    // For one from 50 to 150 and a height of 100, the tops are 158 and -58. Every top is tried
    // with every left, so two placed rectangles make 25 candidates.
    std::vector<int> tops{rect.top}, lefts{rect.left};
    for (const Rect& other : placed) {
        tops.insert(tops.end(), {other.bottom + kWindowGap, other.top - kWindowGap - rect.Height()});
        lefts.insert(lefts.end(), {other.right + kWindowGap, other.left - kWindowGap - rect.Width()});
    }
    // The present place is the one to beat even if it lies outside the area. Its distance is 0, so
    // a candidate that covers just as many cannot replace it.
    Point best = rect.TopLeft();
    auto bestCovered = covered(rect);
    int bestDistance = 0;
    for (const int top : tops)
        for (const int left : lefts) {
            const Rect candidate = Rect::At({top, left}, rect.Size());
            if (!area.Contains(candidate)) continue;
            const auto count = covered(candidate);
            // Distance is the sum of both shifts, not the straight line; of equally good
            // candidates the first one tried stays.
            const int distance = std::abs(top - rect.top) + std::abs(left - rect.left);
            if (count < bestCovered || (count == bestCovered && distance < bestDistance)) {
                best = candidate.TopLeft();
                bestCovered = count;
                bestDistance = distance;
            }
        }
    return best;
}

Point PlaceClearOf(const Rect& area, const Rect& rect, std::span<const Rect> placed) {
    // The search may settle for a place that still covers something, so the result is tested again
    // and given up for the original one.
    const Point place = PlaceCoveringFewest(area, rect, placed);
    const Rect candidate = Rect::At(place, rect.Size());
    return std::ranges::none_of(placed,
                                [&](const Rect& other) { return !Overlap(candidate, other).IsEmpty(); })
               ? place
               : rect.TopLeft();
}

void CenterOnScreen(HWND window) {
    const Rect monitor = MonitorRect();
    const Point room = monitor.Size() - WindowBounds(window).Size();
    // A window larger than the monitor gets no negative margin, so it starts at the top left
    // corner with its caption in sight.
    MoveWindowTo(window, monitor.TopLeft() + Point{std::max(room.v / 2, 0), std::max(room.h / 2, 0)});
}

void SetWindowBounds(HWND window, const Rect& onScreen) {
    const Point place = ToPlacement(window, onScreen.TopLeft());
    SetWindowPos(window, place.h, place.v, onScreen.Width(), onScreen.Height(), kPlaceOnly);
}

void MoveWindowTo(HWND window, Point onScreen) {
    const Point place = ToPlacement(window, onScreen);
    SetWindowPos(window, place.h, place.v, 0, 0, kPlaceOnly | SWP_NOSIZE);
}

void SizeWindow(HWND window, Point size) {
    const Point present = WindowBounds(window).Size();
    // Only a negative extent keeps the present one; 0 is passed on as a size.
    SetWindowPos(window, 0, 0, size.h < 0 ? present.h : size.h, size.v < 0 ? present.v : size.v,
                 kPlaceOnly | SWP_NOMOVE);
}

bool ShowsOnScreen(HWND window) {
    if (!IsWindowVisible(window) || IsIconic(window)) return false;
    Rect shown = ClientBounds(window) + ClientOrigin(window);
    // Cuts the visible part down by each ancestor in turn and stops early once nothing is left.
    for (HWND around = GetParent(window); around != HWND{} && !shown.IsEmpty(); around = GetParent(around)) {
        if (IsIconic(around)) return false;
        shown = Overlap(shown, ClientBounds(around) + ClientOrigin(around));
    }
    return !shown.IsEmpty();
}

bool CursorInWindow(HWND window) {
    return WindowBounds(window).Contains(FromHost(GetCursorPos()));
}

}  // namespace kv
