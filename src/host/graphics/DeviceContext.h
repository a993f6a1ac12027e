// What stands behind an HDC. The calls of Graphics.h apply the origin and the clip, and reduce all drawing
// to the three operations below; a new kind of device, such as a printer, derives from this class.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "host/Graphics.h"

class QImage;
class QPainter;

namespace host {

// Part of a DIB and the rectangle it is stretched over.
struct PlacedDIB {
    DIB dib;
    RECT from;
    RECT to;
};

using PaintAction = std::function<void(QPainter&)>;

// The virtual operations work in the device's own coordinates, on areas that are already clipped.
struct DeviceContext {
    virtual ~DeviceContext() = default;

    virtual RECT Extent() const = 0;
    virtual int Depth() const = 0;
    virtual POINT DotsPerInch() const;

    virtual void Fill(const RECT& area, const Brush& brush, RasterOp op) = 0;
    // See FillRectInScreenPixels. Devices that are not shown scaled only fill.
    virtual void FillInScreenPixels(const RECT& area, const Brush& brush) { Fill(area, brush, PATCOPY); }
    virtual void Put(const RECT& area, const PlacedDIB& source, RasterOp op) = 0;
    virtual void Paint(const Region& area, const PaintAction& action) = 0;

    virtual const QImage* Pixels() const { return nullptr; }  // of a device that can be read back
    // Text has been drawn there, which a window shows as lettering.
    virtual void MarkLettering(const Region&) {}
    // An icon has been drawn over `under`, the pixels that were there, which a window keeps to show the
    // picture sharp on a screen that scales.
    virtual void MarkIcon(const Region&, const RECT&, std::string_view, COLORREF, double, const QImage&) {}
    virtual bool PassThrough(std::span<const uint8_t>) { return false; }

    RECT ToDevice(const RECT& rect) const { return OffsetRect(rect, -origin.x, -origin.y); }
    // The part of a device rectangle that may be drawn.
    Region Drawable(const RECT& area) const;

    POINT origin;
    std::optional<Region> clip;
    std::optional<Region> paintRegion;
};

// Lets Qt draw, in the caller's coordinates, inside the bounds.
void PaintOn(HDC dc, const RECT& bounds, const PaintAction& action);

int ScreenBitsPerPixel();
// The colours that a target of this depth is limited to; none at 32 bits.
std::span<const COLORREF> PaletteOfDepth(int depth);

}  // namespace host
