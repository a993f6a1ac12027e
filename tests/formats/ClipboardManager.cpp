// A desktop clipboard manager of the kind that takes the contents only when their owner quits, for the
// clipboard tests. It copies nothing on its own; when a program asks it to keep the clipboard, it fetches
// every format offered, takes the clipboard over and serves them until it is stopped.
//   clipboard-manager FOLDER   writes FOLDER/ready once it runs and FOLDER/kept after each hand-over
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

namespace {

xcb_connection_t* Connection() {
    return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        Connection(), xcb_intern_atom(Connection(), false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

void Answer(const xcb_selection_request_event_t& request, xcb_atom_t property) {
    xcb_selection_notify_event_t notice{};
    notice.response_type = XCB_SELECTION_NOTIFY;
    notice.time = request.time;
    notice.requestor = request.requestor;
    notice.selection = request.selection;
    notice.target = request.target;
    notice.property = property;
    xcb_send_event(Connection(), false, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&notice));
    xcb_flush(Connection());
}

class Manager : public QAbstractNativeEventFilter {
public:
    explicit Manager(QString folder) : folder(std::move(folder)) {
        window = xcb_generate_id(Connection());
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(Connection())).data;
        xcb_create_window(Connection(), XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_set_selection_owner(Connection(), window, manager, XCB_CURRENT_TIME);
        // A round trip, so that the selection is ours before anyone hears that we run.
        std::free(xcb_get_selection_owner_reply(Connection(), xcb_get_selection_owner(Connection(), manager),
                                                nullptr));
        qApp->installNativeEventFilter(this);
        QFile(this->folder + "/ready").open(QIODevice::WriteOnly);
    }

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
        const auto& request = *reinterpret_cast<const xcb_selection_request_event_t*>(event);
        if (request.selection != manager) return false;
        if (request.target == saveTargets && !pending) {
            pending = request;
            QTimer::singleShot(0, [this] { Keep(); });
        } else {
            Answer(request, XCB_ATOM_NONE);
        }
        return true;
    }

    void Keep() {
        const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
        auto* kept = new QMimeData;
        for (const QString& format : offered ? offered->formats() : QStringList{}) {
            if (!format.contains('/')) continue;  // TARGETS and the like belong to the protocol
            if (const QByteArray bytes = offered->data(format); !bytes.isEmpty())
                kept->setData(format, bytes);
        }
        const bool any = !kept->formats().isEmpty();
        QGuiApplication::clipboard()->setMimeData(kept);
        const xcb_selection_request_event_t request = *std::exchange(pending, {});
        xcb_atom_t property = XCB_ATOM_NONE;
        if (any) {
            property = request.property;
            xcb_change_property(Connection(), XCB_PROP_MODE_REPLACE, request.requestor, property,
                                Atom("NULL"), 32, 0, nullptr);
            QFile file(folder + "/kept");
            if (file.open(QIODevice::WriteOnly)) file.write(kept->formats().join('\n').toUtf8());
        }
        Answer(request, property);
    }

    const QString folder;
    const xcb_atom_t manager = Atom("CLIPBOARD_MANAGER");
    const xcb_atom_t saveTargets = Atom("SAVE_TARGETS");
    xcb_window_t window = XCB_WINDOW_NONE;
    std::optional<xcb_selection_request_event_t> pending;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc < 2 || !qApp->nativeInterface<QNativeInterface::QX11Application>()) return 2;
    const Manager manager(argv[1]);
    return application.exec();
}
