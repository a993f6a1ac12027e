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
    window.surface.invertedLettering &= kept;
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

// Draws a part of a picture that lies at a point of a window where the screen scales by a fraction, in the
// screen's own dots: each dot shows the pixel whose edges, each rounded to the nearest dot as Qt rounds those
// of what changed, hold it. Scaled by Qt, a dot whose centre lay on or next to the border between two pixels,
// as every tenth pixel's does at 110 %, showed the one or the other as Qt's steps from dot to dot, which
// start where the part drawn begins, fell: a dot drawn again with a change beside it could show the other
// pixel than the rest of the window drawn afresh, or the pixel beside the one that changed under it.
void PaintInDots(QPainter& painter, const QImage& picture, QPoint at, const QRect& part) {
    const QRect shown = part & QRect(at, picture.size());
    if (shown.isEmpty()) return;
    const QTransform device = painter.deviceTransform();
    const double scale = device.m11();
    // Where the window begins, in pixels of the screen's window that holds it, from which Qt scales its
    // edges.
    const QPoint origin(qRound(device.dx() / scale), qRound(device.dy() / scale));
    const auto dots = [&](int from, int to, int start, int offset) {
        const auto edge = [&](int pixel) { return qRound((start + pixel) * scale); };
        std::vector<int> pixels;  // the pixel of the picture that each dot from the first shows
        for (int pixel = from; pixel < to; ++pixel)
            pixels.insert(pixels.end(), size_t(std::max(0, edge(pixel + 1) - edge(pixel))), pixel - offset);
        return std::pair(edge(from), pixels);
    };
    const auto [left, columns] = dots(shown.left(), shown.right() + 1, origin.x(), at.x());
    const auto [top, rows] = dots(shown.top(), shown.bottom() + 1, origin.y(), at.y());
    if (columns.empty() || rows.empty()) return;
    QImage inDots(int(columns.size()), int(rows.size()), QImage::Format_RGB32);
    // A whole window is some millions of dots, drawn at each scroll: a row that shows the same pixels as the
    // one above it is a copy of it, and a row of dots is filled through plain pointers, which the compiler
    // cannot otherwise be sure the image's own rows do not change under it.
    const size_t rowBytes = columns.size() * sizeof(QRgb);
    for (size_t y = 0; y < rows.size(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(inDots.scanLine(int(y)));
        if (y > 0 && rows[y] == rows[y - 1]) {
            std::memcpy(to, inDots.constScanLine(int(y) - 1), rowBytes);
            continue;
        }
        const auto* from = reinterpret_cast<const QRgb*>(picture.constScanLine(rows[y]));
        for (const int column : columns) *to++ = from[column];
    }
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
    painter.drawImage(QPointF(left - device.dx(), top - device.dy()), inDots);
    painter.restore();
}

class ClientWidget : public QWidget {
    static constexpr int kMostPieces = 256;   // of a change that is shown piece by piece
    static constexpr int kMostBandDots = 60;  // rows of the screen's dots in a band of a piece

public:
    ClientWidget(Window& window, QWidget* parent) : QWidget(parent), window(window) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

private:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        const QImage& pixels = window.surface.pixels;
        const QColor background =
            ToQColor(window.windowClass.background.value_or(GetSysColor(COLOR_BTNFACE)));
        for (const QRect& area : event->region() - pixels.rect()) painter.fillRect(area, background);
        const QRect area = event->rect() & pixels.rect();
        if (area.isEmpty()) return;
        // Where the screen scales by a fraction, an image's pixels stay sharp, while lettering is better
        // smoothed, and a pattern is best shown in the screen's own pixels.
        const bool document = LiesInDocument(window);
        const GammaRamp* ramp = gammaRamp && document ? &*gammaRamp : nullptr;
        const double scale = painter.deviceTransform().m11();
        const bool fractional = scale != std::floor(scale);
        // Any other window is shown smoothed there, each dot made from the pixels around it.
        const bool smoothed = !document && fractional;
        if (smoothed) painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRegion changed = event->region() & pixels.rect();
        // A part of what changed. Where the screen scales by a fraction, a document's pixels go to it in its
        // own dots. Without the screen's tables it is the whole image under the part's clip, where that draws
        // the last dots, or else the part alone. Through the tables a copy is drawn, a pixel
        // more all round where the screen scales by a fraction, or else Qt, rounding the start and the size
        // of the drawn copy each on its own, could end it a dot short of the window's last row or column.
        // What lies past the image is left out by the clip of what changed. Where the window has grown past
        // its pixels, what the copy takes from beyond them is shown as the background around them is, not as
        // the black that the copy fills it with.
        const auto drawPart = [&](const QRect& part, bool wholeImage) {
            if (!ramp) {
                if (document && fractional)
                    PaintInDots(painter, pixels, {}, part);
                else if (wholeImage)
                    painter.drawImage(0, 0, pixels);
                else
                    painter.drawImage(part.topLeft(), pixels, part);
                return;
            }
            const QRect source = fractional ? part.adjusted(-1, -1, 1, 1) : part;
            QImage copy = ThroughRamp(pixels.copy(source), *ramp);
            if (!pixels.rect().contains(source)) {
                QPainter beyond(&copy);
                for (const QRect& each : QRegion(source) - pixels.rect())
                    beyond.fillRect(each.translated(-source.topLeft()), background);
            }
            if (fractional)
                PaintInDots(painter, copy, source.topLeft(), source);
            else
                painter.drawImage(source.topLeft(), copy);
        };
        if (changed.rectCount() > kMostPieces) {
            // The clip of each piece is cut out of the region's, which costs all of its pieces: so many go
            // in one draw through the region's clip, which costs Qt about its rows.
            drawPart(area, smoothed);
        } else {
            // Piece by piece, each under a clip of its own: through the clip of the whole region, as the
            // edges of a marching outline, Qt shares the pixels of each tall piece out among its drawing
            // threads. Where the screen scales by a fraction, Qt rounds the edges of a piece's clip otherwise
            // than those of the region's, which left dots along them as they were: there each piece is drawn
            // a pixel wider all round, and the region's clip keeps it to what changed. A piece so widened
            // meets the region's other pieces, and under a clip of more than a rectangle Qt shares a draw of
            // more than about a hundred rows of dots out among its threads: there each piece goes in bands
            // of fewer. Qt rounds the start and the height of a clip each to the nearest dot, so where a band
            // is not a whole number of dots high, as 37 pixels are 59.2 dots at 160 %, it can end a dot
            // before the next one starts: each band reaches a pixel into the next, which draws the same dots
            // again. Qt rounds the start and the size of a drawn part of the image each on its own as well,
            // which can end it a dot short of the image's last row or column: there the whole image is drawn
            // under the band's clip, which reaches a pixel past the image at the window's edges.
            const int bandRows = fractional ? std::max(1, int(kMostBandDots / scale)) : pixels.height();
            for (const QRect& each : changed) {
                const QRect piece = fractional ? each.adjusted(-1, -1, 1, 1) : each;
                for (int top = piece.top(); top <= piece.bottom(); top += bandRows) {
                    const QRect band(piece.left(), top, piece.width(),
                                     std::min(bandRows + 1, piece.bottom() + 1 - top));
                    painter.setClipRect(band);
                    drawPart(band, fractional);
                }
            }
            painter.setClipping(false);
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

namespace {

// Which columns the pieces that the sweep has reached cover, between the columns' edges. Each node counts the
// pieces that cover all of its columns and not all of its parent's, so that adding or taking a piece goes
// through a logarithm of the nodes, as does asking whether a span is covered or finding each covered run.
class Coverage {
public:
    explicit Coverage(std::vector<int> columnEdges)
        : edges(std::move(columnEdges)), nodes(4 * edges.size()), columns(int(edges.size()) - 1) {}

    void Add(int left, int right, int by) { Add(1, 0, columns, Column(left), Column(right), by); }
    bool Covers(int left, int right) const { return Covers(1, 0, columns, Column(left), Column(right)); }
    // From left to right, each the end after it, none touching another.
    void Runs(std::vector<std::pair<int, int>>& runs) const { Runs(1, 0, columns, runs); }

private:
    struct Node {
        int count = 0;
        bool full = false, any = false;  // whether all or some of its columns are covered
    };

    int Column(int x) const { return int(std::ranges::lower_bound(edges, x) - edges.begin()); }

    void Add(size_t at, int from, int to, int left, int right, int by) {
        if (right <= from || to <= left) return;
        Node& node = nodes[at];
        const int middle = from + (to - from) / 2;
        if (left <= from && to <= right)
            node.count += by;
        else
            Add(2 * at, from, middle, left, right, by), Add(2 * at + 1, middle, to, left, right, by);
        if (node.count > 0)
            node.full = node.any = true;
        else if (to - from == 1)
            node.full = node.any = false;
        else
            node.full = nodes[2 * at].full && nodes[2 * at + 1].full,
            node.any = nodes[2 * at].any || nodes[2 * at + 1].any;
    }

    bool Covers(size_t at, int from, int to, int left, int right) const {
        if (right <= from || to <= left || nodes[at].full) return true;
        if (left <= from && to <= right) return false;
        const int middle = from + (to - from) / 2;
        return Covers(2 * at, from, middle, left, right) && Covers(2 * at + 1, middle, to, left, right);
    }

    void Runs(size_t at, int from, int to, std::vector<std::pair<int, int>>& runs) const {
        if (!nodes[at].any) return;
        if (nodes[at].full) {
            if (!runs.empty() && runs.back().second == edges[size_t(from)])
                runs.back().second = edges[size_t(to)];
            else
                runs.emplace_back(edges[size_t(from)], edges[size_t(to)]);
            return;
        }
        const int middle = from + (to - from) / 2;
        Runs(2 * at, from, middle, runs);
        Runs(2 * at + 1, middle, to, runs);
    }

    std::vector<int> edges;
    std::vector<Node> nodes;  // from the root at 1, the children of n at 2n and 2n + 1
    int columns;
};

// Whether the runs, from left to right and none touching another, cover all from left to the end at right.
bool RunsCover(const std::vector<std::pair<int, int>>& runs, int left, int right) {
    const auto after = std::ranges::upper_bound(runs, left, {}, &std::pair<int, int>::first);
    return after != runs.begin() && std::prev(after)->second >= right;
}

}  // namespace

QRegion UnionOfRects(std::vector<QRect> pieces, int64_t& worked) {
    std::erase_if(pieces, [](const QRect& piece) { return piece.isEmpty(); });
    worked += std::ssize(pieces);
    if (pieces.size() <= 1) return pieces.empty() ? QRegion() : QRegion(pieces.front());
    std::vector<int> columnEdges;
    for (const QRect& piece : pieces)
        columnEdges.insert(columnEdges.end(), {piece.left(), piece.left() + piece.width()});
    std::ranges::sort(columnEdges);
    columnEdges.erase(std::unique(columnEdges.begin(), columnEdges.end()), columnEdges.end());
    Coverage coverage(std::move(columnEdges));
    const auto bottom = [](const QRect& piece) { return piece.top() + piece.height(); };
    std::vector<QRect> ending = pieces;
    std::ranges::sort(pieces, {}, &QRect::top);
    std::ranges::sort(ending, {}, bottom);

    // The sweep goes from edge to edge of the pieces, and a band ends only where what is covered changes,
    // which can only be within the pieces that begin or end there: so the work is that of the pieces and of
    // the result, however many pieces cover each band. The result is in the form that Qt keeps a region in:
    // bands from the top, all pieces of a band as tall as it and in order from the left, none touching
    // another, and no band the same as the one that it touches above.
    std::vector<QRect> result;
    std::vector<std::pair<int, int>> above;  // the runs of the band that is open, from left to right
    size_t begun = 0, ended = 0, bandFrom = 0;
    while (ended < ending.size()) {
        const int y = begun < pieces.size() ? std::min(pieces[begun].top(), bottom(ending[ended]))
                                            : bottom(ending[ended]);
        bool changed = false;
        const size_t endedFrom = ended;
        for (; ended < ending.size() && bottom(ending[ended]) == y; ++ended)
            coverage.Add(ending[ended].left(), ending[ended].left() + ending[ended].width(), -1);
        for (; begun < pieces.size() && pieces[begun].top() == y; ++begun) {
            const int left = pieces[begun].left(), right = left + pieces[begun].width();
            coverage.Add(left, right, +1);
            changed = changed || !RunsCover(above, left, right);
        }
        for (size_t i = endedFrom; i < ended && !changed; ++i)
            changed = !coverage.Covers(ending[i].left(), ending[i].left() + ending[i].width());
        if (!changed) continue;
        for (size_t i = bandFrom; i < result.size(); ++i) result[i].setBottom(y - 1);
        above.clear();
        coverage.Runs(above);
        bandFrom = result.size();
        for (const auto& [left, right] : above) result.emplace_back(left, y, right - left, 1);
    }
    worked += std::ssize(result);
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
    MarkChangedBesideLettering(area);
    lettering -= area;
    invertedLettering -= area;
    letteringWork += 2;
}

void Surface::MarkChangedBesideLettering(const QRegion& area) {
    for (const QRect& piece : area) MarkDrawn(piece);
    for (ScreenPattern& pattern : screenPatterns) pattern.area -= area;
    for (SharpIcon& icon : icons) icon.area -= area;
    std::erase_if(icons, [](const SharpIcon& icon) { return icon.area.isEmpty(); });
    std::erase_if(screenPatterns, [](const ScreenPattern& pattern) { return pattern.area.isEmpty(); });
}

void Surface::MarkInverted(const QRect& area) {
    // The outline of a selection is inverted a short piece at a time, mostly inside the image, where no
    // lettering lies; making the regions of the rulers' figures anew for each piece would cost more than
    // finding that it misses them.
    if (!lettering.intersects(area) && !invertedLettering.intersects(area))
        return MarkChangedBesideLettering(area);
    // The mark is shown sharp; the lettering under it is shown smoothed again once the mark is inverted away,
    // as the marker of a ruler leaves its figures.
    const QRegion under = lettering & area, back = invertedLettering & area;
    MarkChanged(area);
    // Each joins what lies outside a rectangle with what lies inside it, as in MarkMoved, which Qt's union
    // gets right: the band that it can lose needs a band of the one added above it as wide as both.
    lettering |= back;
    invertedLettering |= under;
    letteringWork += 4;
}

void Surface::MarkMoved(const QRect& area, QPoint by) {
    MarkDrawn(area);
    const auto follow = [&](QRegion& kind) { kind = (kind - area) | (kind.translated(by) & area); };
    follow(lettering);
    follow(invertedLettering);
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
        // Where the screen scales by a fraction, a window other than a document's is shown smoothed, and a
        // document's lettering too, so that each pixel tints the dots of the screen beside its own: they are
        // painted again with it.
        const double scale = window->clientWidget->devicePixelRatio();
        if (scale != std::floor(scale)) {
            const bool document = LiesInDocument(*window);
            for (QRect& piece : window->surface.drawn)
                if (const QRect edged = piece.adjusted(-1, -1, 1, 1);
                    !document || window->surface.lettering.intersects(edged))
                    piece = edged;
        }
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
