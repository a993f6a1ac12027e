// The list of the routine suites, and their hand-over to extension plug-ins (the unit UInnerLoops).
#pragma once

#include <span>
#include <vector>

#include "engine/suites/Suite.h"
#include "resources/engine.h"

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

struct Extension;

// One that fails is reported and leaves the slots as it found them; the others start all the same. Once an
// extension has replaced a routine, all work stays on the main thread.
void StartExtensionPlugIns(std::vector<Extension> extensions);
// Gives the slots their own routines back before any module is unloaded.
void EndExtensionPlugIns();

constexpr int kDefaultRowAlignment = 4;

// The bytes to which the rows of tiles and band buffers are rounded up. An extension may ask for more.
int RowAlignment();

// Long image work, which nests. Extensions hear of the outermost.
void EnterSuiteWork();
void LeaveSuiteWork();

class [[nodiscard]] SuiteWork {
public:
    SuiteWork() { EnterSuiteWork(); }
    SuiteWork(const SuiteWork&) = delete;
    ~SuiteWork() { LeaveSuiteWork(); }
};

}  // namespace kv
