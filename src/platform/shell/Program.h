// The entry of the program, and what it was started with.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/base/ResourceIds.h"
#include "resources/platform.h"

namespace kv {

// Runs the program from start to quit, and answers its exit code. The arguments are without the program's
// name.
int WinMain(std::vector<std::string> arguments);

struct CommandLine {
    std::vector<std::string> files;
    // The switch -t, for tablets that pose as a mouse: the button state is read from queued messages.
    bool tabletMode = false;
};

CommandLine ParseCommandLine(std::span<const std::string> arguments);
const CommandLine& GetCommandLine();

}  // namespace kv
