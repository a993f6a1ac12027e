/*
 * Reads a script into numbered lines, cuts a line into words and turns words into integers.
 * Unusable words and unclosed quotations throw Refusal, while IsNumber only tests. Nothing is kept
 * between calls.
 */
#include "driver/Script.h"

#include <charconv>
#include <optional>
#include <utility>

namespace kv::driver {
namespace {

constexpr std::string_view kBlanks = " \t\r";

// The whole word must be a decimal int: "-5" passes, but "+5", "12x", an empty word or an overflow
// gives nothing.
std::optional<int> Parse(const std::string& word) {
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() ? std::optional(value) : std::nullopt;
}

}  // namespace

std::vector<Line> ReadScript(std::istream& input) {
    std::vector<Line> lines;
    std::string text;
    // Skipped lines count too, so numbers match places in the input.
    for (int number = 1; std::getline(input, text); ++number) {
        const size_t start = text.find_first_not_of(kBlanks);
        if (start != text.npos && text[start] != '#') lines.push_back({number, text.substr(start)});
    }
    return lines;
}

Words SplitWords(const std::string& text) {
    Words words;
    bool inWord = false;
    char quote = 0;
    for (size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        if (!quote && kBlanks.find(character) != kBlanks.npos) {
            inWord = false;
            continue;
        }
        if (!inWord && character == '#') break;
        // An opening quote already starts the word, so "" gives an empty word and a"b c"d gives ab
        // cd.
        if (!std::exchange(inWord, true)) words.emplace_back();
        const char next = at + 1 < text.size() ? text[at + 1] : 0;
        // Within double quotes a backslash escapes only a double quote or a backslash; within
        // single quotes, or at the end of the text, it is kept.
        if (character == '\\' && next && (!quote || (quote == '"' && (next == '"' || next == '\\')))) {
            words.back() += text[++at];
        } else if (quote ? character == quote : character == '"' || character == '\'') {
            quote = quote ? 0 : character;
        } else {
            words.back() += character;
        }
    }
    if (quote) throw Refusal("a quotation is not closed");
    return words;
}

bool IsNumber(const std::string& word) {
    return Parse(word).has_value();
}

int NumberOf(const std::string& word) {
    if (!IsNumber(word)) throw Refusal("\"" + word + "\" is not a number");
    return *Parse(word);
}

}  // namespace kv::driver
