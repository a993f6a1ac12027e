// Message boxes and the colour chooser.
#include <xcb/xcb.h>
#include <QAbstractButton>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QColorDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWindow>
#include <cstdio>
#include <utility>

#include "host/Messages.h"
#include "host/Windows.h"
#include "host/qt/Desktop.h"
#include "host/qt/Input.h"
#include "host/qt/ModalBox.h"

namespace host {
namespace {

QDialog* frontBox = nullptr;

constexpr std::pair<int, QMessageBox::StandardButton> kButtons[] = {
    {IDOK, QMessageBox::Ok},       {IDCANCEL, QMessageBox::Cancel}, {IDABORT, QMessageBox::Abort},
    {IDRETRY, QMessageBox::Retry}, {IDIGNORE, QMessageBox::Ignore}, {IDYES, QMessageBox::Yes},
    {IDNO, QMessageBox::No},
};

QMessageBox::StandardButton ButtonOf(int id) {
    for (const auto& [known, button] : kButtons)
        if (known == id) return button;
    return QMessageBox::NoButton;
}

std::vector<int> AnswersOf(UINT style) {
    switch (style & 0xF) {
        case MB_OKCANCEL: return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO: return {IDYES, IDNO};
        case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
        default: return {IDOK};
    }
}

QMessageBox::Icon IconOf(UINT style) {
    switch (style & 0xF0) {
        case MB_ICONSTOP: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// A box that asks yes or no has no Cancel, and No is an answer of its own there, as that a pasted path
// replaces the saved one of its name: Escape and the close box leave the question open, where Qt would
// take them for No.
class HoldsEscape : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->matches(QKeySequence::Cancel))
            return true;
        if (event->type() == QEvent::Close && event->spontaneous()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

// Another program on an X desktop may destroy the window of a box, as a tool that closes windows by force
// does. Qt goes on taking the box for shown, so the program would wait for an answer that nobody can give.
class WindowDestroyed : public QAbstractNativeEventFilter {
public:
    explicit WindowDestroyed(const QWidget& box) : box(box) { qApp->installNativeEventFilter(this); }
    ~WindowDestroyed() override { qApp->removeNativeEventFilter(this); }
    WindowDestroyed(const WindowDestroyed&) = delete;
    WindowDestroyed& operator=(const WindowDestroyed&) = delete;

    bool Take() { return std::exchange(destroyed, false); }

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_DESTROY_NOTIFY) return false;
        const QWindow* window = box.windowHandle();
        if (window && window->handle() &&
            reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window == window->winId())
            destroyed = true;
        return false;
    }

    const QWidget& box;
    bool destroyed = false;
};

}  // namespace

QString WithWordBreaks(const QString& text) {
    // Longer than the widest box holds of a word, at the least of the dialog fonts.
    constexpr int kLongestRun = 60;
    QString broken;
    for (qsizetype at = 0, run = 0; at < text.size(); ++at) {
        broken += text[at];
        run = text[at].isSpace() ? 0 : run + 1;
        const bool whole = !text[at].isHighSurrogate() && (at + 1 == text.size() || !text[at + 1].isMark());
        if (run >= kLongestRun && whole) {
            broken += kWordBreak;
            run = 0;
        }
    }
    return broken;
}

int RunModalBox(QDialog& box) {
    ReleaseCapture();
    // What was typed or clicked before the box appeared must not answer it, nor follow it.
    DiscardInput();
    AddInput({.kind = Input::kAllReleased, .silent = true});
    // The keys held count as let go from now on, as the program hears nothing of them while the box is up;
    // the frame puts its hint right for that before the box holds back its idle time.
    AdmitSilentInput();
    SendMessage(GetFrameWindow(), WM_ENTERIDLE);
    ShowDesktopCursor(Qt::ArrowCursor);
    QDialog* const outer = std::exchange(frontBox, &box);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    box.activateWindow();
    WindowDestroyed destroyed(box);
    while (box.isVisible()) {
        WaitForDesktop();
        // The question is still open: it comes up again, in a window of its own.
        if (!destroyed.Take()) continue;
        box.windowHandle()->destroy();
        // Qt takes the box for hidden by then, but not for hidden on purpose, and would not show it again.
        box.hide();
        box.show();
        box.activateWindow();
    }
    frontBox = outer;
    if (FrameWidget()) FrameWidget()->activateWindow();
    AdmitSilentInput();
    return box.result();
}

QDialog* FrontModalBox() {
    return frontBox;
}

int MessageBox(std::string_view text, std::string_view caption, UINT style) {
    const std::vector<int> answers = AnswersOf(style);
    if (!qApp && (!IsDisplayAvailable() || !SilentDisplay().display.empty())) {
        std::fprintf(stderr, "%.*s\n", int(text.size()), text.data());
        return answers.back();
    }
    StartQt();
    AwaitFontConfiguration();
    QMessageBox box(IconOf(style), ToQt(caption), {}, QMessageBox::NoButton, FrameWidget());
    box.setTextFormat(Qt::PlainText);  // the text may quote a file's name
    box.setText(WithWordBreaks(ToQt(text)));
    for (const int id : answers) box.addButton(ButtonOf(id));
    box.setDefaultButton(ButtonOf(answers[std::min<size_t>(style >> 8 & 3, answers.size() - 1)]));
    HoldsEscape holdsEscape;
    if ((style & 0xF) == MB_YESNO) box.installEventFilter(&holdsEscape);
    RunModalBox(box);
    for (const int id : answers)
        if (box.clickedButton() == box.button(ButtonOf(id))) return id;
    return answers.back();
}

bool PressMessageBoxButton(int id) {
    const auto* box = dynamic_cast<QMessageBox*>(frontBox);
    QAbstractButton* button = box ? box->button(ButtonOf(id)) : nullptr;
    if (button) button->click();
    return button;
}

std::vector<int> MessageBoxAnswers() {
    const auto* box = dynamic_cast<QMessageBox*>(frontBox);
    std::vector<int> answers;
    for (const auto& [id, button] : kButtons)
        if (box && box->button(button)) answers.push_back(id);
    return answers;
}

void MessageBeep() {
    StartQt();
    QApplication::beep();
}

bool ChooseColor(COLORREF& color, std::array<COLORREF, 16>& customColors) {
    StartQt();
    PointQtSettings();
    const auto fromQt = [](QColor chosen) { return RGB(chosen.red(), chosen.green(), chosen.blue()); };
    for (int index = 0; index < int(customColors.size()); ++index)
        QColorDialog::setCustomColor(index, ToQColor(customColors[index]));
    QColorDialog box(FrameWidget());
    box.setOption(QColorDialog::DontUseNativeDialog);
    box.setCurrentColor(ToQColor(color));
    const bool accepted = RunModalBox(box) == QDialog::Accepted;
    for (int index = 0; index < int(customColors.size()); ++index)
        customColors[index] = fromQt(QColorDialog::customColor(index));
    if (accepted) color = fromQt(box.currentColor());
    return accepted;
}

}  // namespace host
