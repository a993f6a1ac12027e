// The list of the routine suites, and their hand-over to extension plug-ins (the unit UInnerLoops).
#pragma once

#include <span>

#include "engine/suites/Suite.h"

namespace kv {

std::span<const SuiteRecord* const> SuiteDirectory();
const SuiteRecord* FindSuite(FourCC code);  // or null

constexpr int kExtensionStart = 1;  // selector; comes with an ExtensionSuiteBlock
constexpr int kExtensionEnd = 2;    // selector; comes with no block

// The tables are the live ones. An extension finds the other suites through CoreSuite::QuerySetting.
struct ExtensionSuiteBlock {
    int32_t hostValue = 0;
    int32_t recordCount = 5;
    SuiteRecord records[5];  // "core", "prss", "vide", "memo", "disp"
};

// The bytes to which the rows of tiles and band buffers are rounded up: 4, unless an extension asks.
int RowAlignment();

// Long image work, which nests. Extensions hear of the outermost.
void EnterSuiteWork();
void LeaveSuiteWork();
void ResetSuiteWork();

class [[nodiscard]] SuiteWork {
public:
    SuiteWork() { EnterSuiteWork(); }
    SuiteWork(const SuiteWork&) = delete;
    ~SuiteWork() { LeaveSuiteWork(); }
};

}  // namespace kv
