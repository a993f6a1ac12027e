// The entry of the program, and what it was started with.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Runs the program from start to quit, and answers its exit code.
int WinMain(int argumentCount, char** arguments);

struct CommandLine {
    std::vector<std::string> files;
    // The switch -t, for tablets that pose as a mouse: the button state is read from queued messages, and no
    // file is opened.
    bool tabletMode = false;
};

CommandLine ParseCommandLine(std::span<const std::string> arguments);
const CommandLine& GetCommandLine();
bool IsTabletMode();

}  // namespace kv
