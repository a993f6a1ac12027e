// The standard controls: children made by CreateWindow with the classes "button", "static", "edit",
// "combobox", "listbox" and "scrollbar". They draw themselves; labels and group boxes are
// transparent, to the eye and to the mouse. What the user does is posted to the parent as
// WM_COMMAND (WM_HSCROLL or WM_VSCROLL from a scroll bar); what the program does is not reported.
#pragma once

#include <string>
#include <string_view>

#include "host/Windows.h"

namespace host {

constexpr uint32_t BS_PUSHBUTTON = 0;
constexpr uint32_t BS_DEFPUSHBUTTON = 1;
constexpr uint32_t BS_CHECKBOX = 2;  // the program sets the mark
constexpr uint32_t BS_AUTOCHECKBOX = 3;
constexpr uint32_t BS_RADIOBUTTON = 4;  // the program sets the mark
constexpr uint32_t BS_GROUPBOX = 7;
constexpr uint32_t BS_AUTORADIOBUTTON = 9;  // clears the others of its group (WS_GROUP)
// Stands over what the program draws beneath it, which the mouse reaches through it: the button only takes
// the keyboard, shows a focus frame at its edge and is pressed by the space bar.
constexpr uint32_t BS_OWNERDRAW = 0xB;
constexpr uint32_t BS_TYPEMASK = 0xF;

// A label of one line is centred vertically. Lines break at '\n', and anywhere with SS_WORDWRAP.
constexpr uint32_t SS_LEFT = 0;
constexpr uint32_t SS_CENTER = 1;
constexpr uint32_t SS_RIGHT = 2;
constexpr uint32_t SS_ETCHEDHORZ = 0x10;  // a dividing line
constexpr uint32_t SS_WORDWRAP = 0x40;
constexpr uint32_t SS_NOPREFIX = 0x80;  // "&" is an ordinary character

constexpr uint32_t ES_LEFT = 0;
constexpr uint32_t ES_RIGHT = 2;
constexpr uint32_t ES_MULTILINE = 4;
constexpr uint32_t ES_READONLY = 0x800;
constexpr uint32_t ES_WANTRETURN = 0x1000;  // Enter begins a line; Ctrl+Enter is the default button
constexpr uint32_t ES_NUMBER = 0x2000;      // for numbers: the keys reach it as typed, past any input method

constexpr uint32_t CBS_DROPDOWNLIST = 3;  // the only kind. Its rectangle is that of the closed box

constexpr uint32_t SBS_HORZ = 0;
constexpr uint32_t SBS_VERT = 1;

// Notifications, in the high word of WM_COMMAND's lParam.
enum : int {
    BN_CLICKED = 0,
    CBN_SELCHANGE = 1,
    LBN_SELCHANGE = 1,
    LBN_DBLCLK = 2,
    BN_SETFOCUS = 6,  // of an owner-drawn button, whose program may show the focus in what it draws
    BN_KILLFOCUS = 7,
    EN_SETFOCUS = 0x100,
    EN_KILLFOCUS = 0x200,
    EN_CHANGE = 0x300,  // follows each EN_UPDATE
    EN_UPDATE = 0x400,
};

enum : int { IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7 };

// The size that shows the text whole, as width (x) and height (y). For an edit field or a combo box
// give the widest text it is to hold; for a group box the answer is the room its title needs.
POINT PreferredControlSize(std::string_view className, uint32_t style, std::string_view text);
int WrappedLabelHeight(std::string_view text, int width);
// The room a group box takes at each side of what it holds, a margin included.
RECT GroupBoxInsets(bool titled);

// Buttons take these as messages, so that the program's own button classes can answer them too.
enum : UINT { BM_GETCHECK = WM_USER, BM_SETCHECK, BM_CLICK = 0xF5 };

void Edit_SetSel(HWND edit, int start, int end);  // in characters; an end of -1 is the text's end
// A single line counts the bytes of its text in UTF-8, a text box its characters.
void Edit_LimitText(HWND edit, int limit);
bool Edit_GetModify(HWND edit);  // the user changed the text since the program last set it

// Entries count from 0, and -1 is no selection. These serve list boxes as well.
void ComboBox_ResetContent(HWND box);
int ComboBox_AddString(HWND box, std::string_view text);
void ComboBox_AddSeparator(HWND box);  // it counts as an entry
void ComboBox_EnableItem(HWND box, int index, bool enable);
int ComboBox_GetCount(HWND box);
std::string ComboBox_GetLBText(HWND box, int index);
int ComboBox_GetCurSel(HWND box);
void ComboBox_SetCurSel(HWND box, int index);

// Scroll bars. The wheel over a window works the scroll bars of its nearest ancestor that has any,
// as SB_LINEUP and SB_LINEDOWN. A bar does not move by itself: answer with SetScrollPos.
enum : int {
    SB_LINEUP,
    SB_LINEDOWN,
    SB_PAGEUP,
    SB_PAGEDOWN,
    SB_THUMBPOSITION,
    SB_THUMBTRACK,
    SB_TOP,
    SB_BOTTOM,
    SB_ENDSCROLL,
};

void SetScrollRange(HWND bar, int minimum, int maximum);
void SetScrollPage(HWND bar, int page);  // how much is in view, which gives the thumb its length
void SetScrollPos(HWND bar, int position);
int GetScrollPos(HWND bar);
int GetScrollTrackPos(HWND bar);  // the thumb position of the latest message, not cut to 16 bits

// Dialogs

HWND GetNextDlgTabItem(HWND dialog, HWND from, bool previous = false);
std::vector<HWND> GetDlgGroup(HWND control);  // from the WS_GROUP at or before it up to the next

// Takes and handles a message meant for the dialog or one of its children. Tab and the arrows move
// the focus, Enter presses the focused or default button (else sends IDOK), Escape sends IDCANCEL,
// and Alt with a mnemonic goes to its control.
bool IsDialogMessage(HWND dialog, const MSG& message);

}  // namespace host
