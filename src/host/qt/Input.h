// Input on its way from the desktop to the message queue.
//
// An event first waits among the arrivals. It is admitted when the program asks for more: only then
// does it change the state of the keys and the pointer, and become a message.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <memory>

#include "host/Messages.h"
#include "host/System.h"

class QInputMethodEvent;

namespace host {

// It wraps round, so compare differences.
inline uint32_t MessageClock() {
    return uint32_t(GetTickCount());
}

struct Input {
    enum Kind { kMove, kPress, kRelease, kKeyDown, kKeyUp, kAllReleased, kKeysReleased, kComposed };

    bool IsKey() const { return kind == kKeyDown || kind == kKeyUp; }

    Kind kind = kMove;
    Qt::KeyboardModifiers modifiers;
    uint32_t time = 0;
    POINT where;  // on the screen
    int pressure = -1;
    bool doubleClick = false;
    int qtKey = 0;
    uint32_t keyCode = 0;  // where the key lies, as X11 and Wayland number the keys; 0 when unknown
    int wentDownAs = 0;    // of a release or a repeat, the virtual key that its press was; 0 when unknown
    QString text;
    bool repeat = false;
    bool capsLock = false;  // before this key
    // An X server tells the lock before each key, Caps Lock's own too, so that the lock after that key
    // follows from it, and not from the lock as the program last heard of it.
    bool lockTold = false;
    bool silent = false;    // went to a menu or box of Qt's; it changes the state and no more
    bool scripted = false;  // has not happened until the program has seen the one before it
    HWND aim{};             // a script's target, whatever covers it; the field that text was composed in
    std::shared_ptr<QInputMethodEvent> composed;  // what an input method gave that field
};

// InputFilter.cpp
void InstallInputFilter();
bool ShortcutModifiersHeld();  // Ctrl or Alt, with the last key pressed on an X server
// Caps Lock as the X server holds it. Only the keys tell of it otherwise, and it may be on before the program
// starts, or be struck in another program's window, while the program hears no key.
void ReadCapsLockFromDesktop();

// Keys.cpp
int VirtualKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);
int VirtualKeyOf(const Input& key);
char32_t LatinLetterOfPlace(int qtKey, uint32_t keyCode);  // in upper case; 0 for a key of a Latin layout
void ComposeAfterDeadKey(Input& key);                      // as the key is taken, in the order typed
void LetGoOfDeadKey();  // as an input method's text reaches a field: it is typing of its own

// Input.cpp
void AddInput(Input input);
bool AdmitNextInput();               // false when none has arrived
void AdmitArrived(UINT kinds);       // all that a person has done up to the last event of these QS_ kinds
void AdmitSilentInput();             // catches up with what went to a menu or box
void PumpNowAndThen();               // so that a long run of messages does not freeze the screen
void Poll(bool forPointer);          // pumps, and admits what the program is ready for
std::deque<Input>& AdmittedInput();  // not yet taken as messages
void DiscardInput();
bool KeysOnTheirWay();  // keys, composed text or presses that have arrived but are not yet taken as messages
UINT KindOf(const Input& input);  // QS_
UINT ArrivedKinds();
bool IsButtonDown();
POINT PointerPosition();
// Held as the latest input to arrive told, the keys let go of with the focus too. Qt's own modifiers miss
// the press of a modifier on an X server, which tells of those held before it.
Qt::KeyboardModifiers ModifiersLastTold();
void ForgetEscape();
void NoteCapsLock(bool on);
// Input that a script gives at a time of its choosing: `add` runs at the first poll from `time` on.
void ScheduleInput(uint32_t time, std::function<void()> add);
bool AddScheduledInput();                               // true when nothing is left to add
void SetLookingHandler(std::function<void()> handler);  // called at each poll

// Messages.cpp
const Input& LastTaken();  // what the latest key or mouse message was made from
bool TakePosted(MSG& taken, HWND window, UINT message);
void ForgetMessagesOf(HWND window);
void PostDrop(std::vector<std::string> paths);
void MakeTimersDue();

// Controls.cpp
HWND PressedControl();         // it keeps the mouse until the button comes up
void LetGoOfPressedControl();  // without a click, when the release went elsewhere

}  // namespace host
