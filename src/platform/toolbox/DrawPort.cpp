/*
 * Keeps the live drawing ports in one list, front to back, beside a pointer to the current port,
 * on which the calls without a port argument act. NewDrawPortRecord enters a port in the list and
 * the destructor takes it out, so the scope classes can ask whether a port they remember still
 * exists. Origin and clip are kept in the port and reach its device through ApplyPortClip, so code
 * that changes either, or puts another device under a port, has to call it afterwards.
 */
#include "platform/toolbox/DrawPort.h"

#include <algorithm>
#include <string>

#include "host/Windows.h"

namespace kv {
namespace {

// These pointers do not own their ports. The screen's port is the exception: it is released from
// its OwnedPort and lives as long as the process.
struct Ports {
    std::vector<DrawPort*> all;  // front to back
    DrawPort* screen = nullptr;
    DrawPort* current = nullptr;  // null: the screen's
};

// Never destroyed, because ports may be until the process ends.
Ports& ThePorts() {
    static auto& ports = *new Ports;
    return ports;
}

// Compares addresses without following them, so a pointer to a destroyed port may be passed. Null
// is not in the list and gives false.
bool Exists(const DrawPort* port) {
    return std::ranges::count(ThePorts().all, port) != 0;
}

// Keeps the three rectangles equal. The clip region stays as it is, but must be applied again
// because the origin may have moved.
void SetPortBounds(DrawPort& port, const Rect& bounds) {
    port.portRect = port.pixelMap.bounds = bounds;
    port.visibleRegion = bounds;
    ApplyPortClip(port);
}

// Overwrites the background colour, so a caller that wants another has to set it afterwards.
void SetPortDepth(DrawPort& port, int depth) {
    port.pixelMap.depth = depth;
    port.backColor = depth == 1 ? kWhiteColor : kFaceColor;
}

}  // namespace

DrawPort::~DrawPort() {
    Ports& ports = ThePorts();
    std::erase(ports.all, this);
    if (ports.current == this) ports.current = nullptr;
}

void InitToolboxLayer() {
    InitScreenPalette();
    SetPortDepth(ScreenPort(), ScreenDepth());
    SelectDrawPort(nullptr);
}

void ShutDownToolbox() {
    SelectDrawPort(nullptr);
    InitScreenPalette();
}

// Depths of 16 and 24 bits are reported as 32; 8 stays 8.
int ScreenDepth() {
    const int depth = host::GetDeviceCaps(nullptr, host::BITSPIXEL);
    return depth >= 16 ? 32 : depth;
}

// A Rect starts with top and left, then bottom and right, so the height comes before the width.
Rect ScreenRect() {
    return {0, 0, host::GetSystemMetrics(host::SM_CYSCREEN), host::GetSystemMetrics(host::SM_CXSCREEN)};
}

Rect MonitorRect() {
    return FromHost(host::GetMonitorRect());
}

// It has no edges to the right and below, so that it need not follow the frame's size.
DrawPort& ScreenPort() {
    DrawPort*& screen = ThePorts().screen;
    if (!screen)
        screen =
            NewDrawPortRecord(Rect::At({}, kWideOpenRect.BottomRight()), PortListing::unlisted).release();
    return *screen;
}

OwnedPort NewDrawPortRecord(const Rect& bounds, PortListing listing) {
    auto port = std::make_unique<DrawPort>();
    port->pixelMap.port = port.get();
    port->isListed = listing == PortListing::listed;
    SetPortDepth(*port, ScreenDepth());
    SetPortBounds(*port, bounds);
    // A new port goes in front of all others.
    ThePorts().all.insert(ThePorts().all.begin(), port.get());
    return port;
}

void AttachPortWindow(DrawPort& port, host::HWND window) {
    port.window = window;
    port.device = host::GetDC(window);
    // The new device knows nothing yet of the origin and clip the port was given before.
    ApplyPortClip(port);
}

void ResizeDrawPort(DrawPort& port, Point size) {
    SetPortBounds(port, Rect::At(port.portRect.TopLeft(), size));
}

OwnedPort NewPrinterPort(host::HDC printer, const Rect& paper) {
    OwnedPort port = NewDrawPortRecord(paper, PortListing::unlisted);
    port->pixelMap.depth = host::GetDeviceCaps(printer, host::BITSPIXEL) > 1 ? 32 : 1;
    port->backColor = kWhiteColor;
    port->isPrinter = true;
    port->borrowedDevice = printer;
    // The record was made before it had a device, so the clip is applied again now that the
    // printer is there.
    ApplyPortClip(*port);
    return port;
}

std::vector<DrawPort*> GetPortList() {
    std::vector<DrawPort*> listed = ThePorts().all;
    std::erase_if(listed, [](const DrawPort* port) { return !port->isListed; });
    return listed;
}

void MovePortToFront(DrawPort* port) {
    // The other ports keep their order, and a port that is not in the list changes nothing.
    std::ranges::stable_partition(ThePorts().all, [port](const DrawPort* other) { return other == port; });
}

DrawPort& GetCurrentDrawPort() {
    DrawPort* current = ThePorts().current;
    return current ? *current : ScreenPort();
}

void SelectDrawPort(DrawPort* port) {
    ThePorts().current = port;
}

// Saves the raw pointer, where null stands for the screen's port.
ScopedPort::ScopedPort() : saved(ThePorts().current) {}

ScopedPort::ScopedPort(DrawPort* port) : ScopedPort() {
    SelectDrawPort(port);
}

ScopedPort::~ScopedPort() {
    SelectDrawPort(Exists(saved) ? saved : nullptr);
}

BorrowedDevice::BorrowedDevice(DrawPort& port, host::HDC device) : port(&port), saved(port.borrowedDevice) {
    port.borrowedDevice = device;
    ApplyPortClip(port);
}

// The origin or clip may have changed during the loan and reached only the borrowed device, so the
// port's former device gets them now.
BorrowedDevice::~BorrowedDevice() {
    if (!Exists(port)) return;
    port->borrowedDevice = saved;
    ApplyPortClip(*port);
}

// The member that restores is declared before the port: it saves the old current port first and,
// being destroyed last, selects it again after this port is gone.
DevicePort::DevicePort(host::HDC device)
    : port(NewDrawPortRecord(
          {0, 0, host::GetDeviceCaps(device, host::VERTRES), host::GetDeviceCaps(device, host::HORZRES)},
          PortListing::unlisted)) {
    SetPortDepth(*port, host::GetDeviceCaps(device, host::BITSPIXEL));
    port->borrowedDevice = device;
    SelectDrawPort(port.get());
}

// The clip does not move along, because it is in port coordinates. If the origin goes from 0 to 50
// down, rows 0 to 100 of the port become 50 to 150, and a clip of rows 0 to 20 now lies above the
// port.
void SetDrawPortOrigin(Point origin) {
    DrawPort& port = GetCurrentDrawPort();
    const Point shift = origin - port.portRect.TopLeft();
    port.pixelMap.bounds = port.portRect += shift;
    port.visibleRegion.Move(shift);
    ApplyPortClip(port);
}

const Region& GetDrawPortClip() {
    return GetCurrentDrawPort().clipRegion;
}

void SetDrawPortClip(const Region& clip) {
    DrawPort& port = GetCurrentDrawPort();
    port.clipRegion = clip;
    ApplyPortClip(port);
}

void ClipDrawPortToRect(const Rect& rect) {
    SetDrawPortClip(rect);
}

// The host takes a clip in device pixels, so it is shifted by the origin: with an origin 50 down,
// rows 60 to 80 become 10 to 30. The extra region is in port coordinates too and is not stored, so
// the next call without it drops it.
void ApplyPortClip(DrawPort& port, const Region* extra) {
    const Point origin = port.portRect.TopLeft();
    Region clip = extra ? port.clipRegion & *extra : port.clipRegion;
    clip.Move(-origin);
    host::SetWindowOrg(port.Device(), ToHost(origin));
    host::SelectClipRgn(port.Device(), clip.Shape());
}

ScopedClip::ScopedClip() : port(&GetCurrentDrawPort()), saved(port->clipRegion) {}

ScopedClip::ScopedClip(const Region& within) : ScopedClip() {
    SetDrawPortClip(saved & within);
}

// Works on the remembered port, since another may be current by now.
ScopedClip::~ScopedClip() {
    if (!Exists(port)) return;
    port->clipRegion = std::move(saved);
    ApplyPortClip(*port);
}

// Uses bounding boxes, so with an irregular clip the result can still hold points outside it.
Rect ClipRectToPort(const Rect& rect) {
    const DrawPort& port = GetCurrentDrawPort();
    return Overlap(Overlap(rect, port.clipRegion.Bounds()), port.visibleRegion.Bounds());
}

Point PortPointToScreen(Point point) {
    const DrawPort& port = GetCurrentDrawPort();
    point -= port.portRect.TopLeft();
    return port.window == host::HWND{} ? point : FromHost(host::ClientToScreen(port.window, ToHost(point)));
}

// The mapping is a plain shift, so the screen position of port point zero is all it takes: if that
// is (100, 200), screen point (130, 250) becomes (30, 50).
Point ScreenPointToPort(Point point) {
    return point - PortPointToScreen({});
}

void InvalidatePortRect(const Rect& rect) {
    InvalidatePortRegion(rect);
}

void InvalidatePortRegion(const Region& region) {
    const DrawPort& port = GetCurrentDrawPort();
    if (port.window == host::HWND{}) return;
    host::InvalidateRgn(port.window, region.Moved(-port.portRect.TopLeft()).Shape(), false);
}

bool SendPostScriptToPrinter(ByteSpan postScript) {
    return host::PassThrough(GetCurrentDrawPort().Device(), postScript);
}

// At 600 pixels per inch both ways this sends "600 72 div 600 72 div scale", after which one unit
// is 600/72 pixels, a point.
bool SendPostScriptScale() {
    const auto perPoint = [](host::DeviceCap cap) {
        return std::to_string(host::GetDeviceCaps(GetCurrentDrawPort().Device(), cap)) + " 72 div ";
    };
    const std::string line = perPoint(host::LOGPIXELSX) + perPoint(host::LOGPIXELSY) + "scale\n";
    return SendPostScriptToPrinter(Bytes(line.begin(), line.end()));
}

}  // namespace kv
