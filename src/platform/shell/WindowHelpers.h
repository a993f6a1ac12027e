// Small operations on the host's windows, and the keys as of the message being handled.
#pragma once

#include <span>

#include "platform/toolbox/DrawPort.h"

namespace kv {

// Keys

bool KeyIsDown(int virtualKey);  // as of the message being handled
bool KeyIsToggled(int virtualKey);

// Places and sizes. Rectangles of windows include frame and caption.

Rect WindowBounds(host::HWND window);   // on the screen
Rect ClientBounds(host::HWND window);   // from 0, 0
Point ClientOrigin(host::HWND window);  // on the screen
// The thickness of the frame on each side.
Rect GetWindowBorders(host::HWND window);

// Moves the rectangle so that this much of it is inside the area, and its top edge too.
Rect ClampRectToArea(const Rect& area, const Rect& rect, Point kept);
void KeepWindowOnScreen(host::HWND window, bool whole);
// Where a rectangle goes so as to cover none of those placed: where it is, when it covers none; else the
// nearest place beside, above or below them that covers none and lies whole in the area. Where the area
// has no such place, it stays where it is.
Point PlaceClearOf(const Rect& area, const Rect& rect, std::span<const Rect> placed);
// As that, but where no place is clear of them all, the place in the area that covers the fewest, the nearest
// of those; where it is, when no place in the area covers fewer.
Point PlaceCoveringFewest(const Rect& area, const Rect& rect, std::span<const Rect> placed);
void CenterOnScreen(host::HWND window);  // on one monitor where the frame lies across two

void SetWindowBounds(host::HWND window, const Rect& onScreen);
void MoveWindowTo(host::HWND window, Point onScreen);
void SizeWindow(host::HWND window, Point size);  // a negative extent stays as it is

bool CursorInWindow(host::HWND window);
// Whether any of its client area can be seen: it and the windows around it are shown, none is minimised, and
// their client areas leave some of it in sight, as a folded palette leaves none of its views.
bool ShowsOnScreen(host::HWND window);

}  // namespace kv
