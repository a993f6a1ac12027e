#include "host/Clipboard.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>

#include "host/qt/Window.h"

namespace host {
namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr int kBitmapFileHeader = 14;  // what a BMP file has before its packed bitmap
constexpr char kImageType[] = "application/x-qt-image";

struct State {
    QStringList registered;
    std::map<UINT, QByteArray> ours;  // empty while another program has the clipboard
    uint32_t sequence = 1;
    bool changing = false;
};

State& TheState() {
    static auto* state = new State;
    return *state;
}

QString MimeType(UINT format) {
    if (format == CF_TEXT) return "text/plain";
    return format == CF_DIB ? kImageType : TheState().registered.value(format - kFirstRegistered);
}

// Qt reads a packed bitmap once it has a file header, in which only the mark matters to it.
QImage ImageOfDib(const QByteArray& dib) {
    QImageReader::setAllocationLimit(0);
    return QImage::fromData(QByteArray("BM").leftJustified(kBitmapFileHeader, '\0') + dib, "bmp");
}

QByteArray DibOfImage(const QImage& image) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    if (opaque.isNull()) return {};
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(opaque.rect(), image);
    opaque.setDotsPerMeterX(image.dotsPerMeterX());
    opaque.setDotsPerMeterY(image.dotsPerMeterY());
    QBuffer file;
    opaque.save(&file, "bmp");
    return file.data().mid(kBitmapFileHeader);
}

// A picture is converted only when another program asks for it.
class Offer : public QMimeData {
public:
    explicit Offer(const std::map<UINT, QByteArray>& contents) {
        for (const auto& [format, bytes] : contents) data[MimeType(format)] = bytes;
    }

    QStringList formats() const override { return data.keys(); }

private:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        if (!data.contains(type)) return {};
        return type == kImageType ? QVariant(ImageOfDib(data[type])) : QVariant(data[type]);
    }

    QMap<QString, QByteArray> data;
};

void Changed() {
    State& state = TheState();
    if (state.changing || dynamic_cast<const Offer*>(QApplication::clipboard()->mimeData())) return;
    ++state.sequence;
    // Also when the contents were not ours: a picture can arrive while the program keeps the focus.
    state.ours.clear();
    PostMessage(GetFrameWindow(), WM_DESTROYCLIPBOARD);
}

QClipboard& Clipboard() {
    StartQt();
    static const auto watching =
        QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, Changed);
    return *QApplication::clipboard();
}

void Publish() {
    State& state = TheState();
    state.changing = true;
    if (state.ours.empty()) {
        Clipboard().clear();
    } else {
        Clipboard().setMimeData(new Offer(state.ours));
    }
    state.changing = false;
    ++state.sequence;
}

QByteArray ForeignData(UINT format) {
    if (!IsClipboardFormatAvailable(format)) return {};
    if (format == CF_DIB) return DibOfImage(Clipboard().image());
    return format == CF_TEXT ? Clipboard().text().toUtf8() : Clipboard().mimeData()->data(MimeType(format));
}

}  // namespace

UINT RegisterClipboardFormat(std::string_view name) {
    QStringList& registered = TheState().registered;
    const QString type = "application/x-" + ToQt(name).toLower().replace(' ', '-');
    if (!registered.contains(type)) registered << type;
    return kFirstRegistered + UINT(registered.indexOf(type));
}

void EmptyClipboard() {
    TheState().ours.clear();
    Publish();
}

void SetClipboardData(UINT format, std::vector<uint8_t> data) {
    TheState().ours[format] = QByteArray(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
    Publish();
}

bool IsClipboardFormatAvailable(UINT format) {
    if (!TheState().ours.empty()) return TheState().ours.contains(format);
    const QMimeData* offered = Clipboard().mimeData();
    if (!offered) return false;
    return format == CF_DIB ? offered->hasImage() : offered->hasFormat(MimeType(format));
}

std::vector<uint8_t> GetClipboardData(UINT format) {
    const auto found = TheState().ours.find(format);
    const QByteArray bytes = found != TheState().ours.end() ? found->second : ForeignData(format);
    return {bytes.begin(), bytes.end()};
}

HWND GetClipboardOwner() {
    return TheState().ours.empty() ? HWND{} : GetFrameWindow();
}

uint32_t GetClipboardSequenceNumber() {
    Clipboard();
    return TheState().sequence;
}

}  // namespace host
