// The desktop's sans-serif family decides how tall a line of the dialogs is, and so where some windows first
// stand. A test that compares such places with a model made on one machine gives its programs the family
// that the model was made under, whatever the machine's own default is.
#pragma once

#include <string>

#include "support/TemporaryFolder.h"

namespace kv {

// While it lives, programs that the test starts draw in `family` where they ask for sans-serif, when the
// family is installed; fontconfig falls back to the machine's default when it is not.
class [[nodiscard]] ChildSansSerif {
public:
    explicit ChildSansSerif(const std::string& family);
    ChildSansSerif(const ChildSansSerif&) = delete;
    ~ChildSansSerif();

private:
    TemporaryFolder folder;
    std::string before;
    bool wasSet = false;
};

}  // namespace kv
