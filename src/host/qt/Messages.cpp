// The message queue.
#include <algorithm>

#include "host/qt/Desktop.h"
#include "host/qt/Input.h"

namespace host {
namespace {

struct Timer {
    HWND window{};
    UINT id = 0;
    int period = 0;
    TIMERPROC procedure = nullptr;
    uint32_t due = 0;
    bool forced = false;

    // The signed difference survives the clock's wrap: due at 5 with the clock at 0xFFFFFFFE
    // leaves 7. An overdue timer gives 0.
    int Remaining() const { return forced ? 0 : std::max(0, int32_t(due - MessageClock())); }
};

// The exit code stands apart from the posted messages, so that GetMessage can hand those out
// first. A drop's paths wait under the number that its WM_DROPFILES carries.
struct Queue {
    std::deque<MSG> posted;
    std::optional<int> exitCode;
    std::vector<Timer> timers;
    Input lastTaken;
    HWND capture{};
    std::map<WPARAM, std::vector<std::string>> drops;
    WPARAM lastDrop = 0;
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

// A long operation that empties the queue must neither lose these nor act on them half way.
bool MustWaitForALoop(UINT message) {
    return message == WM_CLOSE || message == WM_DROPFILES || message == WM_DESTROYCLIPBOARD ||
           message == WM_ENDSESSION;
}

struct Filter {
    HWND window{};
    UINT first = 0;
    UINT last = 0;
    bool peeking = false;

    bool Passes(UINT message) const {
        // A range of 0 to 0 lets every message through.
        return (first == 0 && last == 0) || (message >= first && message <= last);
    }
    bool Passes(const MSG& message) const {
        // Held back even when the range names it; the message stays posted until GetMessage or
        // TakePosted asks.
        if (peeking && MustWaitForALoop(message.message)) return false;
        return Passes(message.message) &&
               (window == HWND{} || message.hwnd == window || IsChild(window, message.hwnd));
    }
    // Turns the message range into the QS_ kinds of input it could let through, for AdmitArrived.
    UINT InputKinds() const {
        UINT kinds = Passes(WM_MOUSEMOVE) ? UINT(QS_MOUSEMOVE) : 0;
        if (Passes(WM_KEYDOWN) || Passes(WM_KEYUP)) kinds |= QS_KEY;
        if (Passes(WM_LBUTTONDOWN) || Passes(WM_LBUTTONUP)) kinds |= QS_MOUSEBUTTON;
        return kinds;
    }
};

MSG MessageNow(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return {window, message, wParam, lParam, MessageClock(), PointerPosition()};
}

MSG KeyMessage(const Input& input) {
    const bool alt = input.modifiers & Qt::AltModifier;
    const int key = VirtualKeyOf(input);
    // Alt makes a system key unless Ctrl is down too, in which case the message is an ordinary
    // WM_KEYDOWN or WM_KEYUP.
    const bool system = (alt || key == VK_MENU) && !(input.modifiers & Qt::ControlModifier);
    const bool up = input.kind == Input::kKeyUp;
    return {GetFocus() != HWND{} ? GetFocus() : GetActiveWindow(),
            (system ? WM_SYSKEYDOWN : WM_KEYDOWN) + UINT(up),
            WPARAM(key),
            1 | LPARAM(alt) << 29 | LPARAM(input.repeat || up) << 30,
            input.time,
            input.where};
}

MSG ComposedMessage(const Input& input) {
    return {input.aim, WM_IME_COMPOSITION, 0, 0, input.time, input.where};
}

MSG MouseMessage(const Input& input) {
    MSG message{.time = input.time, .pt = input.where};
    // A capture, or else a pressed control, gets the mouse wherever the pointer is, and always as
    // client messages, since the hit test below is skipped.
    WindowRef window = Lookup(GetCapture() != HWND{} ? GetCapture() : PressedControl());
    int hit = HTCLIENT;
    if (!window) {
        window = input.aim != HWND{} ? Lookup(input.aim) : WindowAt(ToQt(input.where));
        // Over no window the message names none, yet an unfiltered GetMessage still takes the
        // input off the queue with it.
        if (!window) return message;
        if (input.aim == HWND{}) hit = HitTest(*window, ToQt(input.where));
        if (!TakesInput(window->handle)) hit = HTERROR;
    }
    const bool client = hit == HTCLIENT;
    // Without CS_DBLCLKS the second press in the client area is a plain WM_LBUTTONDOWN; outside it
    // a double click is always told.
    const bool twice = input.doubleClick && (!client || window->windowClass.style & CS_DBLCLKS);
    // The non-client messages stand in the same order as the client's.
    message.message = input.kind == Input::kMove      ? WM_MOUSEMOVE
                      : input.kind == Input::kRelease ? WM_LBUTTONUP
                      : twice                         ? WM_LBUTTONDBLCLK
                                                      : WM_LBUTTONDOWN;
    // WM_LBUTTONDOWN, 0x201, less the distance of 0x160 gives 0xA1, WM_NCLBUTTONDOWN.
    if (!client) message.message -= WM_MOUSEMOVE - WM_NCMOUSEMOVE;
    // A window that takes no input hears of no click. A move stays a WM_NCMOUSEMOVE with HTERROR,
    // from which PrepareForMove sets the arrow.
    if (hit == HTERROR && input.kind != Input::kMove) message.message = WM_NULL;

    const bool button = input.kind == Input::kPress || (input.kind == Input::kMove && IsButtonDown());
    const int keys = (button ? MK_LBUTTON : 0) | (input.modifiers & Qt::ShiftModifier ? MK_SHIFT : 0) |
                     (input.modifiers & Qt::ControlModifier ? MK_CONTROL : 0);
    // Client messages carry window coordinates and the keys held; the others carry screen
    // coordinates and the hit code.
    const POINT point = client ? ScreenToClient(window->handle, input.where) : input.where;
    message.hwnd = window->handle;
    message.wParam = WPARAM(client ? keys : hit);
    message.lParam = MAKELPARAM(point.x, point.y);
    return message;
}

// Takes the oldest message that passes and leaves those it skips in their order.
bool FindPosted(MSG& message, const Filter& filter, bool remove) {
    std::deque<MSG>& posted = TheQueue().posted;
    const auto found =
        std::ranges::find_if(posted, [&](const MSG& waiting) { return filter.Passes(waiting); });
    if (found == posted.end()) return false;
    message = *found;
    if (remove) posted.erase(found);
    return true;
}

bool FindInput(MSG& message, const Filter& filter, bool remove) {
    std::deque<Input>& admitted = AdmittedInput();
    for (auto input = admitted.begin(); input != admitted.end(); ++input) {
        // The message is made anew at each look, because focus, capture and the window under the
        // pointer may have changed since the input was admitted.
        const MSG made = input->IsKey()                    ? KeyMessage(*input)
                         : input->kind == Input::kComposed ? ComposedMessage(*input)
                                                           : MouseMessage(*input);
        if (!filter.Passes(made)) continue;
        message = made;
        if (!remove) return true;
        if (input->kind == Input::kKeyDown && input->qtKey == Qt::Key_Escape) ForgetEscape();
        // Must be kept before the entry is erased: TranslateMessage and PressMenuBar read the key
        // or press from here, not from the message.
        TheQueue().lastTaken = std::move(*input);
        ComposeAfterDeadKey(TheQueue().lastTaken);
        admitted.erase(input);
        return true;
    }
    return false;
}

// Has no remove argument, since nothing is queued: the message is made from whatever window
// WindowToPaint names at the time.
bool FindPaint(MSG& message, const Filter& filter) {
    const HWND window = filter.Passes(WM_PAINT) ? WindowToPaint(filter.window) : HWND{};
    if (window != HWND{}) message = MessageNow(window, WM_PAINT);
    return window != HWND{};
}

bool FindTimer(MSG& message, const Filter& filter, bool remove, bool onlyForced = false) {
    for (Timer& timer : TheQueue().timers) {
        if (timer.Remaining() > 0 || (onlyForced && !timer.forced)) continue;
        const MSG made = MessageNow(timer.window, WM_TIMER, timer.id, LPARAM(timer.procedure));
        if (!filter.Passes(made)) continue;
        message = made;
        if (remove) {
            // Counts from now rather than from the missed time, so late ticks do not pile up. A
            // period of 100 due at 1000 but taken at 1350 is next due at 1450.
            timer.due = made.time + uint32_t(timer.period);
            timer.forced = false;
        }
        return true;
    }
    return false;
}

// -1 when no timer passes the filter, 0 when one is already due.
int TimeToNextTimer(const Filter& filter) {
    int soonest = -1;
    for (const Timer& timer : TheQueue().timers)
        if (filter.Passes(MSG{timer.window, WM_TIMER}) && (soonest < 0 || timer.Remaining() < soonest))
            soonest = timer.Remaining();
    return soonest;
}

// What a press sets off before its window hears of it. False when it is to go no further.
bool PrepareForPress(const MSG& message, int hit) {
    // The window itself may refuse the press by answering HTERROR, and then neither its parents
    // nor activation come into play.
    if (SendMessage(message.hwnd, WM_NCHITTEST, 0, MAKELPARAM(message.pt.x, message.pt.y)) == HTERROR)
        return false;
    // Climbs through the parents, telling each one the point in its own coordinates. The first
    // window without WS_CHILD is told as well and ends the climb; a press on such a window tells
    // nobody.
    for (HWND child = message.hwnd; GetWindowStyle(child) & WS_CHILD;) {
        child = GetParent(child);
        const POINT point = ScreenToClient(child, message.pt);
        SendMessage(child, WM_PARENTNOTIFY, WM_LBUTTONDOWN, MAKELPARAM(point.x, point.y));
    }
    return ActivateByClick(message.hwnd, hit);
}

void PrepareForMove(const MSG& message, int hit) {
    SetHotBox(message.hwnd, hit);
    // A window that takes no input is not asked for a cursor.
    if (hit == HTERROR) return ShowDesktopCursor(Qt::ArrowCursor);
    SendMessage(message.hwnd, WM_SETCURSOR, WPARAM(message.hwnd), hit);
}

}  // namespace

bool GetMessage(MSG& message, HWND window, UINT first, UINT last) {
    const Filter filter{window, first, last};
    Queue& queue = TheQueue();
    // The pressed control is kept while input still waits, because the release that belongs to it
    // may be among that input, and MouseMessage would otherwise aim it at the window under the
    // pointer.
    if (!IsButtonDown() && AdmittedInput().empty()) LetGoOfPressedControl();
    PumpNowAndThen();
    while (true) {
        // The order is posted messages, then quitting, input, painting and timers. Each round
        // starts over, so a message posted during the wait comes before newer input.
        if (FindPosted(message, filter, true)) return true;
        if (queue.exitCode) {
            // Taking the code empties it, so one PostQuitMessage ends one loop. The filter has no
            // say in this.
            message = MessageNow({}, WM_QUIT, WPARAM(*std::exchange(queue.exitCode, {})));
            return false;
        }
        do {
            // What is already admitted is tried before more is let in, and admission stops at the
            // first input that passes.
            if (FindInput(message, filter, true)) return true;
        } while (AdmitNextInput());
        // A script gives the timers their turns itself, so that a run does not depend on the clock.
        if (FindPaint(message, filter) || FindTimer(message, filter, true, bool(WaitingHandler())))
            return true;
        // Waits no longer than until the next timer that this filter would pass.
        WaitForDesktop(TimeToNextTimer(filter));
    }
}

// Does not wait, and does not report quitting: the exit code stays for GetMessage.
bool PeekMessage(MSG& message, HWND window, UINT first, UINT last, UINT flags) {
    const Filter filter{window, first, last, true};
    const bool remove = flags & PM_REMOVE;
    // True for a range that takes in the mouse buttons but not painting, as when a long operation
    // asks only whether the user has clicked.
    const bool forButton = filter.InputKinds() & QS_MOUSEBUTTON && !filter.Passes(WM_PAINT);
    if (forButton) {
        GetAsyncKeyState(VK_LBUTTON);
    } else {
        Poll(false);
    }
    if (FindPosted(message, filter, remove)) return true;
    // Only kinds that the filter could pass are admitted, and only when the message is to be
    // removed. A mere look sees what was admitted before.
    if (remove && !forButton) AdmitArrived(filter.InputKinds());
    return FindInput(message, filter, remove) || FindPaint(message, filter) ||
           FindTimer(message, filter, remove);
}

uint32_t GetQueueStatus(UINT kinds) {
    Poll(false);
    UINT waiting = ArrivedKinds();
    for (const Input& input : AdmittedInput()) waiting |= KindOf(input);
    if (kinds & QS_TIMER && TimeToNextTimer({}) == 0) waiting |= QS_TIMER;
    if (kinds & QS_PAINT && WindowToPaint({}) != HWND{}) waiting |= QS_PAINT;
    waiting &= kinds;
    // Both halves hold the same bits, so a caller may test either: waiting QS_KEY input gives
    // QS_KEY << 16 | QS_KEY.
    return waiting << 16 | waiting;
}

bool TranslateMessage(const MSG& message) {
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN) return false;
    const UINT kind = message.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // The key comes from the input last taken, so this must be called before another input is
    // taken.
    const Input& key = LastTaken();
    // With Alt a key chooses the underlined letter, which is the Latin one of its place.
    if (const char32_t letter = LatinLetterOfPlace(key.qtKey, key.keyCode); letter && kind == WM_SYSCHAR) {
        PostMessage(message.hwnd, kind, QChar::toLower(letter), message.lParam);
        return true;
    }
    // One message for each code point of the key's text. A key without text posts none, and the
    // result is still true.
    for (const uint character : key.text.toUcs4()) PostMessage(message.hwnd, kind, character, message.lParam);
    return true;
}

LRESULT DispatchMessage(const MSG& message) {
    // While the mouse is captured or a control is pressed, clicks activate nothing and moves leave
    // the cursor alone.
    const bool free = GetCapture() == HWND{} && PressedControl() == HWND{};
    // The non-client messages lie below WM_MOUSEFIRST and carry their hit code in wParam. For
    // messages that are not the mouse's the value goes unused.
    const int hit = message.message >= WM_MOUSEFIRST ? HTCLIENT : int(message.wParam);
    switch (message.message) {
        case WM_PAINT: Paint(message.hwnd); return 0;
        case WM_TIMER:
            // A timer without a procedure goes to its window as WM_TIMER; one with a procedure
            // calls it, and the window hears nothing.
            if (!message.lParam) break;
            reinterpret_cast<TIMERPROC>(message.lParam)();
            return 0;
        case WM_SIZE:
            if (message.hwnd == GetFrameWindow()) KeepPopupsInView();
            break;
        case WM_MOUSEMOVE:
        case WM_NCMOUSEMOVE:
            if (free) PrepareForMove(message, hit);
            break;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            // A refused press ends here, before the window's procedure sees it.
            if (free && !PrepareForPress(message, hit)) return 0;
            break;
    }
    return SendMessage(message.hwnd, message.message, message.wParam, message.lParam);
}

// Calls the procedure at once, past the queue. A window without one answers 0.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC procedure = GetWindowProc(window);
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

void PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A message for a window that is gone is dropped without notice to the caller.
    if (!IsWindow(window)) return;
    TheQueue().posted.push_back(MessageNow(window, message, wParam, lParam));
    WakeUp();
}

void PostQuitMessage(int exitCode) {
    // Messages already posted that pass the loop's filter still come first. A second call before
    // the code is taken replaces it.
    TheQueue().exitCode = exitCode;
}

bool TakePosted(MSG& taken, HWND window, UINT message) {
    // Not a peek, so it also gets the messages that PeekMessage holds back.
    return FindPosted(taken, {window, message, message}, true);
}

void ForgetMessagesOf(HWND window) {
    std::erase_if(TheQueue().posted, [&](const MSG& message) { return message.hwnd == window; });
    // Timers go too, or FindTimer would go on making messages for this window.
    std::erase_if(TheQueue().timers, [&](const Timer& timer) { return timer.window == window; });
}

const Input& LastTaken() {
    return TheQueue().lastTaken;
}

void SetTimer(HWND window, UINT id, int milliseconds, TIMERPROC procedure) {
    // Setting a timer again replaces it and starts its period afresh.
    KillTimer(window, id);
    TheQueue().timers.push_back(
        {window, id, milliseconds, procedure, MessageClock() + uint32_t(milliseconds)});
}

void KillTimer(HWND window, UINT id) {
    std::erase_if(TheQueue().timers,
                  [&](const Timer& timer) { return timer.window == window && timer.id == id; });
}

void MakeTimersDue() {
    // Lasts until the tick is removed from the queue, after which the timer runs by the clock
    // again.
    for (Timer& timer : TheQueue().timers) timer.forced = true;
}

HWND SetCapture(HWND window) {
    return std::exchange(TheQueue().capture, window);
}

void ReleaseCapture() {
    TheQueue().capture = {};
}

HWND GetCapture() {
    // A captured window may have been destroyed meanwhile, which counts as no capture.
    return IsWindow(TheQueue().capture) ? TheQueue().capture : HWND{};
}

void PostDrop(std::vector<std::string> paths) {
    Queue& queue = TheQueue();
    // Numbers start at 1, and each drop has its own, so several can wait at once.
    queue.drops[++queue.lastDrop] = std::move(paths);
    PostMessage(GetFrameWindow(), WM_DROPFILES, queue.lastDrop);
}

std::vector<std::string> DragQueryFiles(WPARAM drop) {
    // Takes the paths out, so asking again for the same drop gives an empty list, as an unknown
    // number does.
    auto entry = TheQueue().drops.extract(drop);
    return entry ? std::move(entry.mapped()) : std::vector<std::string>();
}

}  // namespace host
