// Buttons, labels, edit fields, combo boxes and lists.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QTextCursor>
#include <QValidator>

#include "host/qt/ControlWidgets.h"
#include "host/qt/Input.h"

namespace host {
namespace {

constexpr int kNarrowestButton = 76;
constexpr int kGroupMargin = 10;
constexpr int kLimitOfTextBox = 32767;

HWND pressedControl{};
// While the program itself ends a field's composing: that text was typed before a dead key still waiting.
bool finishingComposing = false;

QPointer<QWidget>& PressedWidget() {
    static QPointer<QWidget> widget;
    return widget;
}

void Notify(HWND control, int code) {
    PostMessage(GetParent(control), WM_COMMAND, WPARAM(GetDlgCtrlID(control)), MAKELPARAM(control, code));
}

void NotifyEdited(HWND edit) {
    Notify(edit, EN_UPDATE);
    Notify(edit, EN_CHANGE);
}

int LabelFlags(uint32_t style) {
    const int alignment = style & SS_RIGHT    ? Qt::AlignRight
                          : style & SS_CENTER ? Qt::AlignHCenter
                                              : Qt::AlignLeft;
    return alignment | (style & SS_NOPREFIX ? 0 : Qt::TextShowMnemonic) |
           (style & SS_WORDWRAP ? Qt::TextWordWrap : 0);
}

class Label : public QWidget {
public:
    Label(const Window& window, QWidget* parent) : QWidget(parent), window(window) {}

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (window.Has(SS_ETCHEDHORZ))
            return painter.fillRect(0, height() / 2, width(), 1,
                                    palette().color(QPalette::Window).darker(125));
        const QString text = ToQt(window.text);
        const bool oneLine = !text.contains('\n') &&
                             (!window.Has(SS_WORDWRAP) || fontMetrics().horizontalAdvance(text) <= width());
        painter.drawText(rect(), LabelFlags(window.style) | (oneLine ? Qt::AlignVCenter : Qt::AlignTop),
                         text);
    }

    const Window& window;
};

// A thin rounded outline, broken for the title. It is not filled, so views show through it.
class GroupBox : public QWidget {
public:
    GroupBox(const Window& window, QWidget* parent) : QWidget(parent), window(window) {}

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QString text = ToQt(window.text);
        const QRect title({kGroupMargin, 0}, fontMetrics().size(Qt::TextShowMnemonic, text));
        painter.drawText(title, Qt::TextShowMnemonic | Qt::TextDontClip, text);
        if (!text.isEmpty()) painter.setClipRegion(QRegion(rect()) - title.adjusted(-4, 0, 4, 0));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(palette().color(QPalette::Window).darker(130));
        const int top = text.isEmpty() ? 0 : title.height() / 2;
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, top + 0.5, -0.5, -0.5), 3, 3);
    }

    const Window& window;
};

void Clicked(HWND control) {
    auto* button = WidgetOf<QAbstractButton>(control);
    const uint32_t type = GetWindowStyle(control) & BS_TYPEMASK;
    if (type == BS_AUTOCHECKBOX) button->setChecked(!button->isChecked());
    if (type == BS_AUTORADIOBUTTON) {
        for (const HWND other : GetDlgGroup(control))
            if (auto* radio = WidgetOf<QRadioButton>(other)) radio->setChecked(other == control);
    }
    Notify(control, BN_CLICKED);
}

}  // namespace

PushButton::PushButton(bool dialogDefault, QWidget* parent)
    : QPushButton(parent), dialogDefault(dialogDefault) {
    setDefault(dialogDefault);
    setFocusPolicy(Qt::TabFocus);
}

void PushButton::focusInEvent(QFocusEvent* event) {
    DrawAsDefault(this);
    QPushButton::focusInEvent(event);
}

void PushButton::focusOutEvent(QFocusEvent* event) {
    DrawAsDefault(nullptr);
    QPushButton::focusOutEvent(event);
}

// The style draws a focused button just as it draws the default one, so that focus moving from a field to
// the default button would change nothing to see: a frame inside the face tells which button has it.
void PushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QStyleOptionButton button;
    initStyleOption(&button);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.rect =
        style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this).adjusted(1, 1, -1, -1);
    frame.backgroundColor = palette().button().color();
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

// With no button focused, the dialog's own default is drawn as such.
void PushButton::DrawAsDefault(const PushButton* focused) {
    for (PushButton* sibling : parentWidget()->findChildren<PushButton*>(Qt::FindDirectChildrenOnly))
        sibling->setDefault(focused ? sibling == focused : sibling->dialogDefault);
}

OwnerDrawButton::OwnerDrawButton(QWidget* parent) : QAbstractButton(parent) {
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OwnerDrawButton::paintEvent(QPaintEvent*) {
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    frame.backgroundColor = palette().window().color();
    QPainter painter(this);
    // The style fills what it frames with a tint of the highlight: only the margin is the frame's.
    painter.setClipRegion(QRegion(rect()) -
                          QRegion(rect().adjusted(kFrameWidth, kFrameWidth, -kFrameWidth, -kFrameWidth)));
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

void OwnerDrawButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) return QAbstractButton::keyPressEvent(event);
    event->accept();
}

void OwnerDrawButton::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) return QAbstractButton::keyReleaseEvent(event);
    event->accept();
}

namespace {

QAbstractButton* NewButton(uint32_t style, QWidget* parent) {
    const uint32_t type = style & BS_TYPEMASK;
    if (type == BS_OWNERDRAW) return new OwnerDrawButton(parent);
    if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) return new MarkButton<QCheckBox>(parent);
    if (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) {
        auto* radio = new MarkButton<QRadioButton>(parent);
        radio->setAutoExclusive(false);
        return radio;
    }
    return new PushButton(type == BS_DEFPUSHBUTTON, parent);
}

// A single line holds no line break. Of a pasted text it keeps the first line, as the system's own fields do,
// so that a number copied with the end of its line reads as that number; the text after the caret stays.
// Its limit counts the bytes of the text in UTF-8, as the name that it edits is kept, and what passes it is
// taken away before the caret, a whole character at a time: Qt's own limit counts halves of a character
// beyond the first plane, and would leave one half that reads back as a question mark.
class SingleLine : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& caret) const override {
        static const QRegularExpression lineBreak("[\\r\\n]");
        for (qsizetype end; (end = text.indexOf(lineBreak)) >= 0; caret = int(end))
            text.remove(end, (caret > end ? caret : text.size()) - end);
        for (qsizetype at = 0; at < text.size(); ++at)
            if (text[at].isSurrogate() &&
                !(text[at].isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()))
                RemoveAt(text, caret, at--, 1);
            else if (text[at].isHighSurrogate())
                ++at;
        const int limit = parent()->property("limit").toInt();
        while (limit > 0 && text.toUtf8().size() > limit) {
            const qsizetype end = caret > 0 ? caret : text.size();
            const qsizetype count = end >= 2 && text[end - 1].isLowSurrogate() ? 2 : 1;
            RemoveAt(text, caret, end - count, count);
        }
        return Acceptable;
    }

private:
    static void RemoveAt(QString& text, int& caret, qsizetype at, qsizetype count) {
        text.remove(at, count);
        if (caret > at) caret = int(std::max(at, caret - count));
    }
};

// What an input method is composing in a field: shown there, but not yet part of its text.
class Composing {
public:
    virtual ~Composing() = default;

    QString preedit;
    HWND handle{};
    bool inTurn = false;  // the event comes now in its turn, and is not to wait again
};

// While Ctrl or Alt is held a field takes nothing composed, so that the key after a dead key stays a
// shortcut: Qt's composing would make Ctrl+A an á in place of the text it was to select. A field for numbers
// takes nothing composed at all, since an input method would give the digits of its own script, or the wide
// ones, which a number is not read from.
template <class Base>
class Field : public Base, public Composing {
public:
    using Base::Base;
    using Base::inputMethodQuery;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled && (numeric || ShortcutModifiersHeld())) return false;
        return Base::inputMethodQuery(query);
    }

    bool numeric = false;

private:
    // The keys go by the queue and an input method's text straight to the field: text that it gives while
    // keys typed before it, or a click into another field, are still on their way waits behind them, else
    // "a" and a composed "é" typed quickly, or ahead of a busy program, would come out as "éa".
    void inputMethodEvent(QInputMethodEvent* event) override {
        if (!inTurn && KeysOnTheirWay()) {
            AddInput({.kind = Input::kComposed,
                      .aim = handle,
                      .composed = std::shared_ptr<QInputMethodEvent>(event->clone())});
            return;
        }
        // Text that the input method begins to compose after a dead key is typing of its own, as is text that
        // it gives the field, unless the program is finishing what was composed before the dead key.
        const bool begins = preedit.isEmpty() && !event->preeditString().isEmpty();
        if (begins || (!event->commitString().isEmpty() && !finishingComposing)) LetGoOfDeadKey();
        preedit = event->preeditString();
        Base::inputMethodEvent(event);
    }
};

void SendInTurn(Composing& field, QWidget& widget, QInputMethodEvent& event) {
    const bool was = std::exchange(field.inTurn, true);
    QApplication::sendEvent(&widget, &event);
    field.inTurn = was;
}

QWidget* NewEdit(const Window& window, QWidget* parent) {
    auto* edit = new Field<QLineEdit>(parent);
    edit->handle = window.handle;
    edit->numeric = window.Has(ES_NUMBER);
    edit->setValidator(NewSingleLineValidator(edit));
    edit->setReadOnly(window.Has(ES_READONLY));
    if (window.Has(ES_RIGHT)) edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QObject::connect(edit, &QLineEdit::textEdited, [edit, control = window.handle] {
        edit->setModified(true);  // Qt forgets it when the validator has cut a pasted text
        NotifyEdited(control);
    });
    return edit;
}

QWidget* NewTextBox(const Window& window, QWidget* parent) {
    auto* box = new Field<QPlainTextEdit>(parent);
    box->handle = window.handle;
    box->setReadOnly(window.Has(ES_READONLY));
    box->setProperty("limit", kLimitOfTextBox);
    QObject::connect(box, &QPlainTextEdit::textChanged, [box, control = window.handle] {
        const QSignalBlocker blocker(box);
        // Counted again after each character taken away, since one beyond the first plane takes two.
        const auto excess = [box] {
            return box->document()->characterCount() - 1 - box->property("limit").toInt();
        };
        for (QTextCursor caret = box->textCursor(); excess() > 0 && caret.position() > 0;)
            caret.deletePreviousChar();
        NotifyEdited(control);
    });
    return box;
}

// A choice too long for the box, as the path of a scratch disk may be, keeps its beginning and its end, so
// that two paths that differ only at the end can be told apart.
class Combo : public QComboBox {
public:
    explicit Combo(QWidget* parent) : QComboBox(parent) {}

    // The list is made when it first opens, not with the box: it takes more making than the rest of the box,
    // and most boxes of a dialog, and those of the palettes, are never opened. Qt keeps a filter once.
    void showPopup() override {
        view()->installEventFilter(this);
        QComboBox::showPopup();
    }

private:
    // Tab closes the open list, as it closes a popup menu, and leaves the choice as it was.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return QComboBox::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab) return QComboBox::eventFilter(watched, event);
        hidePopup();
        return true;
    }

    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        initStyleOption(&option);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
        option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideMiddle, field.width());
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

QWidget* NewCombo(HWND control, QWidget* parent) {
    auto* combo = new Combo(parent);
    combo->setMaxVisibleItems(24);
    QObject::connect(combo, &QComboBox::activated, [=] { Notify(control, CBN_SELCHANGE); });
    return combo;
}

QWidget* NewList(HWND control, QWidget* parent) {
    auto* list = new QListWidget(parent);
    QObject::connect(list, &QListWidget::itemSelectionChanged, [=] { Notify(control, LBN_SELCHANGE); });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [=] { Notify(control, LBN_DBLCLK); });
    return list;
}

ControlKind KindOfClass(std::string_view className, uint32_t style) {
    const QString name = ToQt(className).toLower();
    if (name == "button")
        return (style & BS_TYPEMASK) == BS_GROUPBOX ? ControlKind::kGroupBox : ControlKind::kButton;
    if (name == "edit") return style & ES_MULTILINE ? ControlKind::kTextBox : ControlKind::kEdit;
    if (name == "static") return ControlKind::kLabel;
    if (name == "combobox") return ControlKind::kCombo;
    if (name == "listbox") return ControlKind::kList;
    return name == "scrollbar" ? ControlKind::kScrollBar : ControlKind::kNone;
}

QWidget* NewWidget(const Window& window, QWidget* parent) {
    switch (window.control) {
        case ControlKind::kButton: {
            QAbstractButton* button = NewButton(window.style, parent);
            QObject::connect(button, &QAbstractButton::clicked,
                             [control = window.handle] { Clicked(control); });
            return button;
        }
        case ControlKind::kGroupBox: return new GroupBox(window, parent);
        case ControlKind::kLabel: return new Label(window, parent);
        case ControlKind::kEdit: return NewEdit(window, parent);
        case ControlKind::kTextBox: return NewTextBox(window, parent);
        case ControlKind::kCombo: return NewCombo(window.handle, parent);
        case ControlKind::kList: return NewList(window.handle, parent);
        case ControlKind::kScrollBar:
            return new ScrollBar(window.handle, window.Has(SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
        default: return nullptr;
    }
}

void HandOverMouse(const Window& control, UINT message, POINT point) {
    const bool press = message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK;
    if (press) {
        QWidget* inner = control.widget->childAt(ToQt(point));
        PressedWidget() = inner ? inner : control.widget;
        pressedControl = control.handle;
    }
    QWidget* widget = PressedWidget();
    if (!widget || pressedControl != control.handle) return;
    const QEvent::Type type = message == WM_MOUSEMOVE       ? QEvent::MouseMove
                              : message == WM_LBUTTONUP     ? QEvent::MouseButtonRelease
                              : message == WM_LBUTTONDBLCLK ? QEvent::MouseButtonDblClick
                                                            : QEvent::MouseButtonPress;
    const QPoint global = control.widget->mapToGlobal(ToQt(point));
    QMouseEvent event(type, widget->mapFromGlobal(global), global,
                      message == WM_MOUSEMOVE ? Qt::NoButton : Qt::LeftButton,
                      message == WM_LBUTTONUP ? Qt::NoButton : Qt::LeftButton, LastTaken().modifiers);
    if (message == WM_LBUTTONUP) pressedControl = {};
    QApplication::sendEvent(widget, &event);
}

// The keypad's decimal key types a comma or a point as the layout has it; in a field of one line, where the
// numbers go, it types the point of the numbers that the fields read, so that a German keyboard under an
// English locale gives 8.5 and not a number that the field refuses.
QString TextOfKey(const Window& control, const Input& input) {
    if (control.control != ControlKind::kEdit || !(input.modifiers & Qt::KeypadModifier) ||
        (input.text != "," && input.text != "."))
        return input.text;
    return ToQt(GetNumberFormat().decimalPoint);
}

void HandOverKey(const Window& control, int virtualKey) {
    const Input& input = LastTaken();
    if (!input.IsKey() || VirtualKeyOf(input) != virtualKey || virtualKey == VK_TAB) return;
    QKeyEvent event(input.kind == Input::kKeyDown ? QEvent::KeyPress : QEvent::KeyRelease, input.qtKey,
                    input.modifiers, TextOfKey(control, input), input.repeat);
    QApplication::sendEvent(control.widget, &event);
}

QFontMetrics Metrics() {
    StartQt();
    return QFontMetrics(QApplication::font());
}

}  // namespace

bool MakeControl(Window& window, QWidget* parent) {
    window.control = KindOfClass(window.windowClass.name, window.style);
    window.widget = window.clientWidget = NewWidget(window, parent);
    if (!window.widget) return false;
    window.windowClass.procedure = ControlProc;
    window.windowClass.style = CS_DBLCLKS;
    if (window.control == ControlKind::kLabel || window.control == ControlKind::kGroupBox)
        window.widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    SetControlText(window);
    return true;
}

void FinishComposing(HWND field) {
    const WindowRef window = Lookup(field);
    auto* composing = window && window->IsControl() ? dynamic_cast<Composing*>(window->widget) : nullptr;
    if (!composing || composing->preedit.isEmpty()) return;
    const bool was = std::exchange(composing->inTurn, true);
    const bool finishing = std::exchange(finishingComposing, true);
    if (QApplication::focusObject() == window->widget) QGuiApplication::inputMethod()->commit();
    composing->inTurn = was;
    if (composing->preedit.isEmpty()) return void(finishingComposing = finishing);
    // An input method that does not commit when asked has still shown the text as typed.
    QInputMethodEvent event;
    event.setCommitString(composing->preedit);
    SendInTurn(*composing, *window->widget, event);
    QGuiApplication::inputMethod()->reset();
    finishingComposing = finishing;
}

QValidator* NewSingleLineValidator(QObject* field) {
    return new SingleLine(field);
}

HWND PressedControl() {
    return IsWindowVisible(pressedControl) ? pressedControl : HWND{};
}

void LetGoOfPressedControl() {
    constexpr POINT kFarAway{-1000, -1000};
    if (const WindowRef control = Lookup(pressedControl)) HandOverMouse(*control, WM_LBUTTONUP, kFarAway);
    pressedControl = {};
}

LRESULT ControlProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRef control = Lookup(handle);
    if (!control) return 0;
    auto* button = WidgetOf<QAbstractButton>(handle);
    switch (message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_LBUTTONDBLCLK: HandOverMouse(*control, message, MAKEPOINT(lParam)); return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYUP: HandOverKey(*control, int(wParam)); return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_DOWN || wParam == VK_UP) HandOverKey(*control, int(wParam));
            return 0;
        case WM_IME_COMPOSITION:
            if (const Input& taken = LastTaken(); taken.composed && taken.aim == handle) {
                // What was typed after a key or a click that moved the focus belongs where the focus went, as
                // the input method composes for that field now; left here, it would stay as being composed.
                QWidget* field = control->widget;
                if (const WindowRef focus = Lookup(GetFocus());
                    focus && focus->IsControl() && dynamic_cast<Composing*>(focus->widget) &&
                    focus->widget->inputMethodQuery(Qt::ImEnabled).toBool())
                    field = focus->widget;
                if (auto* composing = dynamic_cast<Composing*>(field))
                    SendInTurn(*composing, *field, *taken.composed);
            }
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            if (control->windowClass.name == "edit")
                Notify(handle, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
            if (dynamic_cast<OwnerDrawButton*>(control->widget))
                Notify(handle, message == WM_SETFOCUS ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        case BM_GETCHECK: return button && button->isChecked();
        case BM_SETCHECK:
            if (button) button->setChecked(wParam);
            return 0;
        case BM_CLICK:
            if (button) button->click();
            return 0;
        default: return DefWindowProc(handle, message, wParam, lParam);
    }
}

std::string ControlText(const Window& control) {
    if (auto* edit = WidgetOf<QLineEdit>(control.handle)) return edit->text().toStdString();
    if (auto* box = WidgetOf<QPlainTextEdit>(control.handle)) return box->toPlainText().toStdString();
    if (control.control == ControlKind::kCombo || control.control == ControlKind::kList)
        return ComboBox_GetLBText(control.handle, ComboBox_GetCurSel(control.handle));
    return control.text;
}

void SetControlText(Window& control) {
    const QString text = ToQt(control.text);
    const QSignalBlocker blocker(control.widget);
    if (auto* button = dynamic_cast<QAbstractButton*>(control.widget)) button->setText(text);
    if (auto* box = dynamic_cast<QPlainTextEdit*>(control.widget)) box->setPlainText(text);
    if (auto* edit = dynamic_cast<QLineEdit*>(control.widget)) {
        // The same text again must not move the caret under the user's hands.
        if (edit->text() != text) edit->setText(text);
        edit->setModified(false);
    }
    control.widget->update();
}

POINT PreferredControlSize(std::string_view className, uint32_t style, std::string_view text) {
    const QFontMetrics metrics = Metrics();
    const QSize label = metrics.size(LabelFlags(style & SS_NOPREFIX), text.empty() ? " " : ToQt(text));
    const int fieldHeight = metrics.height() + 9;
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    switch (KindOfClass(className, style)) {
        case ControlKind::kButton:
            if ((style & BS_TYPEMASK) <= BS_DEFPUSHBUTTON)
                return {std::max(kNarrowestButton, label.width() + 20), fieldHeight + 2};
            return {label.width() + 24, std::max(label.height(), 16) + 4};
        case ControlKind::kGroupBox: return {label.width() + 2 * kGroupMargin + 4, label.height()};
        case ControlKind::kLabel:
            return style & SS_ETCHEDHORZ ? POINT{1, 1} : POINT{label.width() + 1, label.height()};
        case ControlKind::kEdit: return {label.width() + 12, fieldHeight};
        case ControlKind::kCombo: return {label.width() + 34, fieldHeight};
        case ControlKind::kTextBox:
        case ControlKind::kList: return {label.width() + bar + 12, label.height() + 12};
        case ControlKind::kScrollBar: return style & SBS_VERT ? POINT{bar, 3 * bar} : POINT{3 * bar, bar};
        default: return {};
    }
}

int WrappedLabelHeight(std::string_view text, int width) {
    return Metrics().boundingRect(0, 0, width, 0, LabelFlags(SS_WORDWRAP), ToQt(text)).height();
}

RECT GroupBoxInsets(bool titled) {
    return {kGroupMargin, titled ? Metrics().height() + 6 : kGroupMargin, kGroupMargin, kGroupMargin};
}

void Edit_SetSel(HWND control, int start, int end) {
    const int length = int(ToQt(GetWindowText(control)).size());
    start = std::clamp(start, 0, length);
    end = end < 0 ? length : std::min(end, length);
    if (auto* edit = WidgetOf<QLineEdit>(control)) edit->setSelection(start, end - start);
    if (auto* box = WidgetOf<QPlainTextEdit>(control)) {
        QTextCursor cursor = box->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        box->setTextCursor(cursor);
    }
}

void Edit_LimitText(HWND control, int limit) {
    if (auto* edit = WidgetOf<QLineEdit>(control)) {
        edit->setProperty("limit", limit);
        QString text = edit->text();
        int caret = int(text.size());
        edit->validator()->validate(text, caret);
        if (text != edit->text()) edit->setText(text);
    }
    if (auto* box = WidgetOf<QPlainTextEdit>(control)) box->setProperty("limit", limit);
}

bool Edit_GetModify(HWND control) {
    if (auto* edit = WidgetOf<QLineEdit>(control)) return edit->isModified();
    auto* box = WidgetOf<QPlainTextEdit>(control);
    return box && box->document()->isModified();
}

void ComboBox_ResetContent(HWND box) {
    if (auto* combo = WidgetOf<QComboBox>(box)) combo->clear();
    if (auto* list = WidgetOf<QListWidget>(box)) {
        const QSignalBlocker blocker(list);
        list->clear();
    }
}

int ComboBox_AddString(HWND box, std::string_view text) {
    if (auto* combo = WidgetOf<QComboBox>(box)) combo->addItem(ToQt(text));
    if (auto* list = WidgetOf<QListWidget>(box)) list->addItem(ToQt(text));
    return ComboBox_GetCount(box) - 1;
}

void ComboBox_AddSeparator(HWND box) {
    if (auto* combo = WidgetOf<QComboBox>(box)) combo->insertSeparator(combo->count());
}

void ComboBox_EnableItem(HWND box, int index, bool enable) {
    auto* combo = WidgetOf<QComboBox>(box);
    if (!combo) return;
    if (QStandardItem* item = static_cast<QStandardItemModel*>(combo->model())->item(index))
        item->setEnabled(enable);
}

int ComboBox_GetCount(HWND box) {
    if (auto* combo = WidgetOf<QComboBox>(box)) return combo->count();
    auto* list = WidgetOf<QListWidget>(box);
    return list ? list->count() : 0;
}

std::string ComboBox_GetLBText(HWND box, int index) {
    if (auto* combo = WidgetOf<QComboBox>(box)) return combo->itemText(index).toStdString();
    auto* list = WidgetOf<QListWidget>(box);
    return list && list->item(index) ? list->item(index)->text().toStdString() : "";
}

int ComboBox_GetCurSel(HWND box) {
    if (auto* combo = WidgetOf<QComboBox>(box)) return combo->currentIndex();
    auto* list = WidgetOf<QListWidget>(box);
    return list && !list->selectedItems().empty() ? list->currentRow() : -1;
}

void ComboBox_SetCurSel(HWND box, int index) {
    if (auto* combo = WidgetOf<QComboBox>(box)) combo->setCurrentIndex(index);
    if (auto* list = WidgetOf<QListWidget>(box)) {
        const QSignalBlocker blocker(list);
        list->setCurrentRow(index);
    }
}

}  // namespace host
