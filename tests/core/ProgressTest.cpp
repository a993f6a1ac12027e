#include "framework/core/Progress.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "framework/core/Module.h"
#include "host/Automation.h"
#include "host/Messages.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MainWindow.h"
#include "platform/toolbox/Input.h"
#include "support/Failures.h"
#include "support/Scenario.h"
#include "support/TestImages.h"

namespace kv {
namespace {

TEST(Progress, PartsShareWhatIsLeftAndInnerDisplaysFillTheirPart) {
    const ProgressScope outer("outer");
    {
        const ProgressPart quarter(0.25);
        UpdateProgress(int64_t{1} << 40, int64_t{1} << 41);
        EXPECT_EQ(GetProgressPercent(), 12);
    }
    { const ProgressPart quarterOfTheRest(0.25); }
    EXPECT_EQ(GetProgressPercent(), 44);

    const ProgressScope inner("inner");
    UpdateProgress(1, 2);
    EXPECT_EQ(GetProgressPercent(), 72);
    const ProgressSuspension suspended;
    UpdateProgress(2, 2);
    EXPECT_EQ(GetProgressPercent(), 72);
}

using AbortPoll = ImageTest;

class TWatchingHands : public TMoveHandsBehavior {
public:
    void ShowBusy(bool cancellable) override { shown.push_back(cancellable); }

    std::vector<bool> shown;
};

bool KeyMessageQueued() {
    host::MSG message;
    return host::PeekMessage(message, {}, host::WM_KEYFIRST, host::WM_KEYLAST, host::PM_NOREMOVE);
}

// While the program handles an event, Escape is read from the key; at other times from the queue, which
// cancelling then empties of the keys that were typed ahead.
TEST_F(AbortPoll, EscapeCancelsWhereCancellingIsAllowedAndOnlyThere) {
    TWatchingHands hands;
    SetBusyBehavior(&hands);
    const OnExit restore([before = SetInEvent(false)] {
        SetInEvent(before);
        ClearBusyBehavior();
        FlushInputMessages();
    });
    for (const bool inEvent : {true, false}) {
        SCOPED_TRACE(inEvent ? "in an event" : "outside one");
        SetInEvent(inEvent);
        FinishBusyPeriod();
        host::PostMessage(FrameWindow(), host::WM_KEYDOWN, 'A');
        host::automation::Interrupt();
        hands.shown.clear();

        EXPECT_EQ(FailureOf([] { PollAbort(false); }), kDidNotFail);
        {
            const CancelBlock block;
            EXPECT_EQ(FailureOf([] { PollAbort(); }), kDidNotFail);
        }
        EXPECT_EQ(FailureOf([] { PollAbort(); }), kErrSilent);
        EXPECT_EQ(KeyMessageQueued(), inEvent);
        FlushInputMessages();
        EXPECT_EQ(FailureOf([] { PollAbort(); }), kDidNotFail);
        // The busy indication goes on while nothing may cancel; it offers to cancel only outside events.
        EXPECT_EQ(hands.shown, (std::vector{false, false, !inEvent}));
    }
}

// The frame is up while the preferences are read, and a person may already type Control+N for New, or
// Escape: the keys wait for the program, which neither drops them nor stops starting.
TEST_F(AbortPoll, KeysTypedWhileThePreferencesAreReadWaitForTheProgram) {
    const OnExit restore([before = SetInEvent(false)] {
        SetInEvent(before);
        FlushInputMessages();
    });
    FinishBusyPeriod();
    host::PostMessage(FrameWindow(), host::WM_KEYDOWN, 'N');
    host::automation::Interrupt();
    EXPECT_EQ(FailureOf([] { LoadPreferences(); }), kDidNotFail);
    std::vector<host::WPARAM> keys;
    host::MSG message;
    while (host::PeekMessage(message, {}, host::WM_KEYDOWN, host::WM_KEYDOWN, host::PM_REMOVE))
        keys.push_back(message.wParam);
    EXPECT_EQ(keys, (std::vector<host::WPARAM>{'N', host::VK_ESCAPE}));
}

// Escape pressed as a person does, while a filter works on a large image: the image is as it was. Left alone,
// the same filter changes a corner of it. Escape is looked at only every half second or so, so the filter
// must take well over that even on a fast idle machine (a median of radius 16 here takes more than a second),
// or it would end before the key is seen.
TEST(EscapeKey, StopsLongWorkWithTheImageAsItWas) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set cols 14000
        set rowU 1
        set rows 14000
        set mode 2
        press ok
        menu "Add Noise"
        set amt 100
        press ok
        checksum noise
        menu Median
        set rad 16
        interrupt 100
        press ok
        checksum stopped
        drag 0 0 40 40
        menu Median
        set rad 1
        press ok
        checksum filtered)"));
    std::map<std::string, std::string> sums;
    std::istringstream lines(scenario.output);
    for (std::string name, sum; lines >> name >> sum;) sums[name] = sum;
    EXPECT_EQ(sums["stopped"], sums["noise"]);
    EXPECT_NE(sums["filtered"], sums["noise"]);
}

}  // namespace
}  // namespace kv
