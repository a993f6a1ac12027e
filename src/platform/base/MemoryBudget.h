// How much memory the tile store may fill, from the machine's figures and the private settings.
#pragma once

#include <cstdint>

namespace kv {

// In bytes.
int64_t ComputeApplicationMemory();
int64_t ComputeBaseReserve();
int64_t ComputeMemoryBudget();

// The share of the net memory that the budget takes, 1 to 100.
int GetMemoryUsagePercent();
void WriteMemoryUsage(int percent);

struct MemoryBudgetFigures {
    int64_t netKilobytes = 0;
    int percent = 50;
};

// What the first budget of this run was made from.
MemoryBudgetFigures GetMemoryBudgetFigures();

// False, after telling the user, when there is too little memory to start.
bool CheckMemoryAtStartup();

}  // namespace kv
