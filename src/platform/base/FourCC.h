// Four-character codes: file and resource types, settings records, dialog item keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv {

using FourCC = uint32_t;  // the first character in the high byte

// A short text is padded with blanks; a long one is cut.
constexpr FourCC CountedStringToCode(std::string_view text) {
    FourCC code = 0;
    for (size_t i = 0; i < 4; ++i) code = code << 8 | uint8_t(i < text.size() ? text[i] : ' ');
    return code;
}

inline std::string CountedStringFromCode(FourCC code) {
    return {char(code >> 24), char(code >> 16), char(code >> 8), char(code)};
}

// "TIFF"_cc, "ok  "_cc
consteval FourCC operator""_cc(const char* text, size_t length) {
    if (length != 4) throw "a code has four characters";
    return CountedStringToCode({text, length});
}

constexpr FourCC kBlankCode = "    "_cc;

}  // namespace kv
