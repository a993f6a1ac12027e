#include "support/Scenario.h"

namespace kv {
namespace {

TEST(PreferencesDialogs, KeepWhatWasConfirmedAcrossARestart) {
    Scenario scenario;
    const std::vector<std::string> sameSettings{"--config", scenario.Path("settings")};
    ASSERT_TRUE(scenario.Run(R"(
        menu 1101
        set intp 1
        set beep 1
        press ok
        menu 1101
        set intp 2
        key escape

        menu 1103
        set widU 1
        expect item widT 2.5
        set widT 9
        press ok
        expect alert "from 0.001 to 8"
        answer ok
        type 3
        set gutT 0
        set ptsz 2
        press ok

        menu 1104
        set perc 35
        press ok
        menu 36
    )",
                             sameSettings));
    EXPECT_TRUE(scenario.Run(R"(
        menu 1101
        expect item intp Nearest neighbor
        expect item beep 1
        press cncl
        menu 1103
        expect item widT 3
        expect item gutT 0
        set widU 3
        expect item widT 216.8
        press cncl
        menu 1104
        expect item perc 35
        key f1
        expect help scratch files
    )",
                             sameSettings));
}

}  // namespace
}  // namespace kv
