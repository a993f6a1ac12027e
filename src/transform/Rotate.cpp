/*
 * Works out how large a turned array must be, and fills one with the turned pixels. Both jobs
 * split the angle through SplitRotationAngle, so size and pixels rest on the same exact turn and
 * remainder. RotatedSize has to come first: RotateArray takes the width of its intermediate array,
 * and with it the slant of the columns, from the destination it is given.
 */
#include "transform/Rotate.h"

#include <cmath>
#include <numbers>

#include "engine/VMArray.h"
#include "engine/geometry/Shear.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "platform/base/Failure.h"

namespace kv {
namespace {

constexpr int kLargestSide = 30000;

// Drops the sign, so a caller has to take the direction from the angle itself.
double Radians(Angle angle) {
    return std::abs(angle) * std::numbers::pi / 18000;
}

}  // namespace

SplitAngle SplitRotationAngle(Angle angle) {
    while (angle > 18000) angle -= 36000;
    while (angle <= -18000) angle += 36000;
    // Exactly 13500 is still a clockwise quarter turn with 4500 left, while 13501 is a half turn
    // with -4499 left.
    if (std::abs(angle) > 13500) return {kHalfTurn, angle > 0 ? angle - 18000 : angle + 18000};
    if (angle > 4500) return {kTurnClockwise, angle - 9000};
    if (angle < -4500) return {kTurnCounterClockwise, angle + 9000};
    return {{}, angle};
}

Point RotatedSize(int width, int height, Angle angle) {
    const auto [turn, remainder] = SplitRotationAngle(angle);
    const auto [a, b] = turn.transpose ? std::pair(width, height) : std::pair(height, width);
    Point size{a, b};
    if (remainder != 0) {
        const double t = Radians(remainder), c = std::cos(t), s = std::sin(t);
        // The added 1 rounds a part of a pixel up: 100 x 50 turned by 1000 gives 67.6 rows and
        // 108.2 columns, cut to 67 and 108.
        const double rows = a * c + b * s + 1, columns = b * c + a * s + 1;
        if (rows > kLargestSide + 1 || columns > kLargestSide + 1) RaiseFailure(kErrRotatedTooLarge);
        size = {int(rows), int(columns)};
    }
    if (size.v > kLargestSide || size.h > kLargestSide) RaiseFailure(kErrRotatedTooLarge);
    return size;
}

// Rows first: each row of the turned source is shifted and shortened by the cosine, and then each column is
// shifted and lengthened by its inverse, which together turn it by the remainder.
void RotateArray(const TVMArray& source, TVMArray& destination, Angle angle, bool forceNearest, int outside) {
    const auto [turn, remainder] = SplitRotationAngle(angle);
    const bool turns = turn.horizontal || turn.vertical || turn.transpose;
    if (remainder == 0) return FlipOrTurnArray(source, destination, turn);

    Owned<TVMArray> turnedCopy;
    if (turns) {
        const Rect& bounds = source.Bounds();
        turnedCopy = NewVMArray(FlipRect(bounds, bounds, bounds, turn), source.Depth());
        const ProgressPart part(0.1);
        FlipOrTurnArray(source, *turnedCopy, turn);
    }
    const TVMArray& turned = turnedCopy ? *turnedCopy : source;
    const Rect& t = turned.Bounds();
    const Rect& d = destination.Bounds();

    const double radians = Radians(remainder), c = std::cos(radians), s = std::sin(radians);
    const int method = forceNearest ? kNearestNeighbor : Preferences().interpolation;
    const Owned<TVMArray> middle = NewVMArray({t.top, t.left, t.bottom, t.left + d.Width()}, turned.Depth());
    {
        const ProgressPart part(0.5);
        const double shift = t.Height() * s;
        ShearScaleRows(turned, *middle, t, middle->Bounds(),
                       {remainder > 0 ? shift : 0, remainder > 0 ? 0 : shift, c, c}, method, outside);
    }
    // For that same 100 x 50 at 1000, near is about -1.7 and far 17.4. The first column starts
    // above the destination because the row pass has already moved the lower left corner's pixels
    // there.
    const double near = t.Width() * s - d.Width() * s / c, far = t.Width() * s;
    ShearScaleColumns(*middle, destination, middle->Bounds(), d,
                      {remainder > 0 ? near : far, remainder > 0 ? far : near, 1 / c, 1 / c}, method,
                      outside);
}

}  // namespace kv
