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
#include <QSessionManager>
#include <QSettings>
#include <QSocketNotifier>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "host/Automation.h"
#include "host/Files.h"
#include "host/qt/Input.h"
#include "host/qt/Menu.h"

namespace host {
namespace {

constexpr char kProgramIcon[] = "platform/icons/kelvandor.svg";
constinit QSize sizeWithoutDisplay{1600, 1000};
constexpr QSize kSmallestFrame{480, 360};
constexpr int kLongestWaitForPlace = 2000;  // milliseconds that a window manager may take to map the frame
constexpr int kLongestWaitForEnding =
    10000;  // milliseconds that a program whose display is gone may take to end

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
    bool maximizedUnderFullScreen = false;  // as it went full screen, which Qt forgets there
    QRect geometryUnderFullScreen;          // and where it stood then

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

// Qt ends the program as soon as it has said that the connection to the X server or to the Wayland compositor
// broke, from inside whatever loop is running, with no word to the program otherwise: the frame keeps what a
// session's end keeps first.
constinit QtMessageHandler passOnRemark = nullptr;

bool SaysDisplayIsLost(const QString& text) {
    return text.startsWith("The X11 connection broke") || text.startsWith("The Wayland connection broke") ||
           text.startsWith("The Wayland connection experienced a fatal error");
}

// What the threads that see the display go have to wait for: the main thread that ends the program.
struct LostDisplay {
    std::mutex lock;
    std::condition_variable over;
    bool asked = false, answered = false;
};

LostDisplay& TheLostDisplay() {
    static LostDisplay lost;
    return lost;
}

// On the main thread. The frame ends the program; where there is no frame yet, or no longer, Qt does.
void EndForLostDisplay() {
    static bool ending = false;
    if (std::exchange(ending, true)) return;
    if (IsWindow(GetFrameWindow())) SendMessage(GetFrameWindow(), WM_ENDSESSION, 1, ENDSESSION_CRITICAL);
    LostDisplay& lost = TheLostDisplay();
    const std::lock_guard held(lost.lock);
    lost.answered = true;
    lost.over.notify_all();
}

void EndOnLostDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (passOnRemark)
        passOnRemark(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    if (type != QtWarningMsg || !SaysDisplayIsLost(text)) return;
    if (QThread::currentThread() == qApp->thread()) return EndForLostDisplay();
    // Qt's own threads read from a Wayland compositor, and the first to see it go ends the process as this
    // returns: it waits while the main thread, woken, ends the program, as soon as it comes back for a
    // message. One that does not come back in time is ended as before.
    LostDisplay& lost = TheLostDisplay();
    std::unique_lock held(lost.lock);
    if (!std::exchange(lost.asked, true))
        QMetaObject::invokeMethod(qApp, EndForLostDisplay, Qt::QueuedConnection);
    lost.over.wait_for(held, std::chrono::milliseconds(kLongestWaitForEnding), [&] { return lost.answered; });
}

std::function<std::string()>& WordsForRefusedDisplay() {
    static std::function<std::string()> words;
    return words;
}

// Qt tries the Wayland display first, as long as WAYLAND_DISPLAY names one, and then the X display, unless
// QT_QPA_PLATFORM names the one to try.
std::pair<std::string, std::string> DisplayTriedLast() {
    const auto variable = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        return value ? value : "";
    };
    const std::string_view platform = variable("QT_QPA_PLATFORM"), x = variable("DISPLAY");
    if (platform.starts_with("wayland") || (!platform.starts_with("xcb") && x.empty())) {
        const std::string_view wayland = variable("WAYLAND_DISPLAY");
        return {std::string(wayland.empty() ? "wayland-0" : wayland), "WAYLAND_DISPLAY"};
    }
    return {std::string(x), "DISPLAY"};
}

// While Qt starts, before the program's own remarks take over. Its other remarks are shown as Qt shows them,
// and so is its end where it connected to no display for another reason, such as a library that is missing.
void EndOnRefusedDisplay(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    static bool refused = false;
    if (type == QtWarningMsg &&
        (text.startsWith("could not connect to display") || text.startsWith("Failed to create wl_display")))
        refused = true;
    std::string words = type == QtFatalMsg && text.contains("no Qt platform plugin could be initialized") &&
                                refused && WordsForRefusedDisplay()
                            ? WordsForRefusedDisplay()()
                            : std::string();
    if (words.empty())
        return (void)std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(type, context, text)));
    const auto [display, variable] = DisplayTriedLast();
    if (const size_t at = words.find("^0"); at != std::string::npos) words.replace(at, 2, display);
    if (const size_t at = words.find("^1"); at != std::string::npos) words.replace(at, 2, variable);
    std::fprintf(stderr, "%s\n", words.c_str());
    std::_Exit(EXIT_FAILURE);
}

void ApplicationStateChanged(Qt::ApplicationState state) {
    const bool active = state == Qt::ApplicationActive;
    if (HasNoDisplay()) return;
    if (!active) AddInput({.kind = Input::kAllReleased, .silent = true});
    if (active) ReadCapsLockFromDesktop();
    PostMessage(GetFrameWindow(), WM_ACTIVATEAPP, active);
}

// The desktop's session manager would end the session. Qt waits for the answer before it returns, so the
// frame hears of it here, from inside Qt's frames: it asks the quit questions when the manager lets the
// program ask anything, and an image that the user keeps keeps the session too. Without leave to ask, the
// images stay open until the manager ends the program.
void AnswerEndOfSession(QSessionManager& manager) {
    // Started again, the program would take the manager's arguments for files to open.
    manager.setRestartHint(QSessionManager::RestartNever);
    if (!IsWindow(GetFrameWindow()) || !manager.allowsInteraction()) return;
    if (AskFrameToEndSession())
        manager.release();
    else
        manager.cancel();
}

// The manager ends the program with a quit event. Qt would close the frame, which means quitting with
// questions: the frame ends the program instead, once the loop that is running comes back for a message.
class SessionEnd : public QObject {
public:
    using QObject::QObject;

private:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (object != qApp || event->type() != QEvent::Quit) return false;
        PostMessage(GetFrameWindow(), WM_ENDSESSION, 1);
        return true;
    }
};

// SIGTERM, from `kill` or from a system that goes down without a session manager, ends the program as the
// end of a session does: the settings are kept, and images with unsaved changes are lost as they would be
// anyway. So do SIGHUP, when the terminal that started it goes, and SIGINT typed there, unless the program
// was started to ignore them (`nohup`, or in the background of a script). The handler only wakes the loop. A
// program that cannot come to its loop soon, under a message box say, ends as the signal would have ended it,
// and so does a second signal. A wrapper such as `timeout` passes one request on both to the program and to
// its group, so a signal that follows the first within the same second is taken for the same request.
constexpr int kTerminationGrace = 3000;     // milliseconds
constexpr int64_t kSameTermination = 1000;  // milliseconds
constinit int terminationPipe[2] = {-1, -1};
constinit std::atomic<int64_t> firstTermination{-1};  // when the first signal came, in milliseconds
constinit std::atomic<int> firstTerminationSignal{SIGTERM};
static_assert(std::atomic<int64_t>::is_always_lock_free, "the signal handler may take no lock");

void NoteTermination(int signal) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t milliseconds = int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
    int64_t first = -1;
    if (firstTermination.compare_exchange_strong(first, milliseconds)) {
        firstTerminationSignal = signal;
        const char byte = 0;
        [[maybe_unused]] const ssize_t written = write(terminationPipe[1], &byte, 1);
    } else if (milliseconds - first >= kSameTermination) {
        // Raised while the handler runs, the signal waits until it returns and then ends the program.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
    }
}

void EndAsTerminated() {
    const int signal = firstTerminationSignal;
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void ListenForTermination() {
    if (pipe2(terminationPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* notifier = new QSocketNotifier(terminationPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, [] {
        char byte = 0;
        while (read(terminationPipe[0], &byte, 1) > 0) {
        }
        PostMessage(GetFrameWindow(), WM_ENDSESSION, 1);
        QTimer::singleShot(kTerminationGrace, EndAsTerminated);
    });
    struct sigaction action {};
    action.sa_handler = NoteTermination;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    // A launcher may start the program with these signals blocked, and the threads made since share its mask:
    // no thread would take them, and `kill` would do nothing. Taken on this thread, they reach the handler.
    sigset_t listened;
    sigemptyset(&listened);
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction before {};
        sigaction(signal, nullptr, &before);
        if (signal != SIGTERM && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
        sigaddset(&listened, signal);
    }
    pthread_sigmask(SIG_UNBLOCK, &listened, nullptr);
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

bool ThreadCanBeMade() {
    try {
        std::thread([] {}).join();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// How many of the threads wanted the system lets live at once, made side by side and all ended again, so that
// none waits for another to have run. Each lives until all are asked for: one that had ended would leave its
// place to the next, and more would be counted than could live together, as the pool's threads do.
int ThreadsThatCanBeMade(int wanted) {
    struct Trial {
        std::mutex lock;
        std::condition_variable changed;
        bool over = false;
    } trial;
    std::vector<std::thread> trials;
    trials.reserve(wanted);
    try {
        while (std::ssize(trials) < wanted)
            trials.emplace_back([&trial] {
                std::unique_lock held(trial.lock);
                trial.changed.wait(held, [&trial] { return trial.over; });
            });
    } catch (const std::exception&) {
        // the system allows no more, or has no room for another; those made are still let go
    }
    {
        const std::lock_guard held(trial.lock);
        trial.over = true;
    }
    trial.changed.notify_all();
    for (std::thread& made : trials) made.join();
    return int(trials.size());
}

// Qt shares out the drawing of a large area among the threads of its pool, makes them as it first needs them,
// and ends them when they have been idle a while. The part given to a thread that the system then refuses is
// lost, and the drawing waits for it for ever. So the pool makes all of its threads as the frame is made,
// before anything is drawn and once the desktop's own threads are there, and keeps them: later drawing never
// asks for another. Gives the number made.
int KeepDrawingThreads() {
    QThreadPool& pool = *QThreadPool::globalInstance();
    pool.setExpiryTimeout(-1);
    struct Meeting {
        std::mutex lock;
        std::condition_variable changed;
        bool over = false;
    };
    // Kept, since the part of a thread that failed to start is never freed, and would be left pointing at it.
    static Meeting& meeting = *new Meeting;
    int asked = 0;
    // Each part holds its thread until all are asked for, so that the pool makes a thread for each as it is
    // given it; none of them has to have run for that, and the frame does not wait for them to be scheduled.
    // Asking the system first keeps a refusal from reaching the pool: the threads that it allowed together
    // are free again when the pool asks for its own.
    for (const int made = ThreadsThatCanBeMade(pool.maxThreadCount()); asked < made; ++asked)
        pool.start([] {
            std::unique_lock held(meeting.lock);
            meeting.changed.wait(held, [] { return meeting.over; });
        });
    {
        const std::lock_guard held(meeting.lock);
        meeting.over = true;
    }
    meeting.changed.notify_all();
    // A thread lost all the same still holds its place.
    pool.setMaxThreadCount(std::max(asked, 1));
    return asked;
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

bool AskFrameToEndSession() {
    if (!IsWindow(GetFrameWindow()) || SendMessage(GetFrameWindow(), WM_QUERYENDSESSION) != 0) return true;
    // The user stays with what was kept, so the frame comes forward on the desktop too.
    if (QWidget* frame = FrameWidget()) {
        frame->raise();
        frame->activateWindow();
    }
    return false;
}

namespace {

constexpr int kFirstXPort = 6000, kPortWaitMilliseconds = 500;

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The probes' connections that a server took stay open until Qt has its own. An X server with no client
// left after one goes resets, and one that resets as Qt connects refuses it, which ends the process.
std::vector<int>& HeldProbes() {
    static std::vector<int> held;
    return held;
}

void LetProbesGo() {
    for (const int socket : std::exchange(HeldProbes(), {})) ::close(socket);
}

// True when the socket is missing or refuses, or its path is too long for any client to reach it: no server
// is there. Any other answer may still be one.
bool NothingListensAt(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t start = abstract ? 1 : 0;  // an abstract name starts with a zero byte
    if (start + path.size() >= sizeof address.sun_path) return true;
    std::memcpy(address.sun_path + start, path.data(), path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + start + path.size() + (abstract ? 0 : 1));
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    const int error = errno;
    if (connected)
        HeldProbes().push_back(socket);
    else
        ::close(socket);
    return !connected && (error == ENOENT || error == ECONNREFUSED);
}

// True when the X port of the display on this machine refuses, over either kind of address. The X library
// tries there too when the display's socket is missing, as where the server listens on the network only.
bool NothingListensOnPort(int display) {
    if (display > 0xFFFF - kFirstXPort) return true;  // no port of its own
    const auto port = htons(uint16_t(kFirstXPort + display));
    sockaddr_in v4{};
    v4.sin_family = AF_INET;
    v4.sin_port = port;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    sockaddr_in6 v6{};
    v6.sin6_family = AF_INET6;
    v6.sin6_port = port;
    v6.sin6_addr = in6addr_loopback;
    const std::pair<const sockaddr*, socklen_t> addresses[] = {
        {reinterpret_cast<const sockaddr*>(&v4), socklen_t(sizeof v4)},
        {reinterpret_cast<const sockaddr*>(&v6), socklen_t(sizeof v6)}};
    for (const auto& [address, length] : addresses) {
        const int socket = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (socket < 0) continue;  // no such kind of address here
        bool refused = ::connect(socket, address, length) != 0 &&
                       (errno == ECONNREFUSED || errno == ENETUNREACH || errno == EADDRNOTAVAIL);
        if (!refused && errno == EINPROGRESS) {
            // The loopback answers at once; one that keeps us waiting may be a server after all.
            pollfd wait{.fd = socket, .events = POLLOUT, .revents = 0};
            int error = 0;
            socklen_t size = sizeof error;
            refused = ::poll(&wait, 1, kPortWaitMilliseconds) == 1 &&
                      ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == ECONNREFUSED;
        }
        if (!refused) {
            HeldProbes().push_back(socket);
            return false;
        }
        ::close(socket);
    }
    return true;
}

// The X display of this machine that DISPLAY names where no server answers, or empty.
std::string SilentXDisplay() {
    const std::string display(Environment("DISPLAY"));
    // Only a display of this machine, ":0" or "unix:0.1", is looked at; one elsewhere is left to Qt.
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos) return {};
    const std::string_view host = std::string_view(display).substr(0, colon);
    const std::string_view rest = std::string_view(display).substr(colon + 1);
    const std::string_view number = rest.substr(0, rest.find('.'));
    if (!(host.empty() || host == "unix") || number.empty() ||
        number.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    const std::string path = "/tmp/.X11-unix/X" + std::string(number);
    const bool silent = NothingListensAt(path, true) && NothingListensAt(path, false) &&
                        (number.size() > 5 || NothingListensOnPort(std::stoi(std::string(number))));
    return silent ? display : std::string();
}

// Whether no compositor answers on the Wayland display that WAYLAND_DISPLAY names: its socket lies in
// XDG_RUNTIME_DIR unless the name is a path, and without that folder the display cannot be reached at all.
bool NoCompositorAt(std::string_view display) {
    if (display.starts_with('/')) return NothingListensAt(std::string(display), false);
    const std::string_view folder = Environment("XDG_RUNTIME_DIR");
    return !folder.starts_with('/') ||
           NothingListensAt(std::string(folder) + "/" + std::string(display), false);
}

}  // namespace

SilentDisplayName SilentDisplay() {
    // Qt tries the Wayland display first when WAYLAND_DISPLAY names one, then the X server, and ends the
    // process when none of them answers. A session said to be Wayland's without the variable, or a
    // compositor handed over as an open socket, is left to Qt.
    const std::string_view platform = Environment("QT_QPA_PLATFORM");
    const std::string_view wayland = Environment("WAYLAND_DISPLAY");
    if (!platform.empty() && platform != "xcb") return {};
    if (platform.empty() && !wayland.empty()) {
        if (!Environment("WAYLAND_SOCKET").empty() || !NoCompositorAt(wayland)) return {};
        if (!Environment("DISPLAY").empty() && SilentXDisplay().empty()) return {};
        return {std::string(wayland), "WAYLAND_DISPLAY"};
    }
    if (!wayland.empty() || Environment("XDG_SESSION_TYPE") == "wayland") return {};
    std::string display = SilentXDisplay();
    if (display.empty()) return {};
    return {std::move(display), "DISPLAY"};
}

void SetWordsForRefusedDisplay(std::function<std::string()> words) {
    WordsForRefusedDisplay() = std::move(words);
}

void OpenStandardStreams() {
    // A stream whose reader has gone, as a terminal closed since, must fail the writes to it, not end the
    // program with the user's work.
    std::signal(SIGPIPE, SIG_IGN);
    // The rasterizer and the print service are waited for to learn how they ended. Started by a program that
    // ignores the ends of its children, this one would have the system take them away unseen.
    std::signal(SIGCHLD, SIG_DFL);
    for (int stream = STDIN_FILENO; stream <= STDERR_FILENO; ++stream)
        if (fcntl(stream, F_GETFD) == -1 && errno == EBADF) {
            // The lowest free number is the one that is missing.
            const int null = open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
            if (null >= 0 && null != stream) close(null);
        }
}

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

bool CanMakeThreads() {
    StartQt();
    if (ThreadCanBeMade()) return true;
    // The thread that reads the font configuration may hold the last place that the system allows; it is
    // done soon, and nothing else has a thread yet.
    AwaitFontConfiguration();
    return ThreadCanBeMade();
}

void PrepareDesktop() {
    std::thread& reader = FontConfigurationReader();
    if (qApp || reader.joinable()) return;
    try {
        reader = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // Qt reads it at its first text instead.
    }
}

// Qt's own dialogs remember things, as the folders that the file dialogs were in, in a file of their own. It
// belongs beside the program's settings, and not in the one that every program of Qt shares. Qt opens that
// file as it finds it, and the lock beside it that it takes to write it, and would wait there for ever for a
// named pipe that nobody writes into: anything but an ordinary file in either place is passed over, and Qt is
// sent to look inside the null device as if it were a folder, where it finds no file and can make none, so
// that the dialogs remember nothing and what stands there stays as it is. Sent inside a folder in the way, it
// would make its file there.
void PointQtSettings() {
    const std::string folder = SettingsFolder(), file = folder + "/QtProject.conf", lock = file + ".lock";
    const auto isOdd = [](const std::string& path) {
        struct stat status;
        return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
    };
    const std::string path = isOdd(file) || isOdd(lock) ? "/dev/null" : folder;
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, ToQt(path));
}

void StartQt() {
    if (qApp) return;
    static char name[] = "kelvandor";
    static char* arguments[] = {name, nullptr};
    static int count = 1;
    // The object is never destroyed: windows and drawing objects may be freed as late as exit.
    const QtMessageHandler standardRemark = qInstallMessageHandler(EndOnRefusedDisplay);
    new QApplication(count, arguments);
    qInstallMessageHandler(standardRemark);
    LetProbesGo();
    // A stroke needs every sample. The platform switches this on while it starts.
    QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, false);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setDesktopFileName("kelvandor");
    PointQtSettings();
    QApplication::setWindowIcon(QPixmap::fromImage(RenderIcon(kProgramIcon, {128, 128})));
    if (HasNoDisplay())
        qInstallMessageHandler(PrintUnlessIdleRemark);
    else
        passOnRemark = qInstallMessageHandler(EndOnLostDisplay);
    ApplyTheme();
    InstallInputFilter();
    if (!HasNoDisplay()) ReadCapsLockFromDesktop();
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, ApplicationStateChanged);
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, AnswerEndOfSession);
    QObject::connect(qApp, &QGuiApplication::saveStateRequest,
                     [](QSessionManager& manager) { manager.setRestartHint(QSessionManager::RestartNever); });
    qApp->installEventFilter(new SessionEnd(qApp));
    ListenForTermination();
    QObject::connect(qApp, &QGuiApplication::fontDatabaseChanged,
                     [] { PostMessage(GetFrameWindow(), WM_FONTCHANGE); });
}

QRect RestoredFramePlace(const QRect& screen) {
    const QSize room(screen.width() / 8, screen.height() / 8);
    const QSize size = (screen.size() - room).expandedTo(kSmallestFrame).boundedTo(screen.size());
    return {screen.topLeft() + QPoint(room.width() / 2, room.height() / 2), size};
}

void MakeFrameWidgets(Window& frame) {
    auto* widget = new Frame(frame);
    frame.widget = widget;
    // Until it is shown, the widget counts as lying on the monitor at the desktop's corner, which need not be
    // the primary one.
    widget->setGeometry(HasNoDisplay() ? QRect({0, 0}, sizeWithoutDisplay)
                                       : QGuiApplication::primaryScreen()->availableGeometry());
    widget->placeOnRestore = !HasNoDisplay();
    widget->setWindowTitle(ToQt(frame.text));
    widget->LayOut();
    static const int drawingThreads [[maybe_unused]] = KeepDrawingThreads();
    // The texts of the resources and the drawing threads are made while the configuration is read.
    AwaitFontConfiguration();
}

void AwaitFontConfiguration() {
    // Qt reads the configuration itself at its first text, unless it is there by then.
    if (std::thread& reader = FontConfigurationReader(); reader.joinable()) reader.join();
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
        // The size that the window manager gave reaches the frame before this returns, as the first windows
        // are placed in its client straight after: posted, it came only once the loop ran.
        if (MSG size; TakePosted(size, frame.handle, WM_SIZE))
            SendMessage(frame.handle, WM_SIZE, size.wParam, size.lParam);
    }
    widget.activateWindow();
}

QWidget* FrameWidget() {
    return TheFrame();
}

bool FrameMaximizedUnderFullScreen() {
    return TheFrame() && TheFrame()->maximizedUnderFullScreen;
}

QRect FrameGeometryUnderFullScreen() {
    return TheFrame() ? TheFrame()->geometryUnderFullScreen : QRect();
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
    if (!HasNoDisplay()) {
        Qt::WindowStates states = frame->windowState();
        if (mode != FrameMode::kNormal && !(states & Qt::WindowFullScreen)) {
            frame->maximizedUnderFullScreen = states.testFlag(Qt::WindowMaximized);
            frame->geometryUnderFullScreen = frame->geometry();
        }
        frame->setWindowState(states.setFlag(Qt::WindowFullScreen, mode != FrameMode::kNormal));
    }
    frame->LayOut();
}

RECT GetMonitorRect() {
    const QWidget* screen = ScreenWidget();
    if (!screen) return FromQt(QRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    const QRect area(screen->mapToGlobal(QPoint()), screen->size());
    QRect most;
    for (const QScreen* monitor : QGuiApplication::screens()) {
        const QRect part = area & monitor->availableGeometry();
        if (int64_t(part.width()) * part.height() > int64_t(most.width()) * most.height()) most = part;
    }
    return FromQt((HasNoDisplay() || most.isEmpty() ? area : most).translated(-area.topLeft()));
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

void RequestEndOfSession(std::function<void(bool mayEnd)> answered) {
    QTimer::singleShot(0, qApp, [answered = std::move(answered)] { answered(AskFrameToEndSession()); });
}

void EndSession() {
    QTimer::singleShot(0, qApp, [] {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    });
}

}  // namespace automation

}  // namespace host
