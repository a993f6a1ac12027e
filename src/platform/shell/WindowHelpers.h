// Small operations on the host's windows and menus.
#pragma once

#include <initializer_list>
#include <span>

#include "platform/toolbox/DrawPort.h"

namespace kv {

// Messages and keys

void DispatchPendingMessages();
void DiscardMessages(host::HWND window, unsigned message);

bool KeyIsDown(int virtualKey);  // as of the message being handled
bool KeyIsToggled(int virtualKey);
bool ButtonIsDown(int virtualKey);  // now

// Menus

// Below a rectangle of the screen. The choice arrives at the owner as a command.
void TrackPopupAtPoint(host::HWND owner, host::HMENU menu, const Rect& anchor);
void UncheckAllMenuItems(host::HMENU menu);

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
void CenterOnScreen(host::HWND window);

void SetWindowBounds(host::HWND window, const Rect& onScreen);
void MoveWindowTo(host::HWND window, Point onScreen);
void MoveWindowBy(host::HWND window, Point distance);
void SizeWindow(host::HWND window, Point size);  // a negative extent stays as it is

// No window stands for the screen.
Rect MapRectBetweenWindows(const Rect& rect, host::HWND from, host::HWND to);
bool PointInClient(host::HWND window, Point onScreen);
bool CursorInWindow(host::HWND window);
host::HWND TopLevelWindowOf(host::HWND window);

// Dialog items, by control id. Those that do not exist are passed over.

void EnableDialogItems(host::HWND dialog, bool enable, std::initializer_list<int> items);
void ShowDialogItems(host::HWND dialog, bool show, std::initializer_list<int> items);
Rect GetDialogItemRect(host::HWND dialog, int item);
void SetDialogItemRect(host::HWND dialog, int item, const Rect& rect);

}  // namespace kv
