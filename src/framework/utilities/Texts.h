// Small things done to the texts that the user sees.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/FourCC.h"

namespace kv {

// 12K, 1.50M, 15.0M: kilobytes are rounded up.
std::string FormatByteSize(int64_t bytes);

std::string StripTrailingEllipsis(std::string text);
std::string AppendEllipsis(std::string text);
// Shortens a text that is too wide in the current port's font, and ends it with an ellipsis.
std::string TruncateTextToWidth(std::string text, int width);

// Extensions are three characters in upper case, padded with blanks.
std::string ExtensionOfFileName(std::string_view name);

}  // namespace kv
