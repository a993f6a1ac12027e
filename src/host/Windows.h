// Windows. The frame is the one window the desktop sees, and its client area is the "screen": the
// frame's client coordinates are screen coordinates. Document windows, palettes and dialogs lie
// inside it. The host draws every caption and border, and moves and sizes windows by them.
//
// Every call takes a handle that names no window, and then does nothing. The host starts itself at
// the first call that needs the desktop.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/Messages.h"

namespace host {

// Opens the null device on each of standard input, output and error that the process was started without,
// before anything else is opened: the first files opened would take those numbers, and what is printed for
// the user would go into them. Also sets how the process takes a pipe whose reader has gone and the ends of
// its children.
void OpenStandardStreams();
// False when there is no desktop to connect to; starting the host would then end the process.
bool IsDisplayAvailable();
// The display of this machine that the environment names but where nothing answers, with the variable that
// names it; both empty when there is none, or when one may answer. Starting the host then would end the
// process.
struct SilentDisplayName {
    std::string display;
    std::string variable;  // DISPLAY or WAYLAND_DISPLAY
};
SilentDisplayName SilentDisplay();
// The words with which the process ends where starting the host finds that no display lets the program in,
// as an X server that the user has no rights to: Qt would abort it with advice of its own, about reinstalling
// the program. ^0 in them becomes the display that Qt tried last, and ^1 the variable that names it. They are
// asked for only then, so that the program need not have read its texts before the host starts.
void SetWordsForRefusedDisplay(std::function<std::string()> words);
// The depth of the desktop's screen in bits a pixel, which starts the host. Below 15 the desktop offers only
// a palette of colours, and nothing drawn on it shows.
int DesktopScreenDepth();
// False when the system allows the process no more threads, without which the host could draw no window
// whole. Starts the host.
bool CanMakeThreads();
// Begins to read what the desktop needs, beside the program's own start. The first window waits for it.
void PrepareDesktop();

enum : uint32_t {
    WS_POPUP = 0x80000000,  // floats over the frame's children; the parent given is its owner
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    WS_DISABLED = 0x08000000,
    WS_CLIPSIBLINGS = 0x04000000,  // always so
    WS_CLIPCHILDREN = 0x02000000,  // always so
    WS_CAPTION = 0x00C00000,
    WS_BORDER = 0x00800000,  // one pixel
    // A popup that is never active and lies under dialogs. It has a small caption with its text, a
    // menu button while it has a menu (SetMenu), and the boxes its style asks for.
    WS_PALETTE = 0x00200000,
    WS_FOLDBOX = 0x00100000,     // sends WM_SYSCOMMAND with SC_FOLD
    WS_SYSMENU = 0x00080000,     // a close box; sends WM_SYSCOMMAND with SC_CLOSE
    WS_THICKFRAME = 0x00040000,  // the user can size it
    WS_GROUP = 0x00020000,       // begins a group of controls
    WS_TABSTOP = 0x00010000,
    WS_OVERLAPPEDWINDOW = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,  // neither child nor popup: the frame
};

enum : UINT { CS_VREDRAW = 1, CS_HREDRAW = 2, CS_DBLCLKS = 8 };

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WNDCLASS {
    std::string name;  // case is ignored
    WNDPROC procedure = nullptr;
    UINT style = 0;
    bool arrowCursor = true;  // false leaves the cursor over the client area to the window
    // What BeginPaint erases to, when asked. A window's new pixels start in the face colour.
    std::optional<COLORREF> background;
};

void RegisterClass(const WNDCLASS& windowClass);

// The rectangle is in the parent's client area for a child, else on the screen; the frame finds its
// own place. A new window lies above its siblings. No window, when the class is unknown.
HWND CreateWindow(std::string_view className, std::string_view text, uint32_t style, const RECT& bounds,
                  HWND parent, int id = 0, void* parameter = nullptr);
void DestroyWindow(HWND window);  // with its children and the popups it owns
LRESULT DefWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// What a window keeps

bool IsWindow(HWND window);
std::string GetClassName(HWND window);  // in lower case
WNDPROC GetWindowProc(HWND window);
WNDPROC SubclassWindow(HWND window, WNDPROC procedure);  // answers the one it replaces
void* GetWindowObject(HWND window);
void SetWindowObject(HWND window, void* object);
uint32_t GetWindowStyle(HWND window);
std::string GetWindowText(HWND window);
// The last suffixBytes of a caption's text stay in sight when the caption is too narrow for all of it.
void SetWindowText(HWND window, std::string_view text, int suffixBytes = 0);

// Relatives

HWND GetFrameWindow();
HWND GetParent(HWND window);  // of a popup: its owner
void SetWindowOwner(HWND popup, HWND owner);
bool IsChild(HWND ancestor, HWND window);
std::vector<HWND> ChildWindows(HWND parent);  // in order of creation, which is the tab order
// The children from front to back; with no parent, the popups.
std::vector<HWND> WindowsInZOrder(HWND parent);
HWND WindowFromPoint(POINT onScreen);

// The tip that shows beside the pointer once it rests in the area, both on the screen. The same text
// and area again only note where the pointer is; an empty text takes the tip away.
void SetToolTip(std::string_view text, const RECT& area, POINT pointer);
int GetDlgCtrlID(HWND window);
HWND GetDlgItem(HWND parent, int id);

// Place

enum : UINT {
    SWP_NOSIZE = 1,
    SWP_NOMOVE = 2,
    SWP_NOZORDER = 4,  // without it the window comes to the front
    SWP_NOACTIVATE = 0x10,
    SWP_SHOWWINDOW = 0x40,
    SWP_HIDEWINDOW = 0x80,
};
enum : int { SIZE_RESTORED, SIZE_MINIMIZED, SIZE_MAXIMIZED };

struct WINDOWPOS {
    int x = 0, y = 0, cx = 0, cy = 0;  // all four are filled in, whatever the flags
};

// Limits to the user's sizing of the whole window.
struct MINMAXINFO {
    POINT minTrackSize;
    POINT maxTrackSize;
};

RECT GetWindowRect(HWND window);               // on the screen
RECT GetCaptionBoxRect(HWND window, int hit);  // on the screen; empty when the caption has no such box
RECT GetClientRect(HWND window);
POINT ClientToScreen(HWND window, POINT point);
POINT ScreenToClient(HWND window, POINT point);
RECT AdjustWindowRect(const RECT& client, uint32_t style);  // grown by the border and caption
void SetWindowPos(HWND window, int x, int y, int width, int height, UINT flags);
void MoveWindow(HWND window, const RECT& bounds);
void BringWindowToTop(HWND window);

// On the screen, where the user left it: a popup that a smaller screen pulled into view, or a document that a
// smaller client pulled in or shrank, is where and as large as it was before, which it goes back to when the
// screen grows.
RECT GetWindowPlacement(HWND window);

// The part of the screen that the desktop's monitor that shows the most of it holds: the frame may lie across
// two. The whole screen when it lies on one, or on none, before there is a frame, and without a display.
RECT GetMonitorRect();

enum class FrameMode { kNormal, kFullScreen, kFullScreenWithoutMenu };
void SetFrameMode(FrameMode mode);  // WM_SIZE follows when the desktop has done it

// State

enum : int {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_RESTORE = 9,
};

bool ShowWindow(HWND window, int command);  // answers whether it was shown before
bool IsWindowVisible(HWND window);          // with all its ancestors
bool IsIconic(HWND window);
bool IsZoomed(HWND window);
bool EnableWindow(HWND window, bool enable);  // answers whether it was disabled before
bool IsWindowEnabled(HWND window);

// The active window is the frame or a dialog. It gets back the focus it last held, and when it goes,
// the dialog under it or the frame follows.
HWND GetActiveWindow();
void SetActiveWindow(HWND window);
HWND GetFocus();
HWND SetFocus(HWND window);  // answers the one that had it

// Painting; BeginPaint and the forms with regions are in host/Graphics.h.

void InvalidateRect(HWND window, const RECT* area = nullptr, bool erase = true);
void ValidateRect(HWND window, const RECT* area = nullptr);
std::optional<RECT> GetUpdateRect(HWND window);
void UpdateWindow(HWND window);  // paints it and its children now
uint32_t DrawingCount();         // rises whenever something that was drawn goes to the screen

// Tables through which the pixels of document windows pass on their way to the screen.
struct GammaRamp {
    uint8_t red[256], green[256], blue[256];
};
GammaRamp GetDeviceGammaRamp();
void SetDeviceGammaRamp(const GammaRamp& ramp);

// Captions and borders

enum : int {
    HTERROR = -2,
    HTTRANSPARENT = -1,
    HTNOWHERE = 0,
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTSYSMENU = 3,  // a palette's menu button
    HTMENU = 5,
    HTMINBUTTON = 8,
    HTMAXBUTTON = 9,  // also the fold box
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
    HTBORDER = 18,
    HTCLOSE = 20,
};
enum : int { MA_ACTIVATE = 1, MA_ACTIVATEANDEAT = 2, MA_NOACTIVATE = 3, MA_NOACTIVATEANDEAT = 4 };
enum : int {
    SC_SIZE = 0xF000,  // this one and the next announce a drag; lParam is the hit code
    SC_MOVE = 0xF010,
    SC_MINIMIZE = 0xF020,
    SC_MAXIMIZE = 0xF030,
    SC_NEXTWINDOW = 0xF040,
    SC_PREVWINDOW = 0xF050,
    SC_CLOSE = 0xF060,  // by default sends WM_CLOSE, which by default destroys the window
    SC_RESTORE = 0xF120,
    SC_FOLD = 0xF200,  // by default does nothing
};

// The multiple-document interface. The client is a child of class "mdiclient" whose creation
// parameter is a CLIENTCREATESTRUCT. A maximised child keeps its caption, so the menu bar never
// changes. A minimised one is a caption over a small client area of SM_CXICON + 4 pixels in height.

struct CLIENTCREATESTRUCT {
    HMENU windowMenu{};  // the host keeps the list of children at its end
    int firstChildId = 0;
};

// The child starts hidden, and becomes the active one when it is shown.
HWND CreateMDIWindow(std::string_view className, std::string_view title, const RECT& bounds, HWND client,
                     void* parameter);
LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
bool TranslateMDISysAccel(HWND client, const MSG& message);  // Ctrl+F4, Ctrl+F6 and Ctrl+Tab
// A child put back at a place of its own pulls in as far as it must to stay in reach, as one does when the
// client shrinks, and goes on to that place once the client is large enough.
void KeepMDIChildInReach(HWND child);

// Measures of the theme; its colours are in host/Graphics.h

enum : int {
    SM_CXSCREEN,
    SM_CYSCREEN,
    SM_CXFULLSCREEN,
    SM_CYFULLSCREEN,
    SM_CXVSCROLL,
    SM_CYVSCROLL,
    SM_CXHSCROLL,
    SM_CYHSCROLL,
    SM_CYVTHUMB,
    SM_CYCAPTION,
    SM_CYSMCAPTION,  // of a palette
    SM_CXSIZE,
    SM_CXBORDER,
    SM_CYBORDER,
    SM_CXFRAME,
    SM_CYFRAME,
    SM_CYMENU,
    SM_CXICON,
    SM_CYICON,
    SM_CXMINTRACK,
    SM_CYMINTRACK,
};
int GetSystemMetrics(int index);

}  // namespace host
