#include "platform/shell/MessageLoop.h"

#include <chrono>
#include <utility>

#include "framework/application/Application.h"
#include "framework/core/EntryGuard.h"
#include "framework/core/Progress.h"
#include "framework/views/Modal.h"
#include "framework/views/Window.h"
#include "host/CommonDialogs.h"
#include "host/Controls.h"
#include "host/Windows.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/MenuCommands.h"
#include "platform/shell/Modifiers.h"
#include "platform/shell/PointerRing.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/ViewEvents.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Menus.h"

namespace kv {

using namespace host;

namespace {

constexpr UINT kIdleTimerId = 0;
constexpr UINT kEarlyIdleTimerId = 1;
constexpr int kMaxIdleCycles = 14;
// A cycle that is over this soon had nothing to do, and another would find no more.
constexpr std::chrono::microseconds kEmptyCycle{200};
// After so many ticks without a message, drawing or lengthy idle work, the timer rests: it slows down, or
// stops when there is no document or dialog to look after.
constexpr int kTicksBeforeRest = 20;
constexpr int kRestingPeriod = 1000;  // milliseconds
constexpr std::chrono::milliseconds kLengthyTick{5};

struct IdleState {
    int period = 0;  // milliseconds; 0 while stopped
    int quietTicks = 0;
    uint32_t drawingCount = 0;
    bool running = false;
};

IdleState idle;
int exitCode = 0;
int eventDepth = 0;
uint32_t lastMessageTime = 0;
ModifierState cursorKeys;  // those held when the cursor under the pointer was last chosen for them
bool cursorStale = false;  // a command ran since it was chosen

void WakeIdleTimer() {
    if (std::exchange(idle.quietTicks, 0) >= kTicksBeforeRest && idle.period > 0)
        SetTimer(FrameWindow(), kIdleTimerId, idle.period, IdleTick);
}

void PaceIdleTimer(bool didWork) {
    const bool drew = std::exchange(idle.drawingCount, DrawingCount()) != DrawingCount();
    if (didWork || drew) return WakeIdleTimer();
    if (++idle.quietTicks != kTicksBeforeRest || idle.period == 0) return;
    if (CountDocumentWindows() > 0 || IsHandlingEvent())
        SetTimer(FrameWindow(), kIdleTimerId, kRestingPeriod, IdleTick);
    else
        KillTimer(FrameWindow(), kIdleTimerId);
}

bool IsInputWaiting() {
    return GetQueueStatus(QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_TIMER) != 0;
}

void RefreshCursorUnderPointer(int key);

void RunIdleCycles() {
    // A key let go where the program did not hear of it, in a dialog, a menu or another program's window,
    // left the cursor of the keys that were held, as Alt's for zooming out, until the pointer moved. The
    // image's cursor waits for the dialog to go, and for the program to have the keyboard again, as the tools
    // read the keys only then. The keys are compared whole: the hint of Shift, Control and Alt together is
    // that of none, and the space bar and Caps Lock have no hint of their own.
    // A command leaves the cursor of what it changed, as the selection's for moving it after Select None.
    KeepToolHintWithKeys();
    if ((cursorStale || ReadModifierState() != cursorKeys) && ModalDepth() == 0 &&
        Application().IsApplicationActive())
        RefreshCursorUnderPointer(0);
    for (int cycle = 0; cycle < kMaxIdleCycles && !IsInputWaiting(); ++cycle) {
        const auto start = std::chrono::steady_clock::now();
        // Work is over: the pointer need not wait for a move to lose the busy cursor. A dialog ends the
        // period of the work that brought it up, as reading the histogram for Levels, as it opens.
        const bool worked = InBusyPeriod() || ModalDepth() > 0;
        FinishBusyPeriod();
        if (worked && CurrentCursorId() == kBusyCursor) RefreshCursorUnderPointer(0);
        Application().RunIdleCycle(std::exchange(Application().idlePhase, kIdleContinue));
        if (std::chrono::steady_clock::now() - start < kEmptyCycle) break;
    }
}

std::optional<ToolboxEventRecord> RecordForMessage(const MSG& message) {
    const Point point = FromHost(MAKEPOINT(message.lParam));
    const auto button = [](EventKind kind, Point where) {
        return ToolboxEventRecord{.kind = kind, .where = where};
    };
    switch (message.message) {
        case WM_PARENTNOTIFY:
            if (message.wParam != WM_LBUTTONDOWN) return std::nullopt;
            [[fallthrough]];
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: return button(kMouseDownEvent, point + ClientOrigin(message.hwnd));
        case WM_LBUTTONUP: return button(kMouseUpEvent, point + ClientOrigin(message.hwnd));
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK: return button(kMouseDownEvent, point);
        case WM_NCLBUTTONUP: return button(kMouseUpEvent, point);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return ToolboxEventRecord{
                .kind = kKeyDownEvent, .message = KeyCodeFromVirtualKey(int(message.wParam)), .where = {}};
        default: return std::nullopt;
    }
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

bool IsModifierKey(int key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
}

bool IsCharacterKey(UINT message, int key) {
    if (IsModifierKey(key)) return false;
    return message == WM_KEYDOWN || (message == WM_SYSKEYDOWN && key != VK_TAB);
}

void SendKeyToTarget(int virtualKey) {
    TToolboxEvent& event = KeyEvent();
    event.character = KeyCodeFromVirtualKey(virtualKey);
    event.record = {
        .kind = kKeyDownEvent, .message = event.character, .time = LastMessageTick(), .where = {}};
    if (KeyIsDown(VK_SHIFT)) event.record.modifiers |= kShiftModifier;
    if (KeyIsDown(VK_MENU)) event.record.modifiers |= kAltModifier;
    if (KeyIsDown(VK_CONTROL)) event.record.modifiers |= kControlModifier;

    MarkMenusDirty();
    if (KeyIsDown(VK_CONTROL))
        Application().GetTarget()->HandleCharacter(event);
    else
        Application().GetTarget()->HandleKey(event);
}

// Away from a view the hint still names the keys held, so it follows them there too. The busy cursor of work
// that has ended gives way there to the arrow, as a move would give it, and so does the cursor of a view that
// a command took away from under the pointer.
void RefreshCursorUnderPointer(int key) {
    cursorKeys = ReadModifierState();
    const bool afterCommand = std::exchange(cursorStale, false);
    const POINT pointer = GetCursorPos();
    const HWND under = WindowFromPoint(pointer);
    if (auto* view = dynamic_cast<DocViewWindow*>(Window::FromHandle(under)))
        return ViewMouseMoved(*view, FromHost(ScreenToClient(view->Handle(), pointer)));
    if (IsModifierKey(key)) {
        ShowToolHint();
        // Control let go of before the key of its shortcut comes after the command, which may have closed
        // the image under the pointer.
        if (!afterCommand) return;
    }
    if (CurrentCursorId() != kBusyCursor && (!afterCommand || ContextHelpMode())) return;
    SetCursorById(kArrowCursor);
    // The edge of a palette, as a move over it, shows its own.
    if (under != HWND{})
        SendMessage(under, WM_SETCURSOR, WPARAM(under),
                    SendMessage(under, WM_NCHITTEST, 0, MAKELPARAM(pointer.x, pointer.y)));
}

// What is typed into a field of a palette is not meant for the image.
bool IsTypingInControl(const MSG& message) {
    return GetClassName(message.hwnd) == "edit";
}

// Tab goes round the fields of a palette, as in a dialog, with their text selected for typing over.
void GoToNextField(HWND field, bool previous) {
    const HWND palette = GetParent(field);
    HWND next = field;
    for (size_t tries = ChildWindows(palette).size(); tries > 0; --tries) {
        next = GetNextDlgTabItem(palette, next, previous);
        if (next == HWND{} || next == field) return;
        if (GetClassName(next) == "edit") break;
    }
    if (GetClassName(next) != "edit") return;
    SetFocus(next);
    Edit_SetSel(next, 0, -1);
}

// A press in What Is This? on a control that the host works, as a palette's popup or scroll bar, or on a
// palette's title, asks about the palette: it shows the palette's page instead of working the control. The
// views, the palette's menu and its boxes answer for themselves.
bool ShowHelpOfPalettePart(const MSG& message) {
    const bool onControl = message.message == WM_LBUTTONDOWN || message.message == WM_LBUTTONDBLCLK;
    const bool onTitle = message.message == WM_NCLBUTTONDOWN && message.wParam == HTCAPTION;
    if (!ContextHelpMode() || !(onControl || onTitle)) return false;
    if (onControl && DocWindow::FromHandle(message.hwnd)) return false;
    const DocWindow* holder = nullptr;
    for (HWND window = message.hwnd; window != HWND{} && !holder; window = GetParent(window))
        holder = DocWindow::FromHandle(window);
    const TWindow* palette =
        holder && holder->GetKind() == DocWindow::Kind::palette ? holder->FrameworkWindow() : nullptr;
    if (!palette || palette->helpTopic == 0) return false;
    SetContextHelpMode(false);
    WinHelp(HELP_CONTEXT, palette->helpTopic);
    return true;
}

void HandleMessage(const MSG& message) {
    if (!FilterMessage(message)) return;
    NoteMessageTime(message);
    if (TranslateMDISysAccel(MdiClientWindow(), message) || TranslateFrameAccelerator(message)) return;
    TrackQueuedButton(message.message, message.lParam);
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE && ContextHelpMode()) {
        SetContextHelpMode(false);
        // The cursor from before the mode is that of whatever the pointer was over then, as an image that
        // it has left for the gray of the frame, where the desktop's arrow showed without taking its place.
        return RefreshCursorAtIdle();
    }
    if (ShowHelpOfPalettePart(message)) return;

    if (message.message == WM_KEYDOWN && message.wParam == VK_TAB && IsTypingInControl(message))
        return GoToNextField(message.hwnd, GetKeyState(VK_SHIFT) < 0);

    TranslateMessage(message);
    if (IsKeyMessage(message.message) && !IsTypingInControl(message)) {
        RouteKeyMessage(message.message, message.wParam, message.lParam);
        if (message.wParam == VK_TAB) return;
    }
    DispatchMessage(message);
}

}  // namespace

int RunMessageLoop() {
    MSG message;
    while (GetMessage(message)) RunEntryGuarded([&] { HandleMessage(message); });
    return exitCode = int(message.wParam);
}

int GetExitCode() {
    return exitCode;
}

bool FilterMessage(const MSG& message) {
    if (message.message != WM_TIMER) WakeIdleTimer();  // every loop's messages pass through here
    const std::optional<ToolboxEventRecord> record = RecordForMessage(message);
    TBehavior* behavior = record && ApplicationExists() ? Application().FirstEnabledBehavior() : nullptr;
    if (!behavior) return true;

    bool passes = false;
    HandleEventGuarded([&] {
        const Owned<TToolboxEvent> event = New<TToolboxEvent>();
        event->InitFromRecord(&Application(), *record);
        passes = !behavior->FilterEvent(*event) && event->record.kind == record->kind;
    });
    return passes;
}

void RouteKeyMessage(unsigned message, WPARAM wParam, LPARAM /*lParam*/) {
    if (GetCapture() != HWND{}) return;
    HandleEventGuarded([&] {
        if (IsCharacterKey(message, int(wParam))) SendKeyToTarget(int(wParam));
        RefreshCursorUnderPointer(int(wParam));
        ProcessQueuedEvents();
    });
}

int KeyCodeFromVirtualKey(int virtualKey) {
    if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) return '0' + virtualKey - VK_NUMPAD0;
    switch (virtualKey) {
        case VK_UP: return kUpArrowKey;
        case VK_DOWN: return kDownArrowKey;
        case VK_LEFT: return kLeftArrowKey;
        case VK_RIGHT: return kRightArrowKey;
        case VK_PRIOR: return kPageUpKey;
        case VK_NEXT: return kPageDownKey;
        case VK_HOME: return kHomeKey;
        case VK_END: return kEndKey;
        case VK_ADD:
        case VK_OEM_PLUS: return '+';
        case VK_SUBTRACT:
        case VK_OEM_MINUS: return '-';
        case VK_DECIMAL:
        case VK_OEM_PERIOD: return '.';
        default: return virtualKey;
    }
}

void ProcessQueuedEvents() {
    while (ApplicationExists()) {
        Owned<TEvent> event = Application().DequeueEvent();
        if (!event) return;
        if (event->runWhenQueued)
            Application().ProcessQueuedEvent(std::move(event));
        else
            DisposeEvent(std::move(event));
    }
}

TToolboxEvent& FilterEvent() {
    static const Owned<TToolboxEvent> event = New<TToolboxEvent>();
    return *event;
}

TToolboxEvent& KeyEvent() {
    static const Owned<TToolboxEvent> event = New<TToolboxEvent>();
    return *event;
}

void StartIdleTimer(int milliseconds) {
    idle = {.period = milliseconds};
    SetTimer(FrameWindow(), kIdleTimerId, milliseconds, IdleTick);
}

void StopIdleTimer() {
    idle.period = 0;
    KillTimer(FrameWindow(), kEarlyIdleTimerId);
    KillTimer(FrameWindow(), kIdleTimerId);
}

void IdleTick() {
    if (idle.running || ViewHasMouseCapture() || IsPrintDocumentOpen() || !ApplicationExists()) return;
    if (KeyIsDown(VK_LBUTTON)) return;
    const auto start = std::chrono::steady_clock::now();
    const ScopedValue running(idle.running, true);
    HandleEventGuarded([] {
        SetUpMenusIfDirty();
        ProcessQueuedEvents();
        RunIdleCycles();
    });
    PaceIdleTimer(std::chrono::steady_clock::now() - start > kLengthyTick);
}

void RequestEarlyIdle() {
    if (idle.period == 0) return;
    SetTimer(FrameWindow(), kEarlyIdleTimerId, 0, [] {
        KillTimer(FrameWindow(), kEarlyIdleTimerId);
        IdleTick();
    });
}

void RefreshCursorAtIdle() {
    cursorStale = true;
}

bool IsHandlingEvent() {
    return eventDepth > 0;
}

bool HandleEventGuarded(const std::function<void()>& work) {
    const ScopedCount handling(eventDepth);
    const OnExit restore([before = SetInEvent(true)] { SetInEvent(before); });
    return RunEntryGuarded(work);
}

uint32_t LastMessageTick() {
    return TicksOfMessageTime(lastMessageTime);
}

void NoteMessageTime(const MSG& message) {
    lastMessageTime = message.time;
    if (message.message == WM_LBUTTONUP || message.message == WM_NCLBUTTONUP)
        ForgetPointerSamples(LastMessageTick());
}

void TrackQueuedButton(unsigned message, LPARAM lParam) {
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK: ButtonDownFlag = true; break;
        case WM_LBUTTONUP: ButtonDownFlag = false; break;
        case WM_MENUSELECT: ButtonDownFlag = lParam != MAKELPARAM(0xFFFF, 0); break;
    }
}

bool EscapeKeyQueued() {
    if (IsPrintDocumentOpen()) return false;
    MSG message;
    while (GetQueueStatus(QS_KEY) != 0 && PeekMessage(message, {}, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) return true;
    return false;
}

}  // namespace kv
