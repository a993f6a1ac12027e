/*
 * Draws into a 32-bit QImage on behalf of devices of any depth, with fills, stretched bitmaps and
 * QPainter actions. Each operation asks the derived class for the image through PixelsToChange,
 * then works row by row on its memory without clipping, so areas must lie inside the image. The
 * depth does not alter the storage; it only selects the palette to which incoming colours are
 * snapped. Put and Combine share StretchedRows for the columns and Stretch for the rows, and
 * Combine also reports what changed.
 */
#include "host/graphics/RasterContext.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "host/graphics/QtObjects.h"

namespace host {
namespace {

Pixel* PixelAt(QImage& image, int x, int y) {
    // scanLine gives the QImage its own copy of the pixels first if they are shared, so writing
    // here does not reach another QImage.
    return reinterpret_cast<Pixel*>(image.scanLine(y)) + x;
}

// One axis of a stretch: the source pixel that a destination pixel shows.
struct Stretch {
    int fromStart, fromSize, toStart, toSize;

    // Rounds down, so positions inside the destination stay inside the source: with 10 source
    // pixels shown on 4, positions 0 to 3 show 0, 2, 5 and 7. The product is taken in 64 bits to
    // avoid overflow, and `toSize` must not be zero.
    int operator()(int at) const { return fromStart + int(int64_t{at - toStart} * fromSize / toSize); }
};

// Gives rows of the source as they are to appear between two columns of the destination.
class StretchedRows {
public:
    StretchedRows(const PlacedDIB& source, int left, int right, std::span<const COLORREF> palette)
        : reader(source.dib, palette), width(right - left) {
        const Stretch across{source.from.left, source.from.Width(), source.to.left, source.to.Width()};
        firstColumn = across(left);
        // An empty `columns` is the mark of an unstretched row, which the other methods test.
        if (across.fromSize == across.toSize) return;
        // Buffers just the source columns in use. Showing 10 pixels on 4, destination columns 1 to
        // 3 need source columns 2 to 7: six pixels, picked at offsets 0, 3 and 5. The range must
        // not be empty, as `right - 1` is its last column.
        unstretched.resize(across(right - 1) + 1 - firstColumn);
        columns.reserve(width);
        for (int x = left; x < right; ++x) columns.push_back(across(x) - firstColumn);
    }

    // Where the source changes only the pixels under its set bits, as a selection's outline does, and is not
    // stretched across: the row is read and combined in one.
    bool ChangesOnlyWhereSet(RasterOp op) const { return columns.empty() && reader.ChangesOnlyWhereSet(op); }
    void CombineWhereSet(int sourceRow, Pixel* destination, std::vector<std::pair<int, int>>& changed,
                         int joined) const {
        reader.CombineWhereSet(sourceRow, firstColumn, width, destination, changed, joined);
    }

    void Read(int sourceRow, Pixel* out) {
        if (columns.empty()) return reader.Read(sourceRow, firstColumn, width, out);
        reader.Read(sourceRow, firstColumn, int(unstretched.size()), unstretched.data());
        std::ranges::transform(columns, out,
                               [from = unstretched.data()](int column) { return from[column]; });
    }

private:
    DIBRowReader reader;
    int width;
    int firstColumn = 0;
    std::vector<int> columns;
    std::vector<Pixel> unstretched;
};

class BitmapContext final : public RasterContext {
public:
    BitmapContext(int width, int height, int depth)
        : image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32), depth(depth) {
        if (image.isNull()) throw std::bad_alloc();
        // A new QImage has undefined pixels, and the combining code relies on opaque ones.
        image.fill(kOpaque);
    }

    int Depth() const override { return depth; }
    const QImage* Pixels() const override { return &image; }

private:
    QImage& PixelsToChange(const RECT&) override { return image; }

    QImage image;
    int depth;
};

}  // namespace

RECT RasterContext::Extent() const {
    const QImage* image = Pixels();
    return image ? RECT{0, 0, image->width(), image->height()} : RECT{};
}

std::array<Pixel, 64> RasterContext::TileOf(const Brush& brush, RasterOp op) const {
    std::array<Pixel, 64> tile;
    std::ranges::transform(brush.colors, tile.begin(), ToPixel);
    // Only a plain copy puts the brush's colours into the image as they are. For other ops they
    // are operands, and snapping them would change the result of the logic.
    if (op == PATCOPY) SnapToPalette(tile, PaletteOfDepth(Depth()));
    return tile;
}

void RasterContext::Fill(const RECT& area, const Brush& brush, RasterOp op) {
    const std::array<Pixel, 64> tile = TileOf(brush, op);
    QImage& image = PixelsToChange(area);
    const int width = area.Width();
    // A tile of one colour needs no pattern, so its rows are filled directly.
    if (op == PATCOPY && std::ranges::count(tile, tile[0]) == std::ssize(tile)) {
        for (int y = area.top; y < area.bottom; ++y)
            std::fill_n(PixelAt(image, area.left, y), width, tile[0]);
        return;
    }
    std::vector<Pixel> line(width);
    for (int first = area.top; first < std::min(area.top + 8, area.bottom); ++first) {
        // The pattern is anchored to the device's origin and not to the area, so neighbouring
        // fills join without a seam: an area with left 10 starts at tile column 2. Each line is
        // built once and serves every eighth row.
        for (int i = 0; i < width; ++i) line[i] = tile[(first & 7) * 8 + ((area.left + i) & 7)];
        for (int y = first; y < area.bottom; y += 8)
            CombineRow(PixelAt(image, area.left, y), line.data(), width, op);
    }
}

void RasterContext::Put(const RECT& area, const PlacedDIB& source, RasterOp op) {
    QImage& image = PixelsToChange(area);
    StretchedRows rows(source, area.left, area.right, PaletteOfDepth(Depth()));
    const Stretch down{source.from.top, source.from.Height(), source.to.top, source.to.Height()};
    // Without stretching downwards no source row is shown twice, so a copy can be read straight
    // into the image.
    if (op == SRCCOPY && down.fromSize >= down.toSize) {
        for (int y = area.top; y < area.bottom; ++y) rows.Read(down(y), PixelAt(image, area.left, y));
        return;
    }
    std::vector<Pixel> line(area.Width());
    for (int y = area.top; y < area.bottom; ++y) {
        // Rows stretched to several lines are read once; `line` keeps the last one read until the
        // source row changes.
        if (y == area.top || down(y) != down(y - 1)) rows.Read(down(y), line.data());
        CombineRow(PixelAt(image, area.left, y), line.data(), area.Width(), op);
    }
}

void RasterContext::Combine(const RECT& area, const PlacedDIB& source, RasterOp op, QRegion& changed) {
    QImage& image = PixelsToChange(area);
    StretchedRows rows(source, area.left, area.right, PaletteOfDepth(Depth()));
    const Stretch down{source.from.top, source.from.Height(), source.to.top, source.to.Height()};
    std::vector<Pixel> line(area.Width());
    // The runs of a few rows at a time are joined where they overlap or nearly touch. A few unchanged pixels
    // are then marked with them, where a region of a rectangle for every run of every row would cost more to
    // work with than the pixels it spares.
    constexpr int kBand = 4, kGap = 8;
    std::vector<std::pair<int, int>> runs;
    const auto addBand = [&](int top, int bottom) {
        // The list holds the runs of several rows one after another, so they must be sorted by
        // start before one pass can join them. Runs 0 to 4, 10 to 12 and 30 to 31 become 0 to 12
        // and 30 to 31.
        std::ranges::sort(runs);
        for (size_t i = 0; i < runs.size();) {
            auto [start, end] = runs[i];
            for (++i; i < runs.size() && runs[i].first <= end + kGap; ++i)
                end = std::max(end, runs[i].second);
            changed += QRect(area.left + start, top, end - start, bottom - top);
        }
        runs.clear();
    };
    // The image's pixels are opaque, as RGB32 keeps them.
    const bool whereSet = rows.ChangesOnlyWhereSet(op);
    for (int y = area.top; y < area.bottom; ++y) {
        Pixel* const pixels = PixelAt(image, area.left, y);
        if (whereSet) {
            // kGap + 1 because the row functions join gaps strictly smaller than the number given,
            // while addBand joins gaps up to and including kGap.
            rows.CombineWhereSet(down(y), pixels, runs, kGap + 1);
        } else {
            if (y == area.top || down(y) != down(y - 1)) rows.Read(down(y), line.data());
            CombineRow(pixels, line.data(), area.Width(), op, runs, kGap + 1);
        }
        // Bands are counted from the top of the area, and the last may be short: ten rows give
        // bands of 4, 4 and 2. Without the second test its runs would be lost.
        if ((y - area.top) % kBand == kBand - 1 || y == area.bottom - 1)
            addBand(y - (y - area.top) % kBand, y + 1);
    }
}

void RasterContext::Paint(const Region& area, const PaintAction& action) {
    QImage& image = PixelsToChange(area.Bounds());
    const std::span<const COLORREF> palette = PaletteOfDepth(Depth());
    {
        // The painter lives in its own block so that it has finished with the image before the
        // rows are snapped below.
        QPainter painter(&image);
        painter.setClipRegion(ToQRegion(area));
        // Antialiasing blends in colours that a palette lacks, and snapping would turn them into
        // ragged edges, so it is on only where there is no palette.
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing, palette.empty());
        action(painter);
    }
    if (palette.empty()) return;
    for (const RECT& rect : area.Rects())
        for (int y = rect.top; y < rect.bottom; ++y)
            SnapToPalette({PixelAt(image, rect.left, y), size_t(rect.Width())}, palette);
}

OwnedDC CreateCompatibleDC(int width, int height, bool monochrome) {
    // The depth is fixed here; a later change of the screen's depth does not reach an existing
    // context.
    return OwnedDC(new BitmapContext(width, height, monochrome ? 1 : ScreenBitsPerPixel()));
}

}  // namespace host
