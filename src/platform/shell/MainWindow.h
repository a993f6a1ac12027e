// The frame: the one desktop window, with the menu bar, the document windows and the info box.
#pragma once

#include "host/Types.h"

namespace host {
struct MSG;
}

namespace kv {

void CreateMainWindow();
void DestroyMainWindow();

host::HWND FrameWindow();
host::HWND MdiClientWindow();
// True when the message was the shortcut of a menu item, and has been dealt with.
bool TranslateFrameAccelerator(const host::MSG& message);

// False while another program of the desktop is in front.
bool ApplicationActiveFlag();

enum class ScreenMode { standard, fullWithMenuBar, fullWithoutMenuBar };

// Of the frame, and of the active document window.
void SetScreenMode(ScreenMode mode);
ScreenMode CurrentScreenMode();  // of the frame
// The frame goes back to the standard mode when no document window is left in the full-screen one.
void LeaveScreenModeWithoutWindow();
// In the full-screen mode without the menu bar, the bar is back while another window is the active one.
void FollowActiveWindowScreenMode();

// The palettes that follow the frame's activation and are disabled under a modal dialog. Whoever makes one
// records it.
enum class RecordedPalette { tools, brushes, channels, colors, info, paths };
constexpr int kRecordedPaletteCount = 6;

void RecordPaletteWindow(RecordedPalette palette, host::HWND window);
host::HWND RecordedPaletteWindow(RecordedPalette palette);  // none once the window is gone

}  // namespace kv
