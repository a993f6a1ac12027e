/*
 * Lists the suites' records in a fixed array, which FindSuite searches by code, and counts how
 * deeply long work is nested. EnterSuiteWork and LeaveSuiteWork move that count, and only the
 * outermost pair calls the core suite's BeginWork and EndWork. The count is a plain int without a
 * lock, so calls from several threads at once would upset it.
 */
#include "engine/suites/Directory.h"

#include "engine/suites/BlendSuite.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/CoreSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/FileSuite.h"
#include "engine/suites/FilterSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PaintingSuite.h"
#include "engine/suites/PathSuite.h"
#include "engine/suites/PressureSuite.h"
#include "engine/suites/PrintSuite.h"
#include "engine/suites/RasterizeSuite.h"
#include "engine/suites/ResampleSuite.h"
#include "engine/suites/SelectionSuite.h"
#include "engine/suites/VMSuite.h"
#include "engine/suites/VideoSuite.h"

namespace kv {
namespace {

// clang-format off
constexpr const SuiteRecord* kDirectory[] = {
    &CoreSuite::record,
    &PressureSuite::record,
    &VideoSuite::record,
    &MemorySuite::record,
    &DisplaySuite::record,
    &FileSuite::record,
    &BlendSuite::record,
    &FilterSuite::record,
    &SelectionSuite::record,
    &PaintingSuite::record,
    &ConversionSuite::record,
    &VMSuite::record,
    &RasterizeSuite::record,
    &PathSuite::record,
    &PrintSuite::record,
    &ResampleSuite::record,
};
// clang-format on

int workDepth = 0;

}  // namespace

std::span<const SuiteRecord* const> SuiteDirectory() {
    return kDirectory;
}

const SuiteRecord* FindSuite(FourCC code) {
    for (const SuiteRecord* suite : kDirectory)
        if (suite->code == code) return suite;
    return nullptr;
}

void EnterSuiteWork() {
    if (workDepth++ == 0) CoreSuite::BeginWork();
}

void LeaveSuiteWork() {
    // Called while the depth is still 1, so suite work begun inside EndWork nests and does not
    // call it again.
    if (workDepth == 1) CoreSuite::EndWork();
    // A leave without an enter keeps the depth at 0.
    if (workDepth > 0) --workDepth;
}

}  // namespace kv
