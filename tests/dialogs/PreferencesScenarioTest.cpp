#include "support/Scenario.h"

namespace kv {
namespace {

TEST(PreferencesDialogs, KeepWhatWasConfirmedAcrossARestart) {
    Scenario scenario;
    const std::vector<std::string> sameSettings{"--config", scenario.Path("settings")};
    ASSERT_TRUE(scenario.Run(R"(
        menu General
        set intp 1
        set beep 1
        press ok
        menu General
        set intp 2
        key escape

        menu Units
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

        menu Memory and Scratch Disks
        set perc 35
        press ok
        menu Quit
    )",
                             sameSettings));
    EXPECT_TRUE(scenario.Run(R"(
        menu General
        expect item intp Nearest neighbor
        expect item beep 1
        press cncl
        menu Units
        expect item widT 3
        expect item gutT 0
        set widU 3
        expect item widT 216.8
        press cncl
        menu Memory and Scratch Disks
        expect item perc 35
        key f1
        expect help scratch files
    )",
                             sameSettings));
}

}  // namespace
}  // namespace kv
