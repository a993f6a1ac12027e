/*
 * Breaks one line of a description into words and hands them out by their look: @ for a key, + for
 * a flag, name= for an option, and the rest as text. A taken word leaves the list, so order
 * matters only among words of one look, such as two texts. Once a reader has taken what it knows,
 * RejectWhatIsLeft turns the first remaining word into an error.
 */
#include "dialogs/builder/ItemLine.h"

#include <algorithm>
#include <charconv>

#include "dialogs/Fields.h"

namespace kv {
namespace {

constexpr std::string_view kLowerCase = "abcdefghijklmnopqrstuvwxyz";

bool IsKey(std::string_view word) {
    return word.size() > 1 && word[0] == '@';
}

// A lone + and a word such as +Add stay text.
bool IsFlag(std::string_view word) {
    return word.size() > 1 && word[0] == '+' && word.find_first_not_of(kLowerCase, 1) == word.npos;
}

// Needs a lower-case name before the sign: chars=8 and chars= are options, while =8 and Size=8 are
// text.
bool IsOption(std::string_view word) {
    const size_t end = word.find_first_not_of(kLowerCase);
    return end != 0 && end != word.npos && word[end] == '=';
}

int DecimalsWritten(std::string_view number) {
    const size_t point = number.find('.');
    return point == number.npos ? 0 : int(number.size() - point - 1);
}

}  // namespace

// The words are copied, but the node is kept by reference and must outlive the line. The bound on
// firstWord leaves the list empty when the node has fewer words.
ItemLine::ItemLine(const ResourceNode& node, size_t firstWord)
    : node(node), words(node.words.begin() + std::min(firstWord, node.words.size()), node.words.end()) {}

template <class Predicate>
std::optional<std::string> ItemLine::TakeFirst(Predicate matches) {
    const auto found = std::ranges::find_if(words, matches);
    if (found == words.end()) return std::nullopt;
    std::string word = std::move(*found);
    words.erase(found);
    return word;
}

// The whole text must be a number that fits an int: -5 passes, while 12px, +5 and an empty value
// are rejected.
int ItemLine::ToInteger(std::string_view text) const {
    int value = 0;
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
    if (error != std::errc() || end != text.end()) node.Reject("not a whole number: " + std::string(text));
    return value;
}

FourCC ItemLine::ToKey(std::string_view text) const {
    if (text.size() > 4) node.Reject("a key has at most four characters: " + std::string(text));
    return CountedStringToCode(text);
}

FourCC ItemLine::TakeKey() {
    const auto word = TakeFirst(IsKey);
    return word ? ToKey(word->substr(1)) : 0;
}

std::string ItemLine::TakeText() {
    return TakeFirst([](std::string_view word) { return !IsKey(word) && !IsFlag(word) && !IsOption(word); })
        .value_or("");
}

bool ItemLine::TakeFlag(std::string_view name) {
    return TakeFirst([&](std::string_view word) { return IsFlag(word) && word.substr(1) == name; })
        .has_value();
}

// The sign belongs to the prefix, so size does not match sizes=3. Of a repeated option only the
// first is taken, and the second stays in the list.
std::optional<std::string> ItemLine::TakeOption(std::string_view name) {
    const std::string prefix = std::string(name) + "=";
    const auto word = TakeFirst([&](std::string_view word) { return word.starts_with(prefix); });
    if (!word) return std::nullopt;
    return word->substr(prefix.size());
}

int ItemLine::TakeInteger(std::string_view name, int fallback) {
    const auto value = TakeOption(name);
    return value ? ToInteger(*value) : fallback;
}

FourCC ItemLine::TakeKeyOption(std::string_view name, FourCC fallback) {
    const auto value = TakeOption(name);
    return value ? ToKey(IsKey(*value) ? value->substr(1) : *value) : fallback;
}

// Written width by height, but a Point has its vertical part first: size=24x48 gives Point{48,
// 24}. A single number gives a square.
std::optional<Point> ItemLine::TakeSize() {
    const auto value = TakeOption("size");
    if (!value) return std::nullopt;
    const size_t cross = value->find('x');
    if (cross == value->npos) return Point{ToInteger(*value), ToInteger(*value)};
    return Point{ToInteger(value->substr(cross + 1)), ToInteger(value->substr(0, cross))};
}

// The end with more decimals sets the scale of both: 0.1..2.25 has two decimals and becomes 10 to
// 225. Both results are dereferenced after the check, which relies on Reject not returning.
std::optional<ScaledRange> ItemLine::TakeRange() {
    const auto value = TakeOption("range");
    if (!value) return std::nullopt;
    const size_t dots = value->find("..");
    const std::string low = value->substr(0, dots);
    const std::string high = dots == value->npos ? "" : value->substr(dots + 2);
    const int decimals = std::max(DecimalsWritten(low), DecimalsWritten(high));
    const auto minimum = TextToDecimal(low, decimals);
    const auto maximum = TextToDecimal(high, decimals);
    if (!minimum || !maximum || *minimum > *maximum) node.Reject("a range is written LOW..HIGH");
    return ScaledRange{int(*minimum), int(*maximum), decimals};
}

void ItemLine::RejectWhatIsLeft() const {
    if (!words.empty()) node.Reject(Kind() + " does not take " + words.front());
}

}  // namespace kv
