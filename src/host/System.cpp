#include "host/System.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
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
    // Only a regular file is loaded, and opening it never waits: a named pipe would hold the program for
    // as long as nobody writes into it. The loader then reads the file through the descriptor that was
    // checked, so nothing can be put in its place meanwhile.
    const int descriptor = open(AbsolutePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = path + ": " + std::strerror(errno);
        return {};
    }
    struct stat status {};
    void* module = nullptr;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = path + ": not a regular file";
    } else {
        module = dlopen(("/proc/self/fd/" + std::to_string(descriptor)).c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) reason = dlerror();
    }
    close(descriptor);
    return static_cast<HMODULE>(module);
}

void* GetProcAddress(HMODULE module, const std::string& name) {
    return dlsym(module, name.c_str());
}

void FreeLibrary(HMODULE module) {
    dlclose(module);
}

}  // namespace host
