// Qt's widgets, held to the manners of the standard controls.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QValidator>

#include "host/Controls.h"
#include "host/qt/Window.h"

namespace host {

// The control's widget when it is of that class, else null.
template <class Widget>
Widget* WidgetOf(HWND control) {
    const WindowRef window = Lookup(control);
    return window && window->IsControl() ? dynamic_cast<Widget*>(window->widget) : nullptr;
}

// Holds a field to one line: of a pasted text it keeps the first line. A "limit" property of the field
// counts the bytes of its text in UTF-8.
QValidator* NewSingleLineValidator(QObject* field);

// A check box or radio button whose mark a click does not change; the control does that.
template <class Button>
class MarkButton : public Button {
public:
    using Button::Button;

private:
    void nextCheckState() override {}
    bool hitButton(const QPoint& point) const override { return this->rect().contains(point); }
};

// A push button. A click presses it without taking the focus, so that Return goes on meaning the dialog's
// default after the button's own dialog has closed; reached with Tab, it is drawn as the default while it has
// the focus, since Return then presses it.
class PushButton : public QPushButton {
public:
    PushButton(bool dialogDefault, QWidget* parent);

private:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void DrawAsDefault(const PushButton* focused);

    const bool dialogDefault;
};

// A button over a control that the program draws. It shows nothing but the focus frame, and of the keys only
// the space bar presses it: the arrows are the program's, which the dialog has shown them to already.
class OwnerDrawButton : public QAbstractButton {
public:
    explicit OwnerDrawButton(QWidget* parent);

private:
    static constexpr int kFrameWidth = 2;  // the margin that the program leaves around what it draws

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// Reports what the user asks for, and leaves the position to the program.
class ScrollBar : public QScrollBar {
public:
    ScrollBar(HWND control, Qt::Orientation orientation, QWidget* parent);

    void Report(int code);
    void SetPosition(int to);

    int position = 0;
    int trackPosition = 0;

private:
    void OnAction(int action);

    HWND control;
};

}  // namespace host
