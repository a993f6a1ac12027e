/*
 * Compares, trims, cuts, replaces and parses text byte by byte, without regard to the locale.
 */
#include "platform/base/Strings.h"

#include <charconv>

namespace kv {
namespace {

template <class Number, class... Format>
std::optional<Number> ParseWhole(std::string_view text, Format... format) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, format...);
    // The whole text must be the number: "12x", an empty text and a value out of the type's range
    // all give nullopt.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && Uppercase(a) == Uppercase(b);
}

std::string Uppercase(std::string_view text) {
    std::string upper(text);
    // Only ASCII letters change; the bytes of other UTF-8 characters stay as they are.
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    return upper;
}

std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

// The cut moves back to the start of a UTF-8 character: a two-byte letter cut at 1 leaves nothing.
std::string_view CutToBytes(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) return text;
    while (bytes > 0 && (text[bytes] & 0xC0) == 0x80) --bytes;
    return text.substr(0, bytes);
}

std::string ReplaceAll(std::string_view text, std::string_view pattern, std::string_view replacement) {
    std::string result;
    // What was put in is not searched again, so the replacement may contain the pattern. An empty
    // pattern changes nothing.
    for (size_t at; !pattern.empty() && (at = text.find(pattern)) != std::string_view::npos;) {
        result.append(text.substr(0, at)).append(replacement);
        text.remove_prefix(at + pattern.size());
    }
    return result.append(text);
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    text = TrimBlanks(text);
    // The prefix is taken off before parsing in base 16: "0x1F" gives 31.
    return text.starts_with("0x") ? ParseWhole<int64_t>(text.substr(2), 16) : ParseWhole<int64_t>(text);
}

std::optional<double> ParseReal(std::string_view text) {
    return ParseWhole<double>(TrimBlanks(text));
}

}  // namespace kv
