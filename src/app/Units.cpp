/*
 * Gathers the program's units into one table by expanding Units.def twice, as declarations and as
 * calls.
 */
#include "framework/core/Module.h"
#include "framework/core/Upcalls.h"

namespace kv {

#define UNIT(name) CModule& name();
#include "app/Units.def"
#undef UNIT

UnitTable GetUnitTable() {
    static CModule* const modules[] = {
#define UNIT(name) &name(),
#include "app/Units.def"
#undef UNIT
    };
    return {.modules = modules, .beforeSettings = 1};
}

}  // namespace kv
