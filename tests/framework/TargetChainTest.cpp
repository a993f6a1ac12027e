/*
 * Traces the order in which commands, keys and idle time pass through the behaviors of a handler
 * and on to the application. Each behavior adds its letter to a shared log, so a path reads as a
 * string such as abcz. The interfere hook lets a test delete things in the middle of a pass.
 */
#include "FrameworkFixture.h"

namespace kv {
namespace {

constexpr int kSomeCommand = 5000;

class TargetChain : public FrameworkTest {
protected:
    // Writes its letter, lets the test interfere, and passes everything on.
    class TLetterBehavior : public TBehavior {
    public:
        TLetterBehavior(std::string& log, char letter) : log(log), letter(letter) {}

        void HandleMenuCommand(int command) override {
            See();
            TBehavior::HandleMenuCommand(command);
        }
        void HandleKey(TToolboxEvent& event) override {
            See();
            TBehavior::HandleKey(event);
        }
        // Passes nothing on: the idle cycle visits the behaviors itself, where commands and keys
        // travel along the chain.
        void IdleWork(IdlePhase) override { See(); }

        std::function<void()> interfere;

    private:
        void See() {
            log += letter;
            if (interfere) interfere();
        }

        std::string& log;
        char letter;
    };

    TLetterBehavior& Attach(TEventHandler& to, char letter) {
        return to.AddBehavior(New<TLetterBehavior>(log, letter));
    }

    template <class Work>
    std::string Trace(Work&& work) {
        // Objects released during the work live on until the trace is done, so a behavior that
        // ends itself can still finish its own method.
        const DeferredDeletion deferred;
        work();
        return std::exchange(log, {});
    }
    std::string TraceCommand() {
        return Trace([&] { application->GetTarget()->HandleMenuCommand(kSomeCommand); });
    }
    std::string TraceIdle() {
        return Trace([&] { application->RunIdleCycle(kIdleBegin); });
    }

    void SetUp() override { application->SetTarget(handler.get()); }

    // Declared before the behaviors, which hold a reference to it, and so destroyed after them.
    std::string log;
    Owned<TEventHandler> handler = New<TEventHandler>();
    TLetterBehavior& a = Attach(*handler, 'a');
    TLetterBehavior& b = Attach(*handler, 'b');
    TLetterBehavior& c = Attach(*handler, 'c');
    TLetterBehavior& z = Attach(*application, 'z');
};

TEST_F(TargetChain, DisabledBehaviorMissesOnlyCommands) {
    b.SetEnabled(false);
    EXPECT_EQ(TraceCommand(), "acz");
    // Sent straight to the handler; z still appears because the key goes on to the application.
    EXPECT_EQ(Trace([&] { handler->HandleKey(*New<TToolboxEvent>()); }), "abcz");
    EXPECT_EQ(TraceIdle(), "abcz");
}

TEST_F(TargetChain, BehaviorThatEndsItselfStillPassesTheCommandOn) {
    b.interfere = [&] { ReleaseObject(&b); };
    EXPECT_EQ(TraceCommand(), "abcz");
    // The command after that finds b gone.
    EXPECT_EQ(TraceCommand(), "acz");
}

TEST_F(TargetChain, HandlerEndedDuringIdleHandsOverTheTarget) {
    a.interfere = [&] { handler.reset(); };
    // The handler dies during the turn of a, so b and c get none, while the application still
    // does.
    EXPECT_EQ(TraceIdle(), "az");
    EXPECT_EQ(application->GetTarget(), application.get());
}

TEST_F(TargetChain, FrontHandlersIdleFirstAndIntervalsAreKept) {
    const Owned<TEventHandler> front = New<TEventHandler>();
    Attach(*front, 'f');
    application->InstallFrontHandler(*front, true);
    b.SetIdleInterval(kNeverIdle);
    EXPECT_EQ(TraceIdle(), "facz");

    application->InstallFrontHandler(*front, false);
    c.SetIdleInterval(100000);
    // Both f and the never idling b are out. The letter c is missing because it had its turn a
    // moment ago and its new interval has not passed.
    EXPECT_EQ(TraceIdle(), "az");
}

}  // namespace
}  // namespace kv
