// Lets a script stand in for the user. Input given here goes through the same queue as a person's,
// each event once the program has seen the one before.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/Menus.h"

namespace host::automation {

// The handler is called in place of sleeping, whenever the program has nothing left to do: in its
// message loops, in an open menu, and in a message box or file dialog. While there is a handler,
// timers reach GetMessage only through FireTimers.
void OnWaiting(std::function<void()> handler);
// The handler is called each time the program looks at its input, busy or not, as a long operation does
// while a box that shows only meanwhile, as the Printing box, is up; it may look at what is on the screen.
void OnLooking(std::function<void()> handler);
void FireTimers();
uint32_t DrawingCount();  // changes when a window has been drawn in

// Modifiers are FSHIFT, FCONTROL and FALT; points are on the screen.
struct Gesture {
    std::vector<POINT> path;  // pressed at the first, released at the last
    UINT modifiers = 0;
    HWND aim{};  // receives it even where it is covered
    int clicks = 1;
    int pressure = -1;
    std::vector<size_t> lifts;  // points of the path after which the button is up until the next point
};

void Drag(const Gesture& gesture);
void Hover(POINT where, UINT modifiers = 0);               // the keys go down before the move and up after it
void Wheel(POINT where, int notches, UINT modifiers = 0);  // positive is away from the user
// They go down and stay down.
void HoldKeys(UINT modifiers);
// The keys held go up in another program's window, as when the desktop gives it the keyboard meanwhile, so
// that the program hears of it only as the state of the keys.
void LetGoOfKeysElsewhere();
// A character, or a name such as "enter", "escape", "left", "delete" or "f1". False for any other. The
// modifiers may come up before the key does, as the fingers leave a shortcut struck quickly.
bool PressKey(std::string_view name, UINT modifiers = 0, bool modifiersUpFirst = false);
// Taps Escape as a person does during long work: it does not wait for the program to be ready.
void Interrupt();
// Taps it once that many milliseconds have passed, when the program next looks at its input, busy or not.
void InterruptAfter(int milliseconds);
// True until then; asking taps it when it is due.
bool InterruptPending();
void Type(std::string_view text);
void DropFile(const std::string& path);
void ResizeFrame(int width, int height);
// Without a display the frame is made 1600 x 1000, or as large as this asks before it is made.
void SetFrameSizeWithoutDisplay(int width, int height);
// The desktop's session manager, which lets the program ask its questions: the request comes from the
// desktop's events, and the answer is whether the session may end.
void RequestEndOfSession(std::function<void(bool mayEnd)> answered);
// The manager ends the program, as when the session ends.
void EndSession();

// The calls that answer a text answer what stood in the way, or nothing when they did it.
using Obstacle = std::string;

// Looks in the popup menu that is open, else in the menu bar and the menus of the shown palettes.
Obstacle ChooseMenuItem(const std::function<bool(int id, const std::string& text)>& wanted);
bool IsMenuOpen();
// Every item of the menu bar and of the shown palettes' menus, set up as they are when they drop down.
// `owner` is the frame or the palette.
struct MenuEntry {
    HWND owner{};
    int id = 0;
    std::string text;
    bool enabled = false;  // it and the menus above it can be chosen
};
std::vector<MenuEntry> ListMenuItems();
Obstacle ChooseEntry(HWND comboOrList, int index);

enum class Box { kNone, kMessage, kFile, kOther };
Box FrontBox();
std::string MessageBoxText();
std::vector<int> MessageBoxAnswers();  // of the front message box's buttons: IDOK and so on
Obstacle AnswerBox(int id);            // IDOK and so on; a file dialog or colour chooser takes IDCANCEL
// Presses Escape in the front box, as a person does: a message box takes it as its Cancel, as the OK of a box
// of OK alone, or not at all when it asks yes or no; a file dialog or colour chooser as Cancel. `answered`
// says whether the box has gone.
Obstacle EscapeBox(bool& answered);
Obstacle AnswerFileDialog(const std::string& path);
// The names of the filters of the front file dialog; none when no file dialog is up.
std::vector<std::string> FileDialogFilterNames();
// What the name field of the front file dialog shows; empty when no file dialog is up.
std::string FileDialogFileName();
// Chooses the first filter of the front file dialog whose name holds the text.
Obstacle ChooseFileDialogFilter(const std::string& text);
// What the tip beside the pointer says, or will say once the pointer has rested; empty for none.
std::string PendingToolTip();

// What the program holds now, so that a long run can be seen to give back what it took.
struct Holdings {
    int windows = 0;  // handles
    int menus = 0;    // handles
    int widgets = 0;  // of Qt, ours and the standard ones
};
Holdings CountHoldings();

std::string HelpWindowText();  // empty while it is not shown
std::string FrameTitle();      // as the desktop shows it

// The frame with every menu and box that lies over it, as a PNG.
bool SaveScreenshot(const std::string& path);
bool SaveWindowShot(HWND window, const std::string& path);
COLORREF ScreenPixel(POINT where);

}  // namespace host::automation
