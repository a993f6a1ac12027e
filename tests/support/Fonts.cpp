/*
 * Points FONTCONFIG_FILE at a configuration written to a temporary folder, and puts the variable's
 * earlier state back when the object ends.
 */
#include "support/Fonts.h"

#include <cstdlib>

namespace kv {

ChildSansSerif::ChildSansSerif(const std::string& family) {
    if (const char* old = std::getenv("FONTCONFIG_FILE")) {
        before = old;
        wasSet = true;
    }
    // The configuration in force first, with the family put in front of the others for sans-serif.
    const std::string configuration = folder.Path("fonts.conf");
    // The earlier configuration is included ahead of the match, so its rules are applied first and
    // prepend_first then lands the family in front of whatever they chose.
    WriteWholeFile(configuration,
                   "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                   "  <include ignore_missing=\"yes\">" +
                       (wasSet ? before : "/etc/fonts/fonts.conf") +
                       "</include>\n"
                       "  <match target=\"pattern\">\n"
                       "    <test qual=\"any\" name=\"family\"><string>sans-serif</string></test>\n"
                       "    <edit name=\"family\" mode=\"prepend_first\" binding=\"strong\"><string>" +
                       family + "</string></edit>\n  </match>\n</fontconfig>\n");
    setenv("FONTCONFIG_FILE", configuration.c_str(), 1);
}

ChildSansSerif::~ChildSansSerif() {
    // An empty string in before could mean either an unset variable or an empty one, so wasSet
    // decides.
    if (wasSet)
        setenv("FONTCONFIG_FILE", before.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
}

}  // namespace kv
