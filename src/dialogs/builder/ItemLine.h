#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/FourCC.h"
#include "platform/base/Geometry.h"
#include "platform/base/Resources.h"

namespace kv {

// range=0.1..250 is 1 to 2500 with one decimal.
struct ScaledRange {
    int minimum = 0;
    int maximum = 0;
    int decimals = 0;
};

// One line of a description. Each word can be taken once, so that a word nobody knows is noticed.
class ItemLine {
public:
    // The words before the first one to take are the line's kind and, for a window, its id.
    explicit ItemLine(const ResourceNode& node, size_t firstWord = 1);

    const ResourceNode& Node() const { return node; }
    const std::string& Kind() const { return node.Word(0); }

    FourCC TakeKey();        // 0 when there is none
    std::string TakeText();  // the next one; empty when there is none
    bool TakeFlag(std::string_view name);
    std::optional<std::string> TakeOption(std::string_view name);
    int TakeInteger(std::string_view name, int fallback);
    FourCC TakeKeyOption(std::string_view name, FourCC fallback);
    std::optional<Point> TakeSize();
    std::optional<ScaledRange> TakeRange();

    void RejectWhatIsLeft() const;

private:
    template <class Predicate>
    std::optional<std::string> TakeFirst(Predicate matches);
    int ToInteger(std::string_view text) const;
    FourCC ToKey(std::string_view text) const;

    const ResourceNode& node;
    std::vector<std::string> words;
};

}  // namespace kv
