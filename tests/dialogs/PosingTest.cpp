// Dialogs that run, worked by keyboard and mouse.
#include <deque>

#include "dialogs/DialogFixture.h"
#include "dialogs/ItemLookup.h"
#include "dialogs/UGamma.h"
#include "host/Automation.h"
#include "host/CommonDialogs.h"
#include "platform/shell/WindowHelpers.h"
#include "support/TemporaryFolder.h"

namespace kv {
namespace {

namespace user = host::automation;

// The helpers return steps instead of acting, because the whole list is built before the dialog is
// posed and played while it runs, one step per wait. What depends on the running dialog is
// therefore worked out inside the step.
class PosingTest : public DialogTest {
protected:
    using Step = std::function<void()>;

    // Takes a step each time the program waits, and presses Escape when they have run out.
    static void Play(std::deque<Step> steps, const Step& run) {
        user::OnWaiting([&] {
            // Without this a dialog still open after the last step would go on waiting, and run()
            // would not return.
            if (steps.empty()) return Key("escape")();
            // The step leaves the queue before it runs because it may itself make the program
            // wait: a click that raises an alert comes back here while still in progress, and has
            // to find the alert's step at the front.
            const Step step = std::move(steps.front());
            steps.pop_front();
            step();
        });
        run();
        // The handler refers to steps and run, which end with this call, so it is removed before
        // returning.
        user::OnWaiting(nullptr);
        EXPECT_TRUE(steps.empty()) << "the dialog closed early";
    }

    FourCC Pose(TKVDialog& dialog, std::deque<Step> steps) {
        FourCC key = 0;
        Play(std::move(steps), [&] { key = PoseDialog(dialog, poser); });
        return key;
    }

    static Step Key(const char* name) {
        return [=] { user::PressKey(name); };
    }
    static Step Text(const char* text) {
        return [=] { user::Type(text); };
    }
    // The path is in the view's own coordinates and is turned into screen points when the step
    // runs, since the window can move after the step is made. The view is held by reference and
    // must outlive the step.
    static Step Drag(const TView& view, std::vector<VPoint> path, unsigned modifiers = 0) {
        return [=, &view] {
            user::Gesture gesture{.path = {}, .modifiers = modifiers};
            for (const VPoint point : path) gesture.path.push_back(ToHost(view.LocalToScreen(point)));
            user::Drag(gesture);
        };
    }
    static Step Click(const TView& view, unsigned modifiers = 0) { return Drag(view, {{8, 8}}, modifiers); }
    static Step Alert(const char* text) {
        return [=] {
            EXPECT_EQ(user::MessageBoxText(), text);
            user::AnswerBox(host::IDOK);
        };
    }

    // One poser serves all the poses of a test, so a position remembered from one dialog reaches
    // the next.
    CKVDialogPoser poser{kBlankCode};
};

// Typing after an alert replaces the entry only because it was selected: otherwise 1.5 would join
// the x and be refused again.
TEST_F(PosingTest, ABadEntryIsExplainedAndSelected) {
    const auto dialog = Describe(R"(
    number @a range=1..9
    number @b range=0.5..20
    buttons
        button @next "Next" +dismiss
)");
    EXPECT_EQ(Pose(*dialog,
                   {Text("7"), Key("tab"), Text("21"), Key("enter"), Alert("Enter a number from 0.5 to 20."),
                    Text("x"), Click(dialog->GetItem("next"_cc)), Alert("Enter a number from 0.5 to 20."),
                    Text("1.5"), Click(dialog->GetItem("next"_cc))}),
              "next"_cc);
    // Values come back as integers without the decimal point: 7 stays 7 in a range of whole
    // numbers, and 1.5 in the range from 0.5 is 15.
    EXPECT_EQ(Item<TFixedPoint>(*dialog, "a   "_cc).GetValue(), 7);
    EXPECT_EQ(Item<TFixedPoint>(*dialog, "b   "_cc).GetValue(), 15);
}

TEST_F(PosingTest, ADialogReopensWhereItWasLeftIfThatIsOnTheScreen) {
    const auto placeWhenPosed = [&](Step step) {
        const auto dialog = Describe("    check @a Check");
        EXPECT_EQ(Pose(*dialog, {step, Key("enter")}), kOKKey);
        return WindowBounds(dialog->FrameHandle()).TopLeft();
    };
    const Point usual = placeWhenPosed(Key("tab"));
    placeWhenPosed([] { MoveWindowTo(host::GetActiveWindow(), {40, 50}); });
    EXPECT_EQ(placeWhenPosed(Key("tab")), (Point{40, 50}));
    poser.position = Point{20000, 20000};
    EXPECT_EQ(placeWhenPosed(Key("tab")), usual);
}

TEST_F(PosingTest, AltTurnsCancelIntoResetAndIsPassedToLoadAndSave) {
    class TLoggingDialog : public TRecordingDialog {
    public:
        void ResetValues() override { log += "reset "; }
        void CancelChanges() override { log += "cancel "; }
        void Load(bool alt) override { log += Item<TButton>(*this, kLoadKey).GetText() + (alt ? "! " : " "); }
        void Save(bool) override { log += "save "; }

        std::string log;
    };
    RegisterViewClass<TLoggingDialog>("TLoggingDialog");
    const auto dialog = OwnedCast<TLoggingDialog>(
        Describe("    number @a range=1..9\n    buttons load save", "TLoggingDialog"));
    dialog->EnableReset();
    dialog->EnableLoadSave(true);
    const auto click = [&](FourCC key, unsigned modifiers = 0) {
        return Click(dialog->GetItem(key), modifiers);
    };

    // The first click on save finds the number empty, so the alert comes and Save is not called;
    // once 3 is typed the second gets through. Load is called in spite of the empty entry, and
    // cancel with Alt resets and leaves the dialog open.
    EXPECT_EQ(Pose(*dialog, {click(kCancelKey, host::FALT), click(kLoadKey, host::FALT), click(kLoadKey),
                             click(kSaveKey), Alert("Enter a whole number from 1 to 9."), Text("3"),
                             click(kSaveKey), click(kCancelKey)}),
              kCancelKey);
    EXPECT_EQ(dialog->log, "reset Get Default! Load... save cancel ");

    // A dialog without a default set keeps its captions, and still hears of Alt.
    const auto plain = OwnedCast<TLoggingDialog>(
        Describe("    number @a range=1..9\n    buttons load save", "TLoggingDialog"));
    plain->EnableLoadSave(true, false);
    EXPECT_EQ(Pose(*plain, {Click(plain->GetItem(kLoadKey), host::FALT), Click(plain->GetItem(kCancelKey))}),
              kCancelKey);
    EXPECT_EQ(plain->log, "Load...! cancel ");
}

TEST_F(PosingTest, PairedThumbsPartWithAltAndJoinWhenTheyMeet) {
    const auto dialog = Describe("    slider @a length=256");
    auto& track = Item<TSliderSet>(*dialog, "a   "_cc);
    TSlider& low = NewLinearSlider(*dialog, "a   "_cc, kBlankCode, {.maximum = 255});
    TSlider& high = NewLinearSlider(*dialog, "a   "_cc, kBlankCode, {.maximum = 255});
    track.PairSliders(low, high);
    const auto drag = [&](int from, int to, unsigned modifiers = 0) {
        return Drag(track, {track.PointOfPosition(from), track.PointOfPosition(to)}, modifiers);
    };
    const auto expect = [&](int lowValue, int highValue) -> Step {
        // The two values are copied into the step, since the arguments are gone by the time it
        // runs.
        return [&, values = std::pair(lowValue, highValue)] {
            EXPECT_EQ(std::pair(low.GetValue(), high.GetValue()), values);
            EXPECT_EQ(dialog->TakeNotices().back(), kNoticeSliderReleased);
        };
    };
    // A thumb moves by the distance dragged: from 102 to 152 adds 50 to the one at 100 and gives
    // 150, and Alt leaves the other behind. Parted thumbs move singly, until the one at 150 is
    // taken past the one at 60 and both end at 20. Joined again, they go together and stop at the
    // maximum of 255.
    Pose(*dialog,
         {drag(0, 100), expect(100, 100), drag(102, 152, host::FALT), expect(100, 150), drag(100, 60),
          expect(60, 150), drag(150, 20), expect(20, 20), drag(20, 400), expect(255, 255)});
}

TEST_F(PosingTest, APictureButtonActsOnlyWhenReleasedInside) {
    const auto dialog = Describe("    picturebutton @a size=24x24");
    const TView& button = dialog->GetItem("a   "_cc);
    // The first drag ends below the button and gives no notice; the second comes back inside and
    // gives the one expected.
    Pose(*dialog, {Drag(button, {{5, 5}, {5, 60}}), Drag(button, {{5, 5}, {5, 60}, {9, 9}})});
    EXPECT_EQ(dialog->TakeNotices(), std::vector{kNoticeButton});
}

TEST_F(PosingTest, TheGammaDialogSavesAndLoadsItsSettings) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("short.kgm"), "no settings");
    // The dialog is made inside RunGammaDialog, so its items can be looked up only when the step
    // runs.
    const auto click = [](FourCC key) -> Step { return [=] { Click (*LocateItem(key)->view)(); }; };
    const auto choose = [&](const char* name) -> Step {
        return [&, name] { EXPECT_EQ(user::AnswerFileDialog(folder.Path(name)), ""); };
    };
    const auto expectGray = [](const char* text) -> Step {
        return [=] { EXPECT_EQ(LocateItem("gray"_cc)->text, text); };
    };
    const Step refused = [] {
        EXPECT_TRUE(user::MessageBoxText().starts_with("Could not load the gamma settings"));
        user::AnswerBox(host::IDOK);
    };
    // After 25 is saved, a minus typed in front makes it -25. The refused file has to leave that
    // alone, and the saved one brings back +25. The Escape that follows the last step ends the
    // dialog.
    Play({click("gray"_cc), Key("home"), Key("delete"), Text("25"), click(kSaveKey), choose("mine.kgm"),
          click("gray"_cc), Key("home"), Text("-"), click(kLoadKey), choose("short.kgm"), refused,
          expectGray("-25"), click(kLoadKey), choose("mine.kgm"), expectGray("+25")},
         RunGammaDialog);
}

}  // namespace
}  // namespace kv
