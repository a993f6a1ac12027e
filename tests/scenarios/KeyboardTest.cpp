// Working the program from the keyboard.
#include "support/Scenario.h"

namespace kv {
namespace {

// Each field is typed over, not added to: the green one starts at 7, which "100" behind it would make
// out of range.
TEST(Keyboard, TabGoesRoundThePaletteFieldsBothWays) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu 1046
        set gamt 7
        set ramt 200
        key tab
        expect focus gamt
        type 100
        key tab
        type 50
        expect item gamt 100
        expect item bamt 50
        key tab
        expect focus ramt
        key tab shift
        expect focus bamt
    )"));
}

}  // namespace
}  // namespace kv
