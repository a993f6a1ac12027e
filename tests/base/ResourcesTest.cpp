#include "platform/base/Resources.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "host/EmbeddedFiles.h"
#include "platform/base/Alerts.h"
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

bool LibraryHolds(const std::string& type, int first, int second) {
    if (type == "IndexedString") return !GetIndexedString({first, second}).empty();
    if (type == "ErrorCode") return Failure{first}.IsSilent() || FindResource("error", first);
    return FindResource(type == "AlertId" ? "alert" : "string", first);
}

TEST(Resources, HoldsEveryTextThatTheCodeNames) {
    const std::regex constant(
        R"((StringId|IndexedString|AlertId|ErrorCode) k\w+(?:\{| = )(-?\d+)(?:, (\d+))?[};])");
    int found = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(SourcePath("src"))) {
        if (!entry.is_regular_file()) continue;
        std::istringstream source(ReadWholeFile(entry.path()));
        for (std::string line; std::getline(source, line);) {
            std::smatch match;
            if (line.find("constexpr") == std::string::npos || !std::regex_search(line, match, constant))
                continue;
            ++found;
            EXPECT_TRUE(
                LibraryHolds(match[1], std::stoi(match[2]), match[3].matched ? std::stoi(match[3]) : 0))
                << entry.path() << ": " << line;
        }
    }
    EXPECT_GT(found, 50);
}

TEST(Alerts, AParameterThatHoldsItsOwnMarkIsNotExpandedAgain) {
    SetAlertParams("a^0^1", "B");
    EXPECT_EQ(SubstituteAlertParams("^0 and ^1"), "a^0^1 and B");
    EXPECT_EQ(SubstituteAlertParams("^^1 ^9 ^"), "^B ^9 ^");
}

}  // namespace
}  // namespace kv
