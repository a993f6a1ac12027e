/*
 * Runs commands through the application and checks when they are done, undone, redone, committed
 * and dropped. Most tests let small commands append a word to one shared string at each call, then
 * compare the string with the expected sequence; the clipboard tests watch through weak references
 * which views are still alive. The order of calls matters throughout, because a new change commits
 * the one before it and so decides what can still be undone.
 */
#include "FrameworkFixture.h"
#include "framework/application/ClipboardMgr.h"
#include "framework/events/Tracker.h"
#include "host/Clipboard.h"
#include "platform/base/Commands.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/SystemClipboard.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

class Commands : public FrameworkTest {
protected:
    class TLoggedCommand : public TCommand {
    public:
        TLoggedCommand(std::string& log, std::string name) : log(log), name(std::move(name)) {}

        // The entry is written before the action runs, so a command that fails still leaves its
        // "do" in the log.
        void DoFirstTime() override {
            log += "do" + name + " ";
            if (action) action(*this);
        }
        void Undo() override { log += "undo" + name + " "; }
        void Redo() override { log += "redo" + name + " "; }
        void Commit() override { log += "commit" + name + " "; }

        std::function<void(TCommand&)> action;

    private:
        std::string& log;
        std::string name;
    };

    // With `changes` false the command runs without becoming the one to undo. The menu names every
    // one of them "Fill", whatever its name in the log, since the number is kCmdFill throughout.
    Owned<TLoggedCommand> Make(std::string name, bool changes = true, TCommandHandler* context = nullptr) {
        Owned<TLoggedCommand> command = New<TLoggedCommand>(log, std::move(name));
        command->InitCommand(kCmdFill, context, changes, changes, nullptr);
        return command;
    }

    // Answers the view that the command put on the clipboard.
    Ref<TView> Copy(std::optional<ErrorCode> failure = {}) {
        // The reference is taken before the view moves into the command and goes null when the
        // view is deleted, so the result tells later who still keeps the view alive. A given
        // failure is raised after the view has been handed over, when there is already something
        // to take back.
        Owned<TView> view = New<TView>();
        const Ref<TView> copied = view.get();
        Owned<TLoggedCommand> command = Make("Copy");
        command->action = [&](TCommand& self) {
            self.SetClipboardView(std::move(view));
            if (failure) RaiseFailure(*failure);
        };
        EXPECT_EQ(FailureOf([&] { application->ExecuteCommand(std::move(command)); }), failure);
        return copied;
    }

    void Undo() { application->HandleMenuCommand(kCmdUndo); }

    // Gives for instance "Undo Fill", or "Undo (gray)" when there is nothing to undo. The menus
    // are set up first, because the text and the enabling are read from them.
    std::string UndoItem() {
        application->SetUpMenus();
        return PlainMenuText(GetCommandItemText(kCmdUndo)) + (IsCommandEnabled(kCmdUndo) ? "" : " (gray)");
    }

    // Answers at the release what `answer` gives, in place of itself.
    class TAnsweringTracker : public TTracker {
    public:
        explicit TAnsweringTracker(std::string& log) : log(log) {}

        void DoFirstTime() override { log += "doTracker "; }
        // Returning itself keeps the tracker following the mouse; what comes back at the release
        // decides which command, if any, is done.
        TCommand* FollowMouse(TrackStep& step) override {
            log += step.phase == TrackPhase::release ? "release " : "press ";
            return step.phase == TrackPhase::release ? answer() : this;
        }

        std::function<TCommand*()> answer;

    private:
        std::string& log;
    };

    void Track(std::function<TCommand*(TTracker&)> answer) {
        Owned<TAnsweringTracker> tracker = New<TAnsweringTracker>(log);
        tracker->InitTracker(kCmdTrackView, nullptr, true, true, nullptr, nullptr, nullptr, {});
        // The plain pointer is fetched while the tracker is still owned here, since the next line
        // gives up the ownership.
        tracker->answer = [&, self = tracker.get()] { return answer(*self); };
        tracker.release()->Process();
    }

    std::string log;
};

// Each run logs "press release", and what follows shows the answer: the tracker itself is done,
// then the other command, then nothing. The third run also leaves "Other" undoable, hence "Undo
// Fill" at the end.
TEST_F(Commands, TrackerLeavesItselfAnotherCommandOrNothing) {
    Track([](TTracker& self) { return &self; });
    Track([&](TTracker&) { return Make("Other").release(); });
    Track([](TTracker&) { return nullptr; });
    EXPECT_EQ(log, "press release doTracker press release doOther press release ");
    EXPECT_EQ(UndoItem(), "Undo Fill");
}

// "Look" changes nothing, so A stays undoable across it. A is committed only when B arrives, just
// before "doB", and by then it has been undone and redone once.
TEST_F(Commands, UndoAndRedoAlternateUntilTheNextChange) {
    Undo();
    EXPECT_EQ(UndoItem(), "Undo (gray)");
    application->ExecuteCommand(Make("A"));
    application->ExecuteCommand(Make("Look", false));
    EXPECT_EQ(UndoItem(), "Undo Fill");
    Undo();
    EXPECT_EQ(UndoItem(), "Redo Fill");
    Undo();
    application->ExecuteCommand(Make("B"));
    EXPECT_EQ(log, "doA doLook undoA redoA commitA doB ");
}

// A is committed before B starts, so it cannot be brought back when B fails. B is deleted without
// an undo or a commit, which is why the log ends with "doB".
TEST_F(Commands, FailedCommandEndsAndLeavesNothingToUndo) {
    application->ExecuteCommand(Make("A"));
    Owned<TLoggedCommand> failing = Make("B");
    const Ref<TCommand> watched = failing.get();
    failing->action = [](TCommand&) { RaiseFailure(kErrDiskFull); };
    EXPECT_EQ(FailureOf([&] { application->ExecuteCommand(std::move(failing)); }), kErrDiskFull);
    EXPECT_FALSE(watched);
    EXPECT_FALSE(GetLastCommand());
    EXPECT_EQ(log, "doA commitA doB ");
}

// The urgent command is posted last and runs first, while A and B keep the order of posting. The
// orphan's context dies before the queue is processed, so its "do" must not appear.
TEST_F(Commands, QueueGoesByPriorityAndDropsCommandsWhoseContextIsGone) {
    Owned<TCommandHandler> shortLived = New<TCommandHandler>();
    Owned<TCommand> urgent = Make("Urgent", false);
    urgent->priority = 1;
    application->PostCommand(Make("A", false));
    application->PostCommand(Make("Orphan", false, shortLived.get()));
    application->PostCommand(Make("B", false));
    application->PostCommand(std::move(urgent));
    shortLived.reset();
    ProcessQueuedEvents();
    EXPECT_EQ(log, "doUrgent doA doB ");
}

// The first undo brings the first view back and the second one redoes the copy. Committing then
// frees the first view, which nothing can restore any more, while the second stays on the
// clipboard.
TEST_F(Commands, ClipboardFollowsUndoAndOutlivesItsCommand) {
    const Ref<TView> first = Copy();
    const Ref<TView> second = Copy();
    Undo();
    EXPECT_EQ(ClipboardMgr().ClipboardView(), first);
    Undo();
    CommitLastCommand();
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(ClipboardMgr().ClipboardView(), second);
}

// One command fails after it has set a view and the other before it sets any; in both cases the
// earlier view must survive, although the command that copied it is no longer the last one.
TEST_F(Commands, FailedCommandsLeaveTheClipboardAsItWas) {
    const Ref<TView> kept = Copy();
    EXPECT_FALSE(Copy(kErrMemoryFull));
    Owned<TLoggedCommand> cancelled = Make("Other");
    cancelled->action = [](TCommand&) { RaiseSilentFailure(); };
    CatchFailure([&] { application->ExecuteCommand(std::move(cancelled)); });
    ASSERT_TRUE(kept);
    EXPECT_EQ(ClipboardMgr().ClipboardView(), kept);
}

// Once the clipboard has changed hands an undo could not give it back, so the command goes, and
// both views with it.
TEST_F(Commands, LosingTheClipboardMakesTheCopyFinal) {
    const Ref<TView> first = Copy();
    const Ref<TView> second = Copy();
    ClipboardMgr().ClipboardChanged();
    EXPECT_FALSE(GetLastCommand());
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

// What the program has put there already stays beside the new data; an unknown type is left to the caller.
TEST_F(Commands, SystemClipboardTakesTheTypesTheManagerKnows) {
    host::SetClipboardData(host::CF_TEXT, {'a'});
    const Bytes data{1, 2, 3};
    const struct {
        FourCC type;
        unsigned format;  // where the data lands, 0 for nowhere
        bool leftToCaller;
    } cases[] = {{kClipboardDIB, host::CF_DIB, false},
                 {kClipboardVectorText, VectorClipboardFormat(), false},
                 {kClipboardPrivatePaths, 0, false},
                 {"ABCD"_cc, 0, true}};
    // The answer is true only for the type that the manager does not know. The private paths are
    // taken as well, though they land in no system format.
    for (const auto& [type, format, leftToCaller] : cases) {
        EXPECT_EQ(ClipboardMgr().PutSystemData(type, data), leftToCaller) << type;
        if (format) {
            EXPECT_EQ(host::GetClipboardData(format), data) << type;
        }
    }
    EXPECT_EQ(host::GetClipboardData(host::CF_TEXT), Bytes{'a'});
    host::EmptyClipboard();
}

}  // namespace
}  // namespace kv
