// The clipboard between the real executable and another program, on a real X server.
#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "formats/FormatFixture.h"
#include "formats/tiff/TIFFFormat.h"
#include "support/Scenario.h"

namespace kv {
namespace {

std::string PPM(int columns, int rows, const Bytes& samples) {
    return "P6\n" + std::to_string(columns) + " " + std::to_string(rows) + "\n255\n" +
           std::string(samples.begin(), samples.end());
}

// Selects all of ours and copies it, until the other program sees a picture of that width on the clipboard:
// keys typed while ours is still busy opening its file are dropped, as an Escape is looked for among them.
// The other program is the script's second argument.
const std::string kCopyAll = R"(
    copy_all() {
        for tries in $(seq 20); do
            xdotool key ctrl+a ctrl+c
            QT_QPA_PLATFORM=xcb timeout 10 "$peer_program" get probe.ppm "$1" && return
        done
        return 1
    }
    peer_program=$2
)";

// The other program offers a picture, which is pasted into the middle of ours and dropped there; then all of
// ours is copied, and the other program takes it.
using DesktopClipboard = ImageTest;

TEST_F(DesktopClipboard, PicturesPassBothWays) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {4, 5}, {40, 20, 30});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });
    const Bytes ours = {40, 20, 30};
    const Bytes theirs = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 128, 64, 32};
    WriteWholeFile(folder.Path("theirs.ppm"), PPM(3, 2, theirs));

    WriteWholeFile(folder.Path("session.sh"), kCopyAll + R"(
        set -e
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 "$1" ours.tif &
        program=$!
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor
        xdotool mousemove 640 700
        copy_all 5
        QT_QPA_PLATFORM=xcb "$2" put theirs.ppm &
        peer=$!
        until [ -e offered ]; do sleep 0.1; done
        xdotool key ctrl+v ctrl+d ctrl+a ctrl+c
        QT_QPA_PLATFORM=xcb timeout 30 "$2" get copied.ppm 5
        kill $peer $program
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));

    Bytes expected;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 5; ++column) {
            const bool pasted = row >= 1 && row < 3 && column >= 1 && column < 4;
            const uint8_t* const pixel = pasted ? &theirs[3 * (3 * (row - 1) + column - 1)] : &ours[0];
            expected.insert(expected.end(), pixel, pixel + 3);
        }
    }
    EXPECT_EQ(ReadWholeFile(folder.Path("copied.ppm")), PPM(5, 4, expected));
}

// An owner that offers its picture in several types and gives nothing of the first, PNG, has it pasted from
// the next, BMP, as Qt takes it. Only the PNG was asked for, and Paste did nothing.
TEST_F(DesktopClipboard, APictureIsPastedFromTheNextTypeWhenTheOwnerGivesNothingOfTheFirst) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {3, 3}, {40, 20, 30});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });
    const Bytes theirs = {255, 0, 0, 1, 2, 3, 250, 251, 252};
    WriteWholeFile(folder.Path("theirs.ppm"), PPM(3, 1, theirs));

    WriteWholeFile(folder.Path("session.sh"), kCopyAll + R"(
        set -e
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 "$1" ours.tif &
        program=$!
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor
        xdotool mousemove 640 700
        copy_all 3
        QT_QPA_PLATFORM=xcb "$2" nopng theirs.ppm &
        peer=$!
        until [ -e offered ]; do sleep 0.1; done
        xdotool key ctrl+v ctrl+d ctrl+a ctrl+c
        QT_QPA_PLATFORM=xcb timeout 30 "$2" get copied.ppm 3
        kill $peer $program
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));

    const Bytes ours = {40, 20, 30, 40, 20, 30, 40, 20, 30};
    Bytes expected = ours;
    expected.insert(expected.end(), theirs.begin(), theirs.end());
    expected.insert(expected.end(), ours.begin(), ours.end());
    EXPECT_EQ(ReadWholeFile(folder.Path("copied.ppm")), PPM(3, 3, expected));
}

// An owner that keeps Paste waiting for the first of its types, as long as Qt waits for an answer, is not
// asked for the next: it would keep the program waiting as long again for each.
TEST_F(DesktopClipboard, AnOwnerThatDoesNotAnswerForItsFirstTypeIsNotAskedForTheNext) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {3, 3}, {40, 20, 30});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });

    WriteWholeFile(folder.Path("session.sh"), kCopyAll + R"(
        set -e
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 120 "$1" ours.tif &
        program=$!
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor
        xdotool mousemove 640 700
        QT_QPA_PLATFORM=xcb "$2" slow ours.tif &
        peer=$!
        until [ -e offered ]; do sleep 0.1; done
        xdotool key ctrl+v
        copy_all 3
        sleep 7  # for the owner to read what else was asked of it
        kill $peer $program
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));
    const std::string asked = ReadWholeFile(folder.Path("asked"));
    EXPECT_NE(asked.find("image/png"), std::string::npos);
    EXPECT_EQ(asked.find("image/bmp"), std::string::npos) << asked;
}

// A picture of more pixels than Qt decodes by default is pasted all the same: it covers the whole of ours.
TEST_F(DesktopClipboard, LargePictureFromAnotherProgramIsPasted) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {4, 5}, {40, 20, 30});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });

    WriteWholeFile(folder.Path("session.sh"), kCopyAll + R"(
        set -e
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 "$1" ours.tif &
        program=$!
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor
        xdotool mousemove 640 700
        copy_all 5
        QT_QPA_PLATFORM=xcb "$2" fill 6000 6000 0a6e32 &
        peer=$!
        until [ -e offered ]; do sleep 0.1; done
        xdotool key ctrl+v ctrl+d ctrl+a ctrl+c
        QT_QPA_PLATFORM=xcb timeout 30 "$2" get copied.ppm 5
        kill $peer $program
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));

    Bytes expected;
    for (int pixel = 0; pixel < 4 * 5; ++pixel) expected.insert(expected.end(), {10, 110, 50});
    EXPECT_EQ(ReadWholeFile(folder.Path("copied.ppm")), PPM(5, 4, expected));
}

// Another program that holds the clipboard and never answers keeps the program waiting once for what it
// offers, and not again each time a menu is set up: the keys typed meanwhile are all taken soon after.
TEST_F(DesktopClipboard, AnOwnerThatDoesNotAnswerIsAskedOnce) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {4, 5}, {40, 20, 30});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });

    WriteWholeFile(folder.Path("session.sh"), R"(
        set -e
        QT_QPA_PLATFORM=xcb "$2" hang words &
        peer=$!
        trap 'kill $peer' EXIT
        until [ -e offered ]; do sleep 0.1; done
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 "$1" ours.tif &
        program=$!
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor >/dev/null
        xdotool mousemove 640 700
        start=$(date +%s%N)
        for times in 1 2 3 4 5 6; do xdotool key ctrl+a ctrl+d; sleep 0.2; done
        xdotool key ctrl+q
        wait $program
        echo $(( ($(date +%s%N) - start) / 1000000 )) >ended.ms
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));
    // Qt waits some seconds for an owner's answer.
    EXPECT_LT(std::stoi(ReadWholeFile(folder.Path("ended.ms"))), 15000);
}

// Another program that answers what it offers only after the program has stopped waiting for it: its
// answer when it comes counts, and what it offers is pasted.
TEST_F(DesktopClipboard, AnOwnerThatAnswersLateIsHeard) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewFlatImage(kModeRGB, {4, 5}, {40, 20, 30});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });
    const Bytes theirs = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 250, 251, 252, 128, 64, 32};
    WriteWholeFile(folder.Path("theirs.ppm"), PPM(3, 2, theirs));

    WriteWholeFile(folder.Path("session.sh"), R"(
        set -e
        QT_QPA_PLATFORM=xcb "$2" late theirs.ppm 15 &
        peer=$!
        trap 'kill $peer' EXIT
        until [ -e offered ]; do sleep 0.1; done
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 "$1" ours.tif &
        program=$!
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor >/dev/null
        xdotool mousemove 640 700
        xdotool key ctrl+a
        until [ -e answering ]; do sleep 0.1; done
        sleep 2
        xdotool key ctrl+v ctrl+d ctrl+a ctrl+c
        QT_QPA_PLATFORM=xcb timeout 30 "$2" get copied.ppm 5
        kill $program
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));

    EXPECT_NE(ReadWholeFile(folder.Path("copied.ppm")).find(std::string{char(255), 0, 0, 0, char(255), 0}),
              std::string::npos);
}

// A clipboard manager that copies only when asked to, as a program quits: without one, quitting waits for
// none; with one, what was copied can still be pasted once the program is gone.
TEST_F(DesktopClipboard, CopiedPictureOutlivesTheProgram) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewNoiseImage(kModeRGB, {5, 6});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });

    WriteWholeFile(folder.Path("session.sh"), kCopyAll + R"(
        set -e
        copy_and_quit() {
            QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 "$1" ours.tif &
            program=$!
            timeout 60 xdotool search --sync --onlyvisible --name Kelvandor >/dev/null
            copy_all 6
            start=$(date +%s%N)
            xdotool key ctrl+q
            wait $program
            echo $(( ($(date +%s%N) - start) / 1000000 ))
        }
        copy_and_quit "$1" >alone.ms
        QT_QPA_PLATFORM=xcb "$3" "$PWD" &
        manager=$!
        for tries in $(seq 100); do [ -e ready ] || sleep 0.1; done
        copy_and_quit "$1" >managed.ms
        QT_QPA_PLATFORM=xcb timeout 30 "$2" get copied.ppm 6 || status=$?
        kill $manager
        exit ${status:-0}
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' '" + BuiltProgram("clipboard-manager") +
                                "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));

    // Well inside the manager's patience, which a wait for a manager that is not there would use up.
    EXPECT_LT(std::stoi(ReadWholeFile(folder.Path("alone.ms"))), 2500);
    EXPECT_NE(ReadWholeFile(folder.Path("kept")).find("image/png"), std::string::npos);
    Bytes expected;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 6; ++column)
            for (const int level : PixelAt(*image, {row, column})) expected.push_back(uint8_t(level));
    EXPECT_EQ(ReadWholeFile(folder.Path("copied.ppm")), PPM(6, 5, expected));
}

// A manager keeps every format offered, so a photograph is offered only in the lossless types that are quick
// to make (as every type Qt can write, the text of an XPM file alone took most of a minute), and what it
// keeps can be pasted once the program is gone.
TEST_F(DesktopClipboard, AManagerKeepsACopiedPhotographInTheLosslessTypes) {
    const TemporaryFolder folder;
    const Owned<TImageDocument> image = NewNoiseImage(kModeRGB, {1500, 1500});
    WriteStreamFile(folder.Path("ours.tif"),
                    [&](TWriteStream& stream) { WriteTIFFCore({}, stream, *image); });

    WriteWholeFile(folder.Path("session.sh"), kCopyAll + R"(
        set -e
        QT_QPA_PLATFORM=xcb "$3" "$PWD" &
        manager=$!
        for tries in $(seq 100); do [ -e ready ] || sleep 0.1; done
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 "$1" ours.tif &
        program=$!
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor >/dev/null
        copy_all 1500
        xdotool key ctrl+q
        wait $program
        QT_QPA_PLATFORM=xcb timeout 30 "$2" get copied.ppm 1500 || status=$?
        kill $manager
        exit ${status:-0}
    )");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn("1280x800x24") +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' '" +
                                BuiltProgram("clipboard-peer") + "' '" + BuiltProgram("clipboard-manager") +
                                "' >session.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadWholeFile(folder.Path("session.log"));
    std::vector<std::string> pictureTypes;
    std::istringstream kept(ReadWholeFile(folder.Path("kept")));
    for (std::string type; std::getline(kept, type);)
        if (type.starts_with("image/")) pictureTypes.push_back(type);
    std::ranges::sort(pictureTypes);
    EXPECT_EQ(pictureTypes, (std::vector<std::string>{"image/bmp", "image/png"}));
    const std::string copied = ReadWholeFile(folder.Path("copied.ppm"));
    const std::vector<int> corner = PixelAt(*image, {1499, 1499});
    ASSERT_EQ(copied.size(), PPM(1500, 1500, {}).size() + 1500 * 1500 * 3);
    EXPECT_EQ(Bytes(copied.end() - 3, copied.end()), Bytes(corner.begin(), corner.end()));
}

}  // namespace
}  // namespace kv
