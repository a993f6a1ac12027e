#include "host/Clipboard.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImageReader>
#include <QMimeData>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "host/qt/Window.h"

namespace host {
namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr int kBitmapFileHeader = 14;  // what a BMP file has before its packed bitmap
constexpr char kImageType[] = "application/x-qt-image";
// What Qt may decode of the largest image at so many bytes a pixel.
constexpr int PictureMegabytes(int bytesPerPixel) {
    return int((int64_t{kLargestClipboardPictureSide} * kLargestClipboardPictureSide * bytesPerPixel +
                (1 << 20) - 1) >>
               20);
}
constexpr int kLargestPictureMegabytes = PictureMegabytes(4);

struct State {
    QStringList registered;
    std::map<UINT, QByteArray> ours;  // empty while another program has the clipboard
    uint32_t sequence = 1;
    bool changing = false;
    bool handOverPending = false;  // the desktop has yet to be handed what we put there
    QStringList offered;           // by another program, as it was last asked
    uint32_t offeredSequence = 0;  // the contents that it was asked of
    bool lateAnswerHeard = false;  // for these contents
    bool askAtInput = false;    // the owner refused what it was asked, and is asked again at a key or click
    bool askedAtInput = false;  // for these contents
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
    return QImage::fromData(QByteArray("BM").leftJustified(kBitmapFileHeader, '\0') + dib, "bmp");
}

// Another program's picture may use indexes past its colour table, which drawing it would read beyond: they
// stand for black, as where Qt converts such a picture itself.
QImage WithWholeColorTable(QImage image) {
    const int colors = image.format() == QImage::Format_Indexed8 ? 256 : image.depth() == 1 ? 2 : 0;
    if (image.colorCount() >= colors) return image;
    QList<QRgb> table = image.colorTable();
    table.resize(colors, qRgb(0, 0, 0));
    image.setColorTable(table);
    return image;
}

// What a picture read from a file holds where the file names no resolution. Qt would give it its own of
// 96 pixels an inch, which a paste took for the picture's and a new image for its size in print.
constexpr int kNoDotsPerMeter = 1;
constexpr int kDibDotsPerMeterAt = 24;  // of the packed bitmap's header, across and down

QByteArray DibOfImage(const QImage& image) {
    QImage opaque(image.size(), QImage::Format_RGB32);
    if (opaque.isNull()) return {};
    opaque.fill(Qt::white);
    QPainter(&opaque).drawImage(opaque.rect(), WithWholeColorTable(image));
    opaque.setDotsPerMeterX(image.dotsPerMeterX());
    opaque.setDotsPerMeterY(image.dotsPerMeterY());
    QBuffer file;
    opaque.save(&file, "bmp");
    QByteArray dib = file.data().mid(kBitmapFileHeader);
    const int dotsPerMeter[] = {image.dotsPerMeterX(), image.dotsPerMeterY()};
    for (int axis = 0; axis < 2; ++axis)
        if (dotsPerMeter[axis] == kNoDotsPerMeter && dib.size() >= kDibDotsPerMeterAt + 8)
            std::fill_n(dib.begin() + kDibDotsPerMeterAt + 4 * axis, 4, '\0');
    return dib;
}

// A picture is converted only when another program asks for it, and only to the lossless formats that
// programs take pictures in. Offered as Qt's own image type, it would be offered in every format Qt can
// write, and a clipboard manager that keeps them all as we quit would wait the better part of a minute for
// the text of an XPM file of a photograph.
constexpr const char* kPictureTypes[] = {"image/png", "image/bmp"};

class Offer : public QMimeData {
public:
    explicit Offer(const std::map<UINT, QByteArray>& contents) {
        for (const auto& [format, bytes] : contents) data[MimeType(format)] = bytes;
    }

    QStringList formats() const override {
        QStringList types;
        for (const QString& type : data.keys()) {
            if (type != kImageType)
                types << type;
            else
                for (const char* pictureType : kPictureTypes) types << pictureType;
        }
        return types;
    }

private:
    QVariant retrieveData(const QString& type, QMetaType) const override {
        const bool picture =
            type == kImageType || std::ranges::find(kPictureTypes, type) != std::end(kPictureTypes);
        if (!data.contains(picture ? kImageType : type)) return {};
        if (!picture) return data[type];
        const QImage image = ImageOfDib(data[kImageType]);
        if (type == kImageType) return image;  // a reader in this process takes the image itself
        QBuffer file;
        image.save(&file, type.mid(int(std::strlen("image/"))).toLatin1().constData());
        return file.data();
    }

    QMap<QString, QByteArray> data;
};

void Changed() {
    State& state = TheState();
    if (state.changing || dynamic_cast<const Offer*>(QApplication::clipboard()->mimeData())) return;
    ++state.sequence;
    // Also when the contents were not ours: a picture can arrive while the program keeps the focus.
    state.ours.clear();
    state.handOverPending = false;
    state.lateAnswerHeard = false;
    state.askAtInput = false;
    state.askedAtInput = false;
    PostMessage(GetFrameWindow(), WM_DESTROYCLIPBOARD);
}

void WatchForLateAnswers();

QClipboard& Clipboard() {
    StartQt();
    static const auto watching = [] {
        // Qt's own ceiling on decoded pictures would turn a large picture from another program away without
        // a word. Ours is the largest image at 4 bytes a pixel, as Qt counts a picture of 8 bits a channel,
        // so that a file of a few hundred kilobytes cannot have it decode gigabytes; ForeignImage lifts it
        // for a deeper picture whose size it knows.
        QImageReader::setAllocationLimit(kLargestPictureMegabytes);
        WatchForLateAnswers();
        return QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, Changed);
    }();
    return *QApplication::clipboard();
}

void HandOver() {
    State& state = TheState();
    if (!std::exchange(state.handOverPending, false)) return;
    state.changing = true;
    if (state.ours.empty()) {
        Clipboard().clear();
    } else {
        Clipboard().setMimeData(new Offer(state.ours));
    }
    state.changing = false;
}

// A copy empties the clipboard and then adds its formats one by one. The desktop is handed the whole of them
// once: a Wayland compositor takes one new selection for each press of a key or button, and keeps the first
// of several that come under it, which held only the first format.
void Publish() {
    State& state = TheState();
    ++state.sequence;
    if (std::exchange(state.handOverPending, true)) return;
    Clipboard();
    QTimer::singleShot(0, qApp, HandOver);
}

// What another program offers is asked once for each change of the contents. An owner that does not answer
// keeps Qt waiting for seconds each time, and the menus ask whenever they drop down.
// An owner refuses at once a request dated before it took the clipboard, and Qt dates it by the last event
// that the program had from the X server: when the program learns of the change before any key or click
// since, as on coming back to the front without the XFIXES extension, the owner is asked again at the next
// one. Until the contents changed again, it had nothing to paste.
constexpr int kQtClipboardPatience = 5000;  // milliseconds that Qt waits for an owner's answer

const QStringList& ForeignFormats() {
    State& state = TheState();
    if (state.offeredSequence != state.sequence) {
        const uint32_t asked = state.sequence;  // the contents may change while the owner is asked
        QElapsedTimer asking;
        asking.start();
        const QMimeData* offered = Clipboard().mimeData();
        state.offered = offered ? offered->formats() : QStringList();
        state.offeredSequence = asked;
        state.askAtInput =
            state.offered.isEmpty() && asking.elapsed() < kQtClipboardPatience && !state.askedAtInput;
    }
    return state.offered;
}

bool TooLarge(QSize size) {
    return std::max(size.width(), size.height()) > kLargestClipboardPictureSide;
}

// The types that Qt takes the clipboard's picture in, of those it reads that the owner offers, PNG before the
// others. An owner may offer a type and then give nothing of it, and Qt then takes the next.
QStringList PictureTypes(const QMimeData& offered) {
    QStringList types;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        if (const QString type = "image/" + QString::fromLatin1(format).toLower(); offered.hasFormat(type))
            types << type;
    if (const qsizetype png = types.indexOf("image/png"); png > 0) types.move(png, 0);
    return types;
}

uint32_t LittleEndianAt(const QByteArray& bytes, qsizetype at, int size) {
    uint32_t value = 0;
    for (int i = size; i-- > 0;) value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

// Qt reads a BMP file whose rows end before its header's height without a word, and leaves the rows it
// never read as they were in memory, bytes of whatever the program held there before. A file of rows as
// they are, neither run-length nor JPEG nor PNG, is refused unless it holds all of its rows.
bool RowsCutShort(const QByteArray& file) {
    constexpr int kCoreHeader = 12, kInfoHeader = 40;
    if (file.size() < kBitmapFileHeader + 4 || !file.startsWith("BM")) return false;
    const int64_t header = LittleEndianAt(file, kBitmapFileHeader, 4);
    const bool core = header == kCoreHeader;
    if (file.size() < kBitmapFileHeader + (core ? kCoreHeader : kInfoHeader)) return false;
    // Signed in the longer header, where a negative height has the rows run from the top.
    const int64_t width = core ? int64_t{LittleEndianAt(file, 18, 2)} : int32_t(LittleEndianAt(file, 18, 4));
    const int64_t height = core ? int64_t{LittleEndianAt(file, 20, 2)} : int32_t(LittleEndianAt(file, 22, 4));
    // A picture larger than any image is refused by its size, and its count of bytes could pass any number.
    if (std::max(width, std::abs(height)) > kLargestClipboardPictureSide) return false;
    const int64_t bits = LittleEndianAt(file, core ? 24 : 28, 2);
    const uint32_t compression = core ? 0 : LittleEndianAt(file, 30, 4);
    constexpr uint32_t kRows = 0, kMasks = 3, kMasksWithAlpha = 6;
    if (compression != kRows && compression != kMasks && compression != kMasksWithAlpha) return false;
    const int64_t rows = (width * bits + 31) / 32 * 4 * std::abs(height);
    // Qt reads the rows after the colour table, and after the masks where the header has no room for them,
    // also where the file gives an offset of the rows that lies before these.
    const int64_t used = core ? 0 : LittleEndianAt(file, 46, 4);
    const int64_t colors = bits > 8 ? 0 : used != 0 ? used : int64_t{1} << bits;
    const int64_t masks = compression == kMasks && header == kInfoHeader ? 12 : 0;
    const int64_t start = std::max(int64_t{LittleEndianAt(file, 10, 4)},
                                   kBitmapFileHeader + header + colors * (core ? 3 : 4) + masks);
    return file.size() < start + rows;
}

// Qt reads a colour that a BMP file's masks give more than 8 bits, as 10 of 32, as its value times a step
// that comes to 0, so that such a picture came in black. Each such mask is narrowed to its highest 8 bits,
// which Qt reads as the levels of the colour.
void NarrowMasksOfManyBits(QByteArray& file) {
    constexpr int kInfoHeader = 40, kLongerHeader = 108, kMasksAt = kBitmapFileHeader + kInfoHeader;
    constexpr uint32_t kMasks = 3;
    if (!file.startsWith("BM") || file.size() < kMasksAt + 12) return;
    const uint32_t header = LittleEndianAt(file, kBitmapFileHeader, 4);
    if (header < kInfoHeader || LittleEndianAt(file, 30, 4) != kMasks) return;
    // Only a longer header holds a mask of alpha; after the shorter one the rows follow the three masks.
    const int count = header >= kLongerHeader && file.size() >= kMasksAt + 16 ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        const int at = kMasksAt + 4 * i;
        uint32_t mask = LittleEndianAt(file, at, 4);
        const int shift = mask ? std::countr_zero(mask) : 0;
        const int bits = std::popcount(mask);
        if (bits <= 8 || std::countr_one(mask >> shift) != bits) continue;
        mask = mask >> (shift + bits - 8) << (shift + bits - 8);
        for (int byte = 0; byte < 4; ++byte) file[at + byte] = char(mask >> (8 * byte));
    }
}

// Qt reads a colour that a BMP file's masks give fewer than 8 bits as its value times the step between two
// values, so that the largest falls short of the full level: white at 16 bits a pixel came in as 248, 252,
// 248, and no such picture was ever white. Each value is spread again over the whole range of levels.
void SpreadLevelsOfFewBits(const QByteArray& file, QImage& image) {
    constexpr int kInfoHeader = 40, kMasksAt = kBitmapFileHeader + kInfoHeader;
    constexpr uint32_t kRows = 0, kMasks = 3;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32) return;
    if (!file.startsWith("BM") || file.size() < kMasksAt ||
        LittleEndianAt(file, kBitmapFileHeader, 4) < kInfoHeader)
        return;
    const uint32_t compression = LittleEndianAt(file, 30, 4);
    std::array<uint32_t, 4> masks = {0x7C00, 0x03E0, 0x001F, 0};  // of 16 bits a pixel without masks
    if (compression == kMasks) {
        if (file.size() < kMasksAt + 12) return;
        for (int i = 0; i < 3; ++i) masks[size_t(i)] = LittleEndianAt(file, kMasksAt + 4 * i, 4);
        if (image.hasAlphaChannel() && file.size() >= kMasksAt + 16)
            masks[3] = LittleEndianAt(file, kMasksAt + 12, 4);
    } else if (compression != kRows || LittleEndianAt(file, 28, 2) != 16) {
        return;
    }
    std::array<std::array<uint8_t, 256>, 4> levels;
    bool spread = false;
    for (size_t channel = 0; channel < 4; ++channel) {
        for (int level = 0; level < 256; ++level) levels[channel][size_t(level)] = uint8_t(level);
        const uint32_t largest = masks[channel] ? masks[channel] >> std::countr_zero(masks[channel]) : 0;
        if (largest == 0 || largest >= 255 || (largest & (largest + 1)) != 0) continue;
        const int step = 256 / int(largest + 1);
        for (int level = 0; level < 256; ++level)
            levels[channel][size_t(level)] = uint8_t((level / step * 255 + int(largest) / 2) / int(largest));
        spread = true;
    }
    if (!spread) return;
    for (int y = 0; y < image.height(); ++y) {
        auto* const pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = pixels[x];
            pixels[x] = qRgba(levels[0][size_t(qRed(pixel))], levels[1][size_t(qGreen(pixel))],
                              levels[2][size_t(qBlue(pixel))], levels[3][size_t(qAlpha(pixel))]);
        }
    }
}

// The first picture of an icon or a cursor, the one that is read, may be a whole PNG file, and that may name
// a resolution in its own header.
bool FirstIconNamesResolution(const QByteArray& file) {
    // The icon's words run from their low byte, the PNG file's from their high one.
    const auto word = [&](qsizetype at, bool lowFirst) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | uint8_t(file[at + (lowFirst ? 3 - i : i)]);
        return value;
    };
    constexpr qsizetype kFirstOffsetAt = 6 + 12;
    if (file.size() < kFirstOffsetAt + 4) return false;
    qsizetype at = qsizetype(word(kFirstOffsetAt, true));
    if (at < 0 || at > file.size() || !file.sliced(at).startsWith("\x89PNG\r\n\x1a\n")) return false;
    // The chunks before the pixels, each of its length, its name, its data and a check.
    for (at += 8; at + 8 <= file.size(); at += 12 + qsizetype(word(at, false))) {
        const QByteArray name = file.sliced(at + 4, 4);
        if (name == "pHYs") return true;
        if (name == "IDAT") return false;
    }
    return false;
}

// Zeros, as calloc gives them, which take memory only as they are written: a file of a few bytes that claims
// a large picture costs no more memory than reading it does.
QImage BlankImage(QSize size, QImage::Format format) {
    const int64_t rowBytes =
        (int64_t{size.width()} * QImage::toPixelFormat(format).bitsPerPixel() + 31) / 32 * 4;
    void* const bits =
        rowBytes > 0 && size.height() > 0 ? std::calloc(size_t(size.height()), size_t(rowBytes)) : nullptr;
    if (!bits) return {};
    return QImage(
        static_cast<uchar*>(bits), size.width(), size.height(), qsizetype(rowBytes), format,
        [](void* bits) { std::free(bits); }, bits);
}

// Where the file tells the picture's size, one larger than any image is refused before it is decoded; Qt's
// ceiling then stands only in the way of a picture of up to 8 bytes a pixel, 16 bits to each of four
// channels, that would fit, and which Qt counts at all its bytes.
QImage ImageOfFile(QByteArray bytes) {
    if (RowsCutShort(bytes)) return {};
    NarrowMasksOfManyBits(bytes);
    QBuffer file(&bytes);
    QImageReader reader(&file);
    // Before anything else is asked: once the size is, Qt no longer tells an icon's.
    const QByteArray kind = reader.format();
    QSize size = reader.size();
    // Qt tells the height of a BMP file whose rows run from the top as the file has it, negative.
    size.setHeight(std::abs(size.height()));
    if (size.isValid() && TooLarge(size)) return {};
    if (size.isValid()) QImageReader::setAllocationLimit(PictureMegabytes(8));
    // Qt decodes a BMP file into the image it is given where that has the file's size and format, and leaves
    // the rows that run-length codes never reach as they are: blank, not what memory held before.
    QImage image;
    if (size.isValid()) image = BlankImage(size, reader.imageFormat());
    // Qt's readers set a resolution only where the file has one.
    image.setDotsPerMeterX(kNoDotsPerMeter);
    image.setDotsPerMeterY(kNoDotsPerMeter);
    const bool read = reader.read(&image);
    QImageReader::setAllocationLimit(kLargestPictureMegabytes);
    if (!read) return {};
    // A GIF file names no resolution, nor does an icon or a cursor but through a PNG file of its own, but Qt
    // hands over a picture that it decoded into one of its own.
    if (kind == "gif" || ((kind == "ico" || kind == "cur") && !FirstIconNamesResolution(bytes))) {
        image.setDotsPerMeterX(kNoDotsPerMeter);
        image.setDotsPerMeterY(kNoDotsPerMeter);
    }
    SpreadLevelsOfFewBits(bytes, image);
    return image;
}

QImage ForeignImage() {
    const QMimeData* offered = Clipboard().mimeData();
    const QStringList types = offered ? PictureTypes(*offered) : QStringList();
    if (types.isEmpty()) return Clipboard().image();
    // An owner that has kept Qt waiting for its answer to one type would keep it waiting as long for each.
    QByteArray bytes;
    QElapsedTimer asking;
    asking.start();
    for (const QString& type : types)
        if (!(bytes = offered->data(type)).isEmpty() || asking.elapsed() >= kQtClipboardPatience / 2) break;
    return ImageOfFile(std::move(bytes));
}

// The copy of 24 bits would take a thousand times the bytes of a small file that holds a picture of one
// colour, and a picture larger than any image could never be pasted.
QByteArray PastedDib(const QImage& image) {
    return TooLarge(image.size()) ? QByteArray() : DibOfImage(image);
}

QByteArray ForeignPicture() {
    return PastedDib(ForeignImage());
}

QByteArray ForeignData(UINT format) {
    if (!IsClipboardFormatAvailable(format)) return {};
    if (format == CF_DIB) return ForeignPicture();
    return format == CF_TEXT ? Clipboard().text().toUtf8() : Clipboard().mimeData()->data(MimeType(format));
}

// An X11 clipboard manager takes the contents when their owner asks it to, as it quits. Qt asks only when its
// application object is destroyed, and ours never is.
constexpr int kManagerPatience = 5000;  // milliseconds, renewed whenever the manager fetches another format
constexpr int kLongestHandOver = 30000;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return atom;
}

xcb_window_t SelectionOwner(xcb_connection_t* connection, xcb_atom_t selection) {
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const xcb_window_t owner = reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return owner;
}

// Qt takes the answers that it waits for out of the queue itself; one that comes after it gave up reaches
// the filters. An owner that told what it offers only then would leave the clipboard offering nothing until
// its contents changed again, so the answer counts as such a change, once for the same contents: an owner
// that is always late keeps the program waiting twice for them, and not again at every menu.
class LateAnswers : public QAbstractNativeEventFilter {
public:
    LateAnswers(xcb_atom_t clipboard, xcb_atom_t targets) : clipboard(clipboard), targets(targets) {}

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        State& state = TheState();
        const uint8_t kind = event->response_type & 0x7f;
        // Asked once the event has been read, the owner sees the date of this one.
        if ((kind == XCB_KEY_PRESS || kind == XCB_BUTTON_PRESS) && std::exchange(state.askAtInput, false) &&
            state.offeredSequence == state.sequence && state.ours.empty()) {
            Changed();
            state.askedAtInput = true;
        }
        if (kind != XCB_SELECTION_NOTIFY) return false;
        const auto* notify = reinterpret_cast<const xcb_selection_notify_event_t*>(event);
        if (notify->selection == clipboard && notify->target == targets &&
            notify->property != XCB_ATOM_NONE && state.offeredSequence == state.sequence &&
            state.offered.isEmpty() && !state.lateAnswerHeard) {
            Changed();
            state.lateAnswerHeard = true;
        }
        return false;
    }

    const xcb_atom_t clipboard, targets;
};

void WatchForLateAnswers() {
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection) return;
    qApp->installNativeEventFilter(
        new LateAnswers(Atom(connection, "CLIPBOARD"), Atom(connection, "TARGETS")));
}

// Waits for the manager's answer while Qt serves it what it asks for.
class ManagerAnswer : public QAbstractNativeEventFilter {
public:
    explicit ManagerAnswer(xcb_window_t requestor) : requestor(requestor) {
        qApp->installNativeEventFilter(this);
    }
    ~ManagerAnswer() override { qApp->removeNativeEventFilter(this); }

    void Wait() {
        while (!answered && !patience.hasExpired() && !limit.hasExpired()) {
            QTimer alarm;
            alarm.start(int(std::min(patience.remainingTime(), limit.remainingTime())));
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                            QEventLoop::WaitForMoreEvents);
        }
    }

private:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
            case XCB_SELECTION_REQUEST: patience.setRemainingTime(kManagerPatience); return false;
            case XCB_SELECTION_NOTIFY:
                if (reinterpret_cast<const xcb_selection_notify_event_t*>(event)->requestor != requestor)
                    return false;
                answered = true;
                return true;
            default: return false;
        }
    }

    const xcb_window_t requestor;
    QDeadlineTimer patience{kManagerPatience};
    const QDeadlineTimer limit{kLongestHandOver};
    bool answered = false;
};

// Without the XFIXES extension, as through an untrusted ssh -X, the X server tells no program that another
// has taken the clipboard, and Qt never reports it: what another program copied could not be pasted. The
// owner is looked at instead whenever the number of changes is asked for.
xcb_connection_t* ConnectionWithoutNotices() {
    static xcb_connection_t* const connection = []() -> xcb_connection_t* {
        const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* const found = x11 ? x11->connection() : nullptr;
        if (!found) return nullptr;
        constexpr char kName[] = "XFIXES";
        xcb_query_extension_reply_t* const reply =
            xcb_query_extension_reply(found, xcb_query_extension(found, sizeof kName - 1, kName), nullptr);
        const bool notices = !reply || reply->present;
        std::free(reply);
        return notices ? nullptr : found;
    }();
    return connection;
}

void NoticeAnotherOwner() {
    xcb_connection_t* const connection = ConnectionWithoutNotices();
    if (!connection) return;
    static const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
    static xcb_window_t seen = XCB_WINDOW_NONE;
    const xcb_window_t owner = SelectionOwner(connection, clipboard);
    if (std::exchange(seen, owner) != owner && owner != XCB_WINDOW_NONE &&
        !QApplication::clipboard()->ownsClipboard())
        Changed();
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
    return ForeignFormats().contains(format == CF_DIB ? QString(kImageType) : MimeType(format));
}

std::vector<uint8_t> GetClipboardData(UINT format) {
    const auto found = TheState().ours.find(format);
    const QByteArray bytes = found != TheState().ours.end() ? found->second : ForeignData(format);
    return {bytes.begin(), bytes.end()};
}

std::vector<uint8_t> DibOfPictureFile(const std::vector<uint8_t>& file) {
    QImageReader::setAllocationLimit(kLargestPictureMegabytes);  // as the clipboard has it
    const QByteArray bytes = PastedDib(
        ImageOfFile(QByteArray(reinterpret_cast<const char*>(file.data()), qsizetype(file.size()))));
    return {bytes.begin(), bytes.end()};
}

HWND GetClipboardOwner() {
    return TheState().ours.empty() ? HWND{} : GetFrameWindow();
}

uint32_t GetClipboardSequenceNumber() {
    Clipboard();
    NoticeAnotherOwner();
    return TheState().sequence;
}

void HandClipboardToManager() {
    HandOver();
    if (!qApp || TheState().ours.empty() || !QApplication::clipboard()->ownsClipboard()) return;
    const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return;
    xcb_connection_t* const connection = x11->connection();
    const xcb_atom_t manager = Atom(connection, "CLIPBOARD_MANAGER");
    const xcb_atom_t saveTargets = Atom(connection, "SAVE_TARGETS");
    if (!manager || !saveTargets || SelectionOwner(connection, manager) == XCB_WINDOW_NONE) return;

    const xcb_window_t requestor = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, requestor,
                      xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    ManagerAnswer answer(requestor);
    // With no list of formats in the property, the manager keeps every one we offer.
    xcb_delete_property(connection, requestor, saveTargets);
    xcb_convert_selection(connection, requestor, manager, saveTargets, saveTargets, XCB_CURRENT_TIME);
    xcb_flush(connection);
    answer.Wait();
    xcb_destroy_window(connection, requestor);
    xcb_flush(connection);
}

}  // namespace host
