/*
 * Turns the four numbers of a computed tip into an ellipse in quarter pixels, finds the pixels it
 * touches, and has the painting suite render it. PrepareDab and BuildPreviews share this path, so
 * the palette shows what the tools stamp. A tip too large for its preview gets no pictures, and
 * DrawBrush then writes its diameter in a circle.
 */
#include <cmath>
#include <numbers>

#include "engine/suites/PaintingSuite.h"
#include "framework/core/Streams.h"
#include "paint/brushes/Brush.h"
#include "platform/base/Fixed.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

// All geometry here is in quarter pixels.
constexpr Point kPixelCenter{2, 2};
constexpr int kThinnestRadius = 6;
constexpr int kSharpestEdge = 10;
constexpr int kDirectionBits = 14;
constexpr int kWholeRadius = 65535;

constexpr int kLabelTextSize = 10;

// A soft tip reaches beyond its diameter, so that it is half strong about there.
int LongRadius(const BrushShape& shape, bool soft) {
    if (shape.diameter == 1) return 2;
    // Hardness counts for less in small tips, and for nothing up to diameter 5. At diameter 20
    // even full hardness leaves a softness of 25. The division needs a diameter of at least 1.
    const int softness = 100 - std::max(0, 100 - 500 / shape.diameter) * shape.hardness / 100;
    // Half a diameter is two quarter pixels for each pixel, hence the 2.0. Diameter 20 gives a
    // radius of 40 for a hard tool, and 66 for a soft one at hardness 0.
    const double reach = soft ? 2.0 + 0.013 * softness : 2.0;
    return int(std::lround((shape.diameter == 2 ? 2.5 : shape.diameter) * reach));
}

// The centre counts from the corner of the pixel under the pointer.
TipGeometry ComputeDabGeometry(const BrushShape& shape, bool soft) {
    const int radius = LongRadius(shape, soft);
    const double radians = shape.angle * std::numbers::pi / 180;
    // The narrowest edge as a share of the radius, in 65536ths: 16384 for a radius of 40. Hardness
    // 100 gives this softness, hardness 0 the whole radius, and hardness 50 gives 40959.
    const int sharpest = std::clamp(kSharpestEdge * 65536 / radius, 1, kWholeRadius);
    // A hard tip of even diameter is centred on a pixel corner, so that it covers an even number
    // of pixels; the others are centred in the pixel.
    return {
        .center = soft || shape.diameter % 2 ? kPixelCenter : Point{},
        .radiusAlong = radius,
        .radiusAcross = std::min(std::max((radius * shape.roundness + 50) / 100, kThinnestRadius), radius),
        .cosine = int(std::lround(std::ldexp(std::cos(radians), kDirectionBits))),
        .sine = int(std::lround(std::ldexp(std::sin(radians), kDirectionBits))),
        .linear = !soft,
        .softness = sharpest + (kWholeRadius - sharpest) * (100 - shape.hardness) / 100};
}

// The sum bounds the turned box around the ellipse, which is too much for a round tip: at radius
// 10 and 45 degrees it gives 14. No point lies farther out than the long radius, so the cap brings
// this to 9.
Point DabHalfExtents(const TipGeometry& tip) {
    const auto extent = [&](int withCosine, int withSine) {
        return std::min(
            (std::abs(tip.cosine) * withCosine + std::abs(tip.sine) * withSine - 1) >> kDirectionBits,
            tip.radiusAlong - 1);
    };
    return {extent(tip.radiusAcross, tip.radiusAlong), extent(tip.radiusAlong, tip.radiusAcross)};
}

// Takes the pixels whose centres lie within the extents. For diameter 5 these run from -7 to 11,
// which gives pixels -2 up to but not including 3, five in all. Coordinates can be negative, so
// the division must round down.
Rect DabPixelRect(const TipGeometry& tip) {
    const Point first = tip.center - DabHalfExtents(tip), last = tip.center + DabHalfExtents(tip);
    return {FloorDivide(first.v + 1, 4), FloorDivide(first.h + 1, 4), FloorDivide(last.v + 2, 4),
            FloorDivide(last.h + 2, 4)};
}

void Render(TipGeometry tip, Point firstPixel, Block destination) {
    tip.center -= {4 * firstPixel.v, 4 * firstPixel.h};
    PaintingSuite::RenderBrushTip(destination, tip);
}

TipPicture RenderPicture(const TipGeometry& tip, const Rect& pixels) {
    TipPicture picture{pixels.Size(), Bytes(size_t(pixels.Area()))};
    Render(tip, pixels.TopLeft(), picture.Pixels());
    return picture;
}

Rect MiddleOf(const Rect& whole, int side) {
    const Point size{std::min(whole.Height(), side), std::min(whole.Width(), side)};
    const Point excess = whole.Size() - size;
    return Rect::At(whole.TopLeft() + Point{excess.v / 2, excess.h / 2}, size);
}

bool IsValidShape(const BrushShape& shape) {
    const auto within = [](int value, int lowest, int highest) {
        return lowest <= value && value <= highest;
    };
    return within(shape.diameter, 1, kMaxBrushDiameter) && within(shape.roundness, 0, 100) &&
           within(shape.angle, -180, 180) && within(shape.hardness, 0, 100);
}

}  // namespace

Owned<TBrush> TComputedBrush::Clone() const {
    return NewComputedBrush(spacing, shape);
}

Dab TComputedBrush::PrepareDab(const DabRequest& request) const {
    const TipGeometry tip = ComputeDabGeometry(shape, request.soft);
    Dab dab(DabPixelRect(tip), request);
    Render(tip, dab.Bounds().TopLeft(), dab.TipSlice());
    dab.BuildPhaseSlices();
    return dab;
}

void TComputedBrush::BuildPreviews() {
    const TipGeometry hard = ComputeDabGeometry(shape, false);
    const Rect touched = DabPixelRect(hard);
    if (std::max(touched.Height(), touched.Width()) > previewLimit - 2) return;
    icon = RenderPicture(hard, touched);
    // Hard tools paint without partial levels, so any paint at all counts as full.
    for (uint8_t& level : icon.levels) level = level ? 255 : 0;

    const TipGeometry soft = ComputeDabGeometry(shape, true);
    // The soft form can outgrow the limit although the hard one fits: at diameter 29 and hardness
    // 0 it is 47 pixels wide, and the middle 31 are kept.
    preview = RenderPicture(soft, MiddleOf(DabPixelRect(soft), previewLimit));
}

void TComputedBrush::DrawBrush(const Rect& cell, bool soft) {
    if (!icon.levels.empty()) return TBrush::DrawBrush(cell, soft);
    const ScopedPen pen;
    const Rect circle = cell.Inset(1);
    DrawRoundBox(circle, (circle.Width() + 1) / 2, kFieldColor, kTextColor);
    SetPortForeColor(kTextColor);
    SetPortFont(kApplicationFont, kLabelTextSize);
    DrawLabel(std::to_string(shape.diameter), circle, kJustifyCenter);
}

void TComputedBrush::ReadFrom(TReadStream& stream) {
    TBrush::ReadFrom(stream);
    shape = {stream.ReadShort(), stream.ReadShort(), stream.ReadShort(), stream.ReadShort()};
    // This must come before the pictures are built, since a diameter of 0 would be a divisor
    // there.
    if (!IsValidShape(shape)) RaiseFailure(kErrValueOutOfRange);
    RebuildPreviews();
}

void TComputedBrush::WriteTo(TWriteStream& stream) const {
    TBrush::WriteTo(stream);
    for (const int value : {shape.diameter, shape.roundness, shape.angle, shape.hardness})
        stream.WriteShort(value);
}

Owned<TComputedBrush> NewComputedBrush(int spacing, const BrushShape& shape) {
    Owned<TComputedBrush> brush = New<TComputedBrush>();
    brush->spacing = spacing;
    brush->shape = shape;
    brush->RebuildPreviews();
    return brush;
}

Owned<TComputedBrush> NewDefaultBrush(int diameter, int hardness) {
    return NewComputedBrush(kDefaultBrushSpacing, {.diameter = diameter, .hardness = hardness});
}

}  // namespace kv
