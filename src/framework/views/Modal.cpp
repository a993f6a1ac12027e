#include "framework/views/Modal.h"

#include "framework/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/core/Progress.h"
#include "framework/views/Window.h"
#include "host/Controls.h"
#include "host/Graphics.h"
#include "host/Windows.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

// What the menus still offer under them: commands that change how the image is shown, and nothing else.
constexpr int kLiveImageCommands[] = {kCmdZoomIn, kCmdZoomOut, kCmdToggleEdges};

struct ModalRun {
    Ref<TWindow> window;
    std::optional<int> result;  // set to end the loop
};

ModalRun* innermostRun = nullptr;
int modalDepth = 0;
host::HWND modalOwner{};

// The tools palette is not among them: it goes with the frame.
void EnableAuxiliaryWindows(bool enable) {
    using enum RecordedPalette;
    for (const RecordedPalette palette : {brushes, channels, colors, info, paths})
        host::EnableWindow(RecordedPaletteWindow(palette), enable);
}

void EnableFrame(bool enable) {
    host::EnableWindow(FrameWindow(), enable);
    host::EnableWindow(RecordedPaletteWindow(RecordedPalette::tools), enable);
}

// Makes a dialog the modal owner, and keeps the dialog under it out of the user's reach.
class [[nodiscard]] ModalOwnership {
public:
    explicit ModalOwnership(host::HWND dialog) : outer(SetModalOwner(dialog)) {
        host::SetWindowOwner(dialog, outer);
        if (outer != FrameWindow()) host::EnableWindow(outer, false);
    }
    ModalOwnership(const ModalOwnership&) = delete;
    ~ModalOwnership() {
        SetModalOwner(outer);
        if (outer != FrameWindow()) host::EnableWindow(outer, true);
    }

private:
    host::HWND outer;
};

bool IsKeyDown(const host::MSG& message, int virtualKey) {
    return message.message == host::WM_KEYDOWN && int(message.wParam) == virtualKey;
}

bool IsCancelKey(const host::MSG& message) {
    return IsKeyDown(message, host::VK_ESCAPE) ||
           (message.message == host::WM_SYSKEYDOWN && message.wParam == host::VK_F4);
}

// The keys that type nothing, the space bar, and digits with Control are shown to the target chain before
// the dialog gets them.
bool IsKeyForTargetChain(const host::MSG& message) {
    const bool isKey = message.message == host::WM_KEYDOWN || message.message == host::WM_KEYUP ||
                       message.message == host::WM_SYSKEYDOWN;
    const int digit = KeyCodeFromVirtualKey(int(message.wParam));  // the keypad's digits too
    const bool choosesChannel = digit >= '0' && digit <= '9' && host::GetKeyState(host::VK_CONTROL) < 0;
    return isKey && (message.wParam <= host::VK_DELETE || choosesChannel);
}

// Over the image the space bar chooses a tool, and must not press the button that has the focus.
bool IsSpaceForTool(const host::MSG& message, host::HWND dialog) {
    return message.wParam == host::VK_SPACE && host::IsWindowEnabled(FrameWindow()) &&
           !CursorInWindow(dialog) && ModifierToolAvailable();
}

TEventHandler* LiveImageTarget() {
    const bool live = innermostRun && host::IsWindowEnabled(FrameWindow());
    const TWindow* const window = live ? Application().FrontDocumentWindow() : nullptr;
    return window ? window->Target() : nullptr;
}

// Not through the accelerator table, which would take Copy and Paste from the dialog's fields.
int CommandOfMessage(const host::MSG& message) {
    if (message.message == host::WM_COMMAND && message.hwnd == FrameWindow()) return int(message.wParam);
    if (host::GetKeyState(host::VK_CONTROL) >= 0) return 0;
    if (IsKeyDown(message, host::VK_OEM_PLUS) || IsKeyDown(message, host::VK_ADD)) return kCmdZoomIn;
    if (IsKeyDown(message, host::VK_OEM_MINUS) || IsKeyDown(message, host::VK_SUBTRACT)) return kCmdZoomOut;
    return IsKeyDown(message, 'H') ? kCmdToggleEdges : 0;
}

bool RunLiveImageCommand(int command) {
    if (std::ranges::count(kLiveImageCommands, command) == 0 || !LiveImageTarget()) return false;
    HandleEventGuarded([&] {
        SetUpMenusWhileOccupied();
        if (IsCommandEnabled(command)) LiveImageTarget()->HandleMenuCommand(command);
    });
    return true;
}

void HandleModalMessage(const host::MSG& message, host::HWND dialog) {
    if (!FilterMessage(message)) return;
    NoteMessageTime(message);
    TrackQueuedButton(message.message, message.lParam);  // the dialog's drags ask for it in tablet mode
    if (RunLiveImageCommand(CommandOfMessage(message))) return;
    if (IsKeyForTargetChain(message)) {
        RouteKeyMessage(message.message, message.wParam, message.lParam);
        if (IsSpaceForTool(message, dialog)) return;
    }
    if (IsCancelKey(message)) {
        EndModalLoop(kModalCancel);
    } else if (IsKeyDown(message, host::VK_F1)) {
        host::SendMessage(dialog, message.message, message.wParam, message.lParam);
    } else if (!host::IsDialogMessage(dialog, message)) {
        host::TranslateMessage(message);
        host::DispatchMessage(message);
    }
}

// A dialog that is destroyed, or outlasted by the program, counts as cancelled.
int RunModalLoop(const ModalRun& run) {
    host::MSG message;
    while (!run.result && run.window) {
        if (!host::GetMessage(message)) {
            host::PostQuitMessage(int(message.wParam));  // for the loops further out
            break;
        }
        if (run.window) HandleModalMessage(message, run.window->FrameHandle());
    }
    return run.window ? run.result.value_or(kModalCancel) : kModalCancel;
}

FourCC AnswerForResult(int result) {
    switch (result) {
        case kModalOK: return kOKKey;
        case kModalCancel: return kCancelKey;
        case kModalYes: return kYesKey;
        case kModalNo: return kNoKey;
        default: return kBlankCode;
    }
}

}  // namespace

void SetUpMenusWhileOccupied() {
    std::vector<int> offered;
    if (TEventHandler* const target = LiveImageTarget()) {
        DisableAllCommands();
        target->HandleMenuSetup();
        std::ranges::copy_if(kLiveImageCommands, std::back_inserter(offered), IsCommandEnabled);
    }
    DisableAllCommands();
    for (const int command : offered) EnableCommand(command);
    MarkMenusDirty();
}

void EndModalLoop(int result) {
    if (!innermostRun) return;
    innermostRun->result = result;
    host::PostMessage(FrameWindow(), host::WM_NULL);  // the loop may be waiting for a message
}

int ModalDepth() {
    return modalDepth;
}

TWindow* CurrentModalWindow() {
    return innermostRun ? innermostRun->window.get() : nullptr;
}

host::HWND GetModalOwner() {
    return host::IsWindow(modalOwner) ? modalOwner : FrameWindow();
}

host::HWND SetModalOwner(host::HWND owner) {
    const host::HWND previous = GetModalOwner();
    modalOwner = owner;
    return previous;
}

ModalScope::ModalScope(bool keepFrameEnabled) : frameWasEnabled(host::IsWindowEnabled(FrameWindow())) {
    SetContextHelpMode(false);
    FinishBusyPeriod();
    EnableAuxiliaryWindows(false);
    EnableFrame(keepFrameEnabled);
    ++modalDepth;
}

ModalScope::~ModalScope() {
    if (--modalDepth == 0) EnableAuxiliaryWindows(true);
    EnableFrame(frameWasEnabled);
}

FourCC TWindow::RunModal() {
    const DeferredDeletion deferred;
    const ModalScope scope(overLiveImage);
    const Ref<TWindow> outerDialog = CurrentModalWindow();
    ModalRun run{this, {}};
    const ScopedValue innermost(innermostRun, &run);
    const ModalOwnership ownership(FrameHandle());
    // The windows behind a dialog that does not sample the image take no input, and the desktop shows its
    // arrow over them at once: under a pointer at rest the cursor of the tool that was pointing stayed there.
    // As the dialog goes, a pointer at rest there gets the cursor of what now lies under it.
    if (!overLiveImage) {
        host::SetCursor(nullptr);
        RefreshCursorAtIdle();
    }
    Open();
    const OnExit deactivate([&] {
        if (run.window) CatchFailure([&] { Activate(false); });
        // Or the keys typed into the outer dialog would reach the image.
        if (outerDialog) CatchFailure([&] { outerDialog->Activate(true); });
    });
    if (run.window) Activate(true);
    return AnswerForResult(RunModalLoop(run));
}

void TWindow::EndModal() {
    EndModalLoop(kModalEnded);
}

bool TWindow::IsModalRunning() const {
    return innermostRun && !innermostRun->result;
}

}  // namespace kv
