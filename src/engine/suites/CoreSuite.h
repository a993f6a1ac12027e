// What the program offers to every routine and extension.
#pragma once

#include "engine/suites/Suite.h"

namespace kv {

constexpr FourCC kProgramSignature = "Q4IM"_cc;
constexpr FourCC kSuiteSignature = "Q4XM"_cc;  // the key is a suite's code, the answer its SuiteRecord*

constexpr FourCC kKeyRowAlignment = "mema"_cc;
constexpr FourCC kKeyDynamicSliders = "pidy"_cc;
constexpr FourCC kKeyRGBTags = "tRGB"_cc;
constexpr FourCC kKeyScratchCompression = "vmcp"_cc;

// The answer for a key of the program's own signature.
intptr_t QueryProgramSetting(FourCC key, intptr_t unanswered = 0);

namespace CoreSuite {

KV_SUITE("core"_cc, 10);

// A routine that loops calls this first; ForEachPixel and ForEachRow do it for theirs.
KV_SLOT(0, LoopHook, void());
// Keeps the busy cursor turning from inside a long loop. It never cancels, and does nothing on a worker.
KV_SLOT(1, PollFromLoop, void());
// Shows the tile store's fatal alert and ends the program. Kind 1 is a fault of memory or scratch files.
KV_SLOT(2, ReportError, void(ErrorCode code, int kind));
// The table lives as long as the program; see SharedTables.h.
KV_SLOT(3, SetNoiseTable, void(const uint8_t* table, int size, int wrapLength));
// The program leaves the loop flag switched off, so only an extension gives these two a meaning.
KV_SLOT(4, SetLoopFlag, void(bool flag));
KV_SLOT(5, GetLoopFlag, bool());
KV_SLOT(6, LoopHookTarget, void());
// False leaves the result untouched; a null result takes no answer. Main thread only.
KV_SLOT(7, QuerySetting, bool(FourCC signature, FourCC key, intptr_t* result));
// Around the outermost SuiteWork.
KV_SLOT(8, BeginWork, void());
KV_SLOT(9, EndWork, void());

}  // namespace CoreSuite
}  // namespace kv
