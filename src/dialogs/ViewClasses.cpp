/*
 * Keeps a single table from class names to view-making functions, filled by registration and
 * searched by name.
 */
#include "dialogs/ViewClasses.h"

#include <cstdio>
#include <map>

namespace kv {
namespace {

std::map<std::string, ViewCreator, std::less<>>& Creators() {
    // Built on first use, so a registration that runs during static initialization finds it ready.
    // A second registration of a name replaces the first.
    static std::map<std::string, ViewCreator, std::less<>> creators;
    return creators;
}

}  // namespace

void RegisterViewCreator(std::string_view name, ViewCreator creator) {
    Creators().insert_or_assign(std::string(name), creator);
}

ViewCreator FindViewCreator(std::string_view name) {
    const auto found = Creators().find(name);
    return found == Creators().end() ? nullptr : found->second;
}

void RaiseMissingItem(FourCC key) {
    std::fprintf(stderr, "The window has no item \"%s\" of the class asked for.\n",
                 CountedStringFromCode(key).c_str());
    RaiseFailure(kErrMemoryFull);
}

}  // namespace kv
