// The real executable on a Wayland compositor of the tests' own, which shows nothing and takes no input.
#include <cstdlib>
#include <filesystem>

#include "support/Scenario.h"

namespace kv {
namespace {

// The commands are a shell's, and run in the folder once the program has opened the image that it was
// started with and comes to its loop. The program runs as $program, its compositor as $compositor, and its
// settings are in "settings". The script ends with the program's status.
testing::AssertionResult RunOnCompositor(const TemporaryFolder& folder, const std::string& commands) {
    WriteWholeFile(folder.Path("session.sh"), R"(
        set -e
        # A socket's path has room for some hundred bytes, whatever the folder of the tests is.
        runtime=$(mktemp -d /tmp/kelvandor-runtime-XXXXXX)
        trap 'kill $compositor 2>/dev/null || :; rm -rf "$runtime"' EXIT
        XDG_RUNTIME_DIR=$runtime "$1" wayland-test >compositor.log &
        compositor=$!
        tries=0
        until grep -q listening compositor.log; do
            if [ $tries -ge 300 ] || ! kill -0 $compositor; then exit 1; fi
            tries=$((tries + 1))
            sleep 0.1
        done
        # This compositor's old shell shows a window before it gives it its size, which comes in its own time:
        # drawn with a title bar of Qt's own, the frame had a smaller area before it than after, and the
        # preferences, which keep the area that the start found, changed from one start to the next.
        env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u WAYLAND_SOCKET XDG_RUNTIME_DIR=$runtime \
            QT_WAYLAND_DISABLE_WINDOWDECORATION=1 WAYLAND_DISPLAY=wayland-test XDG_CONFIG_HOME="$PWD/settings" \
            timeout 90 "$2" "$PWD/kept.tif" &
        program=$!
        # The settings that the program's start holds back reach their file once the image is open.
        tries=0
        until [ -e settings/kelvandor/kelvandor.ini ]; do
            if [ $tries -ge 600 ] || ! kill -0 $program; then exit 1; fi
            tries=$((tries + 1))
            sleep 0.1
        done
    )" + commands + "\n");
    const std::string command = "cd '" + folder.Path() + "' && sh session.sh '" +
                                BuiltProgram("stand-in-compositor") + "' '" + BuiltProgram("kelvandor") +
                                "' >session.log 2>&1";
    if (std::system(command.c_str()) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << ReadWholeFile(folder.Path("session.log"));
}

// A program whose compositor goes, because it crashes or gives up on the program, ends, as Qt ends it, but
// keeps first the settings and the recent files that the end of a session keeps: they were all lost, and
// the next start knew nothing of this one.
TEST(WaylandDesktop, ALostCompositorKeepsTheSettingsAsTheEndOfASessionDoes) {
    Scenario image;
    ASSERT_TRUE(image.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 16
        set rows 16
        set mode 2
        press ok
        menu "Save As"
        file kept.tif
        press ok
    )"));
    Scenario ended;
    std::filesystem::copy_file(image.Path("kept.tif"), ended.Path("kept.tif"));
    ASSERT_TRUE(RunOnCompositor(ended, "kill -TERM $program \n wait $program"));
    const std::string settings = ReadWholeFile(ended.Path("settings/kelvandor/preferences"));
    ASSERT_FALSE(settings.empty());
    // SIGUSR2 closes the connection without a word; SIGUSR1 says first that the program broke the protocol.
    for (const char* signal : {"USR2", "USR1", "KILL"}) {
        SCOPED_TRACE(signal);
        Scenario cutOff;
        std::filesystem::copy_file(image.Path("kept.tif"), cutOff.Path("kept.tif"));
        ASSERT_TRUE(RunOnCompositor(cutOff, std::string("kill -") + signal + R"( $compositor
            status=0
            wait $program || status=$?
            exit $((status != 1))
        )"));
        EXPECT_TRUE(ReadWholeFile(cutOff.Path("settings/kelvandor/preferences")) == settings);
        EXPECT_NE(ReadWholeFile(cutOff.Path("settings/kelvandor/kelvandor.ini"))
                      .find("FILE1=" + cutOff.Path("kept.tif")),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace kv
