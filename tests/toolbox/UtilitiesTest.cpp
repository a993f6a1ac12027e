/*
 * Checks the text made of a date and of a time, with times built from local calendar fields so
 * that the result holds in any time zone.
 */
#include "platform/toolbox/Utilities.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

// Months count from 0 and years from 1900 in std::tm; -1 lets mktime find out about daylight
// saving.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{.tm_sec = second,
                  .tm_min = minute,
                  .tm_hour = hour,
                  .tm_mday = day,
                  .tm_mon = month - 1,
                  .tm_year = year - 1900,
                  .tm_isdst = -1};
    return std::mktime(&local);
}

TEST(Utilities, DatesAndTimesHaveTheFixedEnglishForm) {
    const std::time_t fifth = LocalTime(2026, 12, 5, 7, 5, 9);
    // A day of one digit is padded with a space, an hour with a zero.
    EXPECT_EQ(DateText(fifth), "Sat Dec  5 2026");
    EXPECT_EQ(TimeText(fifth), "07:05:09");
    const std::time_t later = LocalTime(2027, 1, 21, 23, 59, 58);
    EXPECT_EQ(DateText(later), "Thu Jan 21 2027");
    EXPECT_EQ(TimeText(later), "23:59:58");
}

}  // namespace
}  // namespace kv
