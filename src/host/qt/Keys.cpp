// From Qt's keys to virtual keys.
#include <algorithm>

#include "host/qt/Input.h"

namespace host {
namespace {

constexpr std::pair<int, int> kNamedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},          {Qt::Key_Meta, VK_MENU},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},     {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},     {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},         {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},         {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},    {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Super_L, VK_MENU},
    {Qt::Key_Super_R, VK_MENU},
};

constexpr std::pair<int, int> kKeypadKeys[] = {
    {'*', VK_MULTIPLY}, {'+', VK_ADD},     {'-', VK_SUBTRACT},
    {'.', VK_DECIMAL},  {',', VK_DECIMAL}, {'/', VK_DIVIDE},
};

// Qt names a key by what it types, so each has two names.
constexpr std::pair<std::string_view, int> kPunctuation[] = {
    {";:", VK_OEM_1},      {"=+", VK_OEM_PLUS}, {",<", VK_OEM_COMMA}, {"-_", VK_OEM_MINUS},
    {".>", VK_OEM_PERIOD}, {"/?", VK_OEM_2},    {"`~", VK_OEM_3},     {"[{", VK_OEM_4},
    {"\\|", VK_OEM_5},     {"]}", VK_OEM_6},    {"'\"", VK_OEM_7},
};
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

// Each accent of a dead key, as it combines with a letter and as it stands alone.
struct DeadKey {
    int qtKey;
    char16_t mark;
    char16_t alone;
};
constexpr DeadKey kDeadKeys[] = {
    {Qt::Key_Dead_Grave, 0x300, u'`'},      {Qt::Key_Dead_Acute, 0x301, u'´'},
    {Qt::Key_Dead_Circumflex, 0x302, u'^'}, {Qt::Key_Dead_Tilde, 0x303, u'~'},
    {Qt::Key_Dead_Macron, 0x304, u'¯'},     {Qt::Key_Dead_Breve, 0x306, u'˘'},
    {Qt::Key_Dead_Abovedot, 0x307, u'˙'},   {Qt::Key_Dead_Diaeresis, 0x308, u'¨'},
    {Qt::Key_Dead_Abovering, 0x30A, u'˚'},  {Qt::Key_Dead_Doubleacute, 0x30B, u'˝'},
    {Qt::Key_Dead_Caron, 0x30C, u'ˇ'},      {Qt::Key_Dead_Cedilla, 0x327, u'¸'},
    {Qt::Key_Dead_Ogonek, 0x328, u'˛'},
};

// The codes of the keys 1 to 9 and 0 above the letters, which X11 and Wayland share.
constexpr uint32_t kFirstDigitKeyCode = 10;
constexpr uint32_t kDigitKeys = 10;

// The letters of the three rows, by the code of each row's first key.
constexpr std::pair<uint32_t, std::string_view> kLetterRows[] = {
    {24, "QWERTYUIOP"}, {38, "ASDFGHJKL"}, {52, "ZXCVBNM"}};

// The dead key whose accent the next key takes, in the order the keys are taken.
const DeadKey*& WaitingAccent() {
    static const DeadKey* waiting = nullptr;
    return waiting;
}

}  // namespace

// The menus' underlined letters and the letters of the shortcuts are Latin. A layout of another script, such
// as Cyrillic or Greek, types its own letters on those keys, and a key of it stands for the Latin letter that
// an American keyboard has in its place, as it does when Ctrl is held and a Latin layout is also loaded.
char32_t LatinLetterOfPlace(int qtKey, uint32_t keyCode) {
    if (qtKey <= 0x7F || qtKey > 0xFFFF || !QChar::isLetter(char32_t(qtKey)) ||
        QChar::script(char32_t(qtKey)) == QChar::Script_Latin)
        return 0;
    for (const auto& [first, letters] : kLetterRows)
        if (keyCode >= first && keyCode - first < letters.size()) return char32_t(letters[keyCode - first]);
    return 0;
}

// Qt composes a dead key with the next key only for the field that has the focus as the keys come in. A
// dead key typed ahead, before the field that takes it is there, comes as a key that types nothing; the key
// after it types its letter with the accent where Unicode has one, and the space the accent alone. The
// same dead key again types the accent alone too, and leaves none waiting, as the desktop composes the two.
// Any other key types what it types, as a digit in a field for numbers must, and the accent is let go, as
// it is by a key with Ctrl or Alt or one that types no sign, as Enter or Backspace; Shift, for a capital,
// keeps it waiting.
void ComposeAfterDeadKey(Input& key) {
    const DeadKey*& waiting = WaitingAccent();
    if (key.kind != Input::kKeyDown) return;
    if (const auto* dead = std::ranges::find(kDeadKeys, key.qtKey, &DeadKey::qtKey);
        dead != std::end(kDeadKeys)) {
        if (waiting) key.text = QChar(waiting->alone);
        waiting = waiting == dead ? nullptr : dead;
        return;
    }
    if (!waiting || key.text.isEmpty()) return;
    const DeadKey& accent = *std::exchange(waiting, nullptr);
    if (key.text.front() < u' ' || key.modifiers & (Qt::ControlModifier | Qt::AltModifier)) return;
    if (key.text == u" ") {
        key.text = QChar(accent.alone);
        return;
    }
    const QString composed = (key.text + QChar(accent.mark)).normalized(QString::NormalizationForm_C);
    if (composed.size() == key.text.size()) key.text = composed;
}

void LetGoOfDeadKey() {
    WaitingAccent() = nullptr;
}

int VirtualKeyOf(int key, Qt::KeyboardModifiers modifiers) {
    const bool digit = key >= '0' && key <= '9';
    if (modifiers & Qt::KeypadModifier) {
        if (digit) return VK_NUMPAD0 + (key - '0');
        for (const auto& [qtKey, virtualKey] : kKeypadKeys)
            if (qtKey == key) return virtualKey;
    }
    if (digit || (key >= 'A' && key <= 'Z')) return key;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return VK_F1 + (key - Qt::Key_F1);
    for (const auto& [qtKey, virtualKey] : kNamedKeys)
        if (qtKey == key) return virtualKey;
    if (key > ' ' && key < 0x7F) {
        for (const auto& [names, virtualKey] : kPunctuation)
            if (names.find(char(key)) != names.npos) return virtualKey;
        return '0' + int(kShiftedDigits.find(char(key)));
    }
    return VK_OEM_8;
}

// A key above the letters is the digit of its place, as the digit keys for opacity and channels expect: on
// a French keyboard "&", "é" and "\"" are 1, 2 and 3, never the 7, the nothing and the quote key that they
// stand for on an American one. Where the key types a sign that is read as a key of its own, the minus for
// zooming out, the plus and equals sign for zooming in or the period, that key stays, and so does a sign
// typed with AltGr, such as a bracket, unless an American keyboard types it with a digit.
int VirtualKeyOf(const Input& key) {
    if ((key.kind == Input::kKeyUp || key.repeat) && key.wentDownAs != 0) return key.wentDownAs;
    const int named = VirtualKeyOf(key.qtKey, key.modifiers);
    const uint32_t place = key.keyCode - kFirstDigitKeyCode;
    const bool read = named == VK_OEM_PLUS || named == VK_OEM_PERIOD ||
                      (named == VK_OEM_MINUS && key.qtKey != Qt::Key_Underscore);
    const bool guessed = (named >= '0' && named <= '9') || named == VK_OEM_8 ||
                         !(read || key.modifiers & Qt::GroupSwitchModifier);
    if (key.keyCode != 0 && place < kDigitKeys && guessed && !(key.modifiers & Qt::KeypadModifier))
        return '0' + int((place + 1) % kDigitKeys);
    if (const char32_t letter = LatinLetterOfPlace(key.qtKey, key.keyCode); letter && named == VK_OEM_8)
        return int(letter);
    return named;
}

}  // namespace host
