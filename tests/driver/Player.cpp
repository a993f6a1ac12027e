#include "driver/Player.h"

#include <cstdio>
#include <thread>

#include "driver/Words.h"
#include "host/Automation.h"
#include "platform/base/Failure.h"

namespace kv::driver {
namespace {

namespace automation = host::automation;

constexpr int kMostIdleTicks = 2000;  // something that draws for ever must not hold the script up
constexpr std::chrono::milliseconds kIdlePause{10};
constexpr std::chrono::milliseconds kInterruptPause{1};

}  // namespace

Player::Player(std::vector<Line> lines, std::function<void(int)> finish)
    : lines(std::move(lines)), finish(std::move(finish)) {
    // A box that shows only while the program works on a line, as the Printing box, is gone by the time
    // the user makes up the next one.
    automation::OnLooking([this] {
        if (randomUser) randomUser->NoteBusyDialogs();
    });
}

void Player::Step() {
    try {
        // A word that has the menus set up may raise a message box, which then waits inside it.
        if (std::exchange(stepping, true)) RefuseUnexpectedAlert({});
        if (!steps.empty()) {
            if (!alertExpected) RefuseUnexpectedAlert({});
            const auto step = std::move(steps.front());
            steps.pop_front();
            step();
        } else if (automation::InterruptPending()) {
            // The lines after it wait for the Escape, and the program goes on meanwhile.
            std::this_thread::sleep_for(kInterruptPause);
            automation::FireTimers();
        } else if (Settle()) {
            RunNextLine();
        }
        stepping = false;
    } catch (const Refusal& refusal) {
        if (!randomUser) Fail(refusal.what());
        std::printf("# refused: %s\n", std::string_view(refusal.what()).starts_with("alert:")
                                           ? "an alert is up"
                                           : refusal.what());
        randomUser->LineWasRefused();
        steps.clear();
        stepping = false;
    } catch (const Finding& finding) {
        Fail(finding.text);
    } catch (const Failure& failure) {
        Fail("failure " + std::to_string(int(failure.code)));
    }
}

// The program has finished when a tick of its idle timer draws nothing more.
bool Player::Settle() {
    const bool drew = std::exchange(drawingCount, automation::DrawingCount()) != automation::DrawingCount();
    if (idleTicks > 0 && (!drew || idleTicks >= kMostIdleTicks)) return true;
    ++idleTicks;
    automation::FireTimers();
    return false;
}

void Player::IdleWhile(std::function<bool()> more) {
    steps.push_front([this, more] {
        if (!more()) return;
        std::this_thread::sleep_for(kIdlePause);
        automation::FireTimers();
        IdleWhile(more);
    });
}

void Player::RunNextLine() {
    idleTicks = 0;
    if (const std::optional<std::string> line = randomUser ? randomUser->NextLine() : std::nullopt) {
        const std::optional<int> interrupt = randomUser->TakeInterrupt();
        if (interrupt) std::printf("interrupt %d\n", *interrupt);
        std::puts(line->c_str());
        std::fflush(stdout);  // the next thing may be a crash
        Perform(SplitWords(*line), *this);
        if (interrupt) automation::InterruptAfter(*interrupt);
        return;
    }
    randomUser.reset();
    if (next == lines.size()) {
        if (!alertExpected) RefuseUnexpectedAlert({});
        return finish(0);
    }
    const Words words = SplitWords(lines[next++].text);
    RefuseUnexpectedAlert(words);
    const std::optional<int> delay = std::exchange(interruptDelay, std::nullopt);
    Perform(words, *this);
    if (delay) automation::InterruptAfter(*delay);
}

void Player::RefuseUnexpectedAlert(const Words& words) const {
    if (automation::FrontBox() != automation::Box::kMessage) return;
    const std::string verb = words.empty() ? "" : words[0];
    const std::string object = words.size() > 1 ? words[1] : "";
    if (verb == "answer" || (verb == "expect" && object == "alert")) return;
    // Escape and the Cancel button answer the box as a person does.
    if (((verb == "key" || verb == "quickkey") && object == "escape") ||
        (verb == "press" && object == "cncl"))
        return;
    if (alertExpected &&
        (verb == "expect" || verb == "shot" || verb == "dump" || verb == "mark" || verb == "disk"))
        return;
    throw Refusal("alert: \"" + automation::MessageBoxText() + "\"");
}

void Player::ProgramEnded(int status) {
    if (randomUser) Fail("the program has ended");
    if (next < lines.size()) {
        ++next;
        Fail("the program has ended");
    }
    finish(status);
}

void Player::Fail(const std::string& reason) const {
    const Line line = next > 0 ? lines[next - 1] : Line{};
    std::fprintf(stderr, "line %d: %s\n    %s\n", line.number, reason.c_str(), line.text.c_str());
    finish(1);
}

}  // namespace kv::driver
