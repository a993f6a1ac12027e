#include "host/System.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <fstream>
#include <limits>
#include <string_view>
#include <thread>

#include "host/Files.h"

namespace host {

namespace {

constinit std::atomic<int64_t> tickCountAdvance{0};

}  // namespace

int64_t GetTickCount() {
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now() - seconds(1);
    return duration_cast<milliseconds>(steady_clock::now() - start).count() + tickCountAdvance.load();
}

void AdvanceTickCount(int64_t milliseconds) {
    tickCountAdvance += std::max<int64_t>(milliseconds, 0);
}

int GetProcessorCount() {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return CPU_COUNT(&allowed);
    // A machine of more processors than the set can name refuses it; then all count.
    return std::max(1, int(std::thread::hardware_concurrency()));
}

int64_t GetTotalMemory() {
    const int64_t installed = int64_t{sysconf(_SC_PHYS_PAGES)} * sysconf(_SC_PAGESIZE);
    int64_t limit = 0;
    std::ifstream("/sys/fs/cgroup/memory.max") >> limit;
    return limit > 0 ? std::min(installed, limit) : installed;
}

namespace {

// A figure of /proc/self/status, in bytes.
int64_t MappedBytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    int64_t kilobytes = 0;
    for (std::string word; status >> word;)
        if (word == field && status >> kilobytes) return kilobytes * 1024;
    return 0;
}

// A limit on the process's address space or on its data, as `ulimit -v` and `ulimit -d` set, refuses memory
// as surely as a full machine does, and what the process has mapped already counts against it.
int64_t RoomUnderLimits() {
    int64_t room = std::numeric_limits<int64_t>::max();
    for (const auto& [resource, field] : {std::pair{RLIMIT_AS, "VmSize:"}, {RLIMIT_DATA, "VmData:"}}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) continue;
        const auto most = int64_t(std::min(limit.rlim_cur, rlim_t(room)));
        room = std::min(room, std::max<int64_t>(most - MappedBytes(field), 0));
    }
    return room;
}

}  // namespace

int64_t GetFreeSpace() {
    std::ifstream figures("/proc/meminfo");
    int64_t available = GetTotalMemory(), kilobytes = 0;
    for (std::string word; figures >> word;)
        if (word == "MemAvailable:" && figures >> kilobytes) {
            available = std::min(kilobytes * 1024, available);
            break;
        }
    return std::min(available, RoomUnderLimits());
}

namespace {

// Units follow the locale's measurements alone, which may come from another locale than its numbers. The C
// library calls the plain C locale metric, but it has no opinion on units.
bool MeasuresMetric() {
    const locale_t locale = newlocale(LC_MEASUREMENT_MASK, "", nullptr);
    if (!locale) return false;
    const std::string name = nl_langinfo_l(_NL_LOCALE_NAME(LC_MEASUREMENT), locale);
    const bool metric = name != "C" && name != "POSIX" && !name.starts_with("C.") &&
                        *nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale) == 1;
    freelocale(locale);
    return metric;
}

}  // namespace

const NumberFormat& GetNumberFormat() {
    static const NumberFormat format = [] {
        NumberFormat found;
        found.metric = MeasuresMetric();
        const locale_t locale = newlocale(LC_NUMERIC_MASK, "", nullptr);
        if (!locale) return found;
        // The plain C locale has no separator.
        const std::string thousands = nl_langinfo_l(THOUSEP, locale);
        found.decimalPoint = nl_langinfo_l(RADIXCHAR, locale);
        const bool decimalComma = found.decimalPoint == ",";
        found.thousandsSeparator = !thousands.empty() ? thousands : decimalComma ? "." : ",";
        found.listSeparator = decimalComma ? ";" : ",";
        freelocale(locale);
        return found;
    }();
    return format;
}

namespace {

// The loader maps a module's segments without looking at the length of the file, and touching a page past its
// end kills the program: a module cut short in copying would then stop it from starting at all. A file that
// is not a module of this machine is left to the loader, which refuses it by itself.
bool HoldsItsSegments(int descriptor, int64_t length) {
    Elf64_Ehdr header{};
    if (pread(descriptor, &header, sizeof header, 0) != ssize_t(sizeof header) ||
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64 ||
        header.e_phentsize != sizeof(Elf64_Phdr))
        return true;
    for (int n = 0; n < header.e_phnum; ++n) {
        Elf64_Phdr segment{};
        const off_t at = off_t(header.e_phoff + uint64_t(n) * sizeof segment);
        if (pread(descriptor, &segment, sizeof segment, at) != ssize_t(sizeof segment)) return false;
        if (segment.p_type == PT_LOAD &&
            (segment.p_offset > uint64_t(length) || segment.p_filesz > uint64_t(length) - segment.p_offset))
            return false;
    }
    return true;
}

}  // namespace

HMODULE LoadLibrary(const std::string& path, std::string& reason) {
    // Only a regular file is loaded, and the look at it never waits: a named pipe would hold the program
    // for as long as nobody writes into it. A bare name would be looked for along the library path.
    const std::string absolute = AbsolutePath(path);
    const int descriptor = open(absolute.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        reason = path + ": " + std::strerror(errno);
        return {};
    }
    struct stat status {};
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    const bool whole = regular && HoldsItsSegments(descriptor, status.st_size);
    close(descriptor);
    if (!regular) {
        reason = path + ": not a regular file";
        return {};
    }
    if (!whole) {
        reason = path + ": the file ends before the module does";
        return {};
    }
    void* module = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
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
