/*
 * Keeps one child window whose text fields are set from outside and painted from left to right:
 * size, message with its bar, hint. The setters go through Change, which stores a value and
 * redraws only when it differs. The single instance is empty before CreateInfoBox and after
 * DestroyInfoBox, so functions that use it test for it first. Tool hints are chosen from the
 * cursor, the tool and the keys held, and the key index is remembered so that a later check can
 * tell whether the hint is out of date.
 */
#include "platform/shell/InfoBox.h"

#include "framework/views/FloatPalette.h"
#include "framework/views/Modal.h"
#include "host/CommonDialogs.h"
#include "host/System.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/Window.h"
#include "platform/shell/WindowClasses.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"
#include "resources/platform.h"

namespace kv {

using namespace host;

namespace {

constexpr int kInfoBoxId = 1000;
constexpr int kPadding = 10;  // at each end of a pane
constexpr int kProgressWidth = 160;
constexpr int kProgressHeight = 6;
constexpr int kProgressDelay = 500;  // milliseconds

constexpr int kFirstToolHint = 1000;
constexpr int kHintsPerTool = 7;
constexpr int kFirstCursorWithHint = 1000;
constexpr int kCursorHintOffset = 300;

class InfoBox : public Window {
public:
    void InitInfoBox(HWND frame);
    static int Height() { return GetTextMetrics(GetDialogFont()).Height() + 9; }

    // Shows the change at once, because a long operation does not wait for paints.
    template <class T>
    void Change(T& field, T value) {
        if (field == value) return;
        field = std::move(value);
        Draw(GetDC(Handle()));
    }

    std::string size;
    std::string message;
    std::string hint;
    int percent = 0;
    int hintKeys = 0;       // those held when the tool's hint was chosen, as an index of its hints
    bool menuOpen = false;  // the keys held go to the menu, not to the tool
    // Set by ShowProgressText only; ShowProgressPercent measures its delay from here.
    int64_t messageTime = 0;
    // Tells a box that a message brought up from one that was already showing: only the former is
    // hidden when the message ends, and it takes no room from the documents.
    bool shownForMessage = false;

protected:
    LRESULT WindowProc(const WindowMessage& message) override;

private:
    // Measured from a sample text, so that the divider stays put while the digits change. Draw and
    // Press share it, which keeps the clickable area equal to the pane that is seen.
    static int SizePaneWidth() { return GetTextExtent(GetDialogFont(), "0000.00M") + 2 * kPadding; }
    void Draw(HDC dc) const;
    void Press(Point point) const;
};

Owned<InfoBox>& TheInfoBox() {
    static Owned<InfoBox> box;
    return box;
}

bool IsShown(const InfoBox& box) {
    return GetWindowStyle(box.Handle()) & WS_VISIBLE;
}

void InfoBox::InitInfoBox(HWND frame) {
    CreateWindow(kInfoBoxClass, {}, WS_CHILD | WS_VISIBLE, {}, frame, kInfoBoxId, CreationParameter());
}

LRESULT InfoBox::WindowProc(const WindowMessage& message) {
    switch (message.id) {
        // The temporary that BeginPaint returns lives until the whole statement ends, so its hdc
        // is still good throughout Draw.
        case WM_PAINT: Draw(BeginPaint(Handle()).hdc); return 0;
        case WM_LBUTTONDOWN: Press(FromHost(MAKEPOINT(message.lParam))); return 0;
        default: return Window::WindowProc(message);
    }
}

void InfoBox::Press(Point point) const {
    if (ContextHelpMode()) return MessageBeep();
    // Only the size pane answers a click, and not while a modal dialog is up. The handler gets the
    // point with the client origin added.
    if (point.h < SizePaneWidth() && ModalDepth() == 0)
        HandleEventGuarded([&] { InfoBoxStatusClick(point + ClientOrigin(Handle())); });
}

void InfoBox::Draw(HDC dc) const {
    constexpr COLORREF line = GetSysColor(COLOR_BTNSHADOW);
    const HFONT font = GetDialogFont();
    const RECT box = GetClientRect(Handle());
    const auto drawText = [&](std::string_view text, int left, int right) {
        DrawText(dc, text, {left + kPadding, 1, right, box.bottom}, DT_VCENTER | DT_END_ELLIPSIS, font,
                 GetSysColor(COLOR_BTNTEXT));
    };
    const auto drawDivider = [&](int x) { FillRect(dc, {x, 5, x + 1, box.bottom - 4}, line); };

    // The background covers the whole box first, since Change also draws here without a paint
    // message and the old text must go.
    FillRect(dc, box, GetSysColor(COLOR_BTNFACE));
    FillRect(dc, {0, 0, box.right, 1}, line);
    // From here on x is the left edge of the next pane, moved on by each part that is drawn.
    int x = SizePaneWidth();
    drawText(size, 0, x);
    drawDivider(x);

    if (!message.empty()) {
        drawText(message, x, box.right);
        x += GetTextExtent(font, message) + 2 * kPadding;
        if (percent > 0) {
            // The extra 1 allows for the line along the top: in a box 25 high the bar takes rows
            // 10 to 15, with nine free rows on either side.
            const int top = (box.bottom + 1 - kProgressHeight) / 2;
            const auto drawBar = [&](int width, COLORREF color) {
                RoundRect(dc, {x, top, x + width, top + kProgressHeight}, kProgressHeight / 2, color,
                          CLR_NONE);
            };
            drawBar(kProgressWidth, line);
            // Never narrower than it is high, so that the rounded ends keep their shape: 1 percent
            // would be 1 pixel and becomes 6, while 50 percent gives 80.
            drawBar(std::max(kProgressWidth * percent / 100, kProgressHeight), GetSysColor(COLOR_HIGHLIGHT));
            x += kProgressWidth + kPadding;
        }
        drawDivider(x);
    }
    drawText(hint, x, box.right - kPadding);
}

// Of the seven hints of a tool. With all three keys down it is the plain one.
int HintIndexForModifiers() {
    if (TheInfoBox() && TheInfoBox()->menuOpen) return 0;
    // The weights give each combination its own sum, one more than its index: Shift+Alt is 5 and
    // picks hint 4, Alt+Control is 7 and picks 6. All three make 9, which is out of range.
    const int sum = KeyIsDown(VK_SHIFT) * 2 + KeyIsDown(VK_MENU) * 3 + KeyIsDown(VK_CONTROL) * 4;
    return sum > 0 && sum <= kHintsPerTool ? sum - 1 : 0;
}

}  // namespace

void CreateInfoBox(HWND frame) {
    TheInfoBox() = New<InfoBox>();
    TheInfoBox()->InitInfoBox(frame);
    DockInfoBox();
}

void DestroyInfoBox() {
    TheInfoBox().reset();
}

HWND InfoBoxWindow() {
    return TheInfoBox() ? TheInfoBox()->Handle() : HWND{};
}

// A box that shows only for a message lies over the documents, so that they need not move.
void DockInfoBox() {
    const InfoBox* box = TheInfoBox().get();
    if (!box) return;
    const RECT area = GetClientRect(FrameWindow());
    const int top = area.bottom - InfoBox::Height();
    // Moved even while hidden, because ShowInfoBoxMessage shows the box without placing it.
    MoveWindow(box->Handle(), {0, top, area.right, area.bottom});
    MoveWindow(MdiClientWindow(),
               {0, 0, area.right, IsShown(*box) && !box->shownForMessage ? top : area.bottom});
}

void ToggleInfoBox(bool followPalettes) {
    InfoBox* box = TheInfoBox().get();
    if (!box) return;
    const bool show = followPalettes ? !ArePalettesHidden() : !IsShown(*box);
    SetCommandItemText(kCmdToggleInfoBox, LoadString(show ? kStrHideInfoBox : kStrShowInfoBox));
    // Cleared before the frame is told to lay out, as DockInfoBox reads it. The end of a running
    // message then no longer hides a box that was switched on here.
    box->shownForMessage = false;
    ShowWindow(box->Handle(), show ? SW_SHOWNOACTIVATE : SW_HIDE);
    SendMessage(FrameWindow(), WM_SIZE);
}

std::string InfoBoxSizeText(int64_t bytes) {
    if (bytes < 0) return {};
    // Rounds up, so that a single byte counts as 1K; only 0 bytes give "0K".
    const int64_t kilobytes = (bytes + 1023) / 1024;
    if (kilobytes < 1024) return std::to_string(kilobytes) + "K";
    // Rounds to the nearest hundredth: 1500K gives 146, shown as "1.46M". A remainder below 10
    // needs its zero, so 103 becomes "1.03M".
    const int64_t hundredths = (kilobytes * 100 + 512) / 1024;
    return std::to_string(hundredths / 100) + (hundredths % 100 < 10 ? ".0" : ".") +
           std::to_string(hundredths % 100) + "M";
}

void ShowInfoBoxSize(int64_t bytes) {
    if (InfoBox* box = TheInfoBox().get()) box->Change(box->size, InfoBoxSizeText(bytes));
}

void ShowInfoBoxMessage(std::string_view text) {
    InfoBox* box = TheInfoBox().get();
    if (!box) return;
    if (!text.empty() && !IsShown(*box)) {
        box->shownForMessage = true;
        // A further message finds the box visible and skips this, leaving the flag set until an
        // empty text comes.
        SetWindowPos(box->Handle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    } else if (text.empty() && std::exchange(box->shownForMessage, false)) {
        ShowWindow(box->Handle(), SW_HIDE);
    }
    // The bar goes before the text changes, since each Change draws at once and the new message
    // would otherwise appear with the old bar.
    box->Change(box->percent, 0);
    box->Change(box->message, std::string(text));
}

void ShowInfoBoxProgress(int percent) {
    if (InfoBox* box = TheInfoBox().get()) box->Change(box->percent, std::clamp(percent, 0, 100));
}

void ShowInfoBoxHint(std::string_view text) {
    if (InfoBox* box = TheInfoBox().get()) box->Change(box->hint, std::string(text));
}

std::string InfoBoxHint() {
    return TheInfoBox() ? TheInfoBox()->hint : std::string();
}

void ShowProgressText(std::string_view text) {
    ShowInfoBoxMessage(text);
    // Each new text restarts the delay, and ShowInfoBoxMessage has just set the percentage to 0.
    if (InfoBox* box = TheInfoBox().get()) box->messageTime = GetTickCount();
}

void ShowProgressPercent(int percent) {
    const InfoBox* box = TheInfoBox().get();
    // Early reports are dropped, not kept: one at 400 milliseconds leaves no trace, and the bar
    // appears with the first report after 500.
    if (box && GetTickCount() - box->messageTime > kProgressDelay) ShowInfoBoxProgress(percent);
}

void ShowToolHint() {
    ShowInfoBoxHint(ToolHint(CurrentToolHintSource()));
    // Recorded even when the cursor's hint or the plain one was used, so that KeepToolHintWithKeys
    // does not load the same text again until the keys change.
    if (InfoBox* box = TheInfoBox().get()) box->hintKeys = HintIndexForModifiers();
}

void FollowMenuShowing(bool open) {
    InfoBox* box = TheInfoBox().get();
    if (!box || box->menuOpen == open) return;
    // Must be set before the check below, because HintIndexForModifiers reads it.
    box->menuOpen = open;
    KeepToolHintWithKeys();
}

void KeepToolHintWithKeys() {
    const InfoBox* box = TheInfoBox().get();
    if (box && box->hintKeys != HintIndexForModifiers()) ShowToolHint();
}

// The cursor's hint comes first, so that a tool without a number of its own, such as that of an effect,
// can still say what a click does where it points.
std::string ToolHint(const ToolHintSource& source) {
    std::string hint;
    if (source.cursorId >= kFirstCursorWithHint) hint = LoadString({source.cursorId + kCursorHintOffset});
    if (!hint.empty() || source.toolNumber < 0) return hint;
    // Tool 3 starts at string 1021, so with Shift+Alt held it asks for 1025, and falls back to
    // 1021 if that is empty.
    const int plain = kFirstToolHint + source.toolNumber * kHintsPerTool;
    hint = LoadString({plain + HintIndexForModifiers()});
    return hint.empty() ? LoadString({plain}) : hint;
}

// Ignores cursor and keys: tool 2 gives string 1014 whatever is held.
std::string PlainToolHint(int toolNumber) {
    return toolNumber < 0 ? std::string() : LoadString({kFirstToolHint + toolNumber * kHintsPerTool});
}

}  // namespace kv
