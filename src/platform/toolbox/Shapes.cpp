/*
 * Draws lines, rectangles, ovals and regions on the current port, whose record also holds the pen.
 * Callers must therefore make the right port current before they set the pen or draw. Outlines are
 * built from small filled rectangles in StrokeRect, which follows the pen's pattern; slanted lines
 * go to the host instead. Fills take a brush made either from a pattern and the port's two
 * colours, or from a colour that is dithered when the device has few of them.
 */
#include "platform/toolbox/Shapes.h"

#include <algorithm>

#include "platform/base/Failure.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

constexpr uint8_t kBayerMatrix[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

constexpr host::COLORREF kBlack = ToColorRef(kBlackColor);
constexpr host::COLORREF kWhite = ToColorRef(kWhiteColor);

PenState& Pen() {
    return GetCurrentDrawPort().pen;
}

host::HDC Device() {
    return GetCurrentDrawPort().Device();
}

host::Brush BrushOf(const Pattern& pattern) {
    const DrawPort& port = GetCurrentDrawPort();
    return {pattern, MapColorToPort(port, port.foreColor), MapColorToPort(port, port.backColor)};
}

void StrokeRect(const Rect& rect) {
    host::PatBlt(Device(), ToHost(rect), BrushOf(Pen().pattern),
                 Pen().mode == kPenXor ? host::PATINVERT : host::PATCOPY);
}

// Takes only the width and the mode from the pen; its pattern and the port's colours play no part.
void StrokeSlantedLine(Point from, Point to) {
    const auto draw = [&](host::COLORREF color, host::RasterOp op) {
        host::LineTo(Device(), ToHost(from), ToHost(to), Pen().size.h, color, op);
    };
    switch (Pen().mode) {
        case kPenCopy: return draw(kBlack, host::PATCOPY);
        case kPenOr: return;  // black adds nothing
        // White has all bits set and so inverts every bit beneath; black would change nothing.
        case kPenXor: return draw(kWhite, host::PATINVERT);
        case kPenClear: return draw(kWhite, host::PATCOPY);
    }
}

// A point on an axis is its own mirror image. It is drawn once, or an inverting pen would leave a gap at
// each end of the oval.
void PlotFourPoints(Point centre, int dh, int dv) {
    for (const int v : {dv, -dv}) {
        for (const int h : {dh, -dh}) {
            StrokeRect(Rect::At(centre + Point{v, h}, Pen().size));
            if (dh == 0) break;
        }
        if (dv == 0) break;
    }
}

// Four colours of the palette in a tile of 2 x 2. Each makes up for the error of those before it.
host::Brush MakeFourColorPattern(const RGBColor& color, std::span<const host::COLORREF> palette) {
    host::COLORREF chosen[4];
    int red = 0, green = 0, blue = 0;
    // The clamp applies only to the value looked up. The sum itself keeps the full error, even
    // below zero, for the next choice.
    const auto wanted = [](int& sum, int target) { return std::clamp(sum += target, 0, 0xFFFF) >> 8; };
    for (host::COLORREF& entry : chosen) {
        entry = host::RGB(wanted(red, color.red), wanted(green, color.green), wanted(blue, color.blue));
        entry = palette[host::GetNearestPaletteIndex(palette, entry)];
        // Leaves what the chosen colour failed to deliver. For a mid-gray of 0x8000 with only
        // black and white to choose from, 128 picks white and leaves -32512; the next sum is 256,
        // which picks black. The four choices are white, black, white, black.
        red -= host::GetRValue(entry) << 8;
        green -= host::GetGValue(entry) << 8;
        blue -= host::GetBValue(entry) << 8;
    }
    // Places the choices in a circle, so the first and third share a diagonal: the mid-gray above
    // becomes a checkerboard.
    constexpr int kTile[2][2] = {{0, 1}, {3, 2}};
    host::Brush brush(kBlack);
    // The brush is 8 pixels wide, so entry 9 is row 1, column 1, and takes choice 2.
    for (size_t i = 0; i < brush.colors.size(); ++i) brush.colors[i] = chosen[kTile[i / 8 % 2][i % 2]];
    return brush;
}

host::Brush BrushOf(const RGBColor& color) {
    const int depth = host::GetDeviceCaps(Device(), host::BITSPIXEL);
    // Clear bits of the dither pattern come out white and set bits black, whatever the port's
    // colours are.
    if (depth < 4) return {MakeGrayDitherPattern(color), kWhite, kBlack};
    if (depth <= 8) return MakeFourColorPattern(color, host::GetSystemPaletteEntries());
    return ToColorRef(color);
}

}  // namespace

void MovePenTo(int h, int v) {
    // A Point has its vertical part first, the reverse of the arguments here.
    Pen().location = {v, h};
}

void MovePenTo(Point point) {
    Pen().location = point;
}

void MovePenBy(int dh, int dv) {
    Pen().location += {dv, dh};
}

void SetPenSize(int width, int height) {
    Pen().size = {height, width};
}

void SetPenPattern(const Pattern& pattern) {
    Pen().pattern = pattern;
}

void SetPenMode(PenMode mode) {
    if (mode < kPenCopy || mode > kPenClear) RaiseNotImplemented();
    Pen().mode = mode;
    // An inverting pen needs set bits to have an effect when the background colour is white, so
    // the solid foreground pattern is swapped for the background one. Returning to another mode
    // does not swap it back.
    if (mode == kPenXor && Pen().pattern == kForegroundPattern) Pen().pattern = kBackgroundPattern;
}

void ResetPen() {
    // Everything but the location returns to the defaults of PenState.
    Pen() = {.location = Pen().location};
}

PenState SavePenState() {
    return Pen();
}

void RestorePenState(const PenState& state) {
    Pen() = state;
}

ScopedPen::ScopedPen() : pen(Pen()), foreColor(GetPortForeColor()), backColor(GetPortBackColor()) {}

// Restores into whichever port is current at this moment, so it must be the one that was current
// at construction.
ScopedPen::~ScopedPen() {
    RestorePenState(pen);
    SetPortForeColor(foreColor);
    SetPortBackColor(backColor);
}

// With these colours a set pattern bit inverts the pixel and a clear one leaves it, so drawing the
// same shape twice brings back what was there.
PerScreenDrawing::PerScreenDrawing() {
    SetPenMode(kPenXor);
    SetPortForeColor(kBlackColor);
    SetPortBackColor(kWhiteColor);
}

void DrawLineTo(Point to) {
    // The pen moves to the end point even when the line itself draws nothing.
    const Point from = std::exchange(Pen().location, to);
    const Point size = Pen().size;
    const Rect span = Rect::FromCorners(from, to);
    // Level and upright lines are plain rectangles that include both end points: from h 3 to h 7
    // the rectangle runs from 3 to 8, five pixels. A line without length is one dot of the pen's
    // size.
    if (from == to)
        StrokeRect(Rect::At(from, size));
    else if (from.h == to.h)
        StrokeRect({span.top, from.h, span.bottom + 1, from.h + size.h});
    else if (from.v == to.v)
        StrokeRect({from.v, span.left, from.v + size.v, span.right + 1});
    else
        StrokeSlantedLine(from, to);
}

void DrawLineTo(int h, int v) {
    DrawLineTo(Point{v, h});
}

void DrawLineBy(int dh, int dv) {
    DrawLineTo(Pen().location + Point{dv, dh});
}

void DrawLine(Point from, Point to) {
    MovePenTo(from);
    DrawLineTo(to);
}

void FillRectWithBackColor(const Rect& rect) {
    const DrawPort& port = GetCurrentDrawPort();
    host::FillRect(port.Device(), ToHost(rect),
                   port.Depth() == 1 ? kWhite : MapColorToPort(port, port.backColor));
}

void FillRectWithPattern(const Rect& rect, const Pattern& pattern) {
    host::FillRect(Device(), ToHost(rect), BrushOf(pattern));
}

void FillRectWithScreenPattern(const Rect& rect, const Pattern& pattern) {
    host::FillRectInScreenPixels(Device(), ToHost(rect), BrushOf(pattern));
}

void PaintRectWithPen(const Rect& rect) {
    FillRectWithPattern(rect, Pen().pattern);
}

void InvertRectArea(const Rect& rect) {
    host::InvertRect(Device(), ToHost(rect));
}

void OutlineRect(const Rect& r) {
    // The strips lie inside the rectangle: with a pen 2 wide and a right edge of 20, the right
    // strip covers 18 and 19.
    const auto [height, width] = Pen().size;
    StrokeRect({r.top, r.left, r.top + height, r.right});
    StrokeRect({r.top, r.right - width, r.bottom, r.right});
    StrokeRect({r.bottom - height, r.left, r.bottom, r.right});
    StrokeRect({r.top, r.left, r.bottom, r.left + width});
}

void FillOvalWithPattern(const Rect& rect, const Pattern& pattern) {
    host::FillRgn(Device(), host::Region::Ellipse(ToHost(rect)), BrushOf(pattern));
}

void PaintOvalWithPen(const Rect& rect) {
    FillOvalWithPattern(rect, Pen().pattern);
}

void EraseOval(const Rect& rect) {
    FillOvalWithPattern(rect, kBackgroundPattern);
}

// The midpoint algorithm: first where the curve is flat, a column at a time, then a row at a time.
void OutlineOval(const Rect& rect) {
    // The centre is where the pen's top-left corner goes, hence the allowance for its size. The
    // shift rounds down for negative coordinates too.
    const Point centre{(rect.top + rect.bottom - Pen().size.v / 2) >> 1,
                       (rect.left + rect.right - Pen().size.h / 2) >> 1};
    const double a = centre.h - rect.left, b = centre.v - rect.top;
    // In double, because the products grow with the fourth power: half axes of 500 already give
    // 62,500,000,000.
    const double aa = a * a, bb = b * b;
    int x = 0, y = int(b);
    PlotFourPoints(centre, x, y);

    for (double decision = bb - aa * b + aa / 4; bb * (x + 1) < aa * (y - 0.5);) {
        // Decided before the sum changes, since both updates below belong to the old point. The
        // postfix steps likewise use the old x and y.
        const bool stepsDown = decision >= 0;
        decision += bb * (2 * x++ + 3);
        if (stepsDown) decision += aa * (2 - 2 * y--);
        PlotFourPoints(centre, x, y);
    }
    // Continues from the last point of the first loop, with a new decision value for going row by
    // row. With both half axes 5, the first loop ends at x 3, y 4, and this one plots (4, 3), (5,
    // 2), (5, 1) and (5, 0).
    for (double decision = bb * (x + 0.5) * (x + 0.5) + aa * (y - 1) * (y - 1) - aa * bb; y > 0;) {
        if (decision < 0) decision += bb * (2 * x++ + 2);
        decision += aa * (3 - 2 * y--);
        PlotFourPoints(centre, x, y);
    }
}

void FillRegionWithColor(const Region& region, const RGBColor& color) {
    host::FillRgn(Device(), region.Shape(), BrushOf(color));
}

void FillRectWithColor(const Rect& rect, const RGBColor& color) {
    host::FillRect(Device(), ToHost(rect), BrushOf(color));
}

// Gives 0 up to 2^bits - 1, for bits from 0 to 6: row 1, column 0 holds 48, which at 4 bits
// becomes 12. Rows and columns repeat every 8, negative ones included.
int BayerThreshold(int row, int column, int bits) {
    return kBayerMatrix[row & 7][column & 7] >> (6 - bits);
}

Pattern MakeGrayDitherPattern(const RGBColor& color) {
    // The matrix is scaled to steps from 3 to 251, so gray 0 sets all 64 bits and 255 sets none.
    // Gray 128 sets the bits whose step is below 127, which are 32, exactly half.
    const int gray = ColorLuminance(color);
    Pattern pattern{};
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 8; ++column)
            if (gray + (kBayerMatrix[row][column] + 1) * 255 / 65 < 255) pattern[row] |= 0x80 >> column;
    return pattern;
}

}  // namespace kv
