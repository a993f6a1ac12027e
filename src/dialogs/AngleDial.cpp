/*
 * Draws a round dial with a hand and turns the pointer's position into whole degrees. Drags, range
 * changes and direct settings all pass through one setter, which wraps the angle into the range
 * and redraws only if it changed. In line mode the full angle is kept, and folded only when it is
 * read.
 */
#include "dialogs/AngleDial.h"

#include <cmath>
#include <numbers>

#include "dialogs/Tracking.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;
constexpr int kHubRadius = 2;

// Moves the angle by the fewest whole widths that bring it into the range, both ends included. In
// -180 to 180, 270 needs (90 + 359) / 360 = 1 turn and becomes -90, while 180 stays. The width is
// at least 1, so equal bounds do not divide by zero.
int Wrap(int degrees, int minimum, int maximum) {
    const int width = std::max(maximum - minimum, 1);
    if (degrees > maximum) return degrees - (degrees - maximum + width - 1) / width * width;
    if (degrees < minimum) return degrees + (minimum - degrees + width - 1) / width * width;
    return degrees;
}

}  // namespace

void TAngleDial::Draw(const VRect&) {
    const int radius = (std::min(Size().v, Size().h) - 1) / 2;
    const VPoint center = Origin() + VPoint{radius, radius};
    const auto disc = [&](int r) { return VRect::At(center, {1, 1}).Inset(-r); };
    // Vertical coordinates grow downwards, hence the minus on the sine. The hand stops 2 pixels
    // short of the rim.
    const VPoint hand{-int(std::lround((radius - 2) * std::sin(angle * kRadiansPerDegree))),
                      int(std::lround((radius - 2) * std::cos(angle * kRadiansPerDegree)))};
    const VPoint line[] = {lineMode ? center - hand : center, center + hand};
    const RGBColor ink = IsViewOperable(*this) ? kAccentColor : kDimTextColor;

    DrawRoundBox(disc(radius), radius + 1, kFieldColor, kFrameColor);
    DrawSmoothPolyline(line, ink, 2);
    DrawRoundBox(disc(kHubRadius), kHubRadius + 1, ink, ink);
}

void TAngleDial::MouseDownInView(VPoint where, TToolboxEvent& event) {
    const int radius = (std::min(Size().v, Size().h) - 1) / 2;
    FollowPointer(*this, where, [&](VPoint point) {
        const VPoint offset = point - Origin() - VPoint{radius, radius};
        // The centre itself has no direction, so the angle stays.
        if (offset == VPoint{}) return;
        const int before = angle;
        AngleDialSetAngle(int(std::lround(std::atan2(-offset.v, offset.h) / kRadiansPerDegree)));
        // Compared after wrapping and rounding, so small movements that give the same degree send
        // nothing. The release notice is sent in any case.
        if (angle != before) DeliverNotice(kNoticeDialMoved, this, &event);
    });
    DeliverNotice(kNoticeDialReleased, this, &event);
}

void TAngleDial::AngleDialSetRange(int lowest, int highest) {
    minimum = lowest;
    maximum = highest;
    // Brings the present angle into the new range.
    AngleDialSetAngle(angle);
}

void TAngleDial::AngleDialSetLineMode(bool on) {
    lineMode = on;
    MarkStale();
}

void TAngleDial::AngleDialSetAngle(int degrees) {
    const int wrapped = Wrap(degrees, minimum, maximum);
    if (std::exchange(angle, wrapped) != wrapped) MarkStale();
}

int TAngleDial::AngleDialGetAngle() const {
    // Opposite directions are the same line: 135 reads as -45.
    return lineMode ? Wrap(angle, -90, 90) : angle;
}

}  // namespace kv
