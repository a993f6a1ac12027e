// Plays a script, a step each time the program waits for input.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "driver/RandomUser.h"
#include "driver/Script.h"

namespace kv::driver {

class Player {
public:
    // `finish` ends the process with the status it is given.
    Player(std::vector<Line> lines, std::function<void(int)> finish);

    void Step();
    void ProgramEnded(int status);

    // For a word that takes several steps: this one runs when the program waits again.
    void Then(std::function<void()> step) { steps.push_back(std::move(step)); }
    // Gives the program its idle time, at the pace of the clock, for as long as `more` says so.
    void IdleWhile(std::function<bool()> more);

    bool alertExpected = false;         // the message box that is up has been checked
    int pressure = -1;                  // of the pen, in the gestures to come
    std::optional<int> interruptDelay;  // Escape comes this many milliseconds after the next line begins
    std::chrono::steady_clock::time_point lastMark = std::chrono::steady_clock::now();
    std::optional<RandomUser> randomUser;  // makes up the lines while it is there
    // The frame's answer to the desktop's last request to end the session, once it has given it.
    std::shared_ptr<std::optional<bool>> sessionMayEnd;

private:
    bool Settle();
    void RunNextLine();
    void RefuseUnexpectedAlert(const Words& words) const;
    void Fail(const std::string& reason) const;

    std::vector<Line> lines;
    std::function<void(int)> finish;
    size_t next = 0;
    std::deque<std::function<void()>> steps;
    int idleTicks = 0;  // since the last line
    uint32_t drawingCount = 0;
    bool stepping = false;
};

}  // namespace kv::driver
