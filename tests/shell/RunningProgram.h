// Runs the whole program inside the test's process, for tests that look at its windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "host/Automation.h"
#include "host/Controls.h"
#include "platform/base/Commands.h"
#include "platform/shell/Program.h"
#include "support/TemporaryFolder.h"

namespace kv {

class RunningProgram : public testing::Test {
protected:
    // Each test starts from no settings: what another wrote, such as its recent files or where its palettes
    // were, would otherwise be read back by this one.
    RunningProgram() : configuration(std::getenv("XDG_CONFIG_HOME")) {  // which the tests' main sets
        setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
    }
    ~RunningProgram() override { setenv("XDG_CONFIG_HOME", configuration.c_str(), 1); }

    // A step runs when the program has finished with the one before.
    void Then(std::function<void()> step) { steps.push_back(std::move(step)); }

    void ThenChoose(int command) {
        Then([=] {
            EXPECT_EQ(
                host::automation::ChooseMenuItem([&](int id, const std::string&) { return id == command; }),
                "");
        });
    }
    void ThenPress(std::string_view key, host::UINT modifiers = 0) {
        Then([=] { host::automation::PressKey(key, modifiers); });
    }
    void ThenMakeImage() {
        ThenChoose(kCmdNew);
        ThenPress("enter");
    }

    // Plays the steps and quits. The program cannot start twice, so it gets a process of its own.
    void Play() {
        ThenChoose(kCmdQuit);
        EXPECT_EXIT(RunToEnd(), testing::ExitedWithCode(0), "");
    }

    std::vector<std::string> arguments;  // of the command line

private:
    void RunToEnd() {
        host::automation::OnWaiting([&] { TakeStep(); });
        const int exitCode = WinMain(arguments);
        Exit(exitCode == 0 && steps.empty() && !HasFailure());
    }

    void TakeStep() {
        if (steps.empty() || HasFatalFailure()) Exit(false);
        const std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
    }

    // The parent process shows what is written to standard error.
    [[noreturn]] static void Exit(bool passed) {
        const testing::TestResult& result = *testing::UnitTest::GetInstance()->current_test_info()->result();
        for (int i = 0; i < result.total_part_count(); ++i) {
            const testing::TestPartResult& part = result.GetTestPartResult(i);
            std::fprintf(stderr, "line %d: %s\n", part.line_number(), part.message());
        }
        std::_Exit(passed ? 0 : 1);
    }

    std::deque<std::function<void()>> steps;
    const std::string configuration;
    const TemporaryFolder settings;
};

}  // namespace kv
