#include "platform/base/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "host/EmbeddedFiles.h"
#include "platform/base/Alerts.h"
#include "support/NewProcess.h"
#include "support/RefusedThreads.h"
#include "support/TemporaryFolder.h"

namespace kv {
namespace {

TEST(Resources, ParsesAnOutline) {
    const auto nodes = ParseResourceText(R"(# a comment
menu 2 "Two words"  # another
    item label="a \"b\"\n" ""
        deep 0x10

    item -1.5
string 1 "#1")",
                                         "test");
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].words, (std::vector<std::string>{"menu", "2", "Two words"}));
    ASSERT_EQ(nodes[0].children.size(), 2u);
    EXPECT_EQ(nodes[0].children[0].words, (std::vector<std::string>{"item", "label=a \"b\"\n", ""}));
    EXPECT_EQ(nodes[0].Child("item").Child("deep").Integer(1), 16);
    EXPECT_EQ(nodes[0].children[1].Real(1), -1.5);
    EXPECT_EQ(nodes[1].Name(), "#1");
}

// Outside quotes a backslash is a character like any other, and a blank ends the word; inside them the
// reverse.
TEST(Resources, QuotesAndBackslashesMakeWordsOfTheirOwn) {
    const std::pair<std::string_view, std::vector<std::string>> cases[] = {
        {R"(a\b c\)", {"a\\b", "c\\"}},
        {R"("a b"c "d\"e\\" "")", {"a bc", "d\"e\\", ""}},
        {R"(x"\t\q"y#z)", {"x\tqy#z"}},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(ParseResourceText(text, "test").at(0).words, words) << text;
    for (const std::string_view unclosed : {R"(a "b)", R"("b\")", R"("\)"})
        EXPECT_TRUE(CatchFailure([&] { ParseResourceText(unclosed, "test"); })) << unclosed;
}

// The texts are read on several threads to save time, and on this one alone where the system allows no more.
// They are read once, when first asked for, so this looks in a process begun anew, where none are yet.
TEST(Resources, AreReadWhereNoThreadCanBeStarted) {
    ExpectInNewProcess([] {
        const ThreadRefusal refusal;
        EXPECT_FALSE(GetResourcesOfType("error").empty());
        EXPECT_GT(refusal.Refused(), 0);
    });
}

// The program starts reading them beside the start of the desktop; where no thread can be had, the first
// that asks reads them.
TEST(Resources, AreReadAsideOrWhenFirstAskedFor) {
    ExpectInNewProcess([] {
        {
            const ThreadRefusal refusal;
            EXPECT_FALSE(ReadResourcesAside().valid());
        }
        std::future<void> reading = ReadResourcesAside();
        ASSERT_TRUE(reading.valid());
        EXPECT_FALSE(GetResourcesOfType("error").empty());
        reading.get();
    });
}

// The build makes constants of these names; the library sees only the numbers.
TEST(Resources, DropsTheNamesOfIdsAndOfTheEntriesOfLists) {
    const auto nodes = ParseResourceText(R"(dialog kViewSample=9000 "Sample" like=kViewOther=1
    number @amt "kAmount=3:"
list kListSample=1001
    kStrFirst=1 "first"
    2 "second"
        kNotAnEntry=3
string kStrSample=-5 "x=1")",
                                         "test");
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].words, (std::vector<std::string>{"dialog", "9000", "Sample", "like=kViewOther=1"}));
    EXPECT_EQ(nodes[0].children[0].Word(2), "kAmount=3:");
    EXPECT_EQ(nodes[1].Id(), 1001);
    EXPECT_EQ(nodes[1].children[0].words, (std::vector<std::string>{"1", "first"}));
    EXPECT_EQ(nodes[1].children[1].children[0].Word(0), "kNotAnEntry=3");
    EXPECT_EQ(nodes[2].Id(), -5);
    EXPECT_EQ(nodes[2].Name(), "x=1");
}

TEST(Resources, NothingIsDefinedTwice) {
    std::set<std::string> seen;
    for (const host::EmbeddedFile& file : host::EmbeddedFiles()) {
        if (!file.path.ends_with(".res")) continue;
        for (const ResourceNode& node : ParseResourceText(file.text, file.path)) {
            const std::string name = node.Word(0) + " " + node.Word(1);
            if (node.Word(0) != "list") {
                EXPECT_TRUE(seen.insert(name).second) << name << " in " << file.path;
                continue;
            }
            for (const ResourceNode& entry : node.children)
                EXPECT_TRUE(seen.insert(name + " " + entry.Word(0)).second)
                    << name << ", " << entry.Word(0) << " in " << file.path;
        }
    }
}

// Texts, alerts and views are numbered once, in the resources, which name the constants for the code.
TEST(Resources, TheCodeNumbersNoTextAlertOrView) {
    const std::regex numbered(
        R"(constexpr\s+(StringId|IndexedString|AlertId)\s+k\w+\s*\{\s*-?\d|constexpr\s+int\s+kView\w+\s*=\s*\d)");
    const std::regex error(R"(constexpr\s+ErrorCode\s+k\w+\s*=\s*(-?\d+))");
    int errors = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath("src"))) {
        if (!entry.is_regular_file()) continue;
        std::istringstream source(ReadWholeFile(entry.path()));
        for (std::string line; std::getline(source, line);) {
            EXPECT_FALSE(std::regex_search(line, numbered)) << entry.path() << ": " << line;
            // The few that are declared by hand must be silent, or have a text.
            std::smatch match;
            if (!std::regex_search(line, match, error)) continue;
            ++errors;
            const int code = std::stoi(match[1]);
            EXPECT_TRUE(Failure{code}.IsSilent() || FindResource("error", code))
                << entry.path() << ": " << line;
        }
    }
    EXPECT_GT(errors, 0);
}

// The alert about a failure shows both texts of its error. Without them the alert cannot be made, and the
// failure goes unreported.
TEST(Alerts, EveryErrorHasAReasonAndARemedy) {
    for (const ResourceNode* error : GetResourcesOfType("error")) {
        const ErrorCode code = error->Id();
        const std::optional<Failure> failure = CatchFailure([&] {
            EXPECT_FALSE(GetErrorExplanation(code, Explanation::reason).empty()) << code;
            GetErrorExplanation(code, Explanation::remedy);
        });
        EXPECT_FALSE(failure) << "error " << code;
    }
}

TEST(Alerts, AParameterThatHoldsItsOwnMarkIsNotExpandedAgain) {
    SetAlertParams("a^0^1", "B");
    EXPECT_EQ(SubstituteAlertParams("^0 and ^1"), "a^0^1 and B");
    EXPECT_EQ(SubstituteAlertParams("^^1 ^9 ^"), "^B ^9 ^");
}

}  // namespace
}  // namespace kv
