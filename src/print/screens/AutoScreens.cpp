// Four screens that a device can render exactly, because their cells have corners on its pixels.
#include <cmath>

#include "engine/Upcalls.h"

namespace kv {
namespace {

// The sides of the cells in device pixels: (black, black), (a, b) for cyan, (b, a) for magenta and (yellow,
// 0).
struct RationalScreens {
    int threshold;  // the least lines per thousand dots that it serves
    int black, a, b, yellow;
};

constexpr RationalScreens kRationalScreens[] = {
    {146, 4, 6, 2, 6},   {103, 6, 9, 3, 9},    {87, 7, 11, 4, 11},   {76, 8, 12, 4, 12},
    {62, 10, 15, 5, 15}, {52, 12, 18, 6, 18},  {45, 14, 21, 7, 21},  {39, 16, 24, 8, 24},
    {35, 18, 27, 9, 27}, {31, 20, 30, 10, 30}, {29, 22, 33, 11, 33}, {0, 24, 36, 12, 36}};

Fixed ScreenFrequencyForVector(const ScreenRequest& request, int x, int y) {
    const double lines = std::min(FIX2X(request.resolution) / std::sqrt(x * x + y * y), 30000.0);
    return RoundToFixed(request.metric ? std::round(lines / 2.54 * 100) / 100 * 2.54
                                       : std::round(lines * 10) / 10);
}

Fixed ScreenAngleForVector(int x, int y) {
    const double degrees = std::atan2(y, x) * 180 / 3.14159265359 + 90;
    return RoundToFixed(std::round(degrees * 10) / 10);
}

ProcessScreens AccurateScreens(Fixed frequency) {
    return {{frequency, frequency, frequency, frequency},
            {RoundToFixed(105), RoundToFixed(165), RoundToFixed(90), RoundToFixed(45)}};
}

ProcessScreens NearestRationalScreens(const ScreenRequest& request) {
    const double density = std::round(1000.0 * request.frequency / request.resolution);
    const RationalScreens* row = kRationalScreens;
    while (row->threshold > 0 && row->threshold > density) ++row;
    const auto frequency = [&](int x, int y) { return ScreenFrequencyForVector(request, x, y); };
    return {{frequency(row->a, row->b), frequency(row->b, row->a), frequency(row->yellow, 0),
             frequency(row->black, row->black)},
            {ScreenAngleForVector(row->a, row->b), ScreenAngleForVector(row->b, row->a), RoundToFixed(90),
             RoundToFixed(45)}};
}

}  // namespace

ProcessScreens ComputeAutoScreens(const ScreenRequest& request) {
    ProcessScreens screens =
        request.accurate ? AccurateScreens(request.frequency) : NearestRationalScreens(request);
    if (request.rotate) {
        // The first ink of a duotone is its darkest, and gets black's screen.
        std::ranges::rotate(screens.frequencies, screens.frequencies.end() - 1);
        std::ranges::rotate(screens.angles, screens.angles.end() - 1);
    }
    return screens;
}

}  // namespace kv
