#include "host/qt/Desktop.h"

#include <fontconfig/fontconfig.h>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/Automation.h"
#include "host/qt/Input.h"
#include "host/qt/Menu.h"

namespace host {
namespace {

constexpr char kProgramIcon[] = "platform/icons/kelvandor.svg";
constinit QSize sizeWithoutDisplay{1600, 1000};
constexpr QSize kSmallestFrame{480, 360};
constexpr int kLongestWaitForPlace = 2000;  // milliseconds that a window manager may take to map the frame

class Frame : public QWidget {
public:
    explicit Frame(Window& window) : window(window), bar(new QMenuBar(this)) {
        bar->setNativeMenuBar(false);
        window.clientWidget = MakeClientWidget(window, this);
        window.clientWidget->setFocusPolicy(Qt::ClickFocus);
        setMinimumSize(kSmallestFrame);
    }

    void LayOut() {
        const int top = bar->isHidden() ? 0 : GetSystemMetrics(SM_CYMENU);
        bar->setGeometry(0, 0, width(), top);
        window.clientWidget->setGeometry(0, top, width(), height() - top);
        const QSize size = window.clientWidget->size();
        if (size == window.bounds.size()) return;
        window.bounds = QRect({0, 0}, size);
        InvalidateRect(window.handle);
        MSG stale;
        TakePosted(stale, window.handle, WM_SIZE);
        PostMessage(window.handle, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size.width(), size.height()));
    }

    Window& window;
    QMenuBar* bar;
    bool placeOnRestore = false;  // the frame has never been restored from the maximised state it opens in

private:
    void resizeEvent(QResizeEvent*) override { LayOut(); }

    // The frame opens as large as the screen, which is all it can be without a window manager. Restored by
    // one, it would keep that size and lose its title bar above the screen: it takes a place of its own
    // instead, by its outer corner, so that its title bar starts on the screen.
    void changeEvent(QEvent* event) override {
        QWidget::changeEvent(event);
        if (event->type() != QEvent::WindowStateChange || !placeOnRestore ||
            windowState() != Qt::WindowNoState)
            return;
        if (!(static_cast<QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMaximized)) return;
        placeOnRestore = false;
        const QRect restored = RestoredFramePlace(screen()->availableGeometry());
        resize(restored.size());
        move(restored.topLeft());
    }

    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        if (IsWindowEnabled(window.handle) && GetActiveWindow() == window.handle)
            PostMessage(window.handle, WM_CLOSE);
    }

    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasUrls() || GetActiveWindow() != window.handle) return;
        event->setDropAction(Qt::CopyAction);  // a move would let the sender delete its file
        event->accept();
    }

    void dropEvent(QDropEvent* event) override {
        std::vector<std::string> paths;
        for (const QUrl& url : event->mimeData()->urls())
            if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
        PostDrop(std::move(paths));
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }

    bool focusNextPrevChild(bool) override { return false; }
};

Frame* TheFrame() {
    const WindowRef frame = Lookup(GetFrameWindow());
    return frame ? static_cast<Frame*>(frame->widget) : nullptr;
}

bool HasNoDisplay() {
    return QGuiApplication::platformName() == "offscreen";
}

// Without a display Qt remarks on everything it cannot do, such as raising a window.
void PrintUnlessIdleRemark(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (!text.startsWith("This plugin does not support")) std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

void ApplicationStateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (HasNoDisplay()) return;
    if (!active) AddInput({.kind = Input::kAllReleased, .silent = true});
    PostMessage(GetFrameWindow(), WM_ACTIVATEAPP, active);
}

// The font configuration takes a good part of starting up to read, and needs nothing else.
std::thread& FontConfigurationReader() {
    static struct Reader {
        ~Reader() {
            if (thread.joinable()) thread.join();
        }
        std::thread thread;
    } reader;
    return reader.thread;
}

// The window manager gives the frame its size, less its own borders, only when it maps it. The screen that
// the preferences were kept on is compared with the frame's area as they are read, right after: before the
// frame has its size they would seem to come from another screen, and palettes, tools and dialogs would not
// go back to where they were left.
void AwaitFramePlace(QWidget& frame) {
    QElapsedTimer waited;
    waited.start();
    QTimer alarm;  // wakes the wait when the window manager sends nothing
    alarm.start(kLongestWaitForPlace);
    while (!(frame.windowHandle() && frame.windowHandle()->isExposed()) &&
           waited.elapsed() < kLongestWaitForPlace)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace

bool IsDisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value) return true;
    return false;
}

int DesktopScreenDepth() {
    StartQt();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && !HasNoDisplay() ? screen->depth() : 32;
}

void PrepareDesktop() {
    std::thread& reader = FontConfigurationReader();
    if (!qApp && !reader.joinable()) reader = std::thread([] { FcInit(); });
}

void StartQt() {
    if (qApp) return;
    static char name[] = "kelvandor";
    static char* arguments[] = {name, nullptr};
    static int count = 1;
    // The object is never destroyed: windows and drawing objects may be freed as late as exit.
    new QApplication(count, arguments);
    // A stroke needs every sample. The platform switches this on while it starts.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setDesktopFileName("kelvandor");
    QApplication::setWindowIcon(QPixmap::fromImage(RenderIcon(kProgramIcon, {128, 128})));
    if (HasNoDisplay()) qInstallMessageHandler(PrintUnlessIdleRemark);
    ApplyTheme();
    InstallInputFilter();
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, ApplicationStateChanged);
    QObject::connect(qApp, &QGuiApplication::fontDatabaseChanged,
                     [] { PostMessage(GetFrameWindow(), WM_FONTCHANGE); });
    // Qt reads the configuration itself at its first text, unless it is there by then.
    if (std::thread& reader = FontConfigurationReader(); reader.joinable()) reader.join();
}

QRect RestoredFramePlace(const QRect& screen) {
    const QSize room(screen.width() / 8, screen.height() / 8);
    const QSize size = (screen.size() - room).expandedTo(kSmallestFrame).boundedTo(screen.size());
    return {screen.topLeft() + QPoint(room.width() / 2, room.height() / 2), size};
}

void MakeFrameWidgets(Window& frame) {
    auto* widget = new Frame(frame);
    frame.widget = widget;
    widget->setGeometry(HasNoDisplay() ? QRect({0, 0}, sizeWithoutDisplay)
                                       : widget->screen()->availableGeometry());
    widget->placeOnRestore = !HasNoDisplay();
    widget->setWindowTitle(ToQt(frame.text));
    widget->LayOut();
}

void ShowFrame(Window& frame, bool show) {
    QWidget& widget = *frame.widget;
    if (!show) return widget.hide();
    if (widget.isVisible()) return widget.setWindowState(widget.windowState() & ~Qt::WindowMinimized);
    RefreshMenuBar();
    if (HasNoDisplay()) {
        widget.show();
        PostMessage(frame.handle, WM_ACTIVATEAPP, true);
    } else {
        widget.showMaximized();
        AwaitFramePlace(widget);
    }
    widget.activateWindow();
}

QWidget* FrameWidget() {
    return TheFrame();
}

QWidget* ScreenWidget() {
    return TheFrame() ? TheFrame()->window.clientWidget : nullptr;
}

QMenuBar* MenuBarWidget() {
    return TheFrame() ? TheFrame()->bar : nullptr;
}

void SetFrameMode(FrameMode mode) {
    Frame* frame = TheFrame();
    if (!frame) return;
    frame->bar->setHidden(mode == FrameMode::kFullScreenWithoutMenu);
    if (!HasNoDisplay())
        frame->setWindowState(frame->windowState().setFlag(Qt::WindowFullScreen, mode != FrameMode::kNormal));
    frame->LayOut();
}

void DragAcceptFiles(HWND window, bool accept) {
    if (const WindowRef frame = Lookup(window)) frame->widget->setAcceptDrops(accept);
}

void ShowCursorShape(const QCursor& cursor) {
    if (QWidget* screen = ScreenWidget()) screen->setCursor(cursor);
}

QImage GrabScreen(const QRect& area) {
    if (!ScreenWidget()) return {};
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    ScreenWidget()->render(&picture, {}, area);
    return picture;
}

void Pump() {
    StartQt();
    ShowWhatWasDrawn();
    QCoreApplication::processEvents();
}

void WaitForDesktop(int milliseconds) {
    RefreshMenuBar();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (WaitingHandler()) {
        Pump();
        return WaitingHandler()();
    }
    ShowWhatWasDrawn();
    QTimer alarm;
    alarm.setTimerType(Qt::PreciseTimer);
    if (milliseconds >= 0) alarm.start(milliseconds);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void WakeUp() {
    if (auto* dispatcher = QAbstractEventDispatcher::instance()) dispatcher->wakeUp();
}

std::function<void()>& WaitingHandler() {
    static std::function<void()> handler;
    return handler;
}

namespace automation {

void SetFrameSizeWithoutDisplay(int width, int height) {
    sizeWithoutDisplay = {width, height};
}

}  // namespace automation

}  // namespace host
