// Every item of the menu bar and of the palettes' menus, and every tool, can be chosen in one of the states
// that enable them: an image, a stroke to undo, a selection, something copied, a float, a filter to repeat, a
// saved selection, paths, the mask, every mode and depth, and channels split apart.
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

#include "platform/base/ScopeGuard.h"
#include "scenarios/NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// What has a menu item or a button, but nothing behind it yet.
const std::set<std::string> kWaiting{};

// The brushes palette is the one shown at first; the others are shown once there is an image.
constexpr char kStates[] = R"(
    choices
    menu New
    set colU 1
    set rowU 1
    set cols 60
    set rows 40
    press ok
    press list 10 10
    choices
    menu 1046
    menu 1021
    menu 1055
    menu 1065
    choices
    tool 5
    drag 5 5 30 20
    choices
    tool 0
    drag 2 2 40 30
    choices
    menu Copy
    choices
    menu Paste
    choices
    menu 101
    choices
    menu Gaussian Blur
    press ok
    choices
    menu "Save Selection"
    key 4 ctrl
    choices
    key 1 ctrl
    tool 0
    drag 45 5 55 15 shift
    menu "Make Work Path"
    press ok
    choices
    menu "Save Path"
    press ok
    tool 22
    click 2 15
    choices
    press mask
    choices
    press sele
    menu "Save As"
    file a.kvd
    menu Invert
    choices
    menu Grayscale
    answer ok
    choices
    menu Duotone
    press ok
    choices
    menu Grayscale
    answer ok
    menu Bitmap
    press ok
    choices
    menu Grayscale
    press ok
    menu "RGB Color"
    menu "Indexed Color"
    press ok
    choices
    menu "RGB Color"
    menu "CMYK Color"
    choices
    menu "Lab Color"
    choices
    menu Multichannel
    choices
    open deep.tif
    choices
    open deep-rgb.tif
    choices
    menu New
    press ok
    menu "Split Channels"
    choices
)";

TEST(Reachability, EveryItemAndToolCanBeChosenInSomeState) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("deep.tif"), NoiseTIFF(40, 30, 1, 16));
    ASSERT_EQ(std::system(("cd '" + scenario.Path("") +
                           "' && vips bandjoin 'deep.tif deep.tif deep.tif' joined.v && vips copy joined.v " +
                           "deep-rgb.tif --interpretation rgb16 && rm joined.v")
                              .c_str()),
              0);
    ASSERT_TRUE(scenario.Run(kStates));

    // By "menu WINDOW ID" or "tool NUMBER": whether it could be chosen in some state, and its text.
    std::map<std::string, std::pair<bool, std::string>> items;
    std::istringstream lines(scenario.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, window, id, state, text;
        words >> kind;
        if (kind == "menu") words >> window;
        words >> id >> state;
        std::getline(words >> std::ws, text);
        ASSERT_TRUE((kind == "menu" || kind == "tool") && (state == "on" || state == "off")) << line;
        auto& [chosen, name] = items[kind + (window.empty() ? "" : " " + window) + " " + id];
        chosen = chosen || state == "on";
        name = text;
    }
    EXPECT_GT(items.size(), 150u);

    std::set<std::string> grayed;
    for (const auto& [item, entry] : items)
        if (!entry.first) grayed.insert(item);
    for (const std::string& item : grayed)
        EXPECT_TRUE(kWaiting.contains(item))
            << item << " " << items.at(item).second << " is grayed in every state";
    for (const std::string& item : kWaiting)
        EXPECT_TRUE(grayed.contains(item)) << item << " can be chosen now: take it off the waiting list";
}

// Without an image the channels and paths palettes have nothing to work on, and their menus offer nothing;
// the last items of the other palettes' menus work without one, and stay enabled by their palettes.
TEST(Reachability, WithoutAnImageThePalettesMenusOfferOnlyWhatNeedsNone) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run("menu 1046 \n menu 1021 \n menu 1055 \n menu 1065 \n choices"));
    std::set<std::string> offered;
    std::istringstream lines(scenario.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string kind, window, id, state;
        words >> kind >> window >> id >> state;
        if (kind == "menu" && window != "bar" && state == "on") offered.insert(window + " " + id);
    }
    for (const char* item : {"Channels 1061", "Paths 1077"}) EXPECT_FALSE(offered.contains(item)) << item;
    for (const char* item : {"Brushes 1074", "Colors 1051", "Info 1087"})
        EXPECT_TRUE(offered.contains(item)) << item;
}

// On a small screen the place that the brushes are given lies over the lower half of the tools, which must
// still take clicks at first: the color box and the paintbrush, pointed at as a person does, on frames of the
// logical size of 1366 x 768 and 1024 x 768 at 125%, 1280 x 800 at 150% and 1024 x 600, and of the usual one.
TEST(Reachability, TheLowerToolsCanBeClickedAtFirstOnSmallScreens) {
    constexpr char kScript[] = R"(
        screen 22 334
        expect title "Color Picker"
        key escape
        screen 54 242
        menu New
        press ok
        drag 10 20 80 20
        expect pixel 40 20 3 3 3
    )";
    for (const char* screen : {"1093x590", "853x510", "1024x580", "819x590", "1600x1000"}) {
        Scenario scenario;
        EXPECT_TRUE(scenario.Run(kScript, {"--screen", screen})) << screen;
    }
}

// The info palette grows below its place with the readouts of a selection and of the crop tool's outline,
// and the palettes shown for the first time keep clear of it at its largest, whichever shows first: before,
// the channels palette's boxes lay under it. At the usual scale and at 150 %, as on a frame of 1920 x 1080.
TEST(Reachability, ThePalettesBoxesStayInSightAsTheInfoPaletteGrows) {
    const std::string image =
        "menu New \n set colU 1 \n set rowU 1 \n set cols 300 \n set rows 300 \n"
        "set mode 3 \n press ok \n";
    constexpr char kGrow[] = R"(
        drag 20 20 100 100
        hover 50 50
        expect info W:
        expect captions
        key d ctrl
        tool 4
        drag 30 30 150 150
        hover 60 60
        expect info A:
        expect captions
    )";
    const std::string infoFirst =
        "menu 'Show Info' \n menu 'Show Channels' \n menu 'Show Paths' \n"
        "menu 'Show Colors' \n expect captions \n";
    const std::string infoLast =
        "menu 'Show Channels' \n menu 'Show Paths' \n menu 'Show Colors' \n"
        "menu 'Show Info' \n expect captions \n";
    const std::pair<const char*, const char*> screens[] = {
        {"800x600", "1"}, {"1024x768", "1"}, {"1366x768", "1"}, {"1600x1000", "1"}, {"1280x720", "1.5"}};
    for (const auto& [screen, scale] : screens) {
        setenv("QT_SCALE_FACTOR", scale, 1);
        const OnExit unscaled([] { unsetenv("QT_SCALE_FACTOR"); });
        for (const std::string& order : {infoFirst, infoLast}) {
            Scenario scenario;
            EXPECT_TRUE(scenario.Run(image + order + kGrow, {"--screen", screen}))
                << screen << " at " << scale;
        }
    }
    // On 640 x 480 the info palette at its largest has no room clear of the others or of their captions, and
    // it stayed over the caption of the channels palette: it leaves their boxes in sight.
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(image + "menu 'Show Paths' \n menu 'Show Channels' \n menu 'Show Info' \n" +
                                 "expect captions \n drag 20 20 100 100 \n hover 50 50 \n expect captions",
                             {"--screen", "640x480"}))
        << scenario.errors;
    // Nor on these, where it kept clear of the others as it was and grew over the boxes of the brushes, or
    // lay over the boxes of the colors palette below it at 150 %: it lies over the left of a caption instead.
    const std::tuple<const char*, const char*, const char*> crowded[] = {
        {"640x480", "1", "menu 'Show Channels' \n menu 'Show Paths' \n"},
        {"683x512", "1.5", "menu 'Show Colors' \n menu 'Show Channels' \n menu 'Show Paths' \n"}};
    for (const auto& [screen, scale, others] : crowded) {
        setenv("QT_SCALE_FACTOR", scale, 1);
        const OnExit unscaled([] { unsetenv("QT_SCALE_FACTOR"); });
        Scenario crowdedScenario;
        EXPECT_TRUE(crowdedScenario.Run(image + others + "expect captions \n menu 'Show Info' \n" + kGrow,
                                        {"--screen", screen}))
            << screen << " at " << scale << ": " << crowdedScenario.errors;
    }
}

}  // namespace
}  // namespace kv
