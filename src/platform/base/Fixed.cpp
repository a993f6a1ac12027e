/*
 * Computes with 16.16 and 2.30 numbers in integer arithmetic, going through 64 bits wherever a
 * product or a scaled dividend needs the room. The exported routines are thin: each picks a number
 * of fraction bits and hands over to a shared helper for dividing, multiplying, roots or
 * truncation. Sine, cosine and arc tangent reduce their argument to a small range, evaluate a
 * polynomial there with FRACMUL, and then undo the reduction by symmetry.
 */
#include "platform/base/Fixed.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace kv {
namespace {

constexpr uint32_t kSignBit = 0x80000000;
constexpr int kFixedBits = 16;
constexpr int kFractBits = 30;

int32_t WithSign(uint32_t bits, bool negative) {
    return int32_t(negative ? bits | kSignBit : bits & ~kSignBit);
}

int32_t Saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

template <class Integer>
Integer Truncate(double value) {
    using Limits = std::numeric_limits<Integer>;
    // The limit is 2^31 or 2^63, which a double holds exactly; the largest int64_t would be
    // rounded. NaN fails the comparison and ends at a limit chosen by its sign bit.
    if (std::abs(value) < -double(Limits::min())) return Integer(value);
    return std::signbit(value) ? Limits::min() : Limits::max();
}

Comp ToComp(int64_t value) {
    return {int32_t(value >> 32), uint32_t(value)};
}

int32_t Divide(int32_t dividend, int32_t divisor, int bits) {
    // A zero dividend counts as positive, so 0 / 0 gives INT32_MAX.
    if (divisor == 0) return dividend < 0 ? INT32_MIN : INT32_MAX;
    return Saturate(dividend * (int64_t{1} << bits) / divisor);
}

int32_t Multiply(int32_t a, int32_t b, int bits) {
    // Divides instead of shifting, because a shift would round negative products down.
    const int64_t quotient = int64_t{a} * b / (int64_t{1} << bits);
    // Keeps the low 31 bits and the true sign. In 16.16, 128.0 * 256.0 gives 2^31, whose top bit
    // is cleared, so the result is 0.
    return WithSign(uint32_t(quotient), quotient < 0);
}

int32_t SquareRoot(uint64_t radicand) {
    // A double has 53 bits of precision and the radicand may need more, so the estimate can be off
    // by a little; the two loops settle it on the exact floor.
    uint64_t root = uint64_t(std::sqrt(double(radicand)));
    while (root * root > radicand) --root;
    while ((root + 1) * (root + 1) <= radicand) ++root;
    return Saturate(int64_t(root));
}

uint32_t Magnitude(int32_t value) {
    // Negates as unsigned, since -INT32_MIN does not fit an int32_t.
    return value < 0 ? 0 - uint32_t(value) : uint32_t(value);
}

// The coefficients run from the highest power down.
Fract EvaluateSeries(std::span<const uint32_t> coefficients, Fract u) {
    // Unsigned, so that adding a coefficient that stands for a negative number wraps as intended.
    uint32_t sum = coefficients.front();
    for (uint32_t coefficient : coefficients.subspan(1))
        sum = uint32_t(FRACMUL(int32_t(sum), u)) + coefficient;
    return Fract(sum);
}

Fract SineFromOctant(uint32_t angle, uint32_t firstOctant) {
    // A quarter of pi in 16.16.
    constexpr uint32_t kOctant = 51472;
    constexpr uint32_t kSineSeries[] = {0x00171DBD, 0xFE5FE81C, 0x11110135, 0xAAAADA3E, 0x7FFFE836};
    constexpr uint32_t kCosineSeries[] = {0xFFFB6075, 0x006805E6, 0xFA4FAB52,
                                          0x2AAA8AF3, 0x80002F94, 0x40000000};

    const uint32_t octant = (angle / kOctant + firstOctant) % 8;
    // Odd octants are measured back from their end. For the angle 1.0, 65536 lies 14064 into
    // octant 1, so the offset is 37408, or pi/2 - 1, and its cosine is the sine wanted.
    const uint32_t offset = octant % 2 ? kOctant - angle % kOctant : angle % kOctant;
    // Going from 16.16 to 2.30 takes a shift of 14; 13 gives half the angle, which both series
    // expect.
    const Fract half = Fract(offset << 13);
    const Fract square = FRACMUL(half, half);
    const bool nearZero = octant % 4 == 0 || octant % 4 == 3;
    const Fract value =
        nearZero ? FRACMUL(EvaluateSeries(kSineSeries, square), half) : EvaluateSeries(kCosineSeries, square);
    return octant >= 4 ? -value : value;
}

// For a tangent from 0 to 1.
Fixed ArcTangent(Fract tangent) {
    constexpr uint32_t kTangentOfEighthPi = 0x1A82799A;
    constexpr uint32_t kSeries[] = {0x071C71C7, 0xF6DB6DB7, 0x0CCCCCCD, 0xEAAAAAAB, 0x40000000};
    constexpr Fract kCorrection = 0x40000BE5;

    const bool halved = uint32_t(tangent) > kTangentOfEighthPi;
    if (halved) {
        // Halves the angle by tan(a/2) = (sec a - 1) / tan a. For a tangent of 1 the sum is
        // 0x80000000, which works because FRACSQRT reads it as unsigned.
        const Fract secant = FRACSQRT(Fract(uint32_t(FRACMUL(tangent, tangent)) + kFractOne));
        tangent = FRACDIV(secant - kFractOne, tangent);
    }
    const uint32_t angle =
        FRACMUL(FRACMUL(EvaluateSeries(kSeries, FRACMUL(tangent, tangent)), tangent), kCorrection);
    return Fixed((halved ? angle * 2 : angle) << 2 >> 16);
}

}  // namespace

Fract FIX2FRAC(Fixed x) {
    return WithSign(uint32_t(x) << (kFractBits - kFixedBits), x < 0);
}

int32_t FIX2LONG(Fixed x) {
    return x >> kFixedBits;
}

Fixed LONG2FIX(int32_t n) {
    return Fixed(uint32_t(n) << kFixedBits);
}

Fixed FRAC2FIX(Fract x) {
    return x >> (kFractBits - kFixedBits);
}

double LONG2X(int32_t n) {
    return n;
}

double FIX2X(Fixed x) {
    return double(x) / kFixedOne;
}

double FRAC2X(Fract x) {
    return double(x) / kFractOne;
}

int32_t X2LONG(double d) {
    return Truncate<int32_t>(d);
}

Fixed X2FIX(double d) {
    return Truncate<Fixed>(d * kFixedOne);
}

Fract X2FRAC(double d) {
    return Truncate<Fract>(d * kFractOne);
}

Comp* NUM2COMP(double d, Comp* result) {
    *result = ToComp(Truncate<int64_t>(d));
    return result;
}

Fixed FIXRATIO(int16_t numerator, int16_t denominator) {
    return Divide(numerator, denominator, kFixedBits);
}

Fixed FIXDIV(Fixed dividend, Fixed divisor) {
    return Divide(dividend, divisor, kFixedBits);
}

Fract FRACDIV(int32_t dividend, int32_t divisor) {
    return Divide(dividend, divisor, kFractBits);
}

Fixed FIXMUL(Fixed a, Fixed b) {
    return Multiply(a, b, kFixedBits);
}

int32_t FRACMUL(int32_t a, int32_t b) {
    return Multiply(a, b, kFractBits);
}

int32_t SHORTMUL(int16_t a, int16_t b) {
    return a * b;
}

void LONGMUL(int32_t a, int32_t b, Comp* result) {
    *result = ToComp(int64_t{a} * b);
}

int16_t FIXROUND(Fixed x) {
    // Rounds the magnitude, so -2.5 becomes -3. From 32767.5 up the result would be 32768, which
    // the next line limits to 32767.
    const int whole = int((Magnitude(x) + kFixedOne / 2) >> kFixedBits);
    return int16_t(x < 0 ? -whole : std::min(whole, INT16_MAX));
}

int32_t LONGSQRT(int32_t n) {
    return SquareRoot(uint32_t(n));
}

Fixed FIXSQRT(Fixed x) {
    return SquareRoot(uint64_t{uint32_t(x)} << kFixedBits);
}

Fract FRACSQRT(Fract x) {
    return SquareRoot(uint64_t{uint32_t(x)} << kFractBits);
}

int32_t LONGHYPOT(int32_t a, int32_t b) {
    return SquareRoot(uint64_t(int64_t{a} * a) + uint64_t(int64_t{b} * b));
}

int32_t SHORTHYPOT(int16_t a, int16_t b) {
    return LONGHYPOT(a, b);
}

Fract FRACSIN(Fixed angle) {
    // A negative angle starts four octants on, half a turn, which flips the sign of the sine.
    return SineFromOctant(Magnitude(angle), angle < 0 ? 4 : 0);
}

Fract FRACCOS(Fixed angle) {
    // The cosine is the sine a quarter turn, or two octants, further on.
    return SineFromOctant(Magnitude(angle), 2);
}

Fixed FIXATAN2(Fixed x, Fixed y) {
    constexpr Fixed kPi = 0x32440;
    const uint64_t across = Magnitude(x), up = Magnitude(y);
    const uint64_t larger = std::max(across, up);
    Fixed angle = ArcTangent(larger ? Fract((std::min(across, up) << kFractBits) / larger) : INT32_MAX);
    // The smaller side was divided by the larger to keep the tangent within 1, so a steep angle is
    // measured from the vertical. The next steps mirror it into the right quadrant: x = -1, y = 1
    // gives pi/4, then 3/4 pi.
    if (up > across) angle = kPi / 2 - angle;
    if (x < 0) angle = kPi - angle;
    return y < 0 ? -angle : angle;
}

}  // namespace kv
