#include "platform/base/MemoryBudget.h"

#include <algorithm>
#include <optional>

#include "host/System.h"
#include "platform/base/Alerts.h"
#include "platform/base/Settings.h"
#include "resources/platform.h"

namespace kv {
namespace {

constexpr int64_t kKilobyte = 1024;
constexpr int64_t kMegabyte = 1024 * kKilobyte;
constexpr int kDefaultPercent = 50;

std::optional<MemoryBudgetFigures> firstFigures;

int64_t GetSettingKilobytes(std::string_view key, int64_t fallbackBytes) {
    constexpr int64_t kLargest = int64_t{1} << 40;
    return std::clamp<int64_t>(GetSettingInt(key, fallbackBytes / kKilobyte), 0, kLargest) * kKilobyte;
}

// Kept free for everything else: 6 % of the first 64 MB and 2 % of the rest.
double SafetyMargin(int64_t memory) {
    constexpr int64_t kKnee = 64 * kMegabyte;
    return memory > kKnee ? 4026531.84 + 0.02 * double(memory - kKnee) : 0.06 * double(memory);
}

}  // namespace

// The figures of the settings file are taken within what lets the program start, so that a mistyped one does
// not stop every start: the program needs some memory, and the reserve must leave it some.
int64_t ComputeApplicationMemory() {
    constexpr int64_t kLeast = 8 * kMegabyte;
    return std::max(GetSettingKilobytes("APPLICATIONMEMORY", host::GetTotalMemory()), kLeast);
}

int64_t ComputeBaseReserve() {
    const int64_t memory = ComputeApplicationMemory();
    const int64_t perKilobyte = std::clamp<int64_t>(GetSettingInt("BYTESPERKRESERVE", 0), 0, kKilobyte);
    const int64_t reserve =
        GetSettingKilobytes("BASERESERVE", 3456 * kKilobyte) + memory / kKilobyte * perKilobyte;
    return std::min(reserve, memory / 2);
}

int GetMemoryUsagePercent() {
    const int64_t percent = GetSettingInt("MEMORYUSAGE", 0);
    if (percent >= 1 && percent <= 100) return int(percent);
    // A file that cannot be read may hold a figure of the user's, which the default must not replace.
    if (CanReadSettings()) WriteMemoryUsage(kDefaultPercent);
    return kDefaultPercent;
}

void WriteMemoryUsage(int percent) {
    SetSettingInt("MEMORYUSAGE", percent);
}

int64_t ComputeMemoryBudget() {
    const int64_t free = host::GetFreeSpace();
    SetSettingInt("WinFree", free);
    int64_t memory = ComputeApplicationMemory();
    if (memory + 1152 * kKilobyte > free) memory = free;

    int percent = GetMemoryUsagePercent();
    int64_t net = int64_t(double(memory - ComputeBaseReserve()) - SafetyMargin(memory));
    if (net < kMegabyte) net = kMegabyte;
    int64_t budget = net / 100 * percent;
    if (budget < kMegabyte) {
        budget = kMegabyte;
        percent = int(100 * kMegabyte / net);
    }

    if (!firstFigures) firstFigures = {net / kKilobyte, percent};
    SetSettingInt("FreeSpace", budget);
    return budget;
}

MemoryBudgetFigures GetMemoryBudgetFigures() {
    if (!firstFigures) ComputeMemoryBudget();
    return *firstFigures;
}

bool CheckMemoryAtStartup() {
    const int64_t available = std::min(host::GetFreeSpace(), ComputeApplicationMemory());
    SetSettingInt("AvailRam", available);
    if (available >= ComputeBaseReserve()) return true;
    ShowAlert(kAlertTooLittleMemory);
    return false;
}

}  // namespace kv
