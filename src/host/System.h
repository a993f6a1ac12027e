// The machine: its clock, memory, locale and loadable modules.
#pragma once

#include <cstdint>
#include <string>

namespace host {

// Milliseconds on a clock that never goes back; never 0.
int64_t GetTickCount();
// Moves that clock on, so that tests can run the program where the clock's narrower forms wrap round.
void AdvanceTickCount(int64_t milliseconds);

// Those that the process may run on, as taskset or a container's set of processors allows; at least 1.
int GetProcessorCount();

// In bytes, within the limit of the process's control group.
int64_t GetTotalMemory();
int64_t GetFreeSpace();

struct NumberFormat {
    std::string decimalPoint = ".";
    std::string thousandsSeparator = ",";
    std::string listSeparator = ",";
    bool metric = false;
};

const NumberFormat& GetNumberFormat();

using HMODULE = struct LoadedModule*;

// Null, with the reason, when the file does not load.
HMODULE LoadLibrary(const std::string& path, std::string& reason);
void* GetProcAddress(HMODULE module, const std::string& name);
void FreeLibrary(HMODULE module);

}  // namespace host
