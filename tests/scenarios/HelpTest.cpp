// Every command that can be chosen and every tool that can be picked leads through What Is This? to a short
// page of help, and so does F1 in each dialog of the menus. No page tells of a command that cannot be chosen.
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "host/EmbeddedFiles.h"
#include "scenarios/NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

constexpr int kWhatIsThis = 10256;
constexpr int kContents = 10258;
constexpr int kFirstHelpItem = 8960, kLastHelpItem = 8966;  // Keyboard to Using Help, which are pages already
constexpr size_t kLongestPage = 2500;                       // characters of Markdown

// The length of the pages that each context leads to. A page begins with "# Title {#context context...}".
std::map<int, size_t> PagesByContext() {
    const std::regex heading(R"(# .*?\{#([^}]*)\}\s*)");
    std::map<int, size_t> pages;
    for (const host::EmbeddedFile& file : host::EmbeddedFiles()) {
        if (!file.path.starts_with("help/") || !file.path.ends_with(".md")) continue;
        std::istringstream lines{std::string(file.text)};
        std::vector<int> contexts;
        for (std::string line; std::getline(lines, line);) {
            std::smatch match;
            if (line.starts_with("# ")) {
                contexts.clear();
                if (std::regex_match(line, match, heading)) {
                    std::istringstream numbers(std::regex_replace(match[1].str(), std::regex("#"), " "));
                    for (int context; numbers >> context;) contexts.push_back(context);
                }
            }
            for (const int context : contexts) pages[context] += line.size() + 1;
        }
    }
    return pages;
}

// Each state makes other commands available: an image, a selection, something copied, a floating
// selection, an undoable change, other modes and depths, a filter to repeat, a saved image changed since.
constexpr char kStates[] = R"(
    commands
    menu New
    press ok
    commands
    tool 1
    drag 2 2 30 30
    commands
    tool 0
    drag 2 2 30 30
    commands
    tool 1
    drag 2 2 30 30
    menu Copy
    commands
    menu Paste
    commands
    menu Invert
    commands
    menu All
    menu Grayscale
    answer ok
    commands
    menu "Indexed Color"
    commands
    menu 101
    menu "CMYK Color"
    commands
    menu "Gaussian Blur"
    press ok
    commands
    menu "Lab Color"
    commands
    menu "Save As"
    file a.kvd
    menu Invert
    commands
    menu 1017
    menu "Save Selection"
    commands
    open deep.tif
    commands
    menu New
    set mode 1
    press ok
    commands
)";

struct MenuItems {
    std::map<int, std::pair<int, std::string>> chosen, grayed;  // by command: context and text
};

// The items that can be chosen in some state, and those that are grayed in all of them.
MenuItems ItemsOfAllStates(Scenario& scenario) {
    WriteWholeFile(scenario.Path("deep.tif"), NoiseTIFF(40, 30, 1, 16));
    EXPECT_TRUE(
        scenario.Run(std::regex_replace(kStates, std::regex("commands"), "commands \n commands grayed")));
    MenuItems items;
    std::istringstream lines(scenario.output);
    const std::regex item(R"((command|grayed) (-?\d+) (-?\d+) ([^\t]*).*)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        EXPECT_TRUE(std::regex_match(line, match, item)) << line;
        (match[1] == "command" ? items.chosen : items.grayed)[std::stoi(match[2])] = {std::stoi(match[3]),
                                                                                      match[4]};
    }
    std::erase_if(items.grayed, [&](const auto& entry) { return items.chosen.contains(entry.first); });
    return items;
}

TEST(Help, EveryCommandThatCanBeChosenHasAShortPage) {
    Scenario scenario;
    const MenuItems items = ItemsOfAllStates(scenario);
    const std::map<int, size_t> pages = PagesByContext();
    for (const auto& [id, item] : items.chosen) {
        const auto& [context, text] = item;
        if (id == kWhatIsThis || id == kContents || (id >= kFirstHelpItem && id <= kLastHelpItem)) continue;
        EXPECT_NE(context, 0) << text << " leads to no page";
        if (context == 0) continue;
        EXPECT_TRUE(pages.contains(context)) << text << " leads to " << context << ", which has no page";
        if (pages.contains(context)) {
            EXPECT_LE(pages.at(context), kLongestPage) << text;
        }
    }
    EXPECT_GT(items.chosen.size(), 70u);

    // Through the menus, for a few of them.
    EXPECT_TRUE(scenario.Run(R"(
        menu What Is This?
        menu Plug-in Folder
        expect help "Plug-ins"
        menu New
        press ok
        menu What Is This?
        menu Invert
        expect help "Map Commands"
        menu What Is This?
        menu "Gaussian Blur"
        expect help "Filters"
    )"));
}

// A command that is still to come is grayed everywhere, and no page of its own tells how it works.
TEST(Help, NoPageDescribesACommandThatCannotBeChosen) {
    Scenario scenario;
    const MenuItems items = ItemsOfAllStates(scenario);
    std::set<int> contextsInUse;
    for (const auto& [id, item] : items.chosen) contextsInUse.insert(item.first);
    const std::map<int, size_t> pages = PagesByContext();
    for (const auto& [id, item] : items.grayed) {
        const auto& [context, text] = item;
        if (!contextsInUse.contains(context)) {
            EXPECT_FALSE(pages.contains(context)) << text << " is grayed";
        }
    }
}

// What a "help NAME" line printed: the length of the help window's text and its first line.
struct Shown {
    size_t length = 0;
    std::string title;
};

std::map<std::string, Shown> ShownHelp(const std::string& output) {
    std::map<std::string, Shown> shown;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        Shown help;
        words >> name >> help.length;
        std::getline(words >> std::ws, help.title);
        shown[name] = help;
    }
    return shown;
}

void ExpectAPageOfItsOwn(const Shown& help, const std::string& what) {
    EXPECT_NE(help.title, "Contents") << what << " shows no page";
    EXPECT_NE(help.title, "There is no page on that subject.") << what;
    EXPECT_LE(help.length, kLongestPage) << what;
}

// F1 in each dialog that the menus open, and in each tool's options that a double click on its button opens.
TEST(Help, F1InEachDialogOfTheMenusShowsAShortPage) {
    const std::vector<std::string> dialogs{"New",
                                           "Image Size",
                                           "Canvas Size",
                                           "Levels",
                                           "Curves",
                                           "Brightness/Contrast",
                                           "Color Balance",
                                           "Hue/Saturation",
                                           "Threshold",
                                           "Posterize",
                                           "Fill",
                                           "Gaussian Blur",
                                           "Unsharp Mask",
                                           "High Pass",
                                           "General",
                                           "Units",
                                           "Memory and Scratch Disks",
                                           "Monitor Setup",
                                           "Printing Inks Setup",
                                           "Separation Setup",
                                           "Separation Tables",
                                           "Page Setup",
                                           "Print",
                                           "Stroke",
                                           "Indexed Color",
                                           "Add",
                                           "Blend",
                                           "Composite",
                                           "Constant",
                                           "Darker",
                                           "Difference",
                                           "Duplicate",
                                           "Lighter",
                                           "Multiply",
                                           "Screen",
                                           "Subtract",
                                           "Arbitrary",
                                           "Histogram",
                                           "Motion Blur",
                                           "Add Noise",
                                           "Median",
                                           "Diffuse",
                                           "Emboss",
                                           "Mosaic",
                                           "Trace Contour",
                                           "Custom",
                                           "Maximum",
                                           "Minimum",
                                           "Offset",
                                           "Border"};
    const int toolsWithOptions[] = {1, 2, 3, 4, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 18, 20, 21, 23};
    std::vector<std::pair<std::string, std::string>> opened;  // what is shown, and the line that opens it
    for (const std::string& dialog : dialogs) opened.emplace_back(dialog, "menu \"" + dialog + "\"");
    for (const int tool : toolsWithOptions)
        opened.emplace_back("tool " + std::to_string(tool), "tool " + std::to_string(tool) + " options");
    std::string script = "menu New \n press ok \n menu All \n menu \"Show Paths\" \n";
    for (size_t index = 0; index < opened.size(); ++index)
        script += "menu Contents \n " + opened[index].second + " \n key f1 \n help " + std::to_string(index) +
                  "\n press cncl \n";
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(script));
    const std::map<std::string, Shown> shown = ShownHelp(scenario.output);
    for (size_t index = 0; index < opened.size(); ++index)
        ExpectAPageOfItsOwn(shown.at(std::to_string(index)), opened[index].first);
}

// What Is This? on an item of a palette's menu shows its page, as it does for the menu bar. Every palette is
// shown, with a selection, an alpha channel and a saved path of two subpaths, one of them selected, so that
// most items can be chosen.
TEST(Help, EveryItemOfAPalettesMenuThatCanBeChosenHasAPage) {
    const std::string state = R"(
        menu New
        press ok
        menu "Show Colors"
        menu "Show Channels"
        menu "Show Info"
        menu "Show Paths"
        tool 23
        click 10 10
        click 60 10
        click 60 60
        click 10 10 alt
        tool 23
        click 100 100
        click 150 100
        click 150 150
        click 100 100 alt
        menu "Save Path"
        press ok
        tool 22
        click 150 150 alt
        menu All
        menu "Save Selection"
    )";
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(state + "choices \n"));
    std::vector<std::pair<std::string, int>> items;  // palette and command
    std::istringstream lines(scenario.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, window, on;
        int id = 0;
        if (words >> kind >> window >> id >> on && kind == "menu" && window != "bar" && on == "on")
            items.emplace_back(window, id);
    }
    EXPECT_GE(items.size(), 15u);
    std::string script = state;
    for (const auto& [window, id] : items)
        script += "menu What Is This? \n menu " + std::to_string(id) + "\n help " + std::to_string(id) + "\n";
    ASSERT_TRUE(scenario.Run(script));
    std::map<std::string, Shown> shown = ShownHelp(scenario.output);
    for (const auto& [window, id] : items)
        ExpectAPageOfItsOwn(shown[std::to_string(id)], window + " " + std::to_string(id));
}

// A click in What Is This? on a part of a palette that has no page of its own, as its readouts, squares or
// list, a popup that the desktop works or the palette's title, shows the palette's page.
TEST(Help, APartOfAPaletteLeadsToThePalettesPage) {
    const struct {
        const char *before, *press, *title;
    } cases[] = {
        {"menu \"Show Info\"", "info 80 30", "Info Palette"},
        {"menu \"Show Info\"", "info 10 20", "Info Palette"},
        {"menu \"Show Colors\"", "frbk 8 8", "Colors Palette"},
        {"menu \"Show Colors\"", "list 20 10", "Colors Palette"},
        {"menu \"Show Info\"", "list 20 10", "Brushes Palette"},  // shown from the start
        {"tool 14", "pop1 10 10", "Brushes Palette"},             // the mode, which opens a list
        {"tool 14", "pop1 10 -20", "Brushes Palette"},            // the title above it
        {"", "sltA 10 -12", "Tools"},
    };
    for (const auto& c : cases) {
        Scenario scenario;
        ASSERT_TRUE(scenario.Run(std::string("menu New \n press ok \n") + c.before +
                                 "\n menu Contents \n menu What Is This? \n press " + c.press +
                                 "\n help part \n"))
            << c.press;
        EXPECT_EQ(ShownHelp(scenario.output)["part"].title, c.title) << c.press;
    }
}

// A key that does what an item of the menus does, without an item of its own, leads in What Is This? to that
// item's page, and the image stays open: Ctrl+F4 asks about Close rather than closing the window.
TEST(Help, AKeyThatStandsForACommandLeadsToItsPage) {
    const std::pair<const char*, const char*> cases[] = {{"delete", "Clear"},
                                                         {"z ctrl shift", "Undo and Redo"},
                                                         {"+ ctrl alt", "Zoom In"},
                                                         {"f4 ctrl", "Close"}};
    for (const auto& [key, title] : cases) {
        Scenario scenario;
        ASSERT_TRUE(
            scenario.Run(std::string("menu New \n press ok \n menu Contents \n menu What Is This? \n key ") +
                         key + "\n help key \n menu Invert"))
            << key;
        EXPECT_EQ(ShownHelp(scenario.output)["key"].title, title) << key;
    }
}

TEST(Help, EveryToolThatCanBePickedHasAShortPage) {
    Scenario scenario;
    int tools = 0;
    for (int tool = 1; tool <= 26; ++tool) {
        const std::string script =
            "menu New \n press ok \n menu \"Show Paths\" \n menu Contents \n menu What Is This? \n tool " +
            std::to_string(tool) + "\n help tool";
        if (!scenario.Run(script)) {
            EXPECT_TRUE(scenario.errors.find("grayed") != std::string::npos ||
                        scenario.errors.find("not shown") != std::string::npos)
                << tool << ": " << scenario.errors;
            continue;
        }
        ++tools;
        ExpectAPageOfItsOwn(ShownHelp(scenario.output)["tool"], "tool " + std::to_string(tool));
    }
    EXPECT_GE(tools, 20);
}

}  // namespace
}  // namespace kv
