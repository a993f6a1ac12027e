/*
 * Formats sizes, ellipses and file extensions for display, taking unit names and ellipses from
 * string resources and the decimal point from the system.
 */
#include "framework/utilities/Texts.h"

#include "host/System.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Text.h"
#include "resources/framework.h"

namespace kv {
namespace {

constexpr size_t kExtensionLength = 3;

// Puts the decimal point before the last `places` digits: 150 with 2 gives 1.50. The number must
// have more digits than that.
std::string WithDecimals(int64_t scaled, size_t places) {
    std::string digits = std::to_string(scaled);
    return digits.insert(digits.size() - places, host::GetNumberFormat().decimalPoint);
}

// Both pads and cuts: "c" becomes "C" and two blanks, "html" becomes "HTM".
std::string AsExtension(std::string_view text) {
    std::string extension = Uppercase(text);
    extension.resize(kExtensionLength, ' ');
    return extension;
}

}  // namespace

std::string FormatByteSize(int64_t bytes) {
    const int64_t kilobytes = (bytes + 1023) >> 10;
    if (kilobytes < 1024) return std::to_string(kilobytes) + GetIndexedString(kStrKilobytes);
    // 1536K gives 150 and shows as 1.50; 15360K gives 1500, is rounded to tenths, and shows as
    // 15.0.
    const int64_t hundredths = (kilobytes * 100 + 512) >> 10;
    return (hundredths < 1000 ? WithDecimals(hundredths, 2) : WithDecimals((hundredths + 5) / 10, 1)) +
           GetIndexedString(kStrMegabytes);
}

std::string StripTrailingEllipsis(std::string text) {
    for (const IndexedString form : {kStrEllipsis, kStrOtherEllipsis})
        if (const std::string ellipsis = GetIndexedString(form); text.ends_with(ellipsis))
            text.resize(text.size() - ellipsis.size());
    return text;
}

std::string AppendEllipsis(std::string text) {
    return text += GetIndexedString(kStrEllipsis);
}

std::string TruncateTextToWidth(std::string text, int width) {
    if (MeasureStringWidth(text) <= width) return text;
    const int room = width - MeasureStringWidth(GetIndexedString(kStrEllipsis));
    // If even the ellipsis is too wide, `room` is negative, the text is emptied, and the ellipsis
    // stands alone.
    while (!text.empty() && MeasureStringWidth(text) > room)
        text.resize(CutToBytes(text, text.size() - 1).size());
    return AppendEllipsis(std::move(text));
}

std::string ExtensionOfFileName(std::string_view name) {
    // A blank or slash after the last dot means no extension, so "v1.2 final" gives three blanks.
    const size_t stop = name.find_last_of(". /");
    return AsExtension(stop != name.npos && name[stop] == '.' ? name.substr(stop + 1) : "");
}

}  // namespace kv
