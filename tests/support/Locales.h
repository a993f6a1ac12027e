// Locales whose number format differs from the C locale's, for checking that text which other programs read
// keeps full stops, and that what the user sees follows the locale. The test process itself keeps C.UTF-8;
// the programs that it starts take the locale from the environment.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kv {

// The name of an installed locale that writes a decimal comma, or nothing when none is installed.
std::optional<std::string> DecimalCommaLocale();

// While it lives, this process's C library classes characters as a Turkish locale does, where the capital of
// i and the small letter of I are not ASCII letters; false when no such locale is installed.
class [[nodiscard]] TurkishLetters {
public:
    TurkishLetters();
    TurkishLetters(const TurkishLetters&) = delete;
    ~TurkishLetters();
    explicit operator bool() const { return installed; }

private:
    std::string before;
    bool installed = false;
};

// While it lives, programs that the test starts run under that locale.
class [[nodiscard]] ChildLocale {
public:
    explicit ChildLocale(const std::string& name);
    ChildLocale(const ChildLocale&) = delete;
    ~ChildLocale();

private:
    std::string before;
};

// While it lives, programs that the test starts take their locale from these variables, such as LANG and
// LC_NUMERIC, each category on its own: LC_ALL, which would stand over them all, is unset.
class [[nodiscard]] ChildLocaleCategories {
public:
    explicit ChildLocaleCategories(const std::vector<std::pair<std::string, std::string>>& variables);
    ChildLocaleCategories(const ChildLocaleCategories&) = delete;
    ~ChildLocaleCategories();

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> before;
};

}  // namespace kv
