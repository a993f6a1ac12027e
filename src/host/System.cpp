#include "host/System.h"

#include <dlfcn.h>
#include <langinfo.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <fstream>

#include "host/Files.h"

namespace host {

int64_t GetTickCount() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now() - seconds(1);
    return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

int64_t GetTotalMemory() {
    const int64_t installed = int64_t{sysconf(_SC_PHYS_PAGES)} * sysconf(_SC_PAGESIZE);
    int64_t limit = 0;
    std::ifstream("/sys/fs/cgroup/memory.max") >> limit;
    return limit > 0 ? std::min(installed, limit) : installed;
}

int64_t GetFreeSpace() {
    std::ifstream figures("/proc/meminfo");
    int64_t kilobytes = 0;
    for (std::string word; figures >> word;)
        if (word == "MemAvailable:" && figures >> kilobytes)
            return std::min(kilobytes * 1024, GetTotalMemory());
    return GetTotalMemory();
}

const NumberFormat& GetNumberFormat() {
    static const NumberFormat format = [] {
        NumberFormat found;
        const locale_t locale = newlocale(LC_NUMERIC_MASK | LC_MEASUREMENT_MASK, "", nullptr);
        if (!locale) return found;
        // The plain C locale has no separator, and no opinion on units.
        const std::string thousands = nl_langinfo_l(THOUSEP, locale);
        found.decimalPoint = nl_langinfo_l(RADIXCHAR, locale);
        const bool decimalComma = found.decimalPoint == ",";
        found.thousandsSeparator = !thousands.empty() ? thousands : decimalComma ? "." : ",";
        found.listSeparator = decimalComma ? ";" : ",";
        found.metric =
            (decimalComma || !thousands.empty()) && *nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale) == 1;
        freelocale(locale);
        return found;
    }();
    return format;
}

HMODULE LoadLibrary(const std::string& path, std::string& reason) {
    // A bare name would be looked for along the library path.
    void* module = dlopen(AbsolutePath(path).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) reason = dlerror();
    return static_cast<HMODULE>(module);
}

void* GetProcAddress(HMODULE module, const std::string& name) {
    return dlsym(module, name.c_str());
}

void FreeLibrary(HMODULE module) {
    dlclose(module);
}

}  // namespace host
