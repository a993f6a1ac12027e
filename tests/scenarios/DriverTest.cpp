// The driver itself: a line that cannot be done must never pass for done.
#include "support/Locales.h"
#include "support/Scenario.h"

namespace kv {
namespace {

const std::string kNewImage = "menu New \n press ok \n";
const std::string kQuestionUp =
    kNewImage + "menu Show Channels \n menu New Channel \n press ok \n menu Close \n";

TEST(Driver, RefusalsNameTheLineAndTheReason) {
    const std::pair<std::string, std::string> cases[] = {
        {"# comment\n\nfrobnicate", "line 3: \"frobnicate\" is not a word"},
        {"menu Close", "line 1: the menu item is grayed"},
        {"menu 'No Such Thing'", "line 1: there is no such menu item"},
        {"menu New \n menu New", "line 2: the menu item is grayed"},
        {"menu New \n set nope 1", "line 2: there is no item"},
        {"menu New \n set mode 9", "line 2: there is no such entry"},
        {"menu New \n expect item res 1", "line 2: expected \"1\" but found \"72\""},
        {"dump none.pam", "line 1: there is no current image"},
        {kNewImage + "expect pixel 0 0 255 255 0", "line 3: expected"},
        {"expect alert", "line 1: no message box is up"},
        {kQuestionUp + "mark late", "line 7: alert: \""},
        {kQuestionUp + "expect alert 'other words'", "line 7: alert: \""},
        {kQuestionUp, "line 6: alert: \""},
        {"menu 36 \n mark late", "line 2: the program has ended"},
    };
    Scenario scenario;
    for (const auto& [script, reason] : cases) {
        scenario.Run(script);
        EXPECT_EQ(scenario.status, 1) << script;
        EXPECT_NE(scenario.errors.find(reason), std::string::npos) << script << "\n" << scenario.errors;
    }
}

// A crash ends with a status of its own, apart from a failed line's, also where the sanitizers report it.
TEST(Driver, ACrashEndsApartFromAFailedLine) {
    Scenario scenario;
    scenario.Run("shell kill -SEGV $PPID \n wait 5000");
    EXPECT_NE(scenario.status, 0);
    EXPECT_NE(scenario.status, 1) << scenario.errors;
}

TEST(Driver, ReportsWhatItIsAskedFor) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kQuestionUp + R"(
        expect alert Untitled
        shot "with a box.png"
        answer cancel
        mark done  # prints the time
        doublescreen 800 900 shift ctrl alt
        key f1
        expect help "All Pages"
    )"));
    EXPECT_EQ(scenario.Names(), std::vector<std::string>{"with a box.png"});
    const std::string sizeInPng("\0\0\x06\x40\0\0\x03\xE8", 8);  // 1600 x 1000
    EXPECT_EQ(ReadWholeFile(scenario.Path("with a box.png")).substr(16, 8), sizeInPng);
    EXPECT_TRUE(scenario.output.starts_with("done "));
}

// Escape and the Cancel button answer a message box with Cancel, also once it has been expected, where the
// line was refused for the box that it was there to answer. The image stays open and can close again.
TEST(Driver, EscapeAndTheCancelButtonAnswerAMessageBox) {
    for (const std::string answer : {"key escape", "press cncl", "expect alert Untitled \n key escape"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kQuestionUp + answer + R"(
            menu Close
            expect alert Untitled
            answer no
        )")) << answer
             << ": " << scenario.errors;
    }
}

// Escape answers a box of OK alone with its OK, and leaves one that asks yes or no up, as it does for a
// person, where the line was refused for a box without a Cancel.
TEST(Driver, EscapeAnswersABoxAsItDoesForAPerson) {
    const std::string kNumberAlert = "menu New \n set cols 0 \n press ok \n";
    const std::string kNameQuestion = kNewImage + "menu \"Save As\" \n file picture.foo \n";
    for (const std::string& script : {
             kNumberAlert + "key escape \n expect title New \n press cncl",
             kNumberAlert + "expect alert number \n key escape \n expect title New \n press cncl",
             kNameQuestion + "key escape \n expect alert picture.foo \n answer no \n press cncl",
             kNameQuestion + "expect alert \n key escape \n shot up.png \n answer no \n press cncl",
         }) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(script)) << script << ": " << scenario.errors;
    }
}

// A point within a pixel is read with its full stop under any locale, where a decimal comma cut it to its
// whole pixel and the click fell half a pixel away from where the script put it.
TEST(Driver, APointWithinAPixelIsReadAlikeUnderADecimalComma) {
    const std::optional<std::string> comma = DecimalCommaLocale();
    if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
    const auto typed = [](const std::string& locale, const std::string& at) {
        const ChildLocale under(locale);
        Scenario scenario;
        EXPECT_TRUE(
            scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 60 \n set rows 40 \n set mode 2 \n"
                         "press ok \n menu 'Zoom In' \n menu 'Zoom In' \n tool 19 \n click " +
                         at + "\n set text Hi \n set size 16 \n set anti 1 \n press ok \n dump type.pam"))
            << scenario.errors;
        return scenario.Dump("type.pam");
    };
    const PamImage within = typed(*comma, "20.5 12");
    EXPECT_EQ(within, typed("C.UTF-8", "20.5 12"));
    EXPECT_NE(within, typed(*comma, "20 12"));
}

// A menu item is found by its text without regard to the case of its ASCII letters under any locale, where a
// Turkish one, under which I has no small letter of a single byte, found no Image Size by that name.
TEST(Driver, MenuItemsAreFoundByTheirTextUnderATurkishLocale) {
    if (const TurkishLetters turkish; !turkish) GTEST_SKIP() << "no Turkish locale is installed";
    const ChildLocale under("tr_TR.UTF-8");
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(kNewImage +
                             "menu 'Image Size' \n press cncl \n menu 'IMAGE SIZE' \n press cncl \n"
                             "menu 'image size' \n press cncl"))
        << scenario.errors;
}

}  // namespace
}  // namespace kv
