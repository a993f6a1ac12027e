#include "platform/shell/Program.h"

#include <cstdio>
#include <string>

#include "framework/core/EntryGuard.h"
#include "host/CommonDialogs.h"
#include "host/Windows.h"
#include "platform/base/MemoryBudget.h"
#include "platform/base/Resources.h"
#include "platform/base/Settings.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Input.h"
#include "resources/platform.h"

namespace kv {
namespace {

constexpr int kExitFailure = 1;
constexpr int kShallowestScreen = 15;  // bits a pixel that the desktop draws in without a palette

CommandLine& TheCommandLine() {
    static CommandLine commandLine;
    return commandLine;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
    CommandLine commandLine;
    for (const std::string& argument : arguments) {
        if (argument == "-t")
            commandLine.tabletMode = true;
        else if (!argument.empty())
            commandLine.files.push_back(argument);
    }
    return commandLine;
}

const CommandLine& GetCommandLine() {
    return TheCommandLine();
}

int WinMain(std::vector<std::string> arguments) {
    host::OpenStandardStreams();
    if (!host::IsDisplayAvailable()) {
        std::fprintf(stderr, "%s\n", LoadString(kStrNoDisplay).c_str());
        return kExitFailure;
    }
    // Qt would end the process with a word of its own, about reinstalling the program.
    if (const host::SilentDisplayName silent = host::SilentDisplay(); !silent.display.empty()) {
        std::string text = LoadString(kStrSilentDisplay);
        if (const size_t at = text.find("^0"); at != std::string::npos) text.replace(at, 2, silent.display);
        if (const size_t at = text.find("^1"); at != std::string::npos) text.replace(at, 2, silent.variable);
        std::fprintf(stderr, "%s\n", text.c_str());
        return kExitFailure;
    }
    host::PrepareDesktop();
    // Qt starts in some milliseconds that need none of the texts, unless it ends for want of a display.
    std::future<void> resources = ReadResourcesAside();
    // They are asked for inside Qt, through which no failure may pass: without them Qt's own words are shown.
    host::SetWordsForRefusedDisplay([]() -> std::string {
        try {
            return LoadString(kStrRefusedDisplay);
        } catch (...) {
            return {};
        }
    });
    // Without a word the program would run on such a screen with every window black, taking clicks unseen.
    if (const int depth = host::DesktopScreenDepth(); depth < kShallowestScreen) {
        std::string text = LoadString(kStrShallowScreen);
        if (const size_t at = text.find("^0"); at != std::string::npos)
            text.replace(at, 2, std::to_string(depth));
        std::fprintf(stderr, "%s\n", text.c_str());
        return kExitFailure;
    }
    // The threads that read the texts are counted until they have ended.
    resources = {};
    if (!host::CanMakeThreads()) {
        std::fprintf(stderr, "%s\n", LoadString(kStrNoThreads).c_str());
        return kExitFailure;
    }
    TheCommandLine() = ParseCommandLine(arguments);
    TabletMode = GetCommandLine().tabletMode;

    DeferSettingWrites();
    bool ready = false;
    RunEntryGuarded([&] {
        if (!CheckMemoryAtStartup()) return;
        CreateMainWindow();
        ready = true;
    });
    if (ready) host::PrepareFileDialogs();
    // Not inside an entry guard, which would keep the memory of every ended object until the program quits.
    bool started = false;
    const std::optional<Failure> failure =
        ready ? CatchFailure([&] { started = StartApplication(); }) : std::nullopt;
    FlushSettingWrites();
    RunEntryGuarded([&] {
        if (failure) DeliverFailure(*failure);
        DestroyMainWindow();
    });
    return started && !failure ? GetExitCode() : kExitFailure;
}

}  // namespace kv
