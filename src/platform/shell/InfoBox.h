// The strip along the bottom of the frame: the size of the document, progress, and a hint for the tool.
// Without a frame all of this does nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/Types.h"

namespace kv {

void CreateInfoBox(host::HWND frame);
void DestroyInfoBox();
host::HWND InfoBoxWindow();
// Puts it at the bottom of the frame, and gives the document windows the rest.
void DockInfoBox();
// With the flag it goes and comes with the palettes.
void ToggleInfoBox(bool followPalettes);

void ShowInfoBoxSize(int64_t bytes);  // a negative size empties the pane
std::string InfoBoxSizeText(int64_t bytes);

// A hidden box shows while it has a message. An empty text ends the message.
void ShowInfoBoxMessage(std::string_view text);
void ShowInfoBoxProgress(int percent);  // a bar beside the message; 0 shows none
void ShowInfoBoxHint(std::string_view text);
std::string InfoBoxHint();  // as it shows now

// The same for long operations: the bar appears only after half a second.
void ShowProgressText(std::string_view text);
void ShowProgressPercent(int percent);

// Each tool has seven hints, from string 1000 + 7 x its number on: plain, Shift, Alt, Control, Shift+Alt,
// Shift+Control, Alt+Control. Only the first need exist.
struct ToolHintSource {
    int toolNumber = -1;  // negative without a tool or without an image
    int cursorId = 0;     // from 1000 on, the cursor's own hint is string cursorId + 300
};

// Call it when the tool or a modifier key has changed.
void ShowToolHint();
// At idle time: a key that was released while a dialog or a menu had the keys leaves its hint behind.
void KeepToolHintWithKeys();
// While a menu is open, Alt that opened it and any key held choose in the menu, and no click reaches the
// tool: the hint is the tool's own without keys until the menu closes.
void FollowMenuShowing(bool open);
// The status bar's hint for a tool pointing with a cursor, for the keys held now.
std::string ToolHint(const ToolHintSource& source);
// What a tool is for and how it is used, without keys held: the tip of its button.
std::string PlainToolHint(int toolNumber);

}  // namespace kv
