// The drawing calls that every kind of device shares.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

#include "host/Windows.h"
#include "host/graphics/DeviceContext.h"
#include "host/graphics/PixelRows.h"
#include "host/graphics/QtObjects.h"

namespace host {
namespace {

// Answers for the screen, when GetDeviceCaps gets no device, and for devices that do not override
// DotsPerInch.
constexpr int kScreenDotsPerInch = 96;

// Where a source coordinate begins in the destination.
int StretchedEdge(int at, int fromStart, int fromSize, int toStart, int toSize) {
    // Rounds up, to the first destination pixel at or past the scaled position: three source
    // pixels over ten begin at 0, 4 and 7 and end at 10. Neighbours share an edge, so no gap or
    // overlap arises. The 64-bit product keeps large sizes from overflowing, and `at` must not lie
    // before `fromStart`, or the division would no longer round up.
    return toStart + int((int64_t{at - fromStart} * toSize + fromSize - 1) / fromSize);
}

// The part of the destination that shows pixels of the DIB.
RECT CoveredArea(const PlacedDIB& source) {
    const RECT& from = source.from;
    const RECT& to = source.to;
    // A source rectangle may reach outside the DIB; the destination pixels of that part are left
    // as they are.
    const RECT present = IntersectRect(from, {0, 0, source.dib.width, source.dib.height});
    if (IsRectEmpty(present) || IsRectEmpty(to)) return {};
    const auto across = [&](int x) { return StretchedEdge(x, from.left, from.Width(), to.left, to.Width()); };
    const auto down = [&](int y) { return StretchedEdge(y, from.top, from.Height(), to.top, to.Height()); };
    return {across(present.left), down(present.top), across(present.right), down(present.bottom)};
}

// Rounds to the nearest; the divisor is positive.
int RoundedQuotient(int64_t dividend, int64_t divisor) {
    // Division truncates towards zero, so half a divisor is first added away from zero: 3/2 gives
    // 2 and -3/2 gives -2.
    return int((2 * dividend + (dividend < 0 ? -divisor : divisor)) / (2 * divisor));
}

// Integer coordinates name pixels, but Qt's lie on the edges between them; half a pixel more puts
// a thin line on the pixels named.
QPolygonF PixelCentres(std::span<const POINT> points) {
    QPolygonF polygon;
    for (POINT point : points) polygon << QPointF(point.x + 0.5, point.y + 0.5);
    return polygon;
}

RECT BoundsOf(const QPolygonF& polygon, double lineWidth) {
    const int margin = int(lineWidth) + 2;
    const QRect r = polygon.boundingRect().toAlignedRect();
    // QRect's right and bottom are the last pixels inside, hence the 1 to make RECT's exclusive
    // edges. The margin leaves room for the pen and its smoothing, which would otherwise be cut
    // off.
    return {r.left() - margin, r.top() - margin, r.right() + 1 + margin, r.bottom() + 1 + margin};
}

void SetFillAndOutline(QPainter& painter, COLORREF fill, COLORREF outline) {
    painter.setBrush(fill == CLR_NONE ? QBrush() : QBrush(ToQColor(fill)));
    painter.setPen(outline == CLR_NONE ? QPen(Qt::NoPen) : QPen(ToQColor(outline)));
}

}  // namespace

POINT DeviceContext::DotsPerInch() const {
    return {kScreenDotsPerInch, kScreenDotsPerInch};
}

Region DeviceContext::Drawable(const RECT& area) const {
    // All in device coordinates. A clip that is not set limits nothing, while one that is set but
    // empty stops all drawing.
    Region drawable = IntersectRect(area, Extent());
    if (clip) drawable &= *clip;
    if (paintRegion) drawable &= *paintRegion;
    return drawable;
}

void DCDeleter::operator()(HDC dc) const {
    delete dc;
}

int GetDeviceCaps(HDC dc, DeviceCap cap) {
    switch (cap) {
        case HORZRES: return dc ? dc->Extent().Width() : GetSystemMetrics(SM_CXSCREEN);
        case VERTRES: return dc ? dc->Extent().Height() : GetSystemMetrics(SM_CYSCREEN);
        case BITSPIXEL: return dc ? dc->Depth() : ScreenBitsPerPixel();
        case LOGPIXELSX: return dc ? dc->DotsPerInch().x : kScreenDotsPerInch;
        case LOGPIXELSY: return dc ? dc->DotsPerInch().y : kScreenDotsPerInch;
    }
    return 0;
}

void SetWindowOrg(HDC dc, POINT origin) {
    // The origin is the caller's point that falls on the device's (0, 0): with (10, 20), a drawing
    // at (15, 25) lands on (5, 5).
    if (dc) dc->origin = origin;
}

void SelectClipRgn(HDC dc, const Region& clip) {
    // The clip is kept in device coordinates, so a later SetWindowOrg does not move it.
    if (dc) dc->clip = clip;
}

bool PassThrough(HDC dc, std::span<const uint8_t> postScript) {
    return dc && dc->PassThrough(postScript);
}

Brush::Brush(const PatternBits& bits, COLORREF clearBits, COLORREF setBits) {
    // The highest bit of a byte is the leftmost pixel: i = 9 tests 0x40 of the second byte.
    for (size_t i = 0; i < colors.size(); ++i) colors[i] = bits[i / 8] & 0x80 >> i % 8 ? setBits : clearBits;
}

void PatBlt(HDC dc, const RECT& rect, const Brush& brush, RasterOp op) {
    if (!dc) return;
    const Region area = dc->Drawable(dc->ToDevice(rect));
    for (const RECT& piece : area.Rects()) dc->Fill(piece, brush, op);
}

void FillRect(HDC dc, const RECT& rect, const Brush& brush) {
    PatBlt(dc, rect, brush, PATCOPY);
}

void FillRectInScreenPixels(HDC dc, const RECT& rect, const Brush& brush) {
    if (!dc) return;
    const Region area = dc->Drawable(dc->ToDevice(rect));
    for (const RECT& piece : area.Rects()) dc->FillInScreenPixels(piece, brush);
}

void FrameRect(HDC dc, const RECT& rect, const Brush& brush) {
    // Taking out the inside leaves a ring one pixel wide, within the rectangle.
    FillRgn(dc, Region(rect) - RECT{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1}, brush);
}

void InvertRect(HDC dc, const RECT& rect) {
    // Exclusive-or with white flips every colour bit, so a second call restores what was there.
    PatBlt(dc, rect, RGB(255, 255, 255), PATINVERT);
}

void FillRgn(HDC dc, const Region& region, const Brush& brush, RasterOp op) {
    for (const RECT& rect : region.Rects()) PatBlt(dc, rect, brush, op);
}

void LineTo(HDC dc, POINT from, POINT to, int width, COLORREF color, RasterOp op) {
    if (!dc) return;
    // Walk along x, with the axes exchanged for a steep line.
    const bool steep = std::abs(to.y - from.y) > std::abs(to.x - from.x);
    const auto turn = [steep](POINT p) { return steep ? POINT{p.y, p.x} : p; };
    const auto turnRect = [steep](const RECT& r) {
        return steep ? RECT{r.top, r.left, r.bottom, r.right} : r;
    };
    // From here x is the longer axis; turnRect exchanges the axes back before each PatBlt.
    const POINT start = turn(from), end = turn(to);
    const RECT visible = turnRect(OffsetRect(dc->Extent(), dc->origin.x, dc->origin.y));

    const int length = std::abs(end.x - start.x);
    // The start is drawn and the end is not, in either direction. When both are the same point the
    // range is empty, which also keeps the zero length out of the division. Limiting x to the
    // visible part bounds the loop for lines that run far outside.
    const int first = std::max(start.x < end.x ? start.x : end.x + 1, visible.left);
    const int limit = std::min(start.x < end.x ? end.x : start.x + 1, visible.right);
    const Brush brush(color);
    for (int x = first; x < limit; ++x) {
        // Measured from the true start, so cutting off the ends does not shift the rest. From (0,
        // 0) to (4, 2), x = 0 to 3 gives y = 0, 1, 1, 2.
        const int y = start.y + RoundedQuotient(int64_t{std::abs(x - start.x)} * (end.y - start.y), length);
        // The width is counted along the shorter axis, not across the line: 3 covers y - 1 to y +
        // 1, and 0 still draws one pixel. Each x is filled once, so an inverting operation does
        // not undo itself.
        PatBlt(dc, turnRect({x, y - width / 2, x + 1, y - width / 2 + std::max(width, 1)}), brush, op);
    }
}

void PaintOn(HDC dc, const RECT& bounds, const PaintAction& action) {
    if (!dc) return;
    const Region area = dc->Drawable(dc->ToDevice(bounds));
    // The action does not run at all when nothing can be drawn, so it must not be relied on for
    // anything but drawing.
    if (area.IsEmpty()) return;
    dc->Paint(area, [&](QPainter& painter) {
        // The painter works in device coordinates; this lets the action use the same ones as its
        // caller.
        painter.translate(-dc->origin.x, -dc->origin.y);
        action(painter);
    });
}

void BlendRect(HDC dc, const RECT& rect, COLORREF color, double opacity) {
    PaintOn(dc, rect, [&](QPainter& painter) {
        painter.setOpacity(opacity);
        painter.fillRect(ToQRect(rect), ToQColor(color));
    });
}

void RoundRect(HDC dc, const RECT& rect, int radius, COLORREF fill, COLORREF outline) {
    PaintOn(dc, rect, [&](QPainter& painter) {
        SetFillAndOutline(painter, fill, outline);
        // The outline is a pixel wide and centred on its path, so half a pixel inwards keeps it
        // inside: a rectangle from 0 to 10 gets a path from 0.5 to 9.5.
        const double inset = outline == CLR_NONE ? 0 : 0.5;
        painter.drawRoundedRect(QRectF(ToQRect(rect)).adjusted(inset, inset, -inset, -inset), radius, radius);
    });
}

void Polygon(HDC dc, std::span<const POINT> corners, COLORREF fill, COLORREF outline) {
    const QPolygonF polygon = PixelCentres(corners);
    PaintOn(dc, BoundsOf(polygon, 1), [&](QPainter& painter) {
        SetFillAndOutline(painter, fill, outline);
        painter.drawPolygon(polygon);
    });
}

void Polyline(HDC dc, std::span<const POINT> points, COLORREF color, double width) {
    const QPolygonF line = PixelCentres(points);
    PaintOn(dc, BoundsOf(line, width), [&](QPainter& painter) {
        painter.setPen(QPen(ToQColor(color), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(line);
    });
}

void StretchDIBits(HDC dc, const RECT& to, const DIB& source, const RECT& from, RasterOp op) {
    if (!dc || !source.bits) return;
    // The whole target goes along with each clipped piece, so that Put can work out the same scale
    // whatever part is visible.
    const PlacedDIB placed{source, from, dc->ToDevice(to)};
    const Region area = dc->Drawable(CoveredArea(placed));
    for (const RECT& piece : area.Rects()) dc->Put(piece, placed, op);
}

// By way of a copy, so the two may be the same device.
void StretchBlt(HDC dc, const RECT& to, HDC source, const RECT& from, RasterOp op) {
    if (!dc || !source || !source->Pixels()) return;
    // In the source's own coordinates, limited to pixels that exist there.
    const RECT present =
        IntersectRect(from, OffsetRect(source->Extent(), source->origin.x, source->origin.y));
    const auto bytes =
        std::make_unique_for_overwrite<uint8_t[]>(size_t{4} * present.Width() * present.Height());
    const DIB copy{bytes.get(), present.Width(), present.Height(), 4 * present.Width(), 32, {}};
    GetDIBits(source, present, copy);
    // `from` keeps its full size, so the scale holds when part of it is absent. Reading 5 to 15 of
    // a source 10 wide copies 5 pixels and passes 0 to 10; over a target 20 wide, only the first
    // 10 are drawn.
    StretchDIBits(dc, to, copy, OffsetRect(from, -present.left, -present.top), op);
}

void GetDIBits(HDC dc, const RECT& area, const DIB& destination, POINT at) {
    const QImage* image = dc ? dc->Pixels() : nullptr;
    if (!image || !destination.bits) return;
    const RECT wanted = dc->ToDevice(area);
    const POINT shift{wanted.left - at.x, wanted.top - at.y};  // from the DIB to the device
    const RECT room = OffsetRect({0, 0, destination.width, destination.height}, shift.x, shift.y);
    // Only pixels inside the request, the device and the DIB are copied; the rest of the DIB keeps
    // its contents. With `wanted.left` at -3 and `at.x` at 0, reading begins at device column 0
    // and writes from DIB column 3.
    const RECT read = IntersectRect(IntersectRect(wanted, dc->Extent()), room);
    for (int y = read.top; y < read.bottom; ++y) {
        const auto* row = reinterpret_cast<const Pixel*>(image->constScanLine(y));
        WriteDIBRow(destination, y - shift.y, read.left - shift.x, read.Width(), row + read.left);
    }
}

COLORREF GetPixel(HDC dc, POINT point) {
    const QImage* image = dc ? dc->Pixels() : nullptr;
    // CLR_NONE stands for no colour to report: no device, one that cannot be read back, or a point
    // outside it. The clip plays no part in reading.
    if (!image) return CLR_NONE;
    const QPoint at(point.x - dc->origin.x, point.y - dc->origin.y);
    return image->valid(at) ? ToColorRef(image->pixel(at)) : CLR_NONE;
}

}  // namespace host
