#include "color/picker/ColorControls.h"
#include "dialogs/Dialogs.h"

namespace kv {
namespace {

class CPickerModule : public CModule {
public:
    CPickerModule() {
        RegisterViewClass<TFBSelector>("TFBSelector");
        RegisterViewClass<TFBSwapper>("TFBSwapper");
        RegisterViewClass<TFBReset>("TFBReset");
    }
};

}  // namespace

CModule& UPicker() {
    static CPickerModule module;
    return module;
}

}  // namespace kv
