#include "platform/base/Fixed.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace kv {
namespace {

struct Case {
    const char* call;
    int32_t result;
    int64_t expected;
};

#define CASE(call, expected)  \
    Case {                    \
#call, call, expected \
    }

TEST(Fixed, RoundsSaturatesAndWrapsExactly) {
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

TEST(Fixed, WideResultsComeInTwoHalves) {
    Comp wide;
    LONGMUL(-0x10000, 0x18000, &wide);
    EXPECT_EQ(std::pair(wide.high, wide.low), std::pair(-2, 0x80000000u));
    NUM2COMP(1e19, &wide);
    EXPECT_EQ(std::pair(wide.high, wide.low), std::pair(INT32_MAX, UINT32_MAX));
}

TEST(Fixed, PlugInsCanFindTheRoutines) {
    for (const char* name : {"FIXMUL", "FRACSIN", "LONG2X", "SHORTHYPOT", "X2FIX", "NUM2COMP"})
        EXPECT_NE(dlsym(RTLD_DEFAULT, name), nullptr) << name;
}

}  // namespace
}  // namespace kv
