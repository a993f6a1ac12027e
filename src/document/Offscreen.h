// A bitmap to draw into out of sight, whose memory counts against the tile store's budget.
//
//     const Owned<TOffscreen> picture = MakeOffscreen(bounds, ScreenDepth());
//     {
//         const OffscreenDrawing drawing(*picture);
//         ...
//     }
//     picture->CopyToPort(bounds);
#pragma once

#include "engine/Block.h"
#include "engine/Buffer.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {

class TOffscreen : public TObject {
public:
    void InitOffscreen(const VRect& area, int depth, ColorTableRef table);

    const VRect& Bounds() const { return bounds; }
    const PixelMap& GetPixelMap() const { return port->pixelMap; }
    // Draws all of it into the current port, stretched to the rectangle.
    void CopyToPort(const Rect& destination, int mode = kTransferCopy) const;

protected:
    void Destroy() override;

private:
    friend class OffscreenDrawing;
    friend class OffscreenPixels;

    VRect bounds;
    OwnedPort port;
    VMReservation reservation;
};

// It starts black. A depth of 0 is that of the screen.
Owned<TOffscreen> MakeOffscreen(const VRect& bounds, int depth, ColorTableRef table = nullptr);

// The off-screen is the current port for the length of the scope.
class [[nodiscard]] OffscreenDrawing {
public:
    explicit OffscreenDrawing(TOffscreen& offscreen);
    OffscreenDrawing(const OffscreenDrawing&) = delete;
    ~OffscreenDrawing();

private:
    DrawPort& port;
    ScopedPort current;
};

// Its pixels are in memory for the length of the scope, to be read or written.
class [[nodiscard]] OffscreenPixels {
public:
    explicit OffscreenPixels(TOffscreen& offscreen);
    OffscreenPixels(const OffscreenPixels&) = delete;
    ~OffscreenPixels();

    Block Pixels() const;

private:
    DrawPort& port;
};

}  // namespace kv
