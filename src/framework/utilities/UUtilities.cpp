#include <string>

#include "framework/core/Module.h"
#include "framework/core/Streams.h"

namespace kv {
namespace {

// Its record in the preferences file is one reserved text, which is carried from run to run.
class CUtilitiesModule : public CModule {
public:
    CUtilitiesModule() : CModule("util"_cc) {}

    void DeclareSettings(SettingsFields& fields) override { fields.String(reserved, kFieldLength, ""); }

private:
    static constexpr int kFieldLength = 63;

    std::string reserved;
};

}  // namespace

CModule& UUtilities() {
    static CUtilitiesModule module;
    return module;
}

}  // namespace kv
