// The clipboard, as a user goes about it.
#include "support/Scenario.h"

namespace kv {
namespace {

TEST(ClipboardCommands, ACutPieceMakesANewImageOfItsSize) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(R"(
        menu New
        press ok
        menu Invert
        tool 0
        drag 10 10 49 29
        key x ctrl
        expect pixel 20 20 255 255 255
        menu Close
        answer no

        menu New
        set colU 1
        expect item cols 40
        press ok
        key v ctrl
        expect pixel 39 19 0 0 0
        key z ctrl
        expect pixel 39 19 255 255 255
    )"));
}

// A resolution per centimetre is kept as typed, so the copy's is proposed as it is, and not as whole pixels
// per inch; taken unchanged, it is not remembered for the next image.
TEST(ClipboardCommands, ANewImageTakesTheResolutionOfTheCopy) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 100
        set rows 80
        set resU 2
        set res 50.5
        set mode 2
        press ok
        tool 0
        drag 10 10 49 29
        key c ctrl
        menu New
        expect item res 50.5
        press ok
        menu "Image Size"
        expect item res 50.5
        press cncl
        menu Quit
    )",
                             {"--config", "settings"}));
    EXPECT_TRUE(scenario.Run(
        "menu New \n set colU 1 \n expect item cols 100 \n expect item res 50.5 \n press cncl \n",
        {"--config", "settings"}));
}

}  // namespace
}  // namespace kv
