#include "engine/suites/CoreSuite.h"

#include <optional>

#include "engine/VMemory.h"
#include "engine/Workers.h"
#include "engine/suites/Directory.h"
#include "engine/suites/SharedTables.h"
#include "framework/core/Progress.h"
#include "platform/base/Settings.h"

namespace kv {

KV_SUITE_TABLE(CoreSuite);
namespace builtin = CoreSuite::builtin;

namespace {

// A switch is read once, so a change to the settings file counts from the next start.
std::optional<intptr_t> ProgramSetting(FourCC key) {
    switch (key) {
        case kKeyDynamicSliders: {
            static const bool on = GetSettingInt("DynamicSliders", 0) != 0;
            return on;
        }
        case kKeyRGBTags: {
            static const bool on = GetSettingInt("DisableRGBTags", 0) == 0;
            return on;
        }
        case kKeyScratchCompression: {
            static const bool on = GetSettingInt("DisableVMCompression", 0) == 0;
            return on;
        }
        case kKeyRowAlignment: return kDefaultRowAlignment;
        case "LGWs"_cc: return 1;
        case "CBMS"_cc: return 4 << 20;
        case "vmip"_cc: return 1;
        case "vers"_cc: return 0x00020501;
    }
    return std::nullopt;
}

}  // namespace

intptr_t QueryProgramSetting(FourCC key, intptr_t unanswered) {
    CoreSuite::QuerySetting(kProgramSignature, key, &unanswered);
    return unanswered;
}

void builtin::LoopHook() {
    CoreSuite::LoopHookTarget();
}

void builtin::PollFromLoop() {
    CoreSuite::LoopHookTarget();
    if (OnWorker() || !InBusyPeriod()) return;
    PollAbort(false);
    CoreSuite::LoopHookTarget();
}

void builtin::ReportError(ErrorCode code, int kind) {
    VMErrorAlert(code, kind == 1 ? kAlertVMFailure : kAlertVMInternalError);
}

void builtin::SetNoiseTable(const uint8_t* table, int size, int wrapLength) {
    // Routines read the whole table as 128 rows of 128 bytes, and the ring within it: an extension's table
    // that is smaller, or a ring of no length, is not taken.
    if (!table || size < kNoiseTableSize || wrapLength <= 0 || wrapLength > size) return;
    SharedNoise() = {table, wrapLength};
}

void builtin::SetLoopFlag(bool) {}

bool builtin::GetLoopFlag() {
    return false;
}

void builtin::LoopHookTarget() {}

bool builtin::QuerySetting(FourCC signature, FourCC key, intptr_t* result) {
    std::optional<intptr_t> answer;
    if (signature == kProgramSignature) answer = ProgramSetting(key);
    if (signature == kSuiteSignature && FindSuite(key)) answer = reinterpret_cast<intptr_t>(FindSuite(key));
    if (answer && result) *result = *answer;  // an extension may ask only whether there is an answer
    return answer.has_value();
}

void builtin::BeginWork() {}

void builtin::EndWork() {}

}  // namespace kv
