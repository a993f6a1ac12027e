// Drawing ports. Every target (a window, an off-screen image, a printer's page) is a port with its own pen,
// colours, text settings, origin and clip. One port is current, and the calls of Shapes.h, Text.h, Colors.h
// and Theme.h draw into it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "host/Graphics.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Pattern.h"
#include "platform/toolbox/PixelMap.h"
#include "platform/toolbox/Region.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Text.h"

namespace kv {

class Window;  // the shell's

constexpr Rect kWideOpenRect{-(1 << 29), -(1 << 29), 1 << 29, 1 << 29};

// Made by NewDrawPortRecord or its kin. When the current port is destroyed the screen's becomes current.
struct DrawPort {
    DrawPort() = default;
    DrawPort(const DrawPort&) = delete;
    ~DrawPort();

    host::HDC Device() const { return borrowedDevice ? borrowedDevice : device.get(); }
    int Depth() const { return pixelMap.depth; }

    Rect portRect;  // its top-left is the origin
    Region visibleRegion;
    Region clipRegion = kWideOpenRect;  // change it through SetDrawPortClip
    Region updateRegion;                // while the window paints; the shell fills it
    PixelMap pixelMap;

    PenState pen;
    TextSettings text;
    RGBColor foreColor = kBlackColor;
    RGBColor backColor = kFaceColor;

    host::HWND window{};               // drawn into; see AttachPortWindow
    Window* platformWindow = nullptr;  // for the shell and the framework; the toolbox does not look at it
    bool isListed = false;
    bool isPrinter = false;
    bool isClosing = false;
    std::optional<PaletteRecord> palette;  // the last one given to SetPortPaletteRecord

    host::OwnedDC device;
    host::HDC borrowedDevice = nullptr;  // see BorrowedDevice
    Bytes pixelMemory;
};

using OwnedPort = std::unique_ptr<DrawPort>;

// ---- Start-up and the screen

// Reads the screen's depth, makes the screen's port current and realises the default palette.
void InitToolboxLayer();
void ShutDownToolbox();

int ScreenDepth();  // 1, 4, 8 or 32
Rect ScreenRect();  // the frame's area, which can change
// The part of it on the desktop's monitor that shows the most of it, where a dialog comes up: the frame may
// lie across two.
Rect MonitorRect();

// Always there. It measures text and converts points, and draws only on a borrowed device.
DrawPort& ScreenPort();

// ---- Making ports

// Listed ports are those of the framework's windows.
enum class PortListing { listed, unlisted };

// A port of the screen's depth. It draws nothing until it has a window.
OwnedPort NewDrawPortRecord(const Rect& bounds, PortListing listing = PortListing::listed);
void AttachPortWindow(DrawPort& port, host::HWND window);
// Follows a window's new size: the origin stays, and all of it is visible.
void ResizeDrawPort(DrawPort& port, Point size);

// Draws on a printer's device, which must outlive it. Printers deeper than 1 bit count as 32 bits deep.
OwnedPort NewPrinterPort(host::HDC printer, const Rect& paper);

// From the front window backwards. It is a copy, so windows may close during a walk.
std::vector<DrawPort*> GetPortList();
void MovePortToFront(DrawPort* port);

// ---- The current port

DrawPort& GetCurrentDrawPort();
void SelectDrawPort(DrawPort* port);  // null: the screen's

// Makes the port that was current so again in the end, if it still exists.
class [[nodiscard]] ScopedPort {
public:
    ScopedPort();
    explicit ScopedPort(DrawPort* port);  // and selects this one
    ScopedPort(const ScopedPort&) = delete;
    ~ScopedPort();

private:
    DrawPort* saved;
};

// Has a port draw on another device for a while, such as the one from BeginPaint.
class [[nodiscard]] BorrowedDevice {
public:
    BorrowedDevice(DrawPort& port, host::HDC device);
    BorrowedDevice(const BorrowedDevice&) = delete;
    ~BorrowedDevice();

private:
    DrawPort* port;
    host::HDC saved;
};

// A fresh current port over a device, for a control that paints itself with the toolbox's calls.
class [[nodiscard]] DevicePort {
public:
    explicit DevicePort(host::HDC device);

private:
    ScopedPort restore;
    OwnedPort port;
};

// ---- Origin and clip of the current port

void SetDrawPortOrigin(Point origin);

const Region& GetDrawPortClip();
void SetDrawPortClip(const Region& clip);
void ClipDrawPortToRect(const Rect& rect);
// Gives the port's device its origin and its clip, narrowed by the extra region when there is one.
void ApplyPortClip(DrawPort& port, const Region* extra = nullptr);

// Puts the clip back in the end.
class [[nodiscard]] ScopedClip {
public:
    ScopedClip();
    explicit ScopedClip(const Region& within);  // and narrows it
    ScopedClip(const ScopedClip&) = delete;
    ~ScopedClip();

private:
    DrawPort* port;
    Region saved;
};

[[nodiscard]] Rect ClipRectToPort(const Rect& rect);  // to the bounds of the clip and the visible region

[[nodiscard]] Point PortPointToScreen(Point point);
[[nodiscard]] Point ScreenPointToPort(Point point);

// These do nothing unless the port is a window's.
void InvalidatePortRect(const Rect& rect);
void InvalidatePortRegion(const Region& region);

// ---- PostScript, for a current port that is a PostScript printer's. False when it is not.

bool SendPostScriptToPrinter(ByteSpan postScript);
bool SendPostScriptScale();  // from device pixels to points

}  // namespace kv
