#include "host/qt/Input.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QThread>
#include <algorithm>
#include <bitset>

#include "host/qt/Desktop.h"
#include "host/qt/ToolTips.h"

namespace host {
namespace {

// A tracker has gone once round its loop when it has asked for the button this often; a loop that
// never asks for it, after this many polls of any kind.
constexpr int kButtonLooksPerPass = 3;
constexpr int kPollsPerPass = 48;
constexpr int kLooksOfAWait = 1000;  // by then the program is plainly waiting for a press

constexpr int kSpinningPolls = 6;            // of the pointer, within one pump
constexpr qint64 kPumpInterval = 1'000'000;  // nanoseconds
constexpr qint64 kShowInterval = 8'000'000;

struct State {
    std::deque<Input> arrivals;
    std::deque<Input> admitted;
    std::bitset<256> down;
    std::bitset<256> wentDown;
    bool capsLock = false;
    bool escapeLatched = false;
    Qt::KeyboardModifiers told;  // by the latest input to arrive
    POINT pointer;
    int pressure = -1;
    std::function<void(const PointerSample&)> hook;
    std::function<void()> scheduled;  // by a script, for this time
    uint32_t scheduledTime = 0;
    std::function<void()> looking;  // a script's, at each poll

    int buttonLooks = 0;  // since the state last changed
    int polls = 0;
    int pointerPolls = 0;  // since the last pump
    QElapsedTimer sincePump;
    QElapsedTimer sinceShow;
};

State& TheState() {
    static State state;
    return state;
}

void SetKey(State& state, int key, bool down) {
    if (down && !state.down[key]) state.wentDown[key] = true;
    state.down[key] = down;
}

void Apply(State& state, const Input& input) {
    if (input.kind == Input::kComposed) return;
    if (input.kind == Input::kAllReleased) state.down.reset();
    if (input.kind == Input::kKeysReleased) state.down &= std::bitset<256>().set(VK_LBUTTON);
    SetKey(state, VK_SHIFT, input.modifiers & Qt::ShiftModifier);
    SetKey(state, VK_CONTROL, input.modifiers & Qt::ControlModifier);
    SetKey(state, VK_MENU, input.modifiers & Qt::AltModifier);
    if (input.IsKey()) {
        const int key = VirtualKeyOf(input);
        if (key != VK_SHIFT && key != VK_CONTROL && key != VK_MENU)
            SetKey(state, key, input.kind == Input::kKeyDown);
        if (input.kind == Input::kKeyDown) state.wentDown[key] = true;
        if (key != VK_CAPITAL && !input.scripted) state.capsLock = input.capsLock;
        // The lock read from the X server as the program comes to the front may already hold a Caps Lock
        // that waits among the events, and would be turned again.
        if (key == VK_CAPITAL && input.kind == Input::kKeyDown)
            state.capsLock = input.lockTold ? !input.capsLock : !state.capsLock;
        // Caps Lock that went down in another program's window, where the lock was on, unlocks only as it
        // comes up here, which the key does not tell.
        if (key == VK_CAPITAL && input.kind == Input::kKeyUp && input.lockTold && input.wentDownAs == 0)
            ReadCapsLockFromDesktop();
    } else if (input.kind != Input::kAllReleased && input.kind != Input::kKeysReleased) {
        if (input.kind != Input::kMove)
            SetKey(state, VK_LBUTTON, input.kind == Input::kPress && !input.silent);
        state.pointer = input.where;
        if (input.kind != Input::kRelease) state.pressure = input.pressure;
        if (input.kind == Input::kMove && state.down[VK_LBUTTON] && state.hook)
            state.hook({input.time, input.where, input.pressure});
    }
    if (input.silent && !state.down[VK_LBUTTON]) LetGoOfPressedControl();
}

void AdmitFirst(State& state) {
    Input input = std::move(state.arrivals.front());
    state.arrivals.pop_front();
    if (input.scripted) input.time = MessageClock();
    const bool wasDown = state.down[VK_LBUTTON];
    Apply(state, input);
    // The release of a button let go of while the program did not have the pointer went elsewhere; it
    // comes up where the pointer was last seen, so that what waits for the release, as a tracker under -t
    // does, ends there.
    if (input.kind == Input::kAllReleased && wasDown)
        state.admitted.push_back({.kind = Input::kRelease, .time = MessageClock(), .where = state.pointer});
    if (input.silent) return;
    if (input.IsKey()) input.where = state.pointer;
    // A window hears only of the last of a run of moves; the hook has heard of them all.
    if (input.kind == Input::kMove && !state.admitted.empty() && state.admitted.back().kind == Input::kMove)
        state.admitted.pop_back();
    state.admitted.push_back(std::move(input));
}

bool IsPersonsMove(const Input& input) {
    return input.kind == Input::kMove && !input.scripted;
}

bool IsReadyFor(const State& state, const Input& next) {
    // A script does not type ahead: a long operation would throw its keys away.
    if (next.scripted && !state.down[VK_LBUTTON] && next.kind != Input::kKeyUp)
        return state.buttonLooks >= kLooksOfAWait;
    if (IsPersonsMove(next) && state.buttonLooks > 0) return true;
    return state.buttonLooks >= kButtonLooksPerPass || state.polls >= kPollsPerPass;
}

bool IsDue(const QElapsedTimer& timer, qint64 interval) {
    return !timer.isValid() || timer.nsecsElapsed() >= interval;
}

void PumpWhenDue(State& state, bool forPointer) {
    if (forPointer && ++state.pointerPolls > kSpinningPolls && state.arrivals.empty()) QThread::usleep(1000);
    if (!IsDue(state.sincePump, kPumpInterval)) return;
    StartQt();
    if (IsDue(state.sinceShow, kShowInterval)) {
        ShowWhatWasDrawn();
        state.sinceShow.start();
    }
    QCoreApplication::processEvents();
    state.sincePump.start();
    state.pointerPolls = 0;
}

}  // namespace

void AddInput(Input input) {
    State& state = TheState();
    if (input.time == 0) input.time = MessageClock();
    if (input.kind == Input::kMove) ToolTipPointerMoved(input.where);
    if (input.kind == Input::kPress) ToolTipButtonPressed();
    if (input.kind != Input::kComposed) state.told = input.modifiers;
    if (input.kind == Input::kKeyDown && input.qtKey == Qt::Key_Escape && !input.silent && !input.scripted)
        state.escapeLatched = true;
    state.arrivals.push_back(std::move(input));
    WakeUp();
}

bool AdmitNextInput() {
    State& state = TheState();
    if (state.arrivals.empty()) return false;
    const bool move = IsPersonsMove(state.arrivals.front());
    do AdmitFirst(state);
    while (move && !state.arrivals.empty() && IsPersonsMove(state.arrivals.front()));

    if (move) {
        // The button may come up as soon as the tracker has seen this last position.
        state.buttonLooks = std::min(state.buttonLooks, kButtonLooksPerPass - 2);
    } else {
        state.buttonLooks = state.polls = 0;
    }
    return true;
}

UINT KindOf(const Input& input) {
    if (input.silent) return 0;
    if (input.IsKey() || input.kind == Input::kComposed) return QS_KEY;
    return input.kind == Input::kMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
}

UINT ArrivedKinds() {
    UINT kinds = 0;
    for (const Input& input : TheState().arrivals)
        if (!input.scripted) kinds |= KindOf(input);
    return kinds;
}

void AdmitArrived(UINT kinds) {
    while (ArrivedKinds() & kinds) AdmitNextInput();
}

void AdmitSilentInput() {
    const std::deque<Input>& arrivals = TheState().arrivals;
    while (!arrivals.empty() && arrivals.front().silent) AdmitNextInput();
}

void PumpNowAndThen() {
    if (IsDue(TheState().sinceShow, kShowInterval)) PumpWhenDue(TheState(), false);
}

void Poll(bool forPointer) {
    State& state = TheState();
    if (state.looking) state.looking();
    AddScheduledInput();
    PumpWhenDue(state, forPointer);
    ++state.polls;
    if (!state.arrivals.empty() && IsReadyFor(state, state.arrivals.front())) AdmitNextInput();
}

std::deque<Input>& AdmittedInput() {
    return TheState().admitted;
}

void DiscardInput() {
    while (AdmitNextInput()) {
    }
    ForgetEscape();
    TheState().admitted.clear();
}

// A press may move the focus as a key may, so it counts among them.
bool KeysOnTheirWay() {
    const auto typed = [](const Input& input) {
        return !input.silent && (KindOf(input) == QS_KEY || input.kind == Input::kPress);
    };
    const State& state = TheState();
    return std::ranges::any_of(state.arrivals, typed) || std::ranges::any_of(state.admitted, typed);
}

bool IsButtonDown() {
    return TheState().down[VK_LBUTTON];
}

Qt::KeyboardModifiers ModifiersLastTold() {
    return TheState().told;
}

POINT PointerPosition() {
    return TheState().pointer;
}

void ForgetEscape() {
    TheState().escapeLatched = false;
}

void ScheduleInput(uint32_t time, std::function<void()> add) {
    TheState().scheduled = std::move(add);
    TheState().scheduledTime = time;
}

void SetLookingHandler(std::function<void()> handler) {
    TheState().looking = std::move(handler);
}

bool AddScheduledInput() {
    State& state = TheState();
    if (!state.scheduled) return true;
    if (int32_t(MessageClock() - state.scheduledTime) < 0) return false;
    std::exchange(state.scheduled, {})();
    return true;
}

void NoteCapsLock(bool on) {
    TheState().capsLock = on;
}

int GetKeyState(int virtualKey) {
    const State& state = TheState();
    return (state.down[virtualKey & 0xFF] ? -0x8000 : 0) | (virtualKey == VK_CAPITAL && state.capsLock);
}

int GetAsyncKeyState(int virtualKey) {
    State& state = TheState();
    const int key = virtualKey & 0xFF;
    Poll(key == VK_LBUTTON);
    if (key == VK_LBUTTON) ++state.buttonLooks;
    const bool down = state.down[key] || (key == VK_ESCAPE && state.escapeLatched);
    const bool wentDown = state.wentDown[key];
    state.wentDown[key] = false;
    return (down ? -0x8000 : 0) | wentDown;
}

POINT GetCursorPos() {
    Poll(true);
    return TheState().pointer;
}

void SetPointerHook(std::function<void(const PointerSample&)> hook) {
    TheState().hook = std::move(hook);
}

int GetPenPressure() {
    return TheState().pressure;
}

bool HasPenDevice() {
    return std::ranges::any_of(QInputDevice::devices(), [](const QInputDevice* device) {
        using Type = QInputDevice::DeviceType;
        return device->type() == Type::Stylus || device->type() == Type::Airbrush;
    });
}

}  // namespace host
