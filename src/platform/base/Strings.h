// Texts are UTF-8 in standard strings. A length byte exists only in streams.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kv {

// These know only the ASCII letters, as the C library's do not under every locale: under a Turkish one, i
// has no capital of a single byte.
bool EqualIgnoringCase(std::string_view a, std::string_view b);
std::string Uppercase(std::string_view text);
constexpr char UppercaseLetter(char c) {
    return c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
}
constexpr char LowercaseLetter(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

std::string_view TrimBlanks(std::string_view text);

// At most so many bytes, without cutting a character in two.
std::string_view CutToBytes(std::string_view text, size_t bytes);

// What was put in is not searched again.
std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement);

// The whole text as a number, with a full stop whatever the locale. Integers may be hexadecimal after 0x.
std::optional<int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseReal(std::string_view text);

// -1 for another character.
constexpr int HexDigitValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    c |= 'a' - 'A';
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

}  // namespace kv
