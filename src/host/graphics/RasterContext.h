#pragma once

#include <QRegion>

#include "host/graphics/DeviceContext.h"
#include "host/graphics/PixelRows.h"

namespace host {

// A device whose pixels lie in an image of Format_RGB32. At a depth below 32 only colours of that depth's
// palette are put into it.
class RasterContext : public DeviceContext {
public:
    RECT Extent() const override;
    void Fill(const RECT& area, const Brush& brush, RasterOp op) override;
    void Put(const RECT& area, const PlacedDIB& source, RasterOp op) override;
    void Paint(const Region& area, const PaintAction& action) override;

protected:
    // The brush's colours as they are put into this device.
    std::array<Pixel, 64> TileOf(const Brush& brush, RasterOp op) const;
    // The image, for a change inside the area. Called only while Pixels() is not null.
    virtual QImage& PixelsToChange(const RECT& area) = 0;
    // As Put, where the op combines the source with what lies there, adding the pixels that it changed to
    // `changed`.
    void Combine(const RECT& area, const PlacedDIB& source, RasterOp op, QRegion& changed);
};

}  // namespace host
