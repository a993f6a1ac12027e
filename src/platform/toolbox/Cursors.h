// The mouse cursor, and the mode in which a click asks for help.
//
// A cursor is a line in a .res file that names an SVG file, or one of the desktop's cursors:
//     cursor 1004 "paint/cursors/pencil.svg"
//     cursor 26001 cross
// The file's root element gives its size (24 or 32 suits) and its hot spot: data-hotspot="3 20".
#pragma once

namespace kv {

constexpr int kArrowCursor = 0;
constexpr int kBusyCursor = 357;
constexpr int kTextCursor = 1027;
constexpr int kHelpCursor = 26000;
constexpr int kCrossCursor = 26001;
constexpr int kHandCursor = 26002;
constexpr int kMoveCursor = 26003;
constexpr int kLeftRightCursor = 26004;
constexpr int kUpDownCursor = 26005;

// An id that the library lacks raises kErrNotImplemented and leaves the cursor as it is.
void SetCursorById(int id);
int CurrentCursorId();

// Shows the current cursor again after the desktop has shown another.
void RestoreCursor();

// While it is on the help cursor shows and every menu item can be chosen.
void SetContextHelpMode(bool on);
bool ContextHelpMode();

}  // namespace kv
