/*
 * Converts between pointer offsets and two numbers, the angle in degrees and the roundness in
 * percent. Angles run counter-clockwise from the right while v grows downward, hence the minus
 * signs on v. Offset turns an angle into pixels for drawing and for placing the handles; AngleAt
 * and RoundnessAt go the other way during a drag. The setters mark the view stale without a
 * notice, and MouseDownInView sends the notices.
 */
#include "paint/brushes/ShapeEditor.h"

#include <cmath>
#include <numbers>

#include "dialogs/Tracking.h"
#include "engine/suites/PaintingSuite.h"
#include "engine/suites/PixelLoop.h"
#include "platform/base/Fixed.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr int kAngleStep = 15;
constexpr int kRoundnessStep = 10;
constexpr int kHandleRadius = 3;
constexpr int kAxisOverhang = 8;
constexpr int kBarbDegrees = 5;
constexpr uint32_t kSettleTicks = 15;
constexpr int kOutlineStep = 5;  // degrees between the corners of the outline

int NearestMultiple(int value, int step) {
    // Flooring keeps the steps even across zero: with a step of 15, 7 and -7 give 0, 8 gives 15
    // and -8 gives -15.
    return FloorDivide(value + step / 2, step) * step;
}

int AngleAt(Point offset, bool snap) {
    const int degrees = int(std::lround(std::atan2(-offset.v, offset.h) / kRadiansPerDegree));
    return snap ? NearestMultiple(degrees, kAngleStep) : degrees;
}

}  // namespace

void TShapeEditor::SetAngle(int degrees) {
    // Takes off or adds one turn at most, so 190 becomes -170. An angle beyond 540 either way
    // would stay out of range.
    angle = degrees > 180 ? degrees - 360 : degrees < -180 ? degrees + 360 : degrees;
    MarkStale();
}

void TShapeEditor::SetRoundness(int percent) {
    roundness = percent;
    MarkStale();
}

Point TShapeEditor::Offset(double distance, int turn) const {
    const double radians = (angle + turn) * kRadiansPerDegree;
    // At angle 0 a turn of 90 gives {-distance, 0}, which is straight up.
    return {-int(std::lround(distance * std::sin(radians))), int(std::lround(distance * std::cos(radians)))};
}

Point TShapeEditor::HandleOffset() const {
    return Offset(EllipseRadius() * roundness / 100.0, 90);
}

bool TShapeEditor::IsOnHandle(Point offset) const {
    // A square of 7 by 7 pixels about the handle. Testing the negated offset as well covers the
    // handle opposite.
    const Rect handle = Rect::At(HandleOffset(), {1, 1}).Inset(-kHandleRadius);
    return handle.Contains(offset) || handle.Contains(-offset);
}

int TShapeEditor::RoundnessAt(Point offset, bool snap) const {
    const double radians = angle * kRadiansPerDegree;
    const int radius = EllipseRadius();
    // The pointer's distance from the long axis, on either side of it. The handles lie at this
    // distance times 100 / radius percent, so a dragged handle keeps up with the pointer.
    const int fromAxis =
        int(std::lround(std::abs(offset.h * std::sin(radians) + offset.v * std::cos(radians))));
    // Half the radius is added to round: with a radius of 20, a distance of 7 gives (10 + 700) /
    // 20 = 35, which snaps to 40. The cap at the radius limits the result to 100. The radius must
    // be above zero, which takes a view at least 28 wide.
    const int percent = (radius / 2 + std::min(fromAxis, radius) * 100) / radius;
    return snap ? NearestMultiple(percent, kRoundnessStep) : percent;
}

// As a light gray tip, with an edge just soft enough to look smooth.
void TShapeEditor::DrawEllipse() const {
    // Lengths passed to the renderer are in quarters of a pixel. The 2 added to the centre is half
    // a pixel, and the least radius across, 4, is one pixel, so that a roundness of 0 still leaves
    // a sliver to see.
    const int radius = 4 * EllipseRadius();
    // Sine and cosine scaled by 16384. Offset has negated the sine for v, so it is negated back
    // below.
    const Point direction = Offset(1 << 14);
    Bytes grays(size_t(GetViewExtent().Area()));
    const Block block = PackedBlock(grays.data(), Size());
    PaintingSuite::RenderBrushTip(block, {.center = {4 * Center().v + 2, 4 * Center().h + 2},
                                          .radiusAlong = radius,
                                          .radiusAcross = std::max(radius * roundness / 100, 4),
                                          .cosine = direction.h,
                                          .sine = -direction.v,
                                          .linear = true,
                                          .softness = 6 * 65536 / radius});
    // A weight of 255 becomes 192, the light gray, and 0 becomes white.
    ForEachPixel([](uint8_t& gray) { gray = uint8_t(255 - gray / 4); }, block);
    TransferBitmap({grays.data(), block.rowBytes, GetViewExtent(), 8}, GetCurrentDrawPort().pixelMap,
                   GetViewExtent(), GetViewExtent());
}

// A screen of two colours has no light gray to fill the ellipse with, so there it is drawn as its outline.
void TShapeEditor::DrawOutline() const {
    const double radians = angle * kRadiansPerDegree;
    const double along = EllipseRadius(), across = EllipseRadius() * roundness / 100.0;
    // One corner more than the 72 steps, so that the last falls on the first and closes the line.
    std::array<Point, 360 / kOutlineStep + 1> corners;
    for (size_t corner = 0; corner < corners.size(); ++corner) {
        const double turn = int(corner) * kOutlineStep * kRadiansPerDegree;
        const double x = along * std::cos(turn), y = across * std::sin(turn);
        corners[corner] = Center() + Point{int(std::lround(-x * std::sin(radians) - y * std::cos(radians))),
                                           int(std::lround(x * std::cos(radians) - y * std::sin(radians)))};
    }
    DrawSmoothPolyline(corners, kTextColor);
}

void TShapeEditor::Draw(const VRect&) {
    // The bitmap covers the whole view, so it has to be drawn before the lines.
    DrawEllipse();
    if (GetCurrentDrawPort().Depth() == 1) DrawOutline();
    DrawWellFrame(GetViewExtent());

    const Point center = Center();
    // At a roundness of 100 this equals OuterRadius, and both axes are equally long.
    const int shortAxis = kAxisOverhang + EllipseRadius() * roundness / 100;
    for (const Point end : {Offset(OuterRadius()), Offset(shortAxis, 90)})
        DrawSmoothPolyline(std::array{center - end, center + end}, kTextColor);
    if (!IsControlKeyDown()) {
        // The arrowhead ends 2 pixels beyond the long axis, with its barbs 6 pixels back and 5
        // degrees to either side.
        const int tip = OuterRadius() + 2;
        DrawSmoothPolygon(std::array{center + Offset(tip), center + Offset(tip - 6, kBarbDegrees),
                                     center + Offset(tip - 6, -kBarbDegrees)},
                          kTextColor, kTextColor);
    }
    for (const Point handle : {center + HandleOffset(), center - HandleOffset()})
        DrawRoundBox(Rect::At(handle, {1, 1}).Inset(-kHandleRadius), kHandleRadius + 1, kAccentColor,
                     kAccentColor);
}

void TShapeEditor::MouseDownInView(VPoint where, TToolboxEvent& event) {
    // Decided once, at the press, so that a drag keeps changing the same value wherever the
    // pointer goes.
    const bool onHandle = IsOnHandle(where - Center());
    std::optional<uint32_t> changedAt;
    const auto settle = [&] {
        // The exchange forgets the change as it is reported, so one change cannot be reported as
        // settled twice.
        if (std::exchange(changedAt, std::nullopt)) DeliverNotice(kNoticeShapeSettled, this, &event);
    };

    FollowPointer(*this, where, [&](VPoint point) {
        const Point offset = point - Center();
        const int value =
            onHandle ? RoundnessAt(offset, IsShiftKeyDown()) : AngleAt(offset, IsShiftKeyDown());
        if (value != (onHandle ? roundness : angle)) {
            onHandle ? SetRoundness(value) : SetAngle(value);
            DeliverNotice(onHandle ? kNoticeRoundnessDragged : kNoticeAngleDragged, this, &event);
            changedAt = GetTicks();
        } else if (changedAt && GetTicks() - *changedAt >= kSettleTicks) {
            settle();
        }
    });
    // A change made less than 15 ticks before the release has not been reported as settled yet.
    // That notice goes out ahead of the released one.
    settle();
    DeliverNotice(onHandle ? kNoticeRoundnessReleased : kNoticeAngleReleased, this, &event);
}

}  // namespace kv
