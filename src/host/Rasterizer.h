// PostScript that another program wrote is rendered by Ghostscript, which runs as a program of its own: never
// through a shell, always with -dSAFER, its raster read from a pipe. It is only looked for at start-up, and
// started for a job, which stops it by its process id; no job leaves it running.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "host/Files.h"

namespace host {

// Looks for it on the PATH, without starting it. Empty when it is not there.
void FindPostScriptRasterizer();
const std::string& PostScriptRasterizerPath();

enum class RasterKind { gray, rgb, cmyk, measure };

struct RasterizeRequest {
    std::string path;             // of the PostScript; it may start with a binary header
    std::array<double, 4> box{};  // of the art: left, bottom, right and top, in points
    int columns = 0;              // onto which the box is mapped
    int rows = 0;
    RasterKind kind = RasterKind::gray;  // measure finds the box, and makes no raster
    bool antiAliased = false;
};

class RasterizeJob {
public:
    RasterizeJob() = default;
    RasterizeJob(const RasterizeJob&) = delete;
    ~RasterizeJob() { Stop(); }

    // False, with the reason, when the program cannot be started; then also what the system ran short of,
    // such as descriptors, memory or processes, when it said so.
    bool Start(const RasterizeRequest& request, std::string& reason);
    FileError StartError() const { return startError; }
    // Waits at most so long for rows of the raster, which come top first, each sample a byte: for CMYK an
    // amount of ink. Answers how many bytes came, 0 when none came yet, and -1 when no more will come.
    int64_t Read(uint8_t* buffer, int64_t count, int milliseconds);
    // Once Read has answered -1: whether the program ended well, and the last of what it said on the way.
    bool Succeeded() const { return succeeded; }
    // Or that it could not be started at all, as when it was taken away after it was found.
    bool NotStarted() const { return notStarted; }
    const std::string& Messages() const { return messages; }
    // Ends the program, if it still runs, and waits for it.
    void Stop();

private:
    bool ReadHeader();
    void Finish(bool outputEnded);
    void Keep(const char* said, int64_t length);

    int pid = -1;
    int output = -1;  // the raster
    int errors = -1;  // and what it says
    RasterKind kind = RasterKind::gray;
    int columns = 0;
    int rows = 0;
    std::string header;                       // and the samples that came with it
    static constexpr int64_t kNoHeader = -1;  // for the gray raster, which comes as bare rows
    int64_t headerEnd = 0;                    // 0 while the header is incomplete
    int64_t pixelBytes = 0;
    int64_t delivered = 0;
    bool ended = false;
    bool succeeded = false;
    bool notStarted = false;
    std::string messages;
    std::string jobFolder;   // Ghostscript's TMPDIR, its own; empty when none could be made
    int jobFolderLock = -1;  // held while the job runs
    FileError startError = FileError::none;
};

}  // namespace host
