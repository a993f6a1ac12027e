// Fixed-point arithmetic. The routines in capitals are exported by name, so that plug-ins compute exactly
// as the program does. None of them fails: overflow saturates or wraps as noted.
#pragma once

#include <cmath>
#include <cstdint>

namespace kv {

using Fixed = int32_t;  // 16.16
using Fract = int32_t;  // 2.30

constexpr Fixed kFixedOne = 0x10000;
constexpr Fract kFractOne = 0x40000000;

// A 64-bit integer as plug-ins see it.
struct Comp {
    int32_t high = 0;
    uint32_t low = 0;
};

extern "C" {

// Toward minus infinity; they wrap.
Fract FIX2FRAC(Fixed x);
int32_t FIX2LONG(Fixed x);
Fixed LONG2FIX(int32_t n);
Fixed FRAC2FIX(Fract x);

double LONG2X(int32_t n);
double FIX2X(Fixed x);
double FRAC2X(Fract x);

// Toward zero; they saturate, also for a zero divisor.
int32_t X2LONG(double d);
Fixed X2FIX(double d);
Fract X2FRAC(double d);
Comp* NUM2COMP(double d, Comp* result);
Fixed FIXRATIO(int16_t numerator, int16_t denominator);
Fixed FIXDIV(Fixed dividend, Fixed divisor);
Fract FRACDIV(int32_t dividend, int32_t divisor);

// Toward zero; they wrap, keeping the sign.
Fixed FIXMUL(Fixed a, Fixed b);
int32_t FRACMUL(int32_t a, int32_t b);

int32_t SHORTMUL(int16_t a, int16_t b);
void LONGMUL(int32_t a, int32_t b, Comp* result);

// Halves go away from zero.
int16_t FIXROUND(Fixed x);

// Truncated. The roots take their argument as unsigned.
int32_t LONGSQRT(int32_t n);
Fixed FIXSQRT(Fixed x);
Fract FRACSQRT(Fract x);
int32_t LONGHYPOT(int32_t a, int32_t b);
int32_t SHORTHYPOT(int16_t a, int16_t b);

// In radians.
Fract FRACSIN(Fixed angle);
Fract FRACCOS(Fixed angle);
Fixed FIXATAN2(Fixed x, Fixed y);
}

inline Fixed FixedMultiply(Fixed a, Fixed b) {
    return FIXMUL(a, b);
}
inline int32_t FractMultiply(int32_t a, int32_t b) {
    return FRACMUL(a, b);
}

// To the nearest 16.16, halves away from zero.
inline Fixed RoundToFixed(double value) {
    return Fixed(std::lround(value * kFixedOne));
}

// Integer division that rounds down, or up, whatever the signs.
template <class Integer>
constexpr Integer FloorDivide(Integer a, Integer b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
template <class Integer>
constexpr Integer CeilingDivide(Integer a, Integer b) {
    return a / b + (a % b != 0 && (a < 0) == (b < 0));
}

}  // namespace kv
