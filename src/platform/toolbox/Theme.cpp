/*
 * Draws icons, buttons, frames and smooth shapes into the current port, whose device is looked up
 * at each call. Most colours are first mapped to what the port can show; the icon tint and the
 * blend in DimRect are handed over unmapped. The functions that dim or draw grid lines ask
 * DimsByPattern first, because one bit per pixel needs a pattern where deeper screens take opacity
 * or a light gray.
 */
#include "platform/toolbox/Theme.h"

#include "platform/base/Failure.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Pattern.h"

namespace kv {
namespace {

constexpr int kCornerRadius = 3;
// The share of the picture that remains, both for a dimmed icon and under DimRect.
constexpr double kDimmedOpacity = 0.35;
constexpr RGBColor kGridColor = MakeRGBColor(208, 208, 208);

host::HDC Device() {
    return GetCurrentDrawPort().Device();
}

host::COLORREF Shown(const RGBColor& color) {
    return MapColorToPort(GetCurrentDrawPort(), color);
}

std::vector<host::POINT> ToHostPoints(std::span<const Point> points) {
    std::vector<host::POINT> converted;
    for (Point point : points) converted.push_back(ToHost(point));
    return converted;
}

// Keeps its proportions.
Point ShrunkToFit(Point size, Point room) {
    // Height first, then width on the result; the second step can only lower the height further,
    // so both fit in the end. An icon 32 high and 48 wide in a room of 16 by 16 becomes 16 by 24,
    // then 10 by 16. Divisions round down.
    if (size.v > room.v) size = {room.v, size.h * room.v / size.v};
    if (size.h > room.h) size = {size.v * room.h / size.h, room.h};
    return size;
}

// A screen of two colours has no faint shade: what is dimmed there keeps every other pixel of the face.
bool DimsByPattern() {
    return GetCurrentDrawPort().Depth() == 1;
}

void CoverHalfWithFace(const Rect& rect) {
    const host::COLORREF face = Shown(kFaceColor);
    // SRCPAINT combines by OR: where the brush is black the pixel stays as it was, and elsewhere
    // the face colour is added to it.
    host::PatBlt(Device(), ToHost(rect), host::Brush(kGrayPattern, host::RGB(0, 0, 0), face), host::SRCPAINT);
}

void DrawButton(const Rect& rect, bool fill, const RGBColor& inside, const RGBColor& outline) {
    // Must come before the rounded rectangle, which it would otherwise cover.
    if (fill) host::FillRect(Device(), ToHost(rect), Shown(kFaceColor));  // shows at the corners
    host::RoundRect(Device(), ToHost(rect), kCornerRadius, fill ? Shown(inside) : host::CLR_NONE,
                    Shown(outline));
}

}  // namespace

Point GetIconSize(std::string_view path) {
    const Point size = FromHost(host::GetIconSize(path));
    // A size of zero in both directions is taken to mean that there is no such icon.
    if (size == Point{}) RaiseFailure(kErrResourceNotFound);
    return size;
}

void DrawIcon(std::string_view path, const Rect& box, IconState state) {
    // Leaves before the icon is looked up, so with an empty box even a missing icon raises
    // nothing.
    if (box.IsEmpty()) return;
    const Point size = ShrunkToFit(GetIconSize(path), box.Size());
    // An odd pixel left over goes to the bottom or right: 16 in a box of 21 leaves 5, of which 2
    // come before the icon.
    const Point margin{(box.Height() - size.v) / 2, (box.Width() - size.h) / 2};
    const Rect place = Rect::At(box.TopLeft() + margin, size);
    // On a two-colour screen the icon is drawn at full opacity and then half covered; applying the
    // opacity as well would dim it twice.
    const bool byPattern = state == IconState::dimmed && DimsByPattern();
    host::DrawIcon(Device(), path, ToHost(place),
                   ToColorRef(state == IconState::onAccent ? kAccentTextColor : kTextColor),
                   state == IconState::dimmed && !byPattern ? kDimmedOpacity : 1);
    if (byPattern) CoverHalfWithFace(place);
}

void Draw3DFrame(const Rect& rect, bool pressed, bool fill) {
    DrawButton(rect, fill, pressed ? kChosenColor : ThemeColor(host::COLOR_BTNHIGHLIGHT),
               pressed ? kAccentColor : kShadowColor);
}

void Draw3DButtonFrame(const Rect& rect, bool pressed, bool fill) {
    if (pressed)
        DrawButton(rect, fill, kChosenColor, kAccentColor);
    else if (fill)
        host::FillRect(Device(), ToHost(rect), Shown(kFaceColor));
    else
        host::FillRgn(Device(), (Region(rect) - rect.Inset(2)).Shape(), Shown(kFaceColor));
}

void DrawWellFrame(const Rect& rect) {
    host::FrameRect(Device(), ToHost(rect), Shown(kShadowColor));
}

// Dithered on a screen of black and white, a colour this light leaves some rows and columns without a dot,
// and a line there would not show at all. The gray pattern gives every line half of its pixels.
void FillGridLine(const Rect& line) {
    if (DimsByPattern()) return FillRectWithPattern(line, kGrayPattern);
    FillRectWithColor(line, kGridColor);
}

void DimRect(const Rect& rect) {
    if (DimsByPattern()) return CoverHalfWithFace(rect);
    // The face colour is laid on at 0.65, so 0.35 of what was there still shows.
    host::BlendRect(Device(), ToHost(rect), ToColorRef(kFaceColor), 1 - kDimmedOpacity);
}

void DrawSmoothPolygon(std::span<const Point> corners, const RGBColor& fill, const RGBColor& outline) {
    host::Polygon(Device(), ToHostPoints(corners), Shown(fill), Shown(outline));
}

void DrawSmoothPolyline(std::span<const Point> points, const RGBColor& color, double width) {
    host::Polyline(Device(), ToHostPoints(points), Shown(color), width);
}

void DrawRoundBox(const Rect& rect, int radius, const RGBColor& fill, const RGBColor& outline) {
    host::RoundRect(Device(), ToHost(rect), radius, Shown(fill), Shown(outline));
}

}  // namespace kv
