// Small helpers of the toolbox.
#pragma once

#include <ctime>
#include <string>

#include "platform/base/Geometry.h"

namespace kv {

// Moves and scales the rectangle as the source frame is moved and scaled onto the destination frame.
Rect MapRectBetweenFrames(const Rect& destinationFrame, const Rect& sourceFrame, const Rect& rect);

// In local time, always in English and with the day padded by a blank, as DSC comments want them.
std::string DateText(std::time_t time);  // as in "Sat Dec  5 2026"
std::string TimeText(std::time_t time);  // as in "17:05:09"

// Ends the program at once, after a fatal alert.
[[noreturn]] void FatalStop();

}  // namespace kv
