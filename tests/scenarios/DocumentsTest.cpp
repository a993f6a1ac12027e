// New images, their channels and closing them, as a user goes about it.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "support/Locales.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// The mode is an item of the New dialog's popup.
std::string NewImage(int mode) {
    return "menu New \n set colU 1 \n set rowU 1 \n set cols 40 \n set rows 30 \n set mode " +
           std::to_string(mode) + "\n press ok \n";
}

TEST(Documents, EveryOfferedModeMakesAWhiteImage) {
    const std::vector<std::vector<int>> whites = {
        {255}, {255}, {255, 255, 255}, {255, 255, 255, 255}, {255, 128, 128}};
    std::string script;
    for (int mode = 1; mode <= 5; ++mode)
        script += NewImage(mode) + "dump " + std::to_string(mode) + ".pam \n";
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(script));
    for (int mode = 1; mode <= 5; ++mode) {
        const PamImage image = scenario.Dump(std::to_string(mode) + ".pam");
        EXPECT_EQ(std::pair(image.width, image.height), std::pair(40, 30));
        std::vector<int> corner;
        for (int channel = 0; channel < image.depth; ++channel) corner.push_back(image.At(39, 29, channel));
        EXPECT_EQ(corner, whites[mode - 1]);
    }
}

TEST(Documents, LengthsBecomePixelsUnroundedAndTheDialogRemembersThem) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set res 100
        set cols 2.5
        set rows 0.4
        expect item size 30K
        press ok
        dump new.pam
        menu Quit
    )",
                             {"--config", "settings"}));
    const PamImage image = scenario.Dump("new.pam");
    EXPECT_EQ(std::pair(image.width, image.height), std::pair(250, 40));

    EXPECT_TRUE(scenario.Run(R"(
        menu New
        expect item cols 2.5
        set colU 1
        expect item cols 250
    )",
                             {"--config", "settings"}));
}

// Forty pixels per centimetre are not a whole number per inch: the image has them as typed, and so has the
// next New, also after a restart.
TEST(Documents, AResolutionPerCentimetreIsKeptAsTyped) {
    Scenario scenario;
    const std::vector<std::string> settings{"--config", scenario.Path("settings")};
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set resU 2
        set res 40
        set colU 3
        set cols 10
        set rowU 3
        set rows 5
        press ok
        dump new.pam
        menu "Image Size"
        expect item res 40
        press cncl
        menu New
        expect item res 40
        press cncl
        menu Quit
    )",
                             settings));
    const PamImage image = scenario.Dump("new.pam");
    EXPECT_EQ(std::pair(image.width, image.height), std::pair(400, 200));
    EXPECT_TRUE(scenario.Run("menu New \n expect item res 40", settings));
}

// A new image is measured in the units of the locale's measurements, whatever its numbers are written with:
// a metric locale whose numbers keep full stops measures in centimetres, and numbers with a decimal comma
// under the measurements of the C locale measure in inches, where the numbers' separators decided.
TEST(Documents, NewImagesAreMeasuredInTheUnitsOfTheLocalesMeasurements) {
    const std::optional<std::string> comma = DecimalCommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::pair<std::vector<std::pair<std::string, std::string>>, const char*> cases[] = {
        {{{"LANG", *comma}, {"LC_NUMERIC", "C"}}, "pixels/cm"},
        {{{"LANG", *comma}, {"LC_MEASUREMENT", "C"}}, "pixels/inch"},
        {{{"LANG", "C"}, {"LC_NUMERIC", *comma}}, "pixels/inch"},
        {{{"LANG", *comma}}, "pixels/cm"},
    };
    for (const auto& [variables, unit] : cases) {
        const ChildLocaleCategories under(variables);
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(std::string("menu New \n expect item resU ") + unit)) << scenario.errors;
    }
}

// A side that would have more pixels than an image may have is refused, naming the most in its unit, where
// the image was made with the most and so had another shape than the one typed. A number past the field's
// own limit, or below it, is told the same most, where it was told that limit, 30000 inches.
TEST(Documents, ANewImageOfMorePixelsThanItMayHaveIsRefused) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"set colU 2 \n set cols 2500", "from 0.001 to 312.5."},
        {"set rowU 3 \n set rows 2000", "from 0.01 to 793.75."},
        {"set colU 6 \n set cols 1000", "from 0.063 to 117.25."},
        {"set colU 2 \n set cols 999999", "from 0.001 to 312.5."},
        {"set rowU 2 \n set rows 0.0001", "from 0.001 to 312.5."},
    };
    Scenario scenario;
    for (const auto& [typed, alert] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_TRUE(scenario.Run("menu New \n set res 96 \n" + typed + "\n press ok \n expect alert \"" +
                                 alert + "\"" + R"(
            answer ok
            set colU 1
            set cols 300
            set rowU 1
            set rows 100
            press ok
            dump new.pam)"));
        const PamImage image = scenario.Dump("new.pam");
        EXPECT_EQ(std::pair(image.width, image.height), std::pair(300, 100));
    }
}

// A resolution past its field's limit is refused with that limit, where New judged the sides at the last
// resolution that the typing had passed through, 9999, and asked for a width of at most 3 inches instead.
TEST(Documents, ANewImageOfTooHighAResolutionIsToldTheResolutionsRange) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        set colU 2
        set cols 7
        set res 99999
        press ok
        expect alert "Enter a number from 1 to 9999."
        answer ok
        expect focus res
        set res 300
        press ok
        expect pixel 0 0 255 255 255)"));
}

// The sides are shown in the ruler unit each time, whatever unit they were typed in; the pixels stay exact
// even where the three decimals of the inches could not hold them.
TEST(Documents, TheSidesComeBackInTheRulerUnitWithTheirPixelsIntact) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set res 2400
        set colU 1
        set cols 1000
        set rowU 1
        set rows 7
        press ok
        menu Quit
    )",
                             {"--config", "settings"}));
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        expect item cols 0.417
        set resU 2
        expect item res 944.882
        press ok
        dump inches.pam
        menu Units
        set rule 1
        press ok
        menu New
        expect item cols 1000
        expect item rows 7
        press cncl
        menu Quit
    )",
                             {"--config", "settings"}));
    const PamImage image = scenario.Dump("inches.pam");
    EXPECT_EQ(std::pair(image.width, image.height), std::pair(1000, 7));
    EXPECT_TRUE(
        scenario.Run("menu New \n expect item cols 1000 \n expect item resU \"pixels/cm\" \n press cncl \n",
                     {"--config", "settings"}));
}

// What the clipboard proposes is remembered only once the user has changed something in it.
TEST(Documents, ASizeTakenFromTheClipboardIsKeptOnlyWhenChanged) {
    const std::string cutAPiece = R"(
        menu New
        press ok
        tool 0
        drag 10 10 49 29
        key x ctrl
        menu Close
        answer no
        menu New
        set colU 1
        expect item cols 40
        set colU 2
    )";
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(cutAPiece + "press ok \n menu Quit \n", {"--config", "unchanged"}));
    EXPECT_TRUE(scenario.Run("menu New \n expect item cols 7 \n expect item rows 5 \n press cncl \n",
                             {"--config", "unchanged"}));

    ASSERT_TRUE(scenario.Run(cutAPiece + "set rowU 1 \n set rows 30 \n press ok \n menu Quit \n",
                             {"--config", "changed"}));
    EXPECT_TRUE(scenario.Run("menu New \n expect item cols 0.556 \n expect item rows 0.417 \n press cncl \n",
                             {"--config", "changed"}));
}

TEST(Documents, ClosingOrQuittingAsksBeforeChangesAreLost) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(NewImage(2) + NewImage(2) + R"(
        menu 1021
        menu Close  # unchanged
        menu New Channel
        press ok
        menu Close
        expect alert Untitled-1
        answer cancel
        menu Quit
        answer cancel
        expect pixel 0 0 255 255
        menu Close
        answer no
    )"));
}

// OK in a dialog that changes nothing of a saved image is taken as Cancel: closing asks nothing, and the
// change made before the dialog, if any, is still the one to undo.
TEST(Documents, OKWithNothingChangedLeavesNothingToSave) {
    struct Case {
        const char* name;
        const char* saved;   // what the file holds besides the white image
        const char* before;  // a change after the save, which stays to be undone, or none
        const char* dialog;  // opened, and left with OK
    };
    const std::vector<Case> cases{
        {"channel options", "menu 1021 \n menu \"New Channel\" \n set name Sky \n press ok \n",
         "menu \"Channel Options\" \n set name Sea \n press ok \n", "menu \"Channel Options\" \n"},
        {"clipping path",
         "menu \"Show Paths\" \n drag 20 10 30 20 \n menu \"Make Work Path\" \n press ok \n"
         "menu \"Save Path\" \n press ok \n",
         "menu \"Clipping Path\" \n set path 2 \n set flat 3.7 \n press ok \n", "menu \"Clipping Path\" \n"},
        {"rotate arbitrary", "", "menu Invert \n", "menu Arbitrary \n set angl 0 \n"},
        // Its preview makes the last change final, so the float is one that the file holds.
        {"composite controls", "menu All \n menu Copy \n menu Paste \n", "",
         "menu \"Composite Controls\" \n"},
        // The mask's options are not undone, so a change to them would make the stroke before it final.
        {"mask options", "press mask \n", "tool 12 \n drag 5 5 30 5 \n", "doublepress mask \n"},
    };
    for (const Case& tried : cases) {
        Scenario scenario;
        const std::string undo = *tried.before ? "menu 101 \n" : "";
        EXPECT_TRUE(scenario.Run(NewImage(2) + tried.saved + "menu Save \n file a.kvd \n" + tried.before +
                                 tried.dialog + "press ok \n" + undo +
                                 "menu Close \n menu New \n press cncl"))
            << tried.name;
    }
}

// A quit that the user called off leaves the last change to be undone, as a Close called off does.
TEST(Documents, QuittingCalledOffKeepsUndo) {
    EXPECT_TRUE(Scenario().Run(NewImage(2) + R"(
        menu Invert
        menu Quit
        answer cancel
        menu Close
        answer cancel
        menu Undo Invert
        expect pixel 0 0 255
    )"));
}

// Yes to the question and then Cancel in the file dialog leaves the last change to be undone, as a Save
// called off there does, whether the question came from Close or from Quit.
TEST(Documents, ASaveCalledOffAtClosingKeepsUndo) {
    for (const char* close : {"Close", "Quit"}) {
        EXPECT_TRUE(Scenario().Run(NewImage(2) + "menu Invert \n menu " + close + R"(
            answer yes
            press cncl
            expect title Untitled
            menu 101
            expect pixel 0 0 255
        )")) << close;
    }
}

// Cancel at the question about a work path that closing would lose, which comes after the one about saving,
// leaves the image as it was: its last change to be undone, and every one of its windows open.
TEST(Documents, AWorkPathKeptAtClosingKeepsUndoAndTheWindows) {
    const std::string path = "menu \"Show Paths\" \n tool 23 \n click 10 10 \n click 30 10 \n tool 23 \n";
    const std::string kept = R"(
        expect alert Untitled
        answer no
        expect alert "work path"
        answer cancel
        menu 101
        expect pixel 0 0 255
    )";
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(NewImage(2) + path + "menu Invert \n menu Close \n" + kept)) << scenario.errors;
    // The first window has no work path of its own; the second one's is asked about.
    EXPECT_TRUE(scenario.Run(NewImage(2) + "menu \"New Window\" \n" + path + "menu Invert \n menu Quit \n" +
                             kept + "menu 8448 \n menu 8449 \n"))
        << scenario.errors;
}

// Quit asks about the documents in turn, each one brought to the front, so that the user sees what the
// question is about.
TEST(Documents, QuittingBringsForwardEachDocumentItAsksAbout) {
    EXPECT_TRUE(Scenario().Run(NewImage(2) + "menu Invert \n" + NewImage(2) + R"(
        menu Invert
        expect title Untitled-2
        menu Quit
        expect alert Untitled-1
        expect title Untitled-1
        answer no
        expect alert Untitled-2
        expect title Untitled-2
        answer cancel
        expect title Untitled-2
    )"));
    // The question about a work path that would be lost names no image.
    EXPECT_TRUE(Scenario().Run(
        NewImage(2) + "menu \"Show Paths\" \n tool 23 \n click 10 10 \n click 30 10 \n" + NewImage(2) + R"(
        menu Quit
        expect alert "work path"
        expect title Untitled-1
        answer cancel
    )"));
}

// The palettes show the image that the question is about: the paths palette lists its path while the
// question is up, as it does once the question has gone, for the program draws nothing while a box is up.
TEST(Documents, QuittingShowsThePathsOfTheDocumentItAsksAbout) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(2) + R"(
        menu "Show Paths"
        drag 5 5 30 20
        menu "Make Work Path"
        press ok
        menu "Save Path"
        press ok
        menu Invert
    )" + NewImage(2) + R"(
        menu Invert
        menu Quit
        expect alert Untitled-1
        shot asking.png
        answer cancel
        expect title Untitled-1
        shot asked.png
    )"));
    // The list of the paths palette, clear of the box.
    const auto list = [&](const std::string& name) {
        const std::string crop = scenario.Path("list-" + name);
        EXPECT_EQ(
            std::system(
                ("vips extract_area '" + scenario.Path(name) + "' '" + crop + "' 1400 455 170 80").c_str()),
            0);
        return (std::ostringstream() << std::ifstream(crop).rdbuf()).str();
    };
    EXPECT_TRUE(list("asking.png") == list("asked.png"));
}

// The desktop would end the session: the questions of quitting come as they do for Quit, and an image that
// the user keeps keeps the session. Busy with a dialog, the program asks nothing and keeps the session too.
TEST(Documents, EndingTheSessionAsksAsQuittingDoesAndAKeptImageKeepsIt) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(2) + "menu Save \n file a.kvd \n" + NewImage(2) +
                             "menu Save \n file b.kvd \n menu Quit"));
    EXPECT_TRUE(scenario.Run(R"(
        open a.kvd
        menu Invert
        open b.kvd
        menu Invert
        endsession
        expect alert a.kvd
        answer yes
        expect alert b.kvd
        answer cancel
        expect session kept
        expect title b.kvd
        expect pixel 0 0 0
        menu General
        endsession
        expect session kept
        press cncl
        menu Close
        answer no
        open a.kvd
        expect pixel 0 0 0
    )"));
}

// Ended by the desktop, the program asks nothing, and keeps its palettes as they were.
TEST(Documents, AnEndedSessionEndsTheProgramAtOnceAndKeepsThePalettes) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(2) + "menu Invert \n menu Hide Brushes \n endsession now",
                             {"--config", "settings"}));
    EXPECT_TRUE(scenario.Run("menu Show Brushes", {"--config", "settings"}));
}

// Ctrl+Shift+Z only redoes: pressed while the change is in effect it leaves it so.
TEST(Documents, TheDesktopsRedoKeyRedoesAndNeverUndoes) {
    EXPECT_TRUE(Scenario().Run(NewImage(3) + R"(
        key i ctrl
        expect pixel 5 5 0 0 0
        key z ctrl shift
        expect pixel 5 5 0 0 0
        key z ctrl
        expect pixel 5 5 255 255 255
        key z ctrl shift
        expect pixel 5 5 0 0 0
        key z ctrl shift
        expect pixel 5 5 0 0 0
    )"));
}

TEST(Documents, ChannelOptionsRenameAndInvertAndUndo) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(NewImage(3) + R"(
        menu 1021
        menu "New Channel"
        expect item name "#4"
        press ok
        doublepress list 60 72
        set name Sky
        set kind 2
        press ok
        expect title Sky
        expect pixel 5 5 255 255 255 0
        menu 101
        expect title "#4"
        expect pixel 5 5 255 255 255 255
        press list 60 40
        expect title Green
        press list 60 72 alt
        expect title Green
        menu "Video Alpha"
        expect item chan "#4"
        set chan 1
        press ok
        menu "Video Alpha"
        expect item chan None
    )"));
}

// A new channel is all that its view shows. Made the video alpha, it stays chosen and edited, and the
// picture comes back beside it.
TEST(Documents, TheOnlyChannelShownCanBeTheVideoAlpha) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(NewImage(3) + R"(
        menu 1021
        menu "New Channel"
        press ok
        menu "Video Alpha"
        set chan 2
        press ok
        expect title "#4"
        menu "Video Alpha"
        expect item chan "#4"
        press cncl
        menu "Delete Channel"
        expect title RGB
    )"));
}

// Splitting closes the image without a question, so each of its channels' images keeps its saved paths and
// its clipping path, where they were lost with it.
TEST(Documents, SplitChannelsKeepsThePathsInEachImage) {
    EXPECT_TRUE(Scenario().Run(NewImage(3) + R"(
        menu "Show Paths"
        drag 10 10 30 20
        menu "Make Work Path"
        press ok
        menu "Save Path"
        set name Outline
        press ok
        menu "Clipping Path"
        set path 2
        press ok
        menu 1021
        menu Split Channels
        expect title Untitled-1_B
        menu "Clipping Path"
        expect item path Outline
        press cncl
        menu Close
        answer no
        expect title Untitled-1_G
        menu "Clipping Path"
        expect item path Outline
        press cncl
    )"));
}

// Merging closes its images without a question, so the new image keeps their saved paths, one of each name,
// and the clipping path.
TEST(Documents, MergeChannelsKeepsThePathsOfTheImages) {
    EXPECT_TRUE(Scenario().Run(NewImage(3) + R"(
        menu "Show Paths"
        drag 10 10 30 20
        menu "Make Work Path"
        press ok
        menu "Save Path"
        set name Outline
        press ok
        menu "Clipping Path"
        set path 2
        press ok
        menu 1021
        menu Split Channels
        tool 0
        drag 20 5 35 25
        menu "Make Work Path"
        press ok
        menu "Save Path"
        set name Corner
        press ok
        menu Merge Channels
        press ok
        press ok
        expect title Untitled-2
        menu "Clipping Path"
        expect item path Outline
        set path 2
        expect item path Corner
        press cncl
    )"));
}

// Merging takes the one plane of each image and closes it without a question, so an image that has alpha
// channels as well is left out of the merge, where it would have lost them.
TEST(Documents, AnImageWithAlphaChannelsStaysOutOfAMerge) {
    EXPECT_TRUE(Scenario().Run(NewImage(2) + "menu 1021 \n menu \"New Channel\" \n press ok \n" +
                               NewImage(2) + NewImage(2) + R"(
        menu Merge Channels
        expect item chan 2
        press ok
        press ok
        press ok
        expect title Untitled-4
        menu Close
        answer no
        menu Close
        expect alert Untitled-1
        answer no
    )"));
}

TEST(Documents, SplitChannelsFindTheirPlacesWhenMerged) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(NewImage(2) + NewImage(5) + R"(
        menu 1021
        menu Split Channels
        menu Merge Channels
        expect item mode "Lab Color"
        press ok
        expect item ch1 Untitled-2_L
        set ch3 2
        press ok
        expect alert different
        answer ok
        set ch3 3
        press ok
        expect pixel 5 5 255 128 128
        menu Split Channels
        menu Merge Channels
        set chan 2
        press ok
        press mode
        press ok
        set ch1 2
        press ok
        expect item labl "Image for channel 2:"
        press ok
        dump two.pam
    )"));
    const PamImage image = scenario.Dump("two.pam");
    EXPECT_EQ(image.depth, 2);
    EXPECT_EQ(std::pair(image.At(0, 0, 0), image.At(0, 0, 1)), std::pair(128, 255));
}

}  // namespace
}  // namespace kv
