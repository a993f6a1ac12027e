// Which of the commands that reshape, stroke, keep and load the selection can be chosen, as a user finds
// them.
#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "support/Scenario.h"

namespace kv {
namespace {

constexpr int kStroke = 1043, kBorder = 1035, kFeather = 1036, kDefringe = 1037, kLoad = 1200, kSave = 1300;

// The commands of ours that can be chosen at each "commands" line.
std::vector<std::set<int>> ChosenAtEachStep(const std::string& output) {
    std::vector<std::set<int>> steps;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind;
        int command = 0;
        words >> kind >> command;
        if (kind == "step") steps.emplace_back();
        if (kind != "command" || steps.empty()) continue;
        if (std::set{kStroke, kBorder, kFeather, kDefringe, kLoad, kSave}.contains(command))
            steps.back().insert(command);
    }
    return steps;
}

TEST(SelectionCommands, AreGrayedWhereTheyCannotWorkAndOnlyThere) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu 10
        set colU 1
        set rowU 1
        set cols 120
        set rows 80
        set mode 3
        press ok
        mark step
        commands
        menu 1017
        mark step
        commands
        menu None
        drag 10 10 60 50
        mark step
        commands
        menu 1003
        mark step
        commands
        menu 1003
        menu "Save Selection"
        menu None
        mark step
        commands
    )"));
    const std::vector<std::set<int>> steps = ChosenAtEachStep(scenario.output);
    ASSERT_EQ(steps.size(), 5u) << scenario.output;
    EXPECT_EQ(steps[0], std::set<int>{});
    EXPECT_EQ(steps[1], (std::set{kStroke, kBorder, kSave}));  // all is selected: no feathering
    EXPECT_EQ(steps[2], (std::set{kStroke, kBorder, kFeather, kSave}));
    EXPECT_EQ(steps[3], (std::set{kStroke, kBorder, kFeather, kDefringe, kSave}));
    EXPECT_EQ(steps[4], std::set{kLoad});
}

// Float and Defloat take turns in one item of the Select menu, and each must keep a key of its own there, as
// the other items do.
TEST(SelectionCommands, FloatAndDefloatHaveAKeyThatNoOtherSelectItemTakes) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        press ok
        drag 10 10 60 50
        commands
        menu Float
        commands
    )"));
    constexpr int kFloatOrDefloat = 1003;
    // All, None, Inverse, Grow, Similar, Border, Feather, Defringe and Hide Edges.
    const std::set<int> selectMenu = {1017, 1016, 1018, 1033, 1034, kBorder, kFeather, kDefringe, 1015};
    std::set<char> othersKeys;
    std::vector<std::string> floatTexts;
    std::istringstream lines(scenario.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, text;
        int command = 0, context = 0;
        words >> kind >> command >> context >> text;
        const size_t amp = text.find('&');
        if (command == kFloatOrDefloat) floatTexts.push_back(text);
        if (selectMenu.contains(command) && amp != std::string::npos)
            othersKeys.insert(char(std::tolower(text[amp + 1])));
    }
    ASSERT_EQ(floatTexts.size(), 2u) << scenario.output;
    for (const std::string& text : floatTexts) {
        const size_t amp = text.find('&');
        ASSERT_NE(amp, std::string::npos) << text;
        EXPECT_FALSE(othersKeys.contains(char(std::tolower(text[amp + 1])))) << text;
    }
}

// An image with several channels offers them under Load Selection. Once it is closed, with no image left,
// the item must be grayed, not left enabled as the holder it was.
TEST(SelectionCommands, LoadSelectionIsGrayedOnceTheLastImageCloses) {
    Scenario scenario;
    EXPECT_FALSE(scenario.Run(R"(
        menu New
        set mode 3
        press ok
        menu "Show Channels"
        menu 1022
        press ok
        menu 1022
        press ok
        menu Close
        answer no
        menu "Load Selection"
    )"));
    EXPECT_NE(scenario.errors.find("grayed"), std::string::npos) << scenario.errors;
}

// Saving into the channel that a float lies over drops the float first: what the float covered of the channel
// must not come back over the saved selection, nor Undo of the next command give the channel from before.
TEST(SelectionCommands, SaveIntoTheChannelOfAFloatKeepsWhatItSaved) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 40
        set rows 30
        set mode 3
        press ok
        menu Add Noise
        set amt 100
        press ok
        tool 0
        drag 2 2 20 20
        menu "Save Selection"
        drag 5 5 30 25
        key 4 ctrl
        menu Float
        menu -6657
        checksum saved
        menu Invert
        checksum inverted
        menu 101
        checksum undone
    )"));
    std::istringstream lines(scenario.output);
    std::map<std::string, std::string> sums;
    for (std::string name, sum; lines >> name >> sum;) sums[name] = sum;
    EXPECT_NE(sums["inverted"], sums["saved"]);
    EXPECT_EQ(sums["undone"], sums["saved"]);
}

}  // namespace
}  // namespace kv
