/*
 * Looks for installed locales by trying a short list of names, and changes the locale for a time,
 * in this process through setlocale or for its children through environment variables. The
 * constructors save the earlier state and the destructors put it back, so objects that change the
 * same setting must end in the reverse of the order they began.
 */
#include "support/Locales.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace kv {

std::optional<std::string> DecimalCommaLocale() {
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        const locale_t locale = newlocale(LC_NUMERIC_MASK, name, nullptr);
        if (!locale) continue;
        // The string belongs to the locale, so the comparison has to come before freelocale.
        const bool comma = std::string_view(nl_langinfo_l(RADIXCHAR, locale)) == ",";
        freelocale(locale);
        if (comma) return name;
    }
    return std::nullopt;
}

// With a null name setlocale just reports the current locale. The copy is needed because a later
// call may overwrite that text.
TurkishLetters::TurkishLetters() : before(std::setlocale(LC_CTYPE, nullptr)) {
    for (const char* name : {"tr_TR.UTF-8", "tr_TR.utf8"})
        if (std::setlocale(LC_CTYPE, name)) {
            installed = true;
            return;
        }
}

TurkishLetters::~TurkishLetters() {
    std::setlocale(LC_CTYPE, before.c_str());
}

ChildLocale::ChildLocale(const std::string& name) {
    const char* const old = std::getenv("LC_ALL");
    before = old ? old : "";
    setenv("LC_ALL", name.c_str(), 1);
}

ChildLocale::~ChildLocale() {
    // An empty LC_ALL counts as unset when a locale is chosen, so the two need not be told apart.
    if (before.empty())
        unsetenv("LC_ALL");
    else
        setenv("LC_ALL", before.c_str(), 1);
}

ChildLocaleCategories::ChildLocaleCategories(
    const std::vector<std::pair<std::string, std::string>>& variables) {
    std::vector<std::pair<std::string, std::string>> all{{"LC_ALL", ""}};
    all.insert(all.end(), variables.begin(), variables.end());
    for (const auto& [name, value] : all) {
        const char* const old = std::getenv(name.c_str());
        before.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
}

ChildLocaleCategories::~ChildLocaleCategories() {
    for (const auto& [name, value] : before)
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
}

}  // namespace kv
