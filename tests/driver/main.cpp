// kelvandor-drive: the real program without a display, worked by a script. See docs/driver.md.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "driver/Player.h"
#include "host/Automation.h"
#include "host/Graphics.h"
#include "platform/base/Settings.h"
#include "platform/shell/Program.h"

#ifdef __SANITIZE_ADDRESS__
#include <pthread.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

// Scripts read what the driver writes on standard error, which only a leak should add to.
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}

// A fault that the sanitizers find is a crash, and ends apart from a failed line, which ends with 1 as they
// would of their own accord.
extern "C" const char* __asan_default_options() {
    return "exitcode=70";
}

extern "C" const char* __ubsan_default_options() {
    return "exitcode=70";
}

namespace {

pthread_t leakChecker;
int statusOfScript = 0;

// Under a small limit on processes the leak checker cannot start the thread that it stops the others with,
// and it would end the process as failed: no leak has been found then, and the driver ends as the script ran,
// after the checker's note. A fault in another thread meanwhile still ends as the sanitizer ends it.
void EndAsTheScriptRan() {
    if (pthread_equal(pthread_self(), leakChecker)) std::_Exit(statusOfScript);
}

}  // namespace
#endif

#ifdef __SANITIZE_THREAD__
// The driver ends at once, past the look at a normal exit that fails the process for the races reported: a
// race ends it as it is reported, as a crash, and apart from a failed line.
extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1 exitcode=70";
}
#endif

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string config;
    std::vector<std::pair<std::string, std::string>> settings;
    std::vector<std::string> files;  // on the program's command line
    int screenDepth = 0;
    int screenWidth = 1600, screenHeight = 1000;
    std::string script;
};

std::optional<Options> ParseOptions(const std::vector<std::string>& arguments) {
    if (arguments.size() % 2 == 0) return {};
    Options options{.script = arguments.back()};
    for (size_t at = 0; at + 1 < arguments.size(); at += 2) {
        const std::string& value = arguments[at + 1];
        const size_t equals = value.find('=');
        if (arguments[at] == "--config") {
            options.config = value;
        } else if (arguments[at] == "--set" && equals != value.npos) {
            options.settings.emplace_back(value.substr(0, equals), value.substr(equals + 1));
        } else if (arguments[at] == "--file") {
            options.files.push_back(value);
        } else if (arguments[at] == "--depth" && (value == "1" || value == "4" || value == "8")) {
            options.screenDepth = std::stoi(value);
        } else if (arguments[at] == "--screen") {
            // The frame is never smaller than this.
            if (std::sscanf(value.c_str(), "%dx%d", &options.screenWidth, &options.screenHeight) != 2 ||
                options.screenWidth < 480 || options.screenHeight < 360)
                return {};
        } else {
            return {};
        }
    }
    return options;
}

// Menus and boxes keep to the desktop's screen, which must be as large as the frame.
void SetUpEnvironment(const fs::path& temporary, const Options& options) {
    std::ofstream(temporary / "screen.json")
        << R"({"screens": [{"name": "screen", "width": )" << options.screenWidth << R"(, "height": )"
        << options.screenHeight << R"(, "logicalDpi": 96}]})";
    setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + (temporary / "screen.json").string()).c_str(), 1);
    setenv("QT_QPA_PLATFORMTHEME", "", 1);
    setenv("XDG_RUNTIME_DIR", temporary.c_str(), 0);
    setenv("XDG_CONFIG_HOME", (options.config.empty() ? temporary : fs::absolute(options.config)).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = ParseOptions({argv + 1, argv + argc});
    if (!options) {
        std::fputs(
            "usage: kelvandor-drive [--config DIR] [--set KEY=VALUE]... [--file PATH]... [--depth 1|4|8] "
            "[--screen WxH] SCRIPT\n",
            stderr);
        return 1;
    }
    std::ifstream file(options->script);
    if (options->script != "-" && !file) {
        std::fprintf(stderr, "cannot read %s\n", options->script.c_str());
        return 1;
    }
    std::istream& input = options->script == "-" ? std::cin : file;
    std::vector<kv::driver::Line> lines = kv::driver::ReadScript(input);
    if (input.bad()) {
        std::fprintf(stderr, "cannot read %s\n", options->script.c_str());
        return 1;
    }

    std::string temporary = fs::temp_directory_path() / "kelvandor-drive-XXXXXX";
    if (!mkdtemp(temporary.data())) std::abort();
    SetUpEnvironment(temporary, *options);
    for (const auto& [key, value] : options->settings) kv::SetSettingString(key, value);
    if (options->screenDepth) host::SimulateScreenDepth(options->screenDepth);
    host::automation::SetFrameSizeWithoutDisplay(options->screenWidth, options->screenHeight);

    kv::driver::Player player(std::move(lines), [&](int status) {
        std::error_code ignored;
        fs::remove_all(temporary, ignored);
        std::fflush(nullptr);
#ifdef __SANITIZE_ADDRESS__
        // Ending at once skips the leak checker that runs at a normal exit, so it looks here, while what the
        // program still holds is reachable and only memory that nothing reaches any more is reported.
        leakChecker = pthread_self();
        statusOfScript = status;
        __sanitizer_set_death_callback(EndAsTheScriptRan);
        if (__lsan_do_recoverable_leak_check() != 0 && status == 0) status = 23;
#endif
        std::_Exit(status);
    });
    host::automation::OnWaiting([&] { player.Step(); });
    player.ProgramEnded(kv::WinMain(options->files));
}
