/*
 * Shows one borderless box with the program's name and a status band, either during start-up or as
 * an about box. ShowSplash creates it and returns at once when modeless; otherwise it runs its own
 * message loop until a click or key closes the box. Status calls do nothing while no box exists. A
 * change of status repaints only the band, and the drawing code relies on that to skip the rest.
 */
#include "platform/shell/Splash.h"

#include "framework/views/Modal.h"
#include "host/Windows.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/Program.h"
#include "platform/shell/Window.h"
#include "platform/shell/WindowClasses.h"
#include "platform/shell/WindowHelpers.h"
#include "resources/platform.h"

namespace kv {

using namespace host;

namespace {

constexpr char kProgramIcon[] = "platform/icons/kelvandor.svg";

constexpr POINT kBoxSize{500, 230};
constexpr int kMargin = 32;
constexpr int kIconSize = 120;
constexpr int kStatusHeight = 40;
constexpr int kInkStripeHeight = 4;
constexpr COLORREF kInks[] = {RGB(34, 184, 236), RGB(236, 63, 149), RGB(255, 213, 48), RGB(35, 40, 47)};

class SplashBox : public Window {
public:
    void InitSplashBox(std::string firstStatus);
    void SetStatus(std::string text);

protected:
    LRESULT WindowProc(const WindowMessage& message) override;

private:
    RECT StatusBand() const;
    void Draw(HDC dc, const RECT& area) const;

    std::string status;
};

// The only owner of the box. Resetting it ends the box, and the functions below test it to learn
// whether one is up.
Owned<SplashBox>& TheSplashBox() {
    static Owned<SplashBox> box;
    return box;
}

HFONT FontOfSize(int pixels, bool bold = false) {
    LOGFONT font;
    font.height = pixels;
    font.bold = bold;
    return CreateFontIndirect(font);
}

void SplashBox::InitSplashBox(std::string firstStatus) {
    CreateWindow(kSplashClass, {}, WS_POPUP | WS_BORDER, {0, 0, kBoxSize.x, kBoxSize.y}, FrameWindow(), 0,
                 CreationParameter());
    CenterOnScreen(Handle());
    ShowWindow(Handle(), SW_SHOW);
    // The whole box is marked before SetStatus, which marks only the band but paints at once. The
    // first paint thus covers everything.
    InvalidateRect(Handle());
    SetStatus(std::move(firstStatus));
}

void SplashBox::SetStatus(std::string text) {
    status = std::move(text);
    // Palettes come up during start-up, and the desktop may still be sizing the frame.
    CenterOnScreen(Handle());
    BringWindowToTop(Handle());
    const RECT band = StatusBand();
    InvalidateRect(Handle(), &band);
    // Paints now instead of waiting for a message loop, which start-up work may not reach for a
    // while.
    UpdateWindow(Handle());
    GetQueueStatus(QS_PAINT);  // lets the desktop show it
}

LRESULT SplashBox::WindowProc(const WindowMessage& message) {
    if (message.id != WM_PAINT) return Window::WindowProc(message);
    const PAINTSTRUCT paint = BeginPaint(Handle());
    Draw(paint.hdc, paint.rcPaint);
    return 0;
}

RECT SplashBox::StatusBand() const {
    const RECT box = GetClientRect(Handle());
    // A client area 230 high puts the band from 190 to 230.
    return {0, box.bottom - kStatusHeight, box.right, box.bottom};
}

void SplashBox::Draw(HDC dc, const RECT& area) const {
    constexpr COLORREF faint = GetSysColor(COLOR_WINDOWFRAME);
    const RECT band = StatusBand();
    FillRect(dc, band, GetSysColor(COLOR_BTNFACE));
    DrawText(dc, status, {kMargin, band.top, band.right - kMargin, band.bottom}, DT_VCENTER | DT_END_ELLIPSIS,
             GetDialogFont(), faint);
    // A new status leaves the rest as it was.
    if (area.top >= band.top) return;

    constexpr COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    const RECT box = GetClientRect(Handle());
    const int statusTop = band.top;
    FillRect(dc, {0, 0, box.right, statusTop}, GetSysColor(COLOR_WINDOW));

    const int inks = int(std::size(kInks));
    // Multiplying before dividing makes neighbours share an edge and the last stripe end at the
    // right border. A width of 498 gives edges at 0, 124, 249, 373 and 498.
    for (int i = 0; i < inks; ++i)
        FillRect(dc,
                 {box.right * i / inks, statusTop - kInkStripeHeight, box.right * (i + 1) / inks, statusTop},
                 kInks[i]);

    // The text starts at 32 + 120 + 24 = 176, clear of the icon.
    const int left = kMargin + kIconSize + 24;
    DrawIcon(dc, kProgramIcon, {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize});
    TextOut(dc, {left, kMargin + 50}, LoadString(kStrProgramName), FontOfSize(40, true), ink);
    TextOut(dc, {left + 2, kMargin + 78}, LoadString(kStrPurpose), FontOfSize(15), ink);
    TextOut(dc, {left + 2, kMargin + 102}, LoadString(kStrVersion), GetDialogFont(), faint);
}

// A click anywhere or any key ends it, and does nothing else.
void RunAboutBox() {
    const ModalScope modal(true);
    // Closes the box on every way out: a click, a key, the quit message or an exception. Being
    // declared after the modal scope, it runs before that scope ends.
    const OnExit close(CloseSplash);
    MSG message;
    while (GetMessage(message)) {
        switch (message.message) {
            case WM_LBUTTONDOWN:
            case WM_NCLBUTTONDOWN:
            case WM_KEYDOWN: return;
            // Other messages still go to their windows, so the box and those behind it can be
            // painted while this loop runs.
            default: DispatchMessage(message);
        }
    }
    // GetMessage has taken the quit message out of the queue. It is posted again with the same
    // exit code, so that the loop outside this one ends too.
    PostQuitMessage(int(message.wParam));
}

}  // namespace

void ShowSplash(bool modeless) {
    // The frame is the box's owner window, so there is no box without it.
    if (FrameWindow() == HWND{}) return;
    TheSplashBox() = New<SplashBox>();
    TheSplashBox()->InitSplashBox(modeless ? std::string() : LoadString(kStrClickToClose));
    // When this returns the box is already gone, and SplashWindow answers a null handle.
    if (!modeless) RunAboutBox();
}

void ShowStartupSplash() {
    ShowSplash(true);
}

void CloseSplash() {
    TheSplashBox().reset();
}

HWND SplashWindow() {
    return TheSplashBox() ? TheSplashBox()->Handle() : HWND{};
}

void SetSplashStatus(std::string_view text) {
    if (TheSplashBox()) TheSplashBox()->SetStatus(std::string(text));
}

void ShowStartupStatus(IndexedString text, std::string_view detail) {
    // The test comes first so that no text is looked up when there is nowhere to show it.
    if (TheSplashBox()) SetSplashStatus(GetIndexedString(text).append(detail));
}

}  // namespace kv
