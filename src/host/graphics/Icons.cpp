// Icons and cursors, rendered from the embedded SVG files.
#include <xcb/xcb.h>
#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <cstdlib>
#include <map>
#include <tuple>
#include <utility>

#include "host/EmbeddedFiles.h"
#include "host/graphics/DeviceContext.h"
#include "host/graphics/QtObjects.h"
#include "host/qt/Surface.h"

namespace host {

struct CursorObject {
    QCursor cursor;
};

namespace {

HCURSOR currentCursor = nullptr;

// The caches are never destroyed: Qt's objects must not be touched after the application object has gone.
template <class Key, class Value, class Make>
Value& Cached(Key key, Make make) {
    static auto& cache = *new std::map<Key, Value>;
    if (const auto found = cache.find(key); found != cache.end()) return found->second;
    if (!qApp) StartQt();
    return cache.emplace(std::move(key), make()).first->second;
}

// Empty when there is no such file.
QByteArray SvgText(std::string_view path) {
    const std::string_view text = FindEmbeddedFile(path).value_or("");
    return {text.data(), qsizetype(text.size())};
}

QPoint HotSpot(const QByteArray& svg, QPoint byDefault) {
    QXmlStreamReader reader(svg);
    reader.readNextStartElement();
    const QStringList numbers = reader.attributes().value("data-hotspot").toString().simplified().split(' ');
    return numbers.size() == 2 ? QPoint(numbers[0].toInt(), numbers[1].toInt()) : byDefault;
}

// The width and height of the picture when they are whole pixels; empty otherwise.
QSize StatedSize(const QByteArray& svg) {
    QXmlStreamReader reader(svg);
    if (!reader.readNextStartElement() || reader.name() != u"svg") return {};
    bool wide = false, high = false;
    const QSize size(reader.attributes().value("width").toInt(&wide),
                     reader.attributes().value("height").toInt(&high));
    return wide && high ? size : QSize();
}

Qt::CursorShape ShapeOf(StockCursor cursor) {
    switch (cursor) {
        case IDC_ARROW: break;
        case IDC_WAIT: return Qt::WaitCursor;
        case IDC_IBEAM: return Qt::IBeamCursor;
        case IDC_CROSS: return Qt::CrossCursor;
        case IDC_HAND: return Qt::OpenHandCursor;
        case IDC_HELP: return Qt::WhatsThisCursor;
        case IDC_SIZEALL: return Qt::SizeAllCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
    }
    return Qt::ArrowCursor;
}

// An X server without the RENDER extension takes no picture for a cursor, and one reached through an
// untrusted ssh -X hides it: Qt then leaves the arrow over every tool. Black and white on a mask it takes
// from any server.
bool CursorsMayBePictures() {
    static const bool pictures = [] {
        const auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
        if (!connection) return true;
        constexpr char kName[] = "RENDER";
        xcb_query_extension_reply_t* const reply = xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr);
        const bool present = !reply || reply->present;
        std::free(reply);
        return present;
    }();
    return pictures;
}

// What the icon paints in its ink alone, its fills left out.
QImage RenderIconInk(std::string_view path, QSize size, COLORREF ink) {
    using Key = std::tuple<std::string, int, int, COLORREF>;
    return Cached<Key, QImage>({std::string(path), size.width(), size.height(), ink}, [&] {
        QString svg = QString::fromUtf8(SvgText(path));
        if (svg.isEmpty() || size.isEmpty()) return QImage();
        svg.replace(QRegularExpression(R"(fill="(#|url)[^"]*")"), R"(fill="none")");
        svg.replace("currentColor", ToQColor(ink).name());
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QSvgRenderer(svg.toUtf8()).render(&painter);
        painter.end();
        return image;
    });
}

// A screen of two colours shows the nearer of black and white, so that a thin slanting line, which covers no
// pixel more than half, would come out white there, and a gray fill as white or black, like the fills of the
// white or the black eyedropper. Instead, every pixel that the ink covers a quarter or more takes the ink
// whole, and a fill of a middle gray shows as every other pixel of ink.
QImage InkedForTwoColors(std::string_view path, const QImage& rendered, COLORREF ink) {
    constexpr int kFaintestInk = 64;  // of coverage
    constexpr int kDarkestGray = 64;  // of gray levels, over white as the face is on such a screen
    constexpr int kLightestBlack = 196;
    constexpr int kLightestGray = 224;
    const QImage lines = RenderIconInk(path, rendered.size(), ink);
    QImage inked = rendered.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRgb solid = ToQColor(ink).rgb();
    for (int y = 0; y < inked.height(); ++y) {
        QRgb* const row = reinterpret_cast<QRgb*>(inked.scanLine(y));
        for (int x = 0; x < inked.width(); ++x) {
            const QRgb pixel = row[x];
            const int level = qGray(qRed(pixel), qGreen(pixel), qBlue(pixel)) + 255 - qAlpha(pixel);
            // Ink that a later fill covers stays hidden.
            const bool lined = qAlpha(lines.pixel(x, y)) >= kFaintestInk && level < kLightestGray;
            if (lined || (qAlpha(pixel) != 0 && level <= kDarkestGray))
                row[x] = solid;
            else if (qAlpha(pixel) >= 128 && level <= kLightestBlack)
                row[x] = (x + y) % 2 != 0 ? solid : qRgb(255, 255, 255);
        }
    }
    return inked;
}

}  // namespace

QCursor CursorOfBitmaps(const QImage& rendered, QPoint hot) {
    const QImage picture = rendered.convertToFormat(QImage::Format_ARGB32);
    QImage ink(picture.size(), QImage::Format_RGB32), shape(picture.size(), QImage::Format_RGB32);
    ink.fill(Qt::white);
    shape.fill(Qt::white);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (qAlpha(pixel) < 128) continue;
            shape.setPixel(x, y, qRgb(0, 0, 0));
            if (qGray(pixel) < 128) ink.setPixel(x, y, qRgb(0, 0, 0));
        }
    return QCursor(QBitmap::fromImage(ink), QBitmap::fromImage(shape), hot.x(), hot.y());
}

QImage RenderIcon(std::string_view path, QSize size, COLORREF ink) {
    using Key = std::tuple<std::string, int, int, COLORREF>;
    return Cached<Key, QImage>({std::string(path), size.width(), size.height(), ink}, [&] {
        QByteArray svg = SvgText(path);
        if (svg.isEmpty() || size.isEmpty()) return QImage();
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        QSvgRenderer(svg.replace("currentColor", ToQColor(ink).name().toLatin1())).render(&painter);
        painter.end();
        return image;
    });
}

POINT GetIconSize(std::string_view path) {
    return Cached<std::string, POINT>(std::string(path), [&] {
        const QByteArray svg = SvgText(path);
        QSize size = svg.isEmpty() ? QSize() : StatedSize(svg);
        // The whole picture is read only for a size in other units, or none.
        if (!svg.isEmpty() && size.isEmpty()) size = QSvgRenderer(svg).defaultSize();
        return size.isEmpty() ? POINT{} : POINT{size.width(), size.height()};
    });
}

void DrawIcon(HDC dc, std::string_view path, const RECT& rect, COLORREF ink, double opacity) {
    if (!dc) return;
    const RECT place = dc->ToDevice(rect);
    const QImage* pixels = dc->Pixels();
    const QImage under = pixels ? pixels->copy(ToQRect(place)) : QImage();
    const QImage rendered = RenderIcon(path, ToQRect(rect).size(), ink);
    PaintOn(dc, rect, [&](QPainter& painter) {
        painter.setOpacity(opacity);
        painter.drawImage(rect.left, rect.top,
                          dc->Depth() == 1 ? InkedForTwoColors(path, rendered, ink) : rendered);
    });
    if (!under.isNull()) dc->MarkIcon(dc->Drawable(place), place, path, ink, opacity, under);
}

HCURSOR LoadCursor(StockCursor cursor) {
    return &Cached<StockCursor, CursorObject>(cursor, [&] { return CursorObject{ShapeOf(cursor)}; });
}

HCURSOR LoadCursor(std::string_view path) {
    const POINT size = GetIconSize(path);
    if (size == POINT{}) return nullptr;
    return &Cached<std::string, CursorObject>(std::string(path), [&] {
        const qreal density = qApp->devicePixelRatio();
        QPixmap picture = QPixmap::fromImage(RenderIcon(path, QSize(size.x, size.y) * density, RGB(0, 0, 0)));
        picture.setDevicePixelRatio(density);
        // X shows the picture in its own pixels and takes the hot spot in them; Wayland takes it in the
        // window's, as the picture's size is.
        const qreal hotScale = QGuiApplication::platformName().startsWith(u"wayland") ? 1 : density;
        const QPoint hot = HotSpot(SvgText(path), {size.x / 2, size.y / 2}) * hotScale;
        if (!CursorsMayBePictures()) return CursorObject{CursorOfBitmaps(picture.toImage(), hot)};
        return CursorObject{QCursor(picture, hot.x(), hot.y())};
    });
}

QCursor ToQCursor(HCURSOR cursor) {
    return cursor ? cursor->cursor : QCursor(Qt::ArrowCursor);
}

HCURSOR SetCursor(HCURSOR cursor) {
    ShowCursorShape(ToQCursor(cursor));
    return std::exchange(currentCursor, cursor);
}

HCURSOR GetCursor() {
    return currentCursor;
}

void ShowDesktopCursor(Qt::CursorShape shape) {
    ShowCursorShape(shape);
    currentCursor = nullptr;
}

}  // namespace host
