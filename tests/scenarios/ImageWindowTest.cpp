// Zooming, the rulers and the info palette, as a user goes about them.
#include "support/Scenario.h"

namespace kv {
namespace {

const std::string kNewImage = "menu New \n press ok \n";

TEST(ImageWindows, ZoomByMenuKeyAndDialog) {
    EXPECT_TRUE(Scenario().Run(kNewImage + R"(
        menu "Zoom In"
        expect title "(RGB, 2:1"
        key - ctrl
        key - ctrl
        expect title "(RGB, 1:2"
        key + ctrl alt
        expect item fact 2
        set fact 16
        set kind 1
        press ok
        expect title 16:1
        key + ctrl
        expect title 16:1
        expect screen 252 180 255 255 255
        key - ctrl alt
        expect title 1:16
        key 2 ctrl
        expect title "(Green, 1:16"
        menu "New Window"
        expect title "(RGB, 1:1"
    )"));
}

TEST(ImageWindows, MovingTheRulersOriginCanBeUndone) {
    Scenario scenario;
    EXPECT_FALSE(scenario.Run(kNewImage + "menu 1002 \n menu 101"));
    EXPECT_TRUE(
        scenario.Run(kNewImage + "menu 1002 \n drag -8 -8 50 50 100 120 \n menu 101 \n menu 'Hide Rulers'"));
}

TEST(ImageWindows, InfoOptionsAreKeptOnOKAndBetweenRuns) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu "Show Info"
        menu "Info Options"
        set mod1 4
        set sho2 0
        press ok
        menu "Info Options"
        set unit 5
        set shom 0
        press cncl
        menu Quit
    )",
                             {"--config", "settings"}));
    EXPECT_TRUE(scenario.Run(R"(
        menu "Info Options"
        expect item mod1 "HSB Color"
        expect item sho2 0
        expect item shom 1
        expect item unit Inches
    )",
                             {"--config", "settings"}));

    EXPECT_FALSE(scenario.Run("menu 1055 \n menu Info Options \n set shom 0 \n set sho1 0 \n set sho2 0"));
    EXPECT_NE(scenario.errors.find("sho2"), std::string::npos);
}

TEST(ImageWindows, ImagesShowOnScreensOfFewColors) {
    for (const char* depth : {"1", "4", "8"})
        EXPECT_TRUE(Scenario().Run(kNewImage + "menu Zoom In \n menu 1002 \n expect screen 9 9 255 255 255",
                                   {"--depth", depth}))
            << depth;
}

}  // namespace
}  // namespace kv
