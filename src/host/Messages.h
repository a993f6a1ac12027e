// The program's one message queue, its timers, and the state of the keys and the pointer.
//
// Input enters the queue at the pace the program looks at it, and the key and pointer state follow
// the queue: while a press is handled, the modifiers are those that were held with it, however long
// the program was busy. Calls marked "polls" also take in the desktop's events and show what was
// drawn; a loop that spins on the pointer is slowed to about a pass a millisecond. No polling call
// runs a window procedure.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/Types.h"

namespace host {

using UINT = unsigned;

constexpr int LOWORD(LPARAM value) {
    return int(value & 0xFFFF);
}
constexpr int HIWORD(LPARAM value) {
    return int(value >> 16 & 0xFFFF);
}
constexpr LPARAM MAKELPARAM(int low, int high) {
    return LPARAM(uint32_t(low & 0xFFFF) | uint32_t(high & 0xFFFF) << 16);
}
constexpr LPARAM MAKELPARAM(HWND low, int high) {
    return MAKELPARAM(int(low), high);
}
constexpr POINT MAKEPOINT(LPARAM value) {
    return {int16_t(LOWORD(value)), int16_t(HIWORD(value))};
}

// After each message: what wParam holds; what lParam holds.
enum : UINT {
    WM_NULL = 0x00,
    WM_CREATE = 0x01,  // -; the creation parameter itself
    WM_DESTROY = 0x02,
    WM_MOVE = 0x03,      // -; the client area's origin in the parent
    WM_SIZE = 0x05,      // SIZE_ kind; the client area's width and height
    WM_ACTIVATE = 0x06,  // active flag. The frame and dialogs; a palette is never active
    WM_SETFOCUS = 0x07,  // the other window
    WM_KILLFOCUS = 0x08,
    WM_ENABLE = 0x0A,   // enabled flag
    WM_SETTEXT = 0x0C,  // the window's text has been changed
    WM_PAINT = 0x0F,
    WM_CLOSE = 0x10,
    WM_QUERYENDSESSION = 0x11,  // sent when the desktop would end the session. Answer 0 to keep it
    WM_QUIT = 0x12,
    WM_ENDSESSION = 0x16,   // the session ends: 1. Posted to the frame, which is to end the program
    WM_ACTIVATEAPP = 0x1C,  // active flag. Posted to the frame
    WM_FONTCHANGE = 0x1D,
    WM_CANCELMODE = 0x1F,
    WM_SETCURSOR = 0x20,          // the window under the pointer; the hit code. Answer 1 when set
    WM_MOUSEACTIVATE = 0x21,      // -; the hit code. Answer MA_
    WM_GETMINMAXINFO = 0x24,      // -; MINMAXINFO*
    WM_SETFONT = 0x30,            // HFONT
    WM_GETFONT = 0x31,            //
    WM_WINDOWPOSCHANGING = 0x46,  // -; WINDOWPOS*, which may be changed
    WM_HELP = 0x53,               // F1 in an open menu; the highlighted item follows as WM_COMMAND
    WM_NCDESTROY = 0x82,          // the last message, after the children have gone
    WM_NCHITTEST = 0x84,          // -; screen point. Answer HT
    WM_NCACTIVATE = 0x86,         // active flag; the other window
    WM_NCMOUSEMOVE = 0xA0,        // hit code; screen point
    WM_NCLBUTTONDOWN = 0xA1,
    WM_NCLBUTTONUP = 0xA2,
    WM_NCLBUTTONDBLCLK = 0xA3,
    WM_KEYDOWN = 0x100,  // virtual key; bit 29: Alt is down, bit 30: a repeat
    WM_KEYUP = 0x101,
    WM_CHAR = 0x102,  // code point
    WM_SYSKEYDOWN = 0x104,
    WM_SYSKEYUP = 0x105,
    WM_SYSCHAR = 0x106,
    WM_IME_COMPOSITION = 0x10F,  // text that an input method gave the field, in its turn among the keys
    WM_COMMAND = 0x111,     // the id, whole and signed: int(wParam); control (0 for a menu), notification
    WM_SYSCOMMAND = 0x112,  // SC_ code. These never travel as WM_COMMAND
    WM_TIMER = 0x113,       // id
    WM_HSCROLL = 0x114,     // SB_ code; thumb position, the scroll bar
    WM_VSCROLL = 0x115,
    WM_INITMENU = 0x116,    // the menu about to be shown
    WM_MENUSELECT = 0x11F,  // item id; flags, menu. 0xFFFF and no menu when the menu closes
    WM_ENTERIDLE = 0x121,   // sent to the frame as a box of the desktop comes up, with the keys let go
    WM_MOUSEMOVE = 0x200,   // MK_ flags; client point
    WM_LBUTTONDOWN = 0x201,
    WM_LBUTTONUP = 0x202,
    WM_LBUTTONDBLCLK = 0x203,
    WM_MOUSEWHEEL = 0x20A,  // the turn with Ctrl held, in notches, away from the user positive; screen point
    WM_PARENTNOTIFY = 0x210,  // WM_LBUTTONDOWN; client point. Sent to each ancestor of a pressed child
    WM_MDIDESTROY = 0x221,    // child. This one and those below go to the MDI client
    WM_MDIACTIVATE = 0x222,   // child. A child receives it with the active flag
    WM_MDIRESTORE = 0x223,    // child
    WM_MDINEXT = 0x224,
    WM_MDIMAXIMIZE = 0x225,  // child
    WM_MDITILE = 0x226,
    WM_MDICASCADE = 0x227,
    WM_MDIICONARRANGE = 0x228,
    WM_MDIGETACTIVE = 0x229,  // answers the child
    WM_DROPFILES = 0x233,     // the drop, for DragQueryFiles
    WM_DESTROYCLIPBOARD = 0x307,
    WM_USER = 0x400,

    WM_KEYFIRST = WM_KEYDOWN,
    WM_KEYLAST = WM_SYSCHAR,
    WM_MOUSEFIRST = WM_MOUSEMOVE,
    WM_MOUSELAST = WM_LBUTTONDBLCLK,
};
// The lParam of a WM_ENDSESSION that is sent, since the program cannot go on even until its loop comes back:
// its display is gone.
constexpr LPARAM ENDSESSION_CRITICAL = 0x40000000;

enum : int { MK_LBUTTON = 1, MK_SHIFT = 4, MK_CONTROL = 8 };

// Letters and digits are their upper-case characters.
enum : int {
    VK_LBUTTON = 0x01,
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_NUMPAD9 = 0x69,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,  // and so on, to F24
    VK_F4 = 0x73,
    VK_F6 = 0x75,
    VK_F10 = 0x79,
    VK_SCROLL = 0x91,
    VK_OEM_1 = 0xBA,     // ;
    VK_OEM_PLUS = 0xBB,  // + and =
    VK_OEM_COMMA = 0xBC,
    VK_OEM_MINUS = 0xBD,
    VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF,  // slash
    VK_OEM_3 = 0xC0,  // `
    VK_OEM_4 = 0xDB,  // [
    VK_OEM_5 = 0xDC,  // backslash
    VK_OEM_6 = 0xDD,  // ]
    VK_OEM_7 = 0xDE,  // '
    VK_OEM_8 = 0xDF,  // any other key that types something
};

struct MSG {
    HWND hwnd{};
    UINT message = WM_NULL;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0;  // as GetTickCount
    POINT pt;           // the pointer, on the screen
};

enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1, PM_NOYIELD = 2 };
enum : UINT { QS_KEY = 1, QS_MOUSEMOVE = 2, QS_MOUSEBUTTON = 4, QS_TIMER = 0x10, QS_PAINT = 0x20 };

// Posted messages come first, then input, then paints, then timers. A window lets through its own
// and its children's messages; 0 to 0 lets through every number. False for WM_QUIT.
bool GetMessage(MSG& message, HWND window = {}, UINT first = 0, UINT last = 0);
bool PeekMessage(MSG& message, HWND window, UINT first, UINT last, UINT flags);  // polls
// The kinds that are waiting, in both halves of the answer. Polls.
uint32_t GetQueueStatus(UINT kinds);

bool TranslateMessage(const MSG& message);  // posts WM_CHAR for a key that types something
LRESULT DispatchMessage(const MSG& message);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostMessage(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
void PostQuitMessage(int exitCode);

// Without a procedure the window receives WM_TIMER. Setting an id again replaces the timer.
using TIMERPROC = void (*)();
void SetTimer(HWND window, UINT id, int milliseconds, TIMERPROC procedure = nullptr);
void KillTimer(HWND window, UINT id);

// Negative while the key is down; bit 0 is the toggle of Caps Lock.
int GetKeyState(int virtualKey);
// Negative while the key is down; bit 0 is set when it went down since the last call. Escape counts
// as down from its tap until its message is taken. Polls.
int GetAsyncKeyState(int virtualKey);
POINT GetCursorPos();  // on the screen. Polls
int GetDoubleClickTime();

HWND SetCapture(HWND window);
void ReleaseCapture();
HWND GetCapture();

struct PointerSample {
    uint32_t time = 0;  // as GetTickCount
    POINT where;        // on the screen
    int pressure = -1;  // 0 to 255 from a pen, -1 from a mouse
};

// The hook hears of every move made with the button down, from inside the calls that poll.
void SetPointerHook(std::function<void(const PointerSample&)> hook);
int GetPenPressure();  // of the latest sample, the press included
bool HasPenDevice();   // a tablet pen is connected, whether or not it has been used yet

void DragAcceptFiles(HWND window, bool accept);
std::vector<std::string> DragQueryFiles(WPARAM drop);  // answers once for each drop

}  // namespace host
