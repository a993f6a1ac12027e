#include <array>
#include <set>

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

// Each option turned away from its default, so that one stored in another's place shows.
TEST(PreferencesDialogs, KeepEveryGeneralOptionAcrossARestart) {
    Scenario scenario;
    const std::vector<std::string> sameSettings{"--config", scenario.Path("settings")};
    ASSERT_TRUE(scenario.Run(R"(
        menu General
        set pick 1
        set intp 2
        set cmyk 2
        set csep 1
        set sysp 1
        set diff 1
        set vlut 0
        set anti 0
        set mcts 1
        set bknm 0
        set beep 1
        set wloc 0
        press ok
        menu Units
        set rule 5
        press ok
        menu Quit
    )",
                             sameSettings));
    EXPECT_TRUE(scenario.Run(R"(
        menu General
        expect item pick System
        expect item intp Bilinear
        expect item cmyk Smoother
        expect item csep 1
        expect item sysp 1
        expect item diff 1
        expect item vlut 0
        expect item anti 0
        expect item mcts 1
        expect item bknm 0
        expect item beep 1
        expect item wloc 0
        press cncl
        menu Units
        expect item rule picas
    )",
                             sameSettings));
}

// The greatest column width in inches is more than the greatest in centimetres. Looked at in centimetres it
// shows as it is and OK tells the range, and back in inches it is the width that was kept.
TEST(PreferencesDialogs, AColumnWidthBeyondTheLimitsOfAnotherUnitIsShownAsItIs) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu Units
        set widU 1
        set widT 8
        press ok
        menu Units
        set widU 2
        expect item widT 20.32
        press ok
        expect alert "from 0.01 to 20"
        answer ok
        set widU 1
        expect item widT 8
        press ok
        menu Units
        expect item widT 8
    )"));
}

// A width typed in picas or points beside the other size of a point is kept in that size, where it was taken
// in the size that the dialog was opened with, so that 15 picas came back as 15.06. One left alone keeps its
// length when the size of a point changes.
TEST(PreferencesDialogs, AWidthTypedInPointsTakesTheSizeOfAPointChosenWithIt) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu Units
        set ptsz 2
        set widU 4
        set widT 15
        set gutU 3
        set gutT 12
        press ok
        menu Units
        expect item widT 15
        expect item gutT 12
        set ptsz 1
        press ok
        menu Units
        expect item widT 14.94
        set widU 1
        expect item widT 2.491
        set gutU 1
        expect item gutT 0.166
    )"));
}

// A width that another unit shows beside the other size of a point is shown in that size, as OK keeps it; it
// was shown in the size that the dialog was opened with, so that 180 points came back as 180.7.
TEST(PreferencesDialogs, AWidthShownInPointsTakesTheSizeOfAPointChosenBesideIt) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu Units
        set ptsz 2
        set widU 3
        expect item widT 180.7
        press ok
        menu Units
        expect item widT 180.7
        set ptsz 1
        set widU 4
        expect item widT 15
    )"));
}

// The size of a point chosen after the unit shows a width left alone in that size too, as OK keeps it, and a
// typed one keeps its digits: 180 points shown beside 72.27 points an inch came back as 180.7.
TEST(PreferencesDialogs, AWidthShownInPointsFollowsTheSizeOfAPointChosenAfterIt) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu Units
        set widU 3
        set gutU 3
        press ok
        menu Units
        expect item widT 180
        set ptsz 2
        expect item widT 180.7
        press ok
        menu Units
        expect item widT 180.7
        set gutT 2
        set ptsz 1
        expect item widT 180
        expect item gutT 2
    )"));
}

std::set<int> LevelsOf(const PamImage& image) {
    return {image.samples.begin(), image.samples.end()};
}

// A gray 20 x 20 pixel image, black on its left half.
const std::string kHalfBlack = R"(
    menu New
    set mode 2
    set colU 1
    set cols 20
    set rowU 1
    set rows 20
    press ok
    tool 0
    drag 0 0 10 20
    key backspace shift
    menu None
)";

TEST(PreferencesDialogs, InterpolationAndAntiAliasingTakeEffectAtOnce) {
    for (const bool smooth : {false, true}) {
        Scenario scenario;
        const std::string options = smooth ? "set intp 3 \n set anti 1" : "set intp 1 \n set anti 0";
        ASSERT_TRUE(scenario.Run(kHalfBlack + "menu General \n" + options + R"(
            press ok
            menu Image Size
            set fsiz 0
            set colU 2
            set cols 47
            press ok
            dump resized.pam
            key z ctrl
            menu Arbitrary
            set angl 17
            press ok
            dump turned.pam
            key z ctrl
            tool 9
            drag 2 3 17 11
            dump line.pam
        )"));
        for (const char* name : {"resized.pam", "turned.pam", "line.pam"}) {
            const size_t levels = LevelsOf(scenario.Dump(name)).size();
            if (smooth)
                EXPECT_GT(levels, 2u) << name;
            else
                EXPECT_EQ(levels, 2u) << name;
        }
    }
}

// Each method of the popup makes the new pixels its own way. A row of black and white made twice as wide has
// its new pixels a quarter of the way from the old ones: nearest neighbor copies the nearer, bilinear weighs
// the two 3 to 1, and bicubic weighs the four around through the cubic kernel at those distances, -1728,
// 14400, 4288 and -576 in 16384ths. The effects take the method as well.
TEST(PreferencesDialogs, EachInterpolationGivesTheNewPixelsOfItsMethod) {
    const std::string blackAndWhite = R"(
        menu New
        set mode 2
        set colU 1
        set cols 2
        set rowU 1
        set rows 2
        press ok
        tool 12
        click 0 0
        click 0 1
    )";
    const std::string widened = R"(
        menu Image Size
        set fsiz 0
        set prop 0
        set colU 2
        set cols 4
        press ok
    )";
    // A black square inside the selection, so that each effect moves edges of both directions.
    const std::string effects = R"(
        menu New
        set mode 2
        set colU 1
        set cols 60
        set rowU 1
        set rows 60
        press ok
        tool 0
        drag 10 10 30 30
        key backspace shift
        drag 5 5 40 40
        menu Scale
        hover 40 40
        drag 40 40 53 49
        key enter
        dump scaled.pam
        key z ctrl
        menu Perspective
        hover 40 5
        drag 40 5 40 12
        key enter
        dump tilted.pam
        key z ctrl
        menu Free
        hover 40 40
        drag 40 40 44 30
        key enter
        dump turned.pam
    )";
    constexpr std::pair<int, std::array<int, 4>> methods[] = {
        {1, {0, 0, 255, 255}}, {2, {0, 64, 191, 255}}, {3, {0, 58, 197, 255}}};
    Scenario runs[std::size(methods)];
    for (size_t n = 0; n < std::size(methods); ++n) {
        const auto& [item, row] = methods[n];
        std::string script =
            "menu General \n set intp " + std::to_string(item) + "\n press ok \n" + blackAndWhite + widened;
        for (int x = 0; x < 4; ++x)
            script += "expect pixel " + std::to_string(x) + " 1 " + std::to_string(row[x]) + "\n";
        ASSERT_TRUE(runs[n].Run(script + effects)) << item;
    }
    for (const char* name : {"scaled.pam", "tilted.pam", "turned.pam"}) {
        EXPECT_EQ(LevelsOf(runs[0].Dump(name)).size(), 2u) << name;
        EXPECT_GT(LevelsOf(runs[1].Dump(name)).size(), 2u) << name;
        EXPECT_NE(runs[1].Dump(name), runs[2].Dump(name)) << name;
    }
}

// A share of memory beyond the range is told and replaced by the limit that it passed, so that a second OK
// takes that limit; a share that is not a number stays as typed, for the user to mend.
TEST(PreferencesDialogs, AMemoryShareOutOfRangeBecomesTheLimitItPassed) {
    Scenario scenario;
    EXPECT_TRUE(scenario.Run(R"(
        menu Memory and Scratch Disks
        set perc 1000
        press ok
        expect alert "Enter a whole number from 1 to 100."
        answer ok
        expect item perc 100
        expect focus perc
        set perc 0
        press ok
        expect alert
        answer ok
        expect item perc 1
        set perc 5x
        press ok
        expect alert
        answer ok
        expect item perc 5x
        set perc 40
        press ok
        menu Memory and Scratch Disks
        expect item perc 40
    )"));
}

}  // namespace
}  // namespace kv
