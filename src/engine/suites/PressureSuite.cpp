/*
 * Answers pressure queries; a raw value outside 0 to 255, such as CurrentPressure's -1, becomes
 * 255 without reaching the curve.
 */
#include "engine/suites/PressureSuite.h"

#include "engine/Upcalls.h"

namespace kv {

KV_SUITE_TABLE(PressureSuite);
namespace builtin = PressureSuite::builtin;

bool builtin::PressureAvailable() {
    return HasPressureDevice();
}

int builtin::CurrentPressure() {
    return -1;
}

int builtin::MapPressure(int raw) {
    return raw < 0 || raw > 255 ? 255 : PressureCurve(raw);
}

}  // namespace kv
