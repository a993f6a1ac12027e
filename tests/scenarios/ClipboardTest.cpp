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

}  // namespace
}  // namespace kv
