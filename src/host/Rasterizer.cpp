#include "host/Rasterizer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <utility>
#include <vector>

#include "host/Files.h"

namespace host {
namespace {

constexpr size_t kMostMessageBytes = 16 << 10;
// How the new process ends when it cannot become the rasterizer, as a shell ends for a command it cannot run.
constexpr int kNotStartedStatus = 127;
// A netpbm header takes a line or a few; whatever goes on for longer without one is not a raster.
constexpr size_t kMostHeaderBytes = 16 << 10;
// As much as the system lets any program give a pipe; where it allows less, the pipe keeps its own size.
constexpr int kPipeBytes = 1 << 20;

std::string& FoundPath() {
    static std::string path;
    return path;
}

// With a full stop whatever the locale, which the C library's formatting follows: Ghostscript reads
// "72,000000" as no resolution and PostScript reads "0,000000" as a name.
std::string Written(double value, std::chars_format format, int precision) {
    char text[64];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value, format, precision);
    return error == std::errc{} ? std::string(text, end) : "0";
}

std::string Number(double value) {
    return Written(value, std::chars_format::fixed, 6);
}

// One that may be very small.
std::string Factor(double value) {
    return Written(value, std::chars_format::general, 9);
}

std::vector<std::string> Arguments(const RasterizeRequest& request) {
    const auto [left, bottom, right, top] = request.box;
    std::vector<std::string> arguments{FoundPath(), "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dNOPROMPT",
                                       // What the PostScript prints would get into the raster.
                                       "-sstdout=%stderr"};
    if (request.kind == RasterKind::measure) {
        // The raster is of the first page, and the box must be too. The pages after it would only take time,
        // and each says its own box after the first's.
        arguments.insert(arguments.end(), {"-sDEVICE=bbox", "-dFirstPage=1", "-dLastPage=1"});
    } else {
        // Ghostscript's gray netpbm device puts a quarter of the levels of a gray picture a level low, 163 at
        // 162, where its device of bare gray bytes keeps them, as its colour devices do.
        constexpr const char* kDevices[] = {"-sDEVICE=bit", "-sDEVICE=ppmraw", "-sDEVICE=pamcmyk32"};
        arguments.push_back(kDevices[int(request.kind)]);
        if (request.kind == RasterKind::gray) arguments.push_back("-dGrayValues=256");
        arguments.push_back("-dFIXEDMEDIA");
        arguments.push_back("-g" + std::to_string(request.columns) + "x" + std::to_string(request.rows));
        // Far below a few pixels an inch, or far above many thousands, Ghostscript cannot set up its default
        // halftone and renders nothing; nor, here and there, where it has more pixels an inch one way than
        // the other, as 21590 across and 7.2 down. Such a raster is made at one resolution both ways that it
        // takes, onto which the art is scaled.
        constexpr double kLowestResolution = 4, kHighestResolution = 100000;
        const double across = request.columns * 72.0 / (right - left),
                     down = request.rows * 72.0 / (top - bottom);
        const double resolution = std::clamp(std::max(across, down), kLowestResolution, kHighestResolution);
        arguments.push_back("-r" + Number(resolution));
        if (request.antiAliased) {
            arguments.push_back("-dTextAlphaBits=4");
            arguments.push_back("-dGraphicsAlphaBits=4");
        }
        arguments.push_back("-sOutputFile=-");
        // The corner of the box goes to the corner of the page.
        arguments.push_back("-c");
        const bool scaled = resolution != across || resolution != down;
        const std::string scale =
            scaled ? Factor(across / resolution) + " " + Factor(down / resolution) + " scale " : "";
        // The gray raster has no header to say its depth, and art that asks the page for other levels of gray
        // would have the device pack its pixels in other widths, so that its rows run across each other. The
        // device takes levels of red, green or blue for its gray as well, and the colour devices take any of
        // them, the RGB one under a header that still tells of 256 levels, the CMYK one giving its header
        // and no pixels. Such a request is passed over; the rest of what the art asks of the page still goes.
        const std::string keepLevels =
            "/setpagedevice { [/GrayValues /RedValues /GreenValues /BlueValues] { 2 copy known "
            "{ exch dup length dict copy dup 3 -1 roll undef } { pop } ifelse } forall "
            "setpagedevice } bind def ";
        // Art may still reach the device past that name, as through systemdict; at a page of other levels
        // the job then ends, and the raster that falls short fails, where the bytes of such pages read as
        // one picture whole, or a later page of 256 levels would come in as the first. The names are bound
        // now, or art that made quit do nothing would have those pages given out after all.
        const std::string levelsAsked =
            request.kind == RasterKind::gray  ? "currentpagedevice /GrayValues get 256 ne"
            : request.kind == RasterKind::rgb ? "currentpagedevice /BitsPerPixel get 24 ne"
                                              : "currentpagedevice /BitsPerPixel get 32 ne";
        const std::string wholePages =
            "/EndPage { exch pop 2 ne dup { " + levelsAsked + " { quit } if } if } bind ";
        arguments.push_back(keepLevels + "<< /Install { " + scale + Number(-left) + " " + Number(-bottom) +
                            " translate } " + wholePages + ">> setpagedevice");
    }
    arguments.push_back("-f");
    arguments.push_back(request.path);
    return arguments;
}

// Ghostscript keeps the bands of a large raster in files in TMPDIR, or else /tmp. Where that folder cannot be
// written it fails as if the art were damaged, so it is then given the program's own scratch folder.
std::string TemporaryBase() {
    const char* const temporary = std::getenv("TMPDIR");
    const std::string folder = temporary && *temporary ? temporary : "/tmp";
    return IsWritableFolder(folder) ? folder : DefaultScratchFolder();
}

std::vector<std::string> Environment(const std::string& temporary) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) variables.emplace_back(*variable);
    std::erase_if(variables, [](const std::string& variable) { return variable.starts_with("TMPDIR="); });
    variables.push_back("TMPDIR=" + temporary);
    return variables;
}

// Ghostscript names a band file a moment before it unlinks it, and a job that is stopped in that moment
// would leave the file behind. So each job has a folder of its own, locked while the job runs and removed
// after it; one that a killed program left is removed by the next job, unless it was made a moment ago.
constexpr std::string_view kJobFolderPrefix = "kelvandor-gs-";

void RemoveLeftJobFolders(const std::string& base) {
    constexpr time_t kSettled = 10;
    const time_t now = std::time(nullptr);
    for (const std::string& name : ListFolder(base)) {
        if (!name.starts_with(kJobFolderPrefix)) continue;
        const std::string path = base + "/" + name;
        const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder < 0) continue;
        struct stat status;
        if (fstat(folder, &status) == 0 && status.st_uid == geteuid() &&
            now - status.st_ctim.tv_sec > kSettled && flock(folder, LOCK_EX | LOCK_NB) == 0) {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        close(folder);
    }
}

// In the new process, before it becomes the rasterizer: only calls that are safe after a fork.
[[noreturn]] void BecomeRasterizer(char* const* argv, char* const* environment, int output, int errors,
                                   pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(kNotStartedStatus);
    // The program ignores a pipe whose reader has gone; the rasterizer ends as it would anywhere else.
    signal(SIGPIPE, SIG_DFL);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, 0) < 0 || dup2(output, 1) < 0 || dup2(errors, 2) < 0)
        _exit(kNotStartedStatus);
    if (close_range(3, ~0U, 0) != 0) {
        const long most = sysconf(_SC_OPEN_MAX);
        for (int descriptor = 3; descriptor < (most > 0 ? most : 1024); ++descriptor) close(descriptor);
    }
    execve(argv[0], argv, environment);
    _exit(kNotStartedStatus);
}

// The samples of a netpbm file follow a header of whitespace-separated words, or for PAM of lines up to
// ENDHDR. Answers its length, or 0 while it is incomplete, with the size that it gives.
int64_t ParseHeader(const std::string& bytes, int& columns, int& rows) {
    if (bytes.size() < 3) return 0;
    if (bytes.compare(0, 2, "P7") == 0) {
        const size_t end = bytes.find("ENDHDR\n");
        if (end == std::string::npos) return 0;
        std::istringstream lines(bytes.substr(0, end));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string name;
            words >> name;
            if (name == "WIDTH") words >> columns;
            if (name == "HEIGHT") words >> rows;
        }
        return int64_t(end + 7);
    }
    std::vector<std::string> words;
    for (size_t at = 0; at < bytes.size();) {
        const char c = bytes[at];
        if (c == '#') {
            const size_t line = bytes.find('\n', at);
            if (line == std::string::npos) return 0;
            at = line + 1;
        } else if (std::isspace(uint8_t(c))) {
            ++at;
        } else {
            const size_t start = at;
            while (at < bytes.size() && !std::isspace(uint8_t(bytes[at]))) ++at;
            if (at == bytes.size()) return 0;
            words.push_back(bytes.substr(start, at - start));
            if (words.size() == 4) {  // magic, width, height and maximum, then one blank
                columns = std::atoi(words[1].c_str());
                rows = std::atoi(words[2].c_str());
                return int64_t(at + 1);
            }
        }
    }
    return 0;
}

bool SetNonBlocking(int descriptor) {
    const int flags = fcntl(descriptor, F_GETFL);
    return flags >= 0 && fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) == 0;
}

}  // namespace

// The folders that a killed program left wait for the next job, which removes them before it starts: a
// temporary folder may hold thousands of names, and the start of the program would read them all.
void FindPostScriptRasterizer() {
    FoundPath().clear();
    const char* const path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (folder.empty() || folder[0] != '/') continue;  // a relative folder depends on where we stand
        const std::string candidate = folder + "/gs";
        struct stat status {};
        if (stat(candidate.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
            access(candidate.c_str(), X_OK) == 0) {
            FoundPath() = candidate;
            return;
        }
    }
}

const std::string& PostScriptRasterizerPath() {
    return FoundPath();
}

bool RasterizeJob::Start(const RasterizeRequest& request, std::string& reason) {
    Stop();
    kind = request.kind;
    header.clear();
    headerEnd = request.kind == RasterKind::gray ? kNoHeader : 0;
    delivered = 0;
    ended = succeeded = notStarted = false;
    startError = FileError::none;
    messages.clear();
    columns = request.columns;
    rows = request.rows;
    if (FoundPath().empty()) {
        reason = "Ghostscript is not installed";
        return false;
    }
    const auto [left, bottom, right, top] = request.box;
    if (request.kind != RasterKind::measure &&
        (request.columns < 1 || request.rows < 1 || !(right > left) || !(top > bottom))) {
        reason = "nothing to render";
        return false;
    }
    static constexpr int kSamples[] = {1, 3, 4, 0};
    pixelBytes = int64_t(request.columns) * request.rows * kSamples[int(request.kind)];

    const std::vector<std::string> arguments = Arguments(request);
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const std::string base = TemporaryBase();
    RemoveLeftJobFolders(base);
    std::string temporary = base + "/" + std::string(kJobFolderPrefix) + "XXXXXX";
    if (mkdtemp(temporary.data())) {
        jobFolder = temporary;
        jobFolderLock = open(temporary.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (jobFolderLock >= 0) flock(jobFolderLock, LOCK_EX | LOCK_NB);
    } else {
        temporary = base;
    }
    const std::vector<std::string> variables = Environment(temporary);
    std::vector<char*> environment;
    for (const std::string& variable : variables) environment.push_back(const_cast<char*>(variable.c_str()));
    environment.push_back(nullptr);

    int outputPipe[2], errorPipe[2];
    if (pipe2(outputPipe, O_CLOEXEC) != 0) {
        startError = FileErrorOf(errno);
        reason = std::strerror(errno);
        return false;
    }
    if (pipe2(errorPipe, O_CLOEXEC) != 0) {
        startError = FileErrorOf(errno);
        reason = std::strerror(errno);
        close(outputPipe[0]);
        close(outputPipe[1]);
        return false;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child == 0) BecomeRasterizer(argv.data(), environment.data(), outputPipe[1], errorPipe[1], parent);
    close(outputPipe[1]);
    close(errorPipe[1]);
    output = outputPipe[0];
    errors = errorPipe[0];
    if (child < 0) {
        // As under a limit on processes, which counts the threads of each.
        startError = errno == EAGAIN ? FileError::tooManyProcesses : FileErrorOf(errno);
        reason = std::strerror(errno);
        Stop();
        return false;
    }
    pid = child;
    // A raster comes in pieces of a few kilobytes, and the program takes it a band at a time. With room for a
    // band or more in the pipe, the rasterizer goes on while a band is stored instead of waiting to be read.
    fcntl(output, F_SETPIPE_SZ, kPipeBytes);
    if (!SetNonBlocking(output) || !SetNonBlocking(errors)) {
        reason = std::strerror(errno);
        Stop();
        return false;
    }
    return true;
}

int64_t RasterizeJob::Read(uint8_t* buffer, int64_t count, int milliseconds) {
    if (ended) return -1;
    // Also when more came than the raster holds, as a raster of another size or a further page.
    if (delivered >= pixelBytes && kind != RasterKind::measure) {
        Finish(false);
        return -1;
    }
    if (headerEnd > 0 && std::ssize(header) > headerEnd) {
        const int64_t taken =
            std::min<int64_t>({count, std::ssize(header) - headerEnd, pixelBytes - delivered});
        std::memcpy(buffer, header.data() + headerEnd, size_t(taken));
        header.erase(size_t(headerEnd), size_t(taken));
        delivered += taken;
        return taken;
    }

    pollfd descriptors[2] = {{output, POLLIN, 0}, {errors, POLLIN, 0}};
    const int ready = poll(descriptors, errors >= 0 ? 2 : 1, milliseconds);
    if (ready < 0 && errno != EINTR) return Finish(false), -1;
    if (errors >= 0 && descriptors[1].revents != 0) {
        char said[4096];
        const ssize_t length = read(errors, said, sizeof said);
        if (length > 0) Keep(said, length);
        if (length == 0) {
            close(errors);
            errors = -1;
        }
    }
    if (descriptors[0].revents == 0) return 0;

    // A measure makes no raster: what comes here is no header, and would never be taken.
    if (kind == RasterKind::measure) {
        char bytes[4096];
        const ssize_t length = read(output, bytes, sizeof bytes);
        if (length == 0) return Finish(true), -1;
        if (length < 0) return errno == EAGAIN || errno == EINTR ? 0 : (Finish(false), -1);
        return 0;
    }
    if (headerEnd == 0) {
        char bytes[4096];
        const ssize_t length = read(output, bytes, sizeof bytes);
        if (length == 0) return Finish(true), -1;
        if (length < 0) return errno == EAGAIN || errno == EINTR ? 0 : (Finish(false), -1);
        header.append(bytes, size_t(length));
        if (!ReadHeader()) return ended ? -1 : 0;
        return Read(buffer, count, 0);
    }
    const ssize_t length = read(output, buffer, size_t(std::min(count, pixelBytes - delivered)));
    if (length == 0) return Finish(true), -1;
    if (length < 0) return errno == EAGAIN || errno == EINTR ? 0 : (Finish(false), -1);
    delivered += length;
    return length;
}

bool RasterizeJob::ReadHeader() {
    int shownColumns = 0, shownRows = 0;
    headerEnd = ParseHeader(header, shownColumns, shownRows);
    if (headerEnd == 0 && header.size() > kMostHeaderBytes) {
        messages += "The raster came with no header.\n";
        header.clear();
        Finish(false);
        return false;
    }
    if (headerEnd > 0 && (shownColumns != columns || shownRows != rows)) {
        messages += "The raster came in another size.\n";
        pixelBytes = 0;
    }
    return headerEnd > 0;
}

// Once the raster is whole the program is not waited for: it may go on to further pages. Nor is one that was
// given up on. One whose output ended has a moment to say why, and to end by itself.
void RasterizeJob::Finish(bool outputEnded) {
    ended = true;
    if (kind != RasterKind::measure && pixelBytes > 0 && delivered >= pixelBytes) {
        succeeded = true;
        return Stop();
    }
    if (!outputEnded) return Stop();

    constexpr int kGraceMilliseconds = 2000;
    for (int waited = 0; pid > 0 && waited < kGraceMilliseconds; waited += 10) {
        if (errors >= 0) {
            char said[4096];
            const ssize_t length = read(errors, said, sizeof said);
            if (length > 0) Keep(said, length);
            if (length > 0) continue;
            if (length == 0) {
                close(errors);
                errors = -1;
            }
        }
        int status = 0;
        const pid_t gone = waitpid(pid, &status, WNOHANG);
        if (gone == pid) {
            pid = -1;
            succeeded = kind == RasterKind::measure && WIFEXITED(status) && WEXITSTATUS(status) == 0;
            notStarted = WIFEXITED(status) && WEXITSTATUS(status) == kNotStartedStatus && header.empty();
            // What it said after the last look, the box of the art say, waits in the pipe still.
            for (char said[4096]; errors >= 0;) {
                const ssize_t length = read(errors, said, sizeof said);
                if (length <= 0) break;
                Keep(said, length);
            }
            break;
        }
        poll(nullptr, 0, 10);
    }
    Stop();
}

// What the art prints comes first, and the box that the program finds last.
void RasterizeJob::Keep(const char* said, int64_t length) {
    messages.append(said, size_t(length));
    if (messages.size() > kMostMessageBytes) messages.erase(0, messages.size() - kMostMessageBytes);
}

void RasterizeJob::Stop() {
    if (pid > 0) {
        kill(pid, SIGKILL);
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        pid = -1;
    }
    for (int* descriptor : {&output, &errors})
        if (*descriptor >= 0) {
            close(*descriptor);
            *descriptor = -1;
        }
    if (!jobFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(std::exchange(jobFolder, {}), ignored);
    }
    if (jobFolderLock >= 0) close(std::exchange(jobFolderLock, -1));
}

}  // namespace host
