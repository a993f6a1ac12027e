/*
 * Holds the fixed-point conversion, arithmetic, root and angle routines to exact results,
 * including ties, overflow and division by zero. Two tables of cases pair each call with its
 * expected bits and share one comparison loop. Results that do not fit this form, namely doubles
 * and 64-bit halves, are checked separately. The last test looks the routines up by name at run
 * time, as a plug-in would.
 */
#include "platform/base/Fixed.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <cmath>

namespace kv {
namespace {

// The expected value is 64 bits wide so that patterns such as 0xC0000000 can stand in a braced
// list without a narrowing error. The loops cut it to 32 bits before comparing.
struct Case {
    const char* call;
    int32_t result;
    int64_t expected;
};

// Keeps the text of the call beside its result, so a failure names the call with its arguments as
// written.
#define CASE(call, expected)  \
    Case {                    \
#call, call, expected \
    }

TEST(Fixed, RoundsSaturatesAndWrapsExactly) {
    // Fixed numbers have 16 fraction bits and fract numbers 30. Ties differ by routine: FIXROUND
    // takes -1.5 to -2, while X2LONG takes -2.5 to the even -2. Quotients are cut off, so 1 / 1.5
    // gives 0xAAAA. LONGSQRT reads -1 as the unsigned 4294967295, whose root is cut to 65535.
    // Angles use 0x32440 for pi, and FIXATAN2 takes x first, so (-1, 0) gives pi and (1, 1) a
    // quarter of it, 0xC910.
    for (const Case& each : {
             CASE(FIX2FRAC(0x20000), 0),
             CASE(FIX2FRAC(-0x20000), 0x80000000),
             CASE(FIX2FRAC(-0x30000), 0xC0000000),
             CASE(FIX2LONG(-0x8000), -1),
             CASE(LONG2FIX(65536), 0),
             CASE(FRAC2FIX(INT32_MAX), 0x1FFFF),
             CASE(X2FIX(32768.0), INT32_MAX),
             CASE(X2FIX(-32768.0), INT32_MIN),
             CASE(X2FIX(-1.5), 0xFFFE8000),
             CASE(X2LONG(-2.5), -2),
             CASE(X2LONG(-1e300), INT32_MIN),
             CASE(X2FRAC(NAN), INT32_MAX),
             CASE(FIXDIV(0, 0), INT32_MAX),
             CASE(FIXDIV(-1, 0), INT32_MIN),
             CASE(FIXDIV(INT32_MAX, 1), INT32_MAX),
             CASE(FIXDIV(0x10000, 0x18000), 0xAAAA),
             CASE(FIXRATIO(-1, 3), 0xFFFFAAAB),
             CASE(FIXMUL(-1, 1), 0),
             CASE(FIXMUL(0x18000, -0x8000), 0xFFFF4000),
             CASE(FIXMUL(0x40000000, 0x40000000), 0),
             CASE(FIXROUND(-0x18000), -2),
             CASE(FIXROUND(-0x14000), -1),
             CASE(FIXROUND(INT32_MAX), 32767),
             CASE(FIXROUND(INT32_MIN), -32768),
             CASE(LONGSQRT(-1), 65535),
             CASE(FIXSQRT(0x20000), 0x16A09),
             CASE(FRACSQRT(kFractOne), kFractOne),
             CASE(SHORTHYPOT(-32768, -32768), 46340),
             CASE(LONGHYPOT(3, -4), 5),
             CASE(LONGHYPOT(INT32_MIN, INT32_MIN), INT32_MAX),
             CASE(FRACSIN(0x32440), 0),
             CASE(FRACSIN(0x19220), kFractOne),
             CASE(FRACSIN(0x10000), 0x35DAA2B1),
             CASE(FRACSIN(-0x10000), -0x35DAA2B1),
             CASE(FRACCOS(0), kFractOne),
             CASE(FIXATAN2(1, 1), 0xC910),
             CASE(FIXATAN2(-1, 0), 0x32440),
             CASE(FIXATAN2(0, -1), 0xFFFE6DE0),
             CASE(FIXATAN2(3, 4), 0xED64),
             CASE(FIXATAN2(0, 0), 0xB3A6),
         })
        EXPECT_EQ(each.result, int32_t(each.expected)) << each.call;
}

// The routines not met above, so that each of the exported ones is held to a value worked out by hand.
TEST(Fixed, EveryExportedRoutineGivesItsExactValue) {
    // A fract stays below 2, so a quotient of 2 or 3 gives INT32_MAX. The product of a fract and a
    // fixed number is fixed: 0.5 times 3 is 0x18000, or 1.5.
    for (const Case& each : {
             CASE(FRAC2FIX(int32_t(0xC0000000)), 0xFFFF0000),
             CASE(X2FIX(1e-6), 0),
             CASE(X2LONG(2.5), 2),
             CASE(X2FRAC(-1.0), 0xC0000000),
             CASE(X2FRAC(2.0), INT32_MAX),
             CASE(X2FRAC(-2.0), INT32_MIN),
             CASE(FIXRATIO(1, 3), 0x5555),
             CASE(FIXRATIO(5, 0), INT32_MAX),
             CASE(FIXRATIO(-5, 0), INT32_MIN),
             CASE(FRACDIV(1, 3), 0x15555555),
             CASE(FRACDIV(-1, 2), -0x20000000),
             CASE(FRACDIV(2, 1), INT32_MAX),
             CASE(FRACDIV(-2, 1), INT32_MIN),
             CASE(FRACDIV(0x30000, 0x10000), INT32_MAX),
             CASE(FRACMUL(0x20000000, 0x20000000), 0x10000000),
             CASE(FRACMUL(0x20000000, 0x30000), 0x18000),
             CASE(FRACMUL(-1, 1), 0),
             CASE(FRACMUL(INT32_MAX, INT32_MAX), 0x7FFFFFFC),
             CASE(SHORTMUL(-32768, -32768), 0x40000000),
             CASE(SHORTMUL(300, -300), -90000),
             CASE(LONGSQRT(3), 1),
             CASE(FIXSQRT(-1), 0xFFFFFF),
             CASE(SHORTHYPOT(4, 4), 5),
             CASE(FRACCOS(-0x10000), FRACCOS(0x10000)),
             CASE(FRACCOS(0x32440), -kFractOne),
         })
        EXPECT_EQ(each.result, int32_t(each.expected)) << each.call;
    // A double holds each 32-bit value exactly, so these compare without a tolerance.
    EXPECT_EQ(LONG2X(-7), -7.0);
    EXPECT_EQ(FIX2X(0x18000), 1.5);
    EXPECT_EQ(FRAC2X(1), 0x1p-30);
    EXPECT_EQ(FRAC2X(INT32_MIN), -2.0);
}

TEST(Fixed, WideResultsComeInTwoHalves) {
    Comp wide;
    LONGMUL(-0x10000, 0x18000, &wide);
    // The product is -1.5 * 2^32. The high half is signed and rounded down to -2, and the unsigned
    // low half adds back 0.5 * 2^32, which is 0x80000000.
    EXPECT_EQ(std::pair(wide.high, wide.low), std::pair(-2, 0x80000000u));
    NUM2COMP(1e19, &wide);
    // 1e19 is above the largest signed 64-bit number, about 9.22e18, so both halves show the
    // limit.
    EXPECT_EQ(std::pair(wide.high, wide.low), std::pair(INT32_MAX, UINT32_MAX));
}

TEST(Fixed, PlugInsCanFindTheRoutines) {
    // dlsym compares plain symbol names, so a routine with a C++ mangled name, or one left out of
    // the dynamic symbol table, would give null here even though direct calls to it still link.
    for (const char* name :
         {"FIX2FRAC", "FIX2LONG",  "LONG2FIX",   "FRAC2FIX", "LONG2X",   "FIX2X",    "FRAC2X",
          "X2LONG",   "X2FIX",     "X2FRAC",     "NUM2COMP", "FIXRATIO", "FIXDIV",   "FRACDIV",
          "SHORTMUL", "FIXMUL",    "FRACMUL",    "LONGMUL",  "FIXROUND", "LONGSQRT", "FIXSQRT",
          "FRACSQRT", "LONGHYPOT", "SHORTHYPOT", "FRACSIN",  "FRACCOS",  "FIXATAN2"})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

}  // namespace
}  // namespace kv
