// Drawing into the backing image of a window.
#include <cstring>
#include <utility>

#include "host/Windows.h"
#include "host/graphics/PixelRows.h"
#include "host/graphics/QtObjects.h"
#include "host/graphics/RasterContext.h"
#include "host/qt/Surface.h"

namespace host {
namespace {

class WindowContext final : public RasterContext {
public:
    explicit WindowContext(HWND window) : window(window) {}

    int Depth() const override { return ScreenBitsPerPixel(); }

    const QImage* Pixels() const override {
        const Surface* surface = window == HWND{} ? nullptr : SurfaceOf(window);
        return surface ? &surface->pixels : nullptr;
    }

    void FillInScreenPixels(const RECT& area, const Brush& brush) override {
        Fill(area, brush, PATCOPY);
        const std::array<Pixel, 64> colors = TileOf(brush, PATCOPY);
        QImage tile(8, 8, QImage::Format_RGB32);
        for (int y = 0; y < 8; ++y) std::memcpy(tile.scanLine(y), &colors[8 * y], 8 * sizeof(Pixel));
        SurfaceOf(window)->AddScreenPattern(ToQRect(area), tile);
    }

    void Fill(const RECT& area, const Brush& brush, RasterOp op) override {
        inverting = op == PATINVERT;
        RasterContext::Fill(area, brush, op);
    }

    void MarkLettering(const Region& area) override {
        // Piece by piece, for the fault in Qt's union of two regions that UnionOfRects tells.
        if (Surface* surface = SurfaceOf(window))
            for (const RECT& piece : area.Rects()) surface->lettering += ToQRect(piece);
    }

    void MarkIcon(const Region& area, const RECT& place, std::string_view path, COLORREF ink, double opacity,
                  const QImage& under) override {
        Surface* surface = SurfaceOf(window);
        // A screen of few colours shows the icon in them, as it was drawn.
        if (!surface || !PaletteOfDepth(Depth()).empty() || area.IsEmpty()) return;
        surface->icons.push_back({ToQRegion(area), ToQRect(place), std::string(path), ink, opacity, under});
    }

    // A copy changes all it covers. The others, as the exclusive or that draws a selection's outline, leave
    // most of the area as it was, and only the pixels they change go to the display, which may be far away.
    // Where they change most of it, or in many pieces, as the outline of a selection full of holes does, the
    // whole area goes in one piece, which costs the display less than the many pieces would.
    void Put(const RECT& area, const PlacedDIB& source, RasterOp op) override {
        constexpr int kMostPieces = 64;
        Surface* const surface = SurfaceOf(window);
        if (op == SRCCOPY || !surface) return RasterContext::Put(area, source, op);
        QRegion changed;
        marking = false;
        Combine(area, source, op, changed);
        marking = true;
        int64_t marked = 0;
        for (const QRect& piece : changed) marked += int64_t{piece.width()} * piece.height();
        if (2 * marked > int64_t{area.Width()} * area.Height() || changed.rectCount() > kMostPieces)
            surface->MarkChanged(ToQRect(area));
        else
            surface->MarkChanged(changed);
    }

private:
    QImage& PixelsToChange(const RECT& area) override {
        Surface& surface = *SurfaceOf(window);
        if (std::exchange(inverting, false) && marking)
            surface.MarkInverted(ToQRect(area));
        else if (marking)
            surface.MarkChanged(ToQRect(area));
        return surface.pixels;
    }

    HWND window;
    bool marking = true;     // off while Put finds out for itself what it changes
    bool inverting = false;  // the change that Fill is about to make is by exclusive or
};

// Fills `to` from where it lay before a move by dx and dy. The two places may overlap.
void MovePixels(QImage& image, const RECT& to, int dx, int dy) {
    for (int i = 0; i < to.Height(); ++i) {
        const int y = dy > 0 ? to.bottom - 1 - i : to.top + i;
        std::memmove(image.scanLine(y) + to.left * sizeof(Pixel),
                     image.scanLine(y - dy) + (to.left - dx) * sizeof(Pixel), to.Width() * sizeof(Pixel));
    }
}

}  // namespace

QRegion ToQRegion(const Region& region) {
    QRegion converted;
    for (const RECT& rect : region.Rects()) converted += ToQRect(rect);
    return converted;
}

Region FromQRegion(const QRegion& region) {
    Region converted;
    for (const QRect& r : region) converted |= RECT{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
    return converted;
}

OwnedDC GetDC(HWND window) {
    return OwnedDC(new WindowContext(window));
}

PAINTSTRUCT BeginPaint(HWND window) {
    PAINTSTRUCT paint{GetDC(window), {}, FromQRegion(BeginUpdate(window))};
    paint.rcPaint = paint.region.Bounds();
    paint.hdc->paintRegion = paint.region;
    return paint;
}

void InvalidateRgn(HWND window, const Region& region, bool erase) {
    for (const RECT& rect : region.Rects()) InvalidateRect(window, &rect, erase);
}

void ScrollWindow(HWND window, int dx, int dy, const RECT* area) {
    Surface* surface = SurfaceOf(window);
    if (!surface) return;
    const RECT whole{0, 0, surface->pixels.width(), surface->pixels.height()};
    const RECT scrolled = area ? IntersectRect(*area, whole) : whole;
    const RECT kept = IntersectRect(OffsetRect(scrolled, dx, dy), scrolled);
    MovePixels(surface->pixels, kept, dx, dy);
    surface->MarkMoved(ToQRect(kept), {dx, dy});

    // Pixels that were waiting to be painted still do so at their new place.
    Region stale = FromQRegion(surface->update);
    stale.Offset(dx, dy);
    InvalidateRgn(window, (stale & kept) | (Region(scrolled) - kept), false);
}

}  // namespace host
