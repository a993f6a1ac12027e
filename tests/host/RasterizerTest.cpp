// The rasterizer's raster as the job reads it from the pipe. A script on the PATH stands in for the program,
// so that what it writes is known to the byte.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "host/Rasterizer.h"
#include "platform/base/ScopeGuard.h"
#include "support/TemporaryFolder.h"

namespace host {
namespace {

TEST(Rasterizer, ARasterOfTheSizeAskedForIsReadWholeAndOneOfAnotherFails) {
    struct Case {
        const char* written;  // after the shebang line
        std::string raster;   // as read, when the job succeeds
        bool succeeds;
        const char* said = "another size";  // when it fails
        RasterKind kind = RasterKind::rgb;
    };
    const Case cases[] = {
        {"printf 'P6\\n2 2\\n255\\nabcdefghijkl'", "abcdefghijkl", true},
        {"printf 'P6\\n3 2\\n255\\nabcdefghijklmnopqr'", "", false},
        // It says so in a header of its own, and goes on writing until it is stopped.
        {"printf 'P6\\n2 3\\n255\\nabcdefghijklmnopqr'; exec sleep 60", "", false},
        // Bytes without end and without a blank are no header, however long they are read.
        {"exec /bin/cat /dev/zero", "", false, "no header"},
        // The gray raster is its rows alone, whatever they look like, and one cut short fails.
        {"printf 'P5\\n'", "", false, "", RasterKind::gray},
        {"printf 'P5 \\n'", "P5 \n", true, "", RasterKind::gray},
        {"printf 'P5 \\nmore'; exec sleep 60", "P5 \n", true, "", RasterKind::gray},
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const kv::OnExit restore([&] {
        setenv("PATH", path.c_str(), 1);
        FindPostScriptRasterizer();
    });
    for (const Case& each : cases) {
        SCOPED_TRACE(each.written);
        const kv::TemporaryFolder folder;
        kv::WriteWholeFile(folder.Path("gs"), std::string("#!/bin/sh\n") + each.written + "\n");
        ASSERT_EQ(chmod(folder.Path("gs").c_str(), 0700), 0);
        setenv("PATH", folder.Path().c_str(), 1);
        FindPostScriptRasterizer();
        ASSERT_EQ(PostScriptRasterizerPath(), folder.Path("gs"));

        RasterizeJob job;
        std::string reason;
        ASSERT_TRUE(job.Start({.path = folder.Path("art.ps"),
                               .box = {0, 0, 72, 72},
                               .columns = 2,
                               .rows = 2,
                               .kind = each.kind},
                              reason))
            << reason;
        std::string raster;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int64_t got = 0;
        uint8_t buffer[64];
        while ((got = job.Read(buffer, sizeof buffer, 10)) >= 0 &&
               std::chrono::steady_clock::now() < deadline)
            raster.append(reinterpret_cast<const char*>(buffer), size_t(got));
        ASSERT_EQ(got, -1) << "the job still waits for its raster";
        EXPECT_EQ(job.Succeeded(), each.succeeds);
        if (each.succeeds) {
            EXPECT_EQ(raster, each.raster);
        } else {
            EXPECT_NE(job.Messages().find(each.said), std::string::npos);
        }
    }
}

// Measuring reads no raster: whatever comes on standard output is passed over, and the job ends with the
// program, where it waited for pixels that never came.
TEST(Rasterizer, AMeasureEndsWhateverComesOnStandardOutput) {
    struct Case {
        const char* written;  // after the shebang line
        bool succeeds;
    };
    const Case cases[] = {
        {"echo this is not a box; echo '%%BoundingBox: 1 2 3 4' >&2", true},
        {"printf 'P5\\n2 2\\n255\\nabcd'; echo '%%BoundingBox: 1 2 3 4' >&2", true},
        {"echo this is not a box either; exit 1", false},
    };
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const kv::OnExit restore([&] {
        setenv("PATH", path.c_str(), 1);
        FindPostScriptRasterizer();
    });
    for (const Case& each : cases) {
        SCOPED_TRACE(each.written);
        const kv::TemporaryFolder folder;
        kv::WriteWholeFile(folder.Path("gs"), std::string("#!/bin/sh\n") + each.written + "\n");
        ASSERT_EQ(chmod(folder.Path("gs").c_str(), 0700), 0);
        setenv("PATH", folder.Path().c_str(), 1);
        FindPostScriptRasterizer();

        RasterizeJob job;
        std::string reason;
        ASSERT_TRUE(job.Start({.path = folder.Path("art.ps"), .kind = RasterKind::measure}, reason))
            << reason;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int64_t got = 0;
        uint8_t nothing[1];
        while ((got = job.Read(nothing, 1, 10)) >= 0 && std::chrono::steady_clock::now() < deadline) {
        }
        ASSERT_EQ(got, -1) << "the job still waits";
        EXPECT_EQ(job.Succeeded(), each.succeeds);
        if (each.succeeds) {
            EXPECT_NE(job.Messages().find("%%BoundingBox: 1 2 3 4"), std::string::npos);
        }
    }
}

// A program that cannot be started because the process has no descriptors left says so, so that the user
// does not learn that the art is damaged.
TEST(Rasterizer, AJobThatFindsNoDescriptorsLeftSaysSo) {
    const kv::TemporaryFolder folder;
    kv::WriteWholeFile(folder.Path("gs"), "#!/bin/sh\n");
    ASSERT_EQ(chmod(folder.Path("gs").c_str(), 0700), 0);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    const kv::OnExit restore([&] {
        setrlimit(RLIMIT_NOFILE, &limit);
        setenv("PATH", path.c_str(), 1);
        FindPostScriptRasterizer();
    });
    setenv("PATH", folder.Path().c_str(), 1);
    FindPostScriptRasterizer();

    // Room for one pipe's end, not for a pipe.
    const int spare = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(spare, 0);
    close(spare);
    rlimit tight = limit;
    tight.rlim_cur = rlim_t(spare) + 1;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    RasterizeJob job;
    std::string reason;
    const bool started = job.Start({.path = folder.Path("art.ps"), .kind = RasterKind::measure}, reason);
    setrlimit(RLIMIT_NOFILE, &limit);
    EXPECT_FALSE(started);
    EXPECT_EQ(job.StartError(), FileError::tooManyOpen) << reason;
}

}  // namespace
}  // namespace host
