// From a window's update region to its kept pixels, and from those to the screen.
#include <sys/mman.h>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "host/graphics/QtObjects.h"
#include "host/qt/Desktop.h"

namespace host {
namespace {

std::optional<GammaRamp> gammaRamp;  // none while it changes nothing
uint32_t drawingCount = 0;

GammaRamp IdentityRamp() {
    GammaRamp ramp;
    for (int level = 0; level < 256; ++level)
        ramp.red[level] = ramp.green[level] = ramp.blue[level] = uint8_t(level);
    return ramp;
}

QImage ThroughRamp(QImage picture, const GammaRamp& ramp) {
    for (int y = 0; y < picture.height(); ++y)
        for (QRgb& pixel : std::span(reinterpret_cast<QRgb*>(picture.scanLine(y)), size_t(picture.width())))
            pixel = qRgb(ramp.red[qRed(pixel)], ramp.green[qGreen(pixel)], ramp.blue[qBlue(pixel)]);
    return picture;
}

bool LiesInDocument(const Window& window) {
    const WindowRef parent = Lookup(window.parent);
    return parent && (parent->mdiChild || LiesInDocument(*parent));
}

// A surface is touched page by page as it is first filled: in pages of 2 MB the kernel takes a few faults for
// it instead of thousands, and supplying small pages costs several times as much a byte. From the size of a
// huge page on, what is rounded up costs less than what is saved.
QImage NewPixels(QSize size) {
    constexpr size_t kHugePage = size_t{2} << 20;
    const size_t bytes = size_t(size.width()) * 4 * size_t(size.height());
    if (bytes < kHugePage) return QImage(size, QImage::Format_RGB32);
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory) return {};
    madvise(memory, rounded, MADV_HUGEPAGE);
    return QImage(static_cast<uchar*>(memory), size.width(), size.height(), size.width() * 4,
                  QImage::Format_RGB32, std::free, memory);
}

// The pixels follow the window's size only when they are wanted, since a window is often sized
// several times before it is drawn in.
void FitPixels(Window& window) {
    QImage& pixels = window.surface.pixels;
    const QSize size = window.ClientArea().size().expandedTo({1, 1});
    if (pixels.size() == size) return;
    QImage fitted = NewPixels(size);
    if (fitted.isNull()) throw std::bad_alloc();
    fitted.fill(ToQColor(window.windowClass.background.value_or(GetSysColor(COLOR_BTNFACE))));
    if (!pixels.isNull()) QPainter(&fitted).drawImage(0, 0, pixels);
    // Patterns stay with the pixels that are kept.
    const QRect kept = pixels.isNull() ? QRect() : pixels.rect() & fitted.rect();
    for (ScreenPattern& pattern : window.surface.screenPatterns) pattern.area &= kept;
    window.surface.lettering &= kept;
    for (SharpIcon& icon : window.surface.icons) icon.area &= kept;
    std::erase_if(window.surface.icons, [](const SharpIcon& icon) { return icon.area.isEmpty(); });
    pixels = std::move(fitted);
    window.surface.drawn = {pixels.rect()};
}

// Lays the tiles of the patterns in the device's own pixels, over the scaled picture of their areas. Every
// device pixel that an area touches is covered, since smoothing has blurred the pattern into it.
void PaintScreenPatterns(QPainter& painter, double scale, const Surface& surface, const QRegion& exposed,
                         const GammaRamp* ramp) {
    if (surface.screenPatterns.empty()) return;
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    for (const ScreenPattern& pattern : surface.screenPatterns) {
        const QBrush brush(ramp ? ThroughRamp(pattern.tile, *ramp) : pattern.tile);
        const QRegion shown = pattern.area & exposed;
        for (const QRect& r : shown)
            painter.fillRect(QRectF(QRectF(r).topLeft() * scale, QRectF(r).size() * scale).toAlignedRect(),
                             brush);
    }
    painter.restore();
}

// Smooths the lettering of a document's window, whose pixels are otherwise shown sharp, as the whole of any
// other window is smoothed.
void PaintLettering(QPainter& painter, const Surface& surface, const QRegion& exposed,
                    const GammaRamp* ramp) {
    const QRegion area = surface.lettering & exposed;
    if (area.isEmpty()) return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setClipRegion(area);
    if (ramp) {
        // With the pixels around it, which smoothing blends in at its edges.
        const QRect source = area.boundingRect().adjusted(-1, -1, 1, 1) & surface.pixels.rect();
        painter.drawImage(source.topLeft(), ThroughRamp(surface.pixels.copy(source), *ramp));
    } else {
        painter.drawImage(0, 0, surface.pixels);
    }
    painter.restore();
}

// Draws each icon at the size that the device shows it, over the pixels it was drawn on, which are shown
// as the rest of the window is.
void PaintSharpIcons(QPainter& painter, double scale, const Surface& surface, const QRegion& exposed,
                     bool smooth) {
    for (const SharpIcon& icon : surface.icons) {
        const QRegion shown = icon.area & exposed;
        if (shown.isEmpty()) continue;
        painter.save();
        painter.setClipRegion(shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        painter.drawImage(icon.place.topLeft(), icon.under);
        const QRect device =
            QRectF(QPointF(icon.place.topLeft()) * scale, QSizeF(icon.place.size()) * scale).toAlignedRect();
        painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
        painter.setOpacity(icon.opacity);
        painter.drawImage(device.topLeft(), RenderIcon(icon.path, device.size(), icon.ink));
        painter.restore();
    }
}

class ClientWidget : public QWidget {
public:
    ClientWidget(Window& window, QWidget* parent) : QWidget(parent), window(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

private:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QImage& pixels = window.surface.pixels;
        for (const QRect& area : event->region() - pixels.rect())
            painter.fillRect(area,
                             ToQColor(window.windowClass.background.value_or(GetSysColor(COLOR_BTNFACE))));
        const QRect area = event->rect() & pixels.rect();
        if (area.isEmpty()) return;
        // Where the screen scales by a fraction, an image's pixels stay sharp, while lettering is better
        // smoothed, and a pattern is best shown in the screen's own pixels.
        const bool document = LiesInDocument(window);
        const GammaRamp* ramp = gammaRamp && document ? &*gammaRamp : nullptr;
        const double scale = painter.deviceTransform().m11();
        const bool fractional = scale != std::floor(scale);
        if (!document && fractional) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(0, 0, pixels);
        } else if (ramp) {
            painter.drawImage(area.topLeft(), ThroughRamp(pixels.copy(area), *ramp));
        } else {
            painter.drawImage(area.topLeft(), pixels, area);
        }
        if (scale != 1 && !document)
            PaintSharpIcons(painter, scale, window.surface, event->region() & pixels.rect(), fractional);
        if (!fractional) return;
        const QRegion exposed = event->region() & pixels.rect();
        if (document) PaintLettering(painter, window.surface, exposed, ramp);
        PaintScreenPatterns(painter, scale, window.surface, exposed, ramp);
    }

    Window& window;
};

class BorderWidget : public QWidget {
public:
    BorderWidget(Window& window, QWidget* parent) : QWidget(parent), window(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        PaintCaptionAndBorder(window, painter);
    }

    Window& window;
};

HWND FirstToPaint(const Window& window) {
    if (!window.Has(WS_VISIBLE)) return {};
    if (!window.surface.update.isEmpty()) return window.handle;
    if (window.IsIconic()) return {};
    for (const HWND child : window.stack)
        if (const HWND found = FirstToPaint(*Lookup(child)); found != HWND{}) return found;
    return {};
}

}  // namespace

QWidget* MakeClientWidget(Window& window, QWidget* parent) {
    return new ClientWidget(window, parent);
}

void MakeWidgets(Window& window, QWidget* parent) {
    window.widget = new BorderWidget(window, parent);
    window.clientWidget = MakeClientWidget(window, window.widget);
}

Surface* SurfaceOf(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window || window->IsControl()) return nullptr;
    FitPixels(*window);
    return &window->surface;
}

QRegion BeginUpdate(HWND handle) {
    const WindowRef window = Lookup(handle);
    Surface* surface = SurfaceOf(handle);
    if (!surface) return {};
    window->paintAnswered = true;
    const QRegion update = std::exchange(surface->update, {}) & surface->pixels.rect();
    if (std::exchange(surface->erase, false) && window->windowClass.background) {
        QPainter painter(&surface->pixels);
        for (const QRect& area : update) {
            painter.fillRect(area, ToQColor(*window->windowClass.background));
            surface->MarkChanged(area);
        }
    }
    return update;
}

void PaintBackground(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window || window->IsControl()) return;
    Surface& surface = window->surface;
    // A document's pixels pass through the gamma ramp, its background too.
    if (!surface.pixels.isNull() || LiesInDocument(*window)) {
        BeginUpdate(handle);
        return;
    }
    // The client widget fills what has no pixels with the background, as the pixels would be filled.
    window->paintAnswered = true;
    surface.erase = false;
    surface.MarkDrawn(std::exchange(surface.update, {}).boundingRect());
}

QRegion UnionOfRects(std::vector<QRect> pieces, int64_t& worked) {
    std::erase_if(pieces, [](const QRect& piece) { return piece.isEmpty(); });
    worked += std::ssize(pieces);
    if (pieces.size() <= 1) return pieces.empty() ? QRegion() : QRegion(pieces.front());
    std::ranges::sort(pieces, {}, &QRect::top);
    std::vector<int> edges;
    for (const QRect& piece : pieces) edges.insert(edges.end(), {piece.top(), piece.top() + piece.height()});
    std::ranges::sort(edges);
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    // Between two edges the pieces that cover the band stay the same. The result is in the form that Qt
    // keeps a region in: bands from the top, all pieces of a band as tall as it and in order from the left,
    // none touching another, and no band the same as the one that it touches above.
    std::vector<QRect> result, covering;
    std::vector<std::pair<int, int>> runs, above;  // from left to right, the end after the run
    size_t next = 0, aboveFrom = 0;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        const int top = edges[i], bottom = edges[i + 1];
        std::erase_if(covering, [top](const QRect& piece) { return piece.top() + piece.height() <= top; });
        for (; next < pieces.size() && pieces[next].top() == top; ++next) covering.push_back(pieces[next]);
        worked += std::ssize(covering);
        runs.clear();
        for (const QRect& piece : covering) runs.emplace_back(piece.left(), piece.left() + piece.width());
        std::ranges::sort(runs);
        size_t kept = 0;
        for (const auto& run : runs) {
            if (kept > 0 && run.first <= runs[kept - 1].second)
                runs[kept - 1].second = std::max(runs[kept - 1].second, run.second);
            else
                runs[kept++] = run;
        }
        runs.resize(kept);
        if (runs.empty()) {
            above.clear();
            continue;
        }
        if (runs == above && result.back().top() + result.back().height() == top) {
            for (size_t j = aboveFrom; j < result.size(); ++j) result[j].setBottom(bottom - 1);
            continue;
        }
        aboveFrom = result.size();
        for (const auto& [left, right] : runs) result.emplace_back(left, top, right - left, bottom - top);
        std::swap(runs, above);
    }
    QRegion region;
    region.setRects(result.data(), int(result.size()));
    return region;
}

void Surface::MarkDrawn(const QRect& area) {
    if (area.isEmpty()) return;
    drawn.push_back(area);
    // Marks that do not go to the screen for a long time are joined now and then, each time once as many
    // again have come, so that they keep at most twice the pieces of the region that they make.
    if (drawn.size() < drawnToJoin) return;
    const QRegion joined = UnionOfRects(std::move(drawn), worked);
    drawn.assign(joined.begin(), joined.end());
    drawnToJoin = std::max(kDrawnToJoin, 2 * drawn.size());
}

QRegion Surface::TakeDrawn() {
    drawnToJoin = kDrawnToJoin;
    return UnionOfRects(std::exchange(drawn, {}), worked);
}

void Surface::MarkChanged(const QRegion& area) {
    for (const QRect& piece : area) MarkDrawn(piece);
    for (ScreenPattern& pattern : screenPatterns) pattern.area -= area;
    lettering -= area;
    for (SharpIcon& icon : icons) icon.area -= area;
    std::erase_if(icons, [](const SharpIcon& icon) { return icon.area.isEmpty(); });
    std::erase_if(screenPatterns, [](const ScreenPattern& pattern) { return pattern.area.isEmpty(); });
}

void Surface::MarkMoved(const QRect& area, QPoint by) {
    MarkDrawn(area);
    const auto follow = [&](QRegion& kind) { kind = (kind - area) | (kind.translated(by) & area); };
    follow(lettering);
    for (ScreenPattern& pattern : screenPatterns) follow(pattern.area);
    std::erase_if(screenPatterns, [](const ScreenPattern& pattern) { return pattern.area.isEmpty(); });
    // What comes over an icon is shown as its pixels are.
    for (SharpIcon& icon : icons) icon.area -= area;
    std::erase_if(icons, [](const SharpIcon& icon) { return icon.area.isEmpty(); });
}

void Surface::AddScreenPattern(const QRect& area, const QImage& tile) {
    MarkChanged(area);
    const auto same = std::ranges::find(screenPatterns, tile, &ScreenPattern::tile);
    if (same != screenPatterns.end())
        same->area += area;
    else
        screenPatterns.push_back({area, tile});
}

void InvalidateRect(HWND handle, const RECT* area, bool erase) {
    const WindowRef window = Lookup(handle);
    if (!window || window->IsControl() || (area && ToQt(*area).isEmpty())) return;
    const QRect client({0, 0}, window->ClientArea().size());
    window->surface.update += area ? ToQt(*area) & client : client;
    window->surface.erase |= erase;
}

void ValidateRect(HWND handle, const RECT* area) {
    const WindowRef window = Lookup(handle);
    if (!window) return;
    window->paintAnswered = true;
    window->surface.update = area ? window->surface.update - ToQt(*area) : QRegion();
}

std::optional<RECT> GetUpdateRect(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window || window->surface.update.isEmpty()) return {};
    return FromQt(window->surface.update.boundingRect());
}

void InvalidateTree(Window& window) {
    InvalidateRect(window.handle);
    for (const HWND child : window.children) InvalidateTree(*Lookup(child));
}

HWND WindowToPaint(HWND root) {
    const WindowRef window = Lookup(root == HWND{} ? GetFrameWindow() : root);
    return window && IsWindowVisible(window->handle) ? FirstToPaint(*window) : HWND{};
}

void Paint(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window) return;
    window->paintAnswered = false;
    SendMessage(handle, WM_PAINT);
    // A procedure that ignores the message would be asked for ever.
    if (!window->paintAnswered) BeginUpdate(handle);
}

void UpdateWindow(HWND window) {
    if (!IsWindowVisible(window)) return;
    if (GetUpdateRect(window)) Paint(window);
    for (const HWND child : ChildWindows(window)) UpdateWindow(child);
}

void ShowWhatWasDrawn() {
    for (const auto& [handle, window] : AllWindows()) {
        if (window->surface.drawn.empty()) continue;
        // Where the screen scales by a fraction, a window other than a document's is shown smoothed, so that
        // each pixel tints the dots of the screen beside its own: they are painted again with it.
        const double scale = window->clientWidget->devicePixelRatio();
        if (scale != std::floor(scale) && !LiesInDocument(*window))
            for (QRect& piece : window->surface.drawn) piece.adjust(-1, -1, 1, 1);
        window->clientWidget->update(window->surface.TakeDrawn());
        ++drawingCount;
    }
}

uint32_t DrawingCount() {
    return drawingCount;
}

GammaRamp GetDeviceGammaRamp() {
    return gammaRamp.value_or(IdentityRamp());
}

void SetDeviceGammaRamp(const GammaRamp& ramp) {
    const GammaRamp identity = IdentityRamp();
    gammaRamp = ramp;
    if (std::memcmp(&ramp, &identity, sizeof ramp) == 0) gammaRamp.reset();
    for (const auto& [handle, window] : AllWindows())
        if (LiesInDocument(*window)) window->surface.MarkDrawn(window->surface.pixels.rect());
}

}  // namespace host
