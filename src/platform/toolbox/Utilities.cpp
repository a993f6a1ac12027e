#include "platform/toolbox/Utilities.h"

#include <cstdlib>

#include "platform/base/Alerts.h"
#include "resources/platform.h"

namespace kv {
namespace {

std::string FormatTime(std::time_t time, const char* format) {
    const std::tm* local = std::localtime(&time);
    char text[64];
    return {text, local ? std::strftime(text, sizeof text, format, local) : 0};
}

}  // namespace

Rect MapRectBetweenFrames(const Rect& destinationFrame, const Rect& sourceFrame, const Rect& rect) {
    const auto map = [&](Axis axis, int edge) {
        const int extent = sourceFrame.Extent(axis);
        const double offset = edge - sourceFrame.TopLeft()[axis];
        const double scaled = extent == 0 ? offset : offset * destinationFrame.Extent(axis) / extent;
        return int(scaled + destinationFrame.TopLeft()[axis]);
    };
    return {map(kVertical, rect.top), map(kHorizontal, rect.left), map(kVertical, rect.bottom),
            map(kHorizontal, rect.right)};
}

std::string DateText(std::time_t time) {
    return FormatTime(time, "%a %b %d %Y");
}

std::string TimeText(std::time_t time) {
    return FormatTime(time, "%H:%M:%S");
}

void AskContinueOrFail() {
    if (ShowAlert(kAlertContinue) != kAlertOK) RaiseSilentFailure();
}

void FatalStop() {
    std::_Exit(EXIT_FAILURE);
}

}  // namespace kv
