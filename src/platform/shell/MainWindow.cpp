#include "platform/shell/MainWindow.h"

#include <cstdlib>

#include "framework/application/Application.h"
#include "framework/core/EntryGuard.h"
#include "framework/core/Module.h"
#include "framework/views/Modal.h"
#include "framework/views/Window.h"
#include "host/CommonDialogs.h"
#include "host/Menus.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/Settings.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/MenuCommands.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Program.h"
#include "platform/shell/RecentFiles.h"
#include "platform/shell/Splash.h"
#include "platform/shell/SystemClipboard.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/ViewEvents.h"
#include "platform/shell/WindowClasses.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"

namespace kv {

using namespace host;

namespace {

constexpr int kMdiClientId = 1;

class MainWindow : public Window {
public:
    void InitMainWindow();

    HWND mdiClient{};
    std::vector<ACCEL> accelerators;

protected:
    LRESULT WindowProc(const WindowMessage& message) override;

private:
    void CreateMdiClient();
    void RouteFrameCommand(const WindowMessage& message);
    LRESULT DefaultMessage(const WindowMessage& message) const;
};

MainWindow* frame = nullptr;
WNDPROC hostMdiClientProc = nullptr;
bool applicationActive = true;
ScreenMode frameScreenMode = ScreenMode::standard;
HWND recordedPalettes[kRecordedPaletteCount];

// A dialog or a long operation is under way. No command may start until it is over.
bool IsOccupied() {
    return ModalDepth() > 0 || IsHandlingEvent() || !ApplicationExists();
}

void RegisterWindowClasses() {
    constexpr COLORREF face = GetSysColor(COLOR_BTNFACE);
    RegisterClass({kFrameClass, Window::Dispatch, 0, true, std::nullopt});
    RegisterClass({kDocumentClass, Window::Dispatch, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, true, face});
    RegisterClass({kFloatingClass, Window::Dispatch, CS_DBLCLKS, true, face});
    RegisterClass({kViewClass, Window::Dispatch, CS_DBLCLKS, false, std::nullopt});
    RegisterClass({kInfoBoxClass, Window::Dispatch, CS_HREDRAW | CS_VREDRAW, true, std::nullopt});
    RegisterClass({kSplashClass, Window::Dispatch, 0, true, std::nullopt});
}

// A press in a document window must not activate it while a dialog is up, or when it only picks a colour.
LRESULT MdiClientProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEACTIVATE && ModalDepth() > 0) return MA_NOACTIVATE;
    if (message == WM_PARENTNOTIFY && wParam == WM_LBUTTONDOWN &&
        (ModalDepth() > 0 || EffectiveToolSamplesColor({})))
        return 0;
    return hostMdiClientProc(window, message, wParam, lParam);
}

void CloseWindowByHandle(HWND window) {
    if (window != HWND{}) {
        if (!IsDocWindow(window)) return;
        SendMessage(MdiClientWindow(), WM_MDIACTIVATE, WPARAM(window));
    }
    DispatchMenuCommand(kCmdClose);
}

void CloseAllWindows() {
    EndEffectMode();
    for (int count = CountDocumentWindows(); count > 0; --count)
        if (!DispatchMenuCommand(kCmdClose)) return;
}

// The desktop would end the session: the user answers the questions of quitting, and 1 lets it end. An image
// that the user keeps keeps the session too, and comes forward with the frame, out of the minimised state.
// Busy with a dialog or a long operation, the program asks nothing; it lets the session end only when it
// has no image to lose.
LRESULT AnswerEndOfSession() {
    if (!IsOccupied()) DispatchMenuCommand(kCmdQuit);
    if (!ApplicationExists() || Application().Documents().empty()) return 1;
    if (IsIconic(FrameWindow())) ShowWindow(FrameWindow(), SW_RESTORE);
    BringWindowToTop(FrameWindow());
    if (ModalDepth() == 0) SetActiveWindow(FrameWindow());
    return 0;
}

// The session ends, and the program with it, whatever the images hold: the palettes' places are kept first,
// and the loop ends, after which the program shuts down as it does when the user quits. In a dialog nothing
// under way can be unwound: the process ends as soon as the recent files and the last folder are kept too, as
// the desktop would end it anyway. So it does at once when the display is gone, which ends it as it failed.
void EndSession(bool atOnce) {
    if (!ApplicationExists()) return;
    SavePreferences();
    if (!atOnce && !IsOccupied()) return PostQuitMessage(0);
    RunEntryGuarded(WriteRecentFiles);
    RunEntryGuarded(SaveFileDialogState);
    // A question while the files of the command line open comes before the held-back writes reach the file.
    RunEntryGuarded(FlushSettingWrites);
    std::_Exit(atOnce ? EXIT_FAILURE : 0);
}

void OpenDroppedFiles(const std::vector<std::string>& paths) {
    if (IsOccupied()) return MessageBeep();
    for (const std::string& path : paths)
        if (!OpenNamedFile(path)) return;
}

void SetUpMenusForShowing() {
    if (IsOccupied())
        SetUpMenusWhileOccupied();
    else
        SetUpMenusIfDirty();
}

void FollowFrameSize() {
    DockInfoBox();
    for (DocWindow* window : DocWindows())
        if (window && window->FillsDocumentArea()) window->FillDocumentArea();
}

void FollowActivation(bool active) {
    applicationActive = active;
    if (!ApplicationExists()) return;
    FloatWindowsAppActivated(active);
    if (!IsIconic(FrameWindow())) ShowPalettesForActivation(active);
}

void MainWindow::InitMainWindow() {
    RegisterWindowClasses();
    if (CreateWindow(kFrameClass, LoadString(kStrProgramName), WS_OVERLAPPEDWINDOW, {}, {}, 0,
                     CreationParameter()) == HWND{})
        RaiseFailure(kErrMemoryFull);

    BuildMenuList();
    DisableAllCommands();
    SetMenu(Handle(), MenuHandleOfId(kMenuBarId));
    accelerators = LoadAccelerators();
    CreateMdiClient();
    CreateInfoBox(Handle());
    DragAcceptFiles(Handle(), true);
    ShowWindow(Handle(), SW_SHOWNORMAL);
    UpdateWindow(Handle());
}

void MainWindow::CreateMdiClient() {
    CLIENTCREATESTRUCT client{MenuHandleOfId(kWindowMenuId), kCmdFirstListedWindow};
    mdiClient = CreateWindow("mdiclient", {}, WS_CHILD | WS_VISIBLE, {}, Handle(), kMdiClientId, &client);
    hostMdiClientProc = SubclassWindow(mdiClient, MdiClientProc);
}

LRESULT MainWindow::DefaultMessage(const WindowMessage& message) const {
    return DefFrameProc(message.window, mdiClient, message.id, message.wParam, message.lParam);
}

LRESULT MainWindow::WindowProc(const WindowMessage& message) {
    if (IsDestroyed()) return DefaultMessage(message);
    switch (message.id) {
        case WM_SIZE: FollowFrameSize(); return 0;
        case WM_COMMAND: RouteFrameCommand(message); return 0;
        case WM_DROPFILES: OpenDroppedFiles(DragQueryFiles(message.wParam)); return 0;
        case WM_CLOSE:
            if (IsOccupied())
                MessageBeep();
            else
                DispatchMenuCommand(kCmdQuit);
            return 0;
        case WM_QUERYENDSESSION: return AnswerEndOfSession();
        case WM_ENDSESSION:
            if (message.wParam == 0) break;
            EndSession(message.lParam == ENDSESSION_CRITICAL);
            return 0;
        case WM_MOUSEACTIVATE:
            if (ModalDepth() > 0) return MA_NOACTIVATE;
            break;
        case WM_SETCURSOR:
            if (!ContextHelpMode()) break;
            RestoreCursor();
            return 1;
        case WM_ACTIVATEAPP: FollowActivation(message.wParam != 0); break;
        // A shortcut sets the menus up too, but shows none: the menu is open only once it tells of an item.
        case WM_INITMENU: SetUpMenusForShowing(); break;
        case WM_MENUSELECT:
            TrackQueuedButton(message.id, message.lParam);
            FollowMenuShowing(message.lParam != MAKELPARAM(0xFFFF, 0));
            // A key let go in the menu reached the program only as the state of the keys, and the box that
            // the command may bring up holds back the idle time that would have put the hint right.
            if (message.lParam != MAKELPARAM(0xFFFF, 0)) break;
            KeepToolHintWithKeys();
            // The pointer may have gone elsewhere under the menu, or the click that dismissed it may have
            // come over an image, and the desktop tells of no move when the menu gives the pointer back.
            RefreshCursorAtIdle();
            break;
        case WM_ENTERIDLE: KeepToolHintWithKeys(); break;
        case WM_HELP: SetContextHelpMode(true); break;
        case WM_FONTCHANGE: RebuildFontMenu(); break;
        case WM_DESTROYCLIPBOARD: ClipboardDestroyed(); break;
    }
    return DefaultMessage(message);
}

void MainWindow::RouteFrameCommand(const WindowMessage& message) {
    const CommandMessage decoded = CommandMessage::Decode(message);
    const int command = decoded.id;
    const HWND sender = decoded.sender;
    if (IsOccupied() || (sender != HWND{} && command != kCmdCloseWindow)) return;
    if (HandleHelpCommand(command)) return;
    // Tiling the windows or bringing one to the front moves what lies under a pointer at rest, as a command
    // does.
    RefreshCursorAtIdle();
    switch (command) {
        case kCmdAbout: ShowSplash(false); break;
        case kCmdCloseWindow: CloseWindowByHandle(sender); break;
        case kCmdCloseAll: CloseAllWindows(); break;
        case kCmdCascade:
        case kCmdTile:
            // Windows side by side or in a stack lie in the standard mode, and none fills the screen.
            if (frameScreenMode != ScreenMode::standard) SetScreenMode(ScreenMode::standard);
            SendMessage(mdiClient, command == kCmdTile ? WM_MDITILE : WM_MDICASCADE);
            break;
        case kCmdArrangeIcons: SendMessage(mdiClient, WM_MDIICONARRANGE); break;
        default:
            if (command >= kCmdFirstListedWindow && command <= kCmdLastListedWindow)
                DefaultMessage(message);
            else
                DispatchMenuCommand(command);
    }
}

FrameMode FrameModeFor(ScreenMode mode) {
    switch (mode) {
        case ScreenMode::fullWithMenuBar: return FrameMode::kFullScreen;
        case ScreenMode::fullWithoutMenuBar: return FrameMode::kFullScreenWithoutMenu;
        default: return FrameMode::kNormal;
    }
}

}  // namespace

void CreateMainWindow() {
    frame = New<MainWindow>().release();
    frame->InitMainWindow();
}

void DestroyMainWindow() {
    host::EndFileDialogPreparation();
    WinHelp(HELP_QUIT);
    CloseSplash();
    DestroyInfoBox();
    ReleaseObject(std::exchange(frame, nullptr));
}

HWND FrameWindow() {
    return frame ? frame->Handle() : HWND{};
}

HWND MdiClientWindow() {
    return frame ? frame->mdiClient : HWND{};
}

bool TranslateFrameAccelerator(const MSG& message) {
    return frame && TranslateAccelerator(frame->Handle(), frame->accelerators, message);
}

bool ApplicationActiveFlag() {
    return applicationActive;
}

void SetScreenMode(ScreenMode mode) {
    if (!frame) return;
    frameScreenMode = mode;
    DocWindow* active = ActiveChildObject();
    for (DocWindow* window : DocWindows())
        if (window && !window->IsFloating() && (window != active || mode == ScreenMode::standard))
            window->LeaveDocumentArea();
    SetFrameMode(FrameModeFor(mode));
    if (active && mode != ScreenMode::standard) {
        active->screenMode = mode;
        active->FillDocumentArea();
    }
    if (TWindow* window = active ? active->FrameworkWindow() : nullptr) window->InvalidateView();

    // Without the menu bar, the menus hang from the caption of the tools palette.
    if (DocWindow* tools = DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::tools)))
        tools->SetPaletteMenu(mode == ScreenMode::fullWithoutMenuBar ? MenuHandleOfId(kMenuBarId) : HMENU{});
    ShowScreenModeButtons();
}

ScreenMode CurrentScreenMode() {
    return frameScreenMode;
}

// Else the menu bar would stay hidden, and the frame full screen, with no image to show there.
void LeaveScreenModeWithoutWindow() {
    if (frameScreenMode == ScreenMode::standard) return;
    for (DocWindow* window : DocWindows())
        if (window && window->FillsDocumentArea()) return;
    SetScreenMode(ScreenMode::standard);
}

void FollowActiveWindowScreenMode() {
    if (frameScreenMode != ScreenMode::fullWithoutMenuBar) return;
    const DocWindow* active = ActiveChildObject();
    const bool withoutMenuBar = !active || active->screenMode == ScreenMode::fullWithoutMenuBar;
    SetFrameMode(withoutMenuBar ? FrameMode::kFullScreenWithoutMenu : FrameMode::kFullScreen);
    if (DocWindow* tools = DocWindow::FromHandle(RecordedPaletteWindow(RecordedPalette::tools)))
        tools->SetPaletteMenu(withoutMenuBar ? MenuHandleOfId(kMenuBarId) : HMENU{});
}

void RecordPaletteWindow(RecordedPalette palette, HWND window) {
    recordedPalettes[int(palette)] = window;
}

HWND RecordedPaletteWindow(RecordedPalette palette) {
    const HWND window = recordedPalettes[int(palette)];
    return IsPaletteWindow(window) ? window : HWND{};
}

}  // namespace kv
