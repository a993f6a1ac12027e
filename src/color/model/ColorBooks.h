// The colours of the custom colour books, for colour values in one of their spaces.
#pragma once

#include "color/model/ColorValue.h"

namespace kv {

// kErrColorNotInBook unless its book has it. The others are for colours that pass.
ErrorCode CheckBookColor(const ColorValue& color);

std::string GetBookColorName(const ColorValue& color);
ColorBytes GetBookColorLabBytes(const ColorValue& color);
std::array<uint8_t, 4> GetBookColorCMYKBytes(const ColorValue& color);

}  // namespace kv
