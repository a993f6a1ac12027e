/*
 * Maps rectangles between frames, formats dates and times, and ends the program. DateText and
 * TimeText both cut their result out of one text of fixed layout, so that layout and their offsets
 * must change together.
 */
#include "platform/toolbox/Utilities.h"

#include <cstdio>
#include <cstdlib>

namespace kv {
namespace {

// The C library's fixed form, "Sat Dec  5 17:05:09 2026", in English whatever the locale, with the day
// padded by a blank.
std::string FixedDateTimeText(std::time_t time) {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    // The day and month index the tables below, so they are checked first. A time that cannot be
    // converted reads "Thu Jan  1 00:00:00 1970".
    if (!localtime_r(&time, &local) || local.tm_wday < 0 || local.tm_wday > 6 || local.tm_mon < 0 ||
        local.tm_mon > 11)
        local = {.tm_mday = 1, .tm_year = 70, .tm_wday = 4};
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d", kDays[local.tm_wday],
                  kMonths[local.tm_mon], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    return text;
}

}  // namespace

Rect MapRectBetweenFrames(const Rect& destinationFrame, const Rect& sourceFrame, const Rect& rect) {
    const auto map = [&](Axis axis, int edge) {
        const int extent = sourceFrame.Extent(axis);
        const double offset = edge - sourceFrame.TopLeft()[axis];
        // A source frame without extent only moves the edge, which avoids dividing by zero. From a
        // frame 0 to 100 onto one 10 to 60, edge 50 goes to 50 * 50 / 100 + 10 = 35.
        const double scaled = extent == 0 ? offset : offset * destinationFrame.Extent(axis) / extent;
        // The cast cuts towards zero, after the origin is added.
        return int(scaled + destinationFrame.TopLeft()[axis]);
    };
    return {map(kVertical, rect.top), map(kHorizontal, rect.left), map(kVertical, rect.bottom),
            map(kHorizontal, rect.right)};
}

std::string DateText(std::time_t time) {
    const std::string text = FixedDateTimeText(time);
    // The first 11 characters end with the blank after the day, and the year starts at 20.
    return text.substr(0, 11) + text.substr(20);
}

std::string TimeText(std::time_t time) {
    return FixedDateTimeText(time).substr(11, 8);
}

void FatalStop() {
    // Runs no exit handlers and no destructors of static objects.
    std::_Exit(EXIT_FAILURE);
}

}  // namespace kv
