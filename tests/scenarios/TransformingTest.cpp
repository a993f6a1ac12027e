// Flipping, rotating and cropping, as a user goes about them.
#include "support/Scenario.h"

namespace kv {
namespace {

TEST(Transforming, ArbitraryAngleRemembersItsEntriesAndCancelChangesNothing) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(R"(
        menu New
        press ok
        menu Arbitrary
        expect item angl 0.00
        set angl 30
        set way 2
        press ok
        expect pixel 0 0 255 255 255
        menu Arbitrary
        expect item angl 30.00
        expect item way Counterclockwise
        set angl 400
        press ok
        expect alert
        answer ok
        press cncl
        key z ctrl
        menu "Horizontal"
        menu "90° Clockwise"
    )"));
}

}  // namespace
}  // namespace kv
