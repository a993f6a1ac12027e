// The real executable on a real X server, worked by xdotool.
#include <sys/wait.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/base/FourCC.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// The commands are a shell's, and run in the folder once the frame is up. They must make the program quit.
// Its settings are in "settings", and the screen is 1280 x 800 unless another is named.
// With a window manager, the frame has a title bar of its own. The set-up runs before the program starts and
// may split the screen into monitors, with a window manager only: a server that no client holds resets, and
// forgets them. The server options go to the X server, as -extension NAME does. A set-up that names a file of
// keys in `key` starts the program with those.
testing::AssertionResult RunOnDesktop(const TemporaryFolder& folder, const std::string& commands,
                                      const std::string& arguments = "", bool windowManager = false,
                                      const std::string& screen = "1280x800x24",
                                      const std::string& setUp = "", const std::string& serverOptions = "") {
    const std::string manager =
        windowManager ? "openbox & manager=$! \n trap 'kill $manager' EXIT \n sleep 1" : "";
    WriteWholeFile(folder.Path("session.sh"), manager + "\n" + setUp + R"(
        set -e
        QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$PWD/settings" timeout 90 env ${key:+XAUTHORITY="$key"} "$@" &
        timeout 60 xdotool search --sync --onlyvisible --name Kelvandor
        xdotool mousemove 640 700
    )" + commands + "\n wait $!");
    const std::string command = "cd '" + folder.Path() + "' && " + OnXServerOfItsOwn(screen, serverOptions) +
                                "sh session.sh '" + BuiltProgram("kelvandor") + "' " + arguments +
                                " >session.log 2>&1";
    if (std::system(command.c_str()) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << ReadWholeFile(folder.Path("session.log"));
}

// Nothing waits for the program here: it must keep up with whatever is typed ahead.
TEST(RealDesktop, KeysAndClicksReachMenusAndDialogs) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool key ctrl+n type 3
        xdotool key Tab Tab type 2
        xdotool key Return
        xdotool mousemove 20 12 click 1 key q
    )"));
    EXPECT_TRUE(
        scenario.Run("menu New \n expect item cols 3 \n expect item rows 2", {"--config", "settings"}));
}

// The window's place depends on the fonts, so the stroke is looked for and not expected at one pixel.
TEST(RealDesktop, AStrokeIsPaintedAndSaved) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 400
        set rows 300
        set mode 2
        press ok
        menu "Save As"
        file picture.tif
        press ok)"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool mousemove 55 248 click 1
        xdotool mousemove 200 200 mousedown 1 mousemove 230 200 mousemove 350 200 mouseup 1
        xdotool key ctrl+s
        xdotool mousemove 20 12 click 1 key q
    )",
                             "picture.tif"));
    ASSERT_TRUE(scenario.Run("open picture.tif \n dump saved.pam"));

    const std::vector<uint16_t> pixels = scenario.Dump("saved.pam").samples;
    constexpr int kPencilLine = 151;
    EXPECT_EQ(std::ranges::count(pixels, 255), std::ssize(pixels) - kPencilLine);
    EXPECT_FALSE(std::ranges::search_n(pixels, kPencilLine, 0).empty());
}

// The window manager takes the keyboard while Alt+Tab goes round the windows, and the space bar let go of
// meanwhile comes up there. The hand tool that it held stayed on after so quick a round, and the stroke
// that followed scrolled the picture instead of painting.
TEST(RealDesktop, TheSpaceBarLetGoOfWhileAltTabGoesRoundLeavesNoHandTool) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n"
                     "set mode 2 \n press ok \n menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name Kelvandor | head -n 1)
        x=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p')
        y=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p')
        xdotool mousemove $((x + 55)) $((y + 248)) click 1
        xdotool mousemove $((x + 200)) $((y + 200)) keydown space
        sleep 0.3
        xdotool keydown alt key Tab keyup space keyup alt
        sleep 0.5
        xdotool mousedown 1 mousemove $((x + 230)) $((y + 200)) mousemove $((x + 350)) $((y + 200)) mouseup 1
        xdotool key ctrl+s
        xdotool key ctrl+q
    )",
                             "picture.tif", true));
    ASSERT_TRUE(scenario.Run("open picture.tif \n dump saved.pam"));
    const std::vector<uint16_t> pixels = scenario.Dump("saved.pam").samples;
    EXPECT_EQ(std::ranges::count(pixels, 0), 151);
}

// Shift pressed while a menu is open and still held as a click closes it gives the pencil's hint Shift's
// form again, as before the menu, where the pointer that the menu gave back took Qt's modifiers, which miss
// the press of a modifier on an X server, and the hint was the one without keys until the pointer moved.
TEST(RealDesktop, ShiftHeldAsAMenuClosesKeepsItsHint) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n press ok \n"
                     "menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name '^Kelvandor$' | head -n 1)
        x=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p')
        y=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p')
        h=$(xwininfo -id $frame | sed -n 's/.*Height: *//p')
        hint() { sleep 1; xwd -id $frame -silent | xwdtopnm 2>/dev/null | pnmcut 0 $((h - 18)) 700 18 >$1; }
        xdotool mousemove $((x + 55)) $((y + 248)) click 1 mousemove $((x + 200)) $((y + 200))
        hint plain.pnm
        xdotool keydown shift
        hint held.pnm
        xdotool keyup shift
        sleep 0.5
        xdotool key F10
        sleep 0.5
        xdotool keydown shift
        # the title of the File menu, which the click closes
        xdotool mousemove $((x + 20)) $((y + 12)) click 1
        hint closed.pnm
        xdotool keyup shift
        xdotool key ctrl+q
    )",
                             "picture.tif", true));
    const std::string held = ReadWholeFile(scenario.Path("held.pnm"));
    EXPECT_NE(held, ReadWholeFile(scenario.Path("plain.pnm")));
    EXPECT_TRUE(ReadWholeFile(scenario.Path("closed.pnm")) == held);
}

// Caps Lock, on before the program starts, gives the pencil its crosshair (hot spot 11,11) over the image at
// once. Only the keys told of Caps Lock, so that the pencil's own cursor (2,21) showed until a key was typed.
TEST(RealDesktop, CapsLockOnBeforeTheStartGivesTheCrosshair) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n press ok \n"
                     "menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario,
                             R"(
        frame=$(xdotool search --onlyvisible --name '^Kelvandor$' | head -n 1)
        x=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p')
        y=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p')
        xdotool mousemove $((x + 55)) $((y + 248)) click 1 mousemove $((x + 200)) $((y + 200))
        sleep 1
        xdotool mousemove $((x + 205)) $((y + 205))
        sleep 0.5
        ')" + BuiltProgram("pointer-cursor") +
                                 R"(' >cursor.txt
        xdotool key ctrl+q
    )",
                             "picture.tif", true, "1280x800x24", "xdotool key Caps_Lock"));
    EXPECT_EQ(ReadWholeFile(scenario.Path("cursor.txt")), "11,11\n");
}

// Caps Lock struck just as the program comes to the front, before it has read its events, turns the lock
// once. The lock that it read from the X server already held the key, which then turned it back, and the
// pencil kept its own cursor with the lock on, or the crosshair with it off.
TEST(RealDesktop, CapsLockStruckAsTheProgramComesToTheFrontTurnsTheLockOnce) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n press ok \n"
                     "menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario,
                             R"(
        frame=$(xdotool search --onlyvisible --name '^Kelvandor$' | head -n 1)
        x=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p')
        y=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p')
        xdotool mousemove $((x + 55)) $((y + 248)) click 1 mousemove $((x + 200)) $((y + 200))
        # Apart, so that the session still waits for the program.
        (xmessage -geometry 200x80+900+600 other &)
        other=$(timeout 30 xdotool search --sync --onlyvisible --name '^xmessage$' | head -n 1)
        program=$(xdotool getwindowpid $frame)
        for round in on off; do
            xdotool windowactivate --sync $other
            sleep 0.5
            # Stopped, the program finds its coming to the front and the key among its events at once.
            kill -STOP $program
            xdotool windowactivate $frame
            sleep 0.5
            xdotool key Caps_Lock
            kill -CONT $program
            sleep 1
            xdotool mousemove $((x + 205)) $((y + 205))
            sleep 0.5
            ')" + BuiltProgram("pointer-cursor") +
                                 R"(' >$round.txt
            xdotool mousemove $((x + 200)) $((y + 200))
        done
        xdotool windowkill $other
        xdotool key ctrl+q
    )",
                             "picture.tif", true));
    EXPECT_EQ(ReadWholeFile(scenario.Path("on.txt")), "11,11\n");
    EXPECT_EQ(ReadWholeFile(scenario.Path("off.txt")), "2,21\n");
}

// Caps Lock struck in another program's window during a stay there shorter than a tenth of a second, of which
// Qt does not tell, is heard of as the program comes to the front again: the pencil kept the cursor of the
// lock as it was.
TEST(RealDesktop, CapsLockStruckDuringAShortStayElsewhereIsHeardOf) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n press ok \n"
                     "menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario,
                             R"(
        frame=$(xdotool search --onlyvisible --name '^Kelvandor$' | head -n 1)
        x=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p')
        y=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p')
        xdotool mousemove $((x + 55)) $((y + 248)) click 1 mousemove $((x + 200)) $((y + 200))
        (xmessage -geometry 200x80+900+600 other &)
        other=$(timeout 30 xdotool search --sync --onlyvisible --name '^xmessage$' | head -n 1)
        for round in on off; do
            xdotool windowactivate --sync $other key Caps_Lock windowactivate --sync $frame
            sleep 1
            xdotool mousemove $((x + 205)) $((y + 205))
            sleep 0.5
            ')" + BuiltProgram("pointer-cursor") +
                                 R"(' >$round.txt
            xdotool mousemove $((x + 200)) $((y + 200))
        done
        xdotool windowkill $other
        xdotool key ctrl+q
    )",
                             "picture.tif", true));
    EXPECT_EQ(ReadWholeFile(scenario.Path("on.txt")), "11,11\n");
    EXPECT_EQ(ReadWholeFile(scenario.Path("off.txt")), "2,21\n");
}

// Caps Lock pressed in another program's window while the lock is on, and let go of in the program's, unlocks
// as it comes up, which the key that the program hears does not tell: the pencil kept the crosshair.
TEST(RealDesktop, CapsLockLetGoOfInTheProgramUnlocks) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n press ok \n"
                     "menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario,
                             R"(
        frame=$(xdotool search --onlyvisible --name '^Kelvandor$' | head -n 1)
        x=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p')
        y=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p')
        xdotool mousemove $((x + 55)) $((y + 248)) click 1 mousemove $((x + 200)) $((y + 200))
        (xmessage -geometry 200x80+900+600 other &)
        other=$(timeout 30 xdotool search --sync --onlyvisible --name '^xmessage$' | head -n 1)
        xdotool windowactivate --sync $other
        sleep 0.5
        xdotool keydown Caps_Lock
        xdotool windowactivate --sync $frame
        sleep 0.5
        xdotool keyup Caps_Lock
        sleep 0.5
        xdotool mousemove $((x + 205)) $((y + 205))
        sleep 0.5
        ')" + BuiltProgram("pointer-cursor") +
                                 R"(' >cursor.txt
        xdotool windowkill $other
        xdotool key ctrl+q
    )",
                             "picture.tif", true, "1280x800x24", "xdotool key Caps_Lock"));
    EXPECT_EQ(ReadWholeFile(scenario.Path("cursor.txt")), "2,21\n");
}

// An X server without the RENDER extension, as one reached through an untrusted ssh -X appears, takes no
// picture for a cursor, and the pointer kept the arrow over every tool.
TEST(RealDesktop, ToolsShowTheirCursorsOnAServerWithoutPicturesForThem) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n press ok \n"
                     "menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool mousemove 200 200
        sleep 1
        xdotool mousemove 55 248 click 1 mousemove 210 200
        sleep 1
        xdotool mousemove 20 12 click 1 key q
    )",
                             "picture.tif", false, "1280x800x24", "", "-extension RENDER"));
    EXPECT_EQ(ReadWholeFile(scenario.Path("session.log")).find("cursor"), std::string::npos)
        << ReadWholeFile(scenario.Path("session.log"));
}

// A client that the X server does not trust, as a program started through ssh -X is, hears nothing of another
// program taking the clipboard, and a picture copied there could not be pasted. Nor could one copied while
// the program was in the background, once it came back to the front.
TEST(RealDesktop, AnUntrustedProgramPastesWhatAnotherProgramCopied) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 400 \n set rows 300 \n press ok \n"
                     "menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_EQ(std::system(("cd '" + scenario.Path() +
                           "' && xauth -f trusted add :0 . 0123456789abcdef0123456789abcdef 2>/dev/null")
                              .c_str()),
              0);
    ASSERT_TRUE(RunOnDesktop(scenario,
                             R"(
        # The copy is made while the program is away from the keyboard, which it then has back, with no key
        # or click since: it asks the owner at once, on a date before the copy, and the owner refuses.
        frame=$(xdotool search --onlyvisible --name Kelvandor | head -n 1)
        xdotool windowfocus --sync $(xwininfo -root | sed -n 's/.*Window id: \([0-9a-fx]*\).*/\1/p')
        sleep 1
        )"
                             "(QT_QPA_PLATFORM=xcb timeout 30 '" +
                                 BuiltProgram("clipboard-peer") + "' fill 40 20 000000 &)" + R"(
        until [ -e offered ]; do sleep 0.1; done
        xdotool windowfocus --sync $frame
        sleep 1
        # Keys typed while the program is still busy opening the picture are dropped, so until it is saved
        # with what was pasted, the paste and the save are tried again.
        cp picture.tif before.tif
        for tries in $(seq 10); do
            xdotool mousemove 200 200 click 1
            xdotool key ctrl+v
            sleep 1
            xdotool key ctrl+s
            sleep 1
            cmp -s picture.tif before.tif || break
        done
        xdotool mousemove 20 12 click 1 key q
    )",
                             "picture.tif", false, "1280x800x24", R"(
        xauth -f trusted add "$DISPLAY" . 0123456789abcdef0123456789abcdef
        export XAUTHORITY="$PWD/trusted"
        xauth -f untrusted generate "$DISPLAY" . untrusted
        key="$PWD/untrusted"
    )",
                             "-auth trusted -noreset"));
    ASSERT_TRUE(scenario.Run("open picture.tif \n dump saved.pam"));
    EXPECT_GE(std::ranges::count(scenario.Dump("saved.pam").samples, 0), 40 * 20);
}

// A job for a PostScript file asks where to write it, under a title that says so.
TEST(RealDesktop, PrintingToAFileAsksUnderItsOwnTitle) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu \"Save As\" \n file picture.tif \n press ok",
                             {"--config", "settings", "--set", "PRINTERKIND=1"}));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool key ctrl+p
        sleep 1
        xdotool key Return
        timeout 20 xdotool search --sync --onlyvisible --name "Print to File" >found.txt
        xdotool key Escape
        sleep 1
        xdotool key ctrl+q
    )",
                             "picture.tif"));
    EXPECT_NE(ReadWholeFile(scenario.Path("found.txt")), "");
}

// Another program may destroy the window of a box that asks a question: the box comes up again, and its
// answer goes on as ever, where the program went on waiting for an answer from the box that had gone.
TEST(RealDesktop, ABoxWhoseWindowIsDestroyedComesUpAgain) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        boxes() { xdotool search --onlyvisible --name '^Kelvandor$' | sort -n | sed 1d | grep -vx "$1"; }
        xdotool key ctrl+i ctrl+w
        for wait in $(seq 200); do first=$(boxes 0) && break; sleep 0.1; done
        xdotool windowclose $first
        for wait in $(seq 200); do again=$(boxes $first) && break; sleep 0.1; done
        echo $again >found.txt
        xdotool key y
        sleep 1
        xdotool key ctrl+q
    )",
                             "picture.tif", true));
    EXPECT_NE(ReadWholeFile(scenario.Path("found.txt")), "\n");
    EXPECT_TRUE(scenario.Run("open picture.tif \n expect pixel 0 0 0 0 0")) << scenario.errors;
}

// Another program may destroy the frame's window too, here while a box asks whether to save the changes: the
// frame comes up again with the box in front, whose answer saves the image, and the program still quits at
// its shortcut. It went on with no window that a key could reach, and had to be killed.
TEST(RealDesktop, AFrameWhoseWindowIsDestroyedComesUpAgain) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        shown() { xdotool search --onlyvisible --name '^Kelvandor$' | sort -n; }
        frame=$(shown | head -1)
        xdotool key ctrl+i ctrl+w
        for wait in $(seq 200); do [ $(shown | wc -l) = 2 ] && break; sleep 0.1; done
        xdotool windowclose $frame
        for wait in $(seq 200); do shown | grep -vqx $frame && [ $(shown | wc -l) = 2 ] && break; sleep 0.1; done
        shown | grep -vx $frame >found.txt
        xdotool key y
        sleep 1
        xdotool key ctrl+q
    )",
                             "picture.tif", true));
    EXPECT_EQ(std::ranges::count(ReadWholeFile(scenario.Path("found.txt")), '\n'), 2);
    EXPECT_TRUE(scenario.Run("open picture.tif \n expect pixel 0 0 0 0 0")) << scenario.errors;
}

// A frame whose window is destroyed while it fills the screen comes up again full screen, and goes back from
// there to the maximised state it left, its title bar on the screen. Only the window manager had kept that
// state, and only for the window that was gone: the frame went back to a window as large as the screen, with
// its title bar above it.
TEST(RealDesktop, AFrameWhoseWindowIsDestroyedInFullScreenGoesBackToMaximised) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        shown() { xdotool search --onlyvisible --name '^Kelvandor$'; }
        full() { xprop -id $1 _NET_WM_STATE | grep -q FULLSCREEN; }
        first=$(shown | head -1)
        # the tools palette's button for full screen
        xdotool mousemove 60 452 click 1
        for wait in $(seq 100); do full $first && break; sleep 0.1; done
        xdotool windowclose $first
        for wait in $(seq 200); do shown | grep -vqx $first && break; sleep 0.1; done
        frame=$(shown | grep -vx $first | head -1)
        for wait in $(seq 100); do full $frame && break; sleep 0.1; done
        xprop -id $frame _NET_WM_STATE >full.txt
        xdotool key ctrl+w
        for wait in $(seq 100); do full $frame || break; sleep 0.1; done
        sleep 1
        xprop -id $frame _NET_WM_STATE >state.txt
        xdotool key ctrl+q
    )",
                             "picture.tif", true));
    const std::string full = ReadWholeFile(scenario.Path("full.txt"));
    EXPECT_NE(full.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << full;
    const std::string state = ReadWholeFile(scenario.Path("state.txt"));
    EXPECT_NE(state.find("_NET_WM_STATE_MAXIMIZED_VERT"), std::string::npos) << state;
}

// One that was not maximised goes back to where it stood, where it went back to one as large as the screen
// with its title bar above it.
TEST(RealDesktop, AFrameWhoseWindowIsDestroyedInFullScreenGoesBackToWhereItStood) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run("menu New \n press ok \n menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        shown() { xdotool search --onlyvisible --name '^Kelvandor$'; }
        full() { xprop -id $1 _NET_WM_STATE | grep -q FULLSCREEN; }
        first=$(shown | head -1)
        # the title bar's button that restores the frame
        xdotool mousemove 1574 9 click 1
        for wait in $(seq 100); do xprop -id $first _NET_WM_STATE | grep -q MAXIMIZED || break; sleep 0.1; done
        sleep 1
        xwininfo -id $first | grep Absolute >before.txt
        # the tools palette's button for full screen
        xdotool mousemove 139 516 click 1
        for wait in $(seq 100); do full $first && break; sleep 0.1; done
        xdotool windowclose $first
        for wait in $(seq 200); do shown | grep -vqx $first && break; sleep 0.1; done
        frame=$(shown | grep -vx $first | head -1)
        for wait in $(seq 100); do full $frame && break; sleep 0.1; done
        xprop -id $frame _NET_WM_STATE >full.txt
        xdotool key ctrl+w
        for wait in $(seq 100); do full $frame || break; sleep 0.1; done
        sleep 1
        xwininfo -id $frame | grep Absolute >after.txt
        xdotool key ctrl+q
    )",
                             "picture.tif", true, "1600x1000x24"));
    const std::string full = ReadWholeFile(scenario.Path("full.txt"));
    EXPECT_NE(full.find("_NET_WM_STATE_FULLSCREEN"), std::string::npos) << full;
    const std::string before = ReadWholeFile(scenario.Path("before.txt"));
    EXPECT_NE(before.find("Y:  81"), std::string::npos) << before;
    EXPECT_EQ(ReadWholeFile(scenario.Path("after.txt")), before);
}

// A menu whose window another program destroys closes, and opens again at the next click on its title. Qt
// went on taking it for shown, and the menu never opened again.
TEST(RealDesktop, AMenuWhoseWindowIsDestroyedOpensAgain) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name '^Kelvandor$' | head -1)
        menus() { xdotool search --onlyvisible --class kelvandor | grep -vx $frame; }
        # the title of the Filter menu
        xdotool mousemove 196 29 click 1
        for wait in $(seq 100); do menus | grep -q . && break; sleep 0.1; done
        xdotool windowclose $(menus | head -1)
        sleep 1
        xdotool mousemove 196 29 click 1
        for wait in $(seq 50); do menus | grep -q . && break; sleep 0.1; done
        menus >shown.txt || true
        xdotool key Escape
        sleep 0.5
        xdotool key ctrl+q
    )",
                             "", true));
    EXPECT_EQ(std::ranges::count(ReadWholeFile(scenario.Path("shown.txt")), '\n'), 1);
}

// So does a dialog's popup list, where Qt also kept it for the popup open and no other popup opened either.
TEST(RealDesktop, APopupListWhoseWindowIsDestroyedOpensAgain) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name '^Kelvandor$' | head -1)
        popups() { xdotool search --onlyvisible --class kelvandor | grep -vx $frame; }
        xdotool key ctrl+n
        sleep 2
        # the New dialog's list of modes
        xdotool mousemove 745 405 click 1
        for wait in $(seq 100); do popups | grep -q . && break; sleep 0.1; done
        xdotool windowclose $(popups | head -1)
        sleep 1
        xdotool mousemove 745 405 click 1
        for wait in $(seq 50); do popups | grep -q . && break; sleep 0.1; done
        popups >shown.txt || true
        xdotool key Escape
        sleep 0.5
        xdotool key Escape
        sleep 0.5
        xdotool key ctrl+q
    )",
                             "", true, "1600x1000x24"));
    EXPECT_EQ(std::ranges::count(ReadWholeFile(scenario.Path("shown.txt")), '\n'), 1);
}

// The help window that another program destroys opens again at the next F1. Qt went on taking it for shown,
// and the help never came up again until the program was started anew.
TEST(RealDesktop, AHelpWindowThatIsDestroyedOpensAgain) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool key F1
        xdotool windowclose $(timeout 20 xdotool search --sync --onlyvisible --name "Kelvandor Help" | head -1)
        sleep 1
        xdotool key F1
        timeout 10 xdotool search --sync --onlyvisible --name "Kelvandor Help" >found.txt || true
        xdotool key Escape
        sleep 0.5
        xdotool key ctrl+q
    )",
                             "", true));
    EXPECT_NE(ReadWholeFile(scenario.Path("found.txt")), "");
}

// A box that Qt puts up itself within a file dialog, here to say that the file typed does not exist, comes up
// again too, unanswered, where it went on shutting out the dialog and the frame with no window of its own,
// and the program had to be killed.
TEST(RealDesktop, ABoxOfAFileDialogWhoseWindowIsDestroyedComesUpAgain) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        boxes() { xdotool search --onlyvisible --name '^Open$' | sort -n; }
        xdotool key ctrl+o
        dialog=$(timeout 20 xdotool search --sync --onlyvisible --name '^Open$' | head -1)
        sleep 1
        xdotool type nosuchfile.tif
        xdotool key Return
        for wait in $(seq 100); do first=$(boxes | grep -vx $dialog) && break; sleep 0.1; done
        xdotool windowclose $first
        for wait in $(seq 100); do again=$(boxes | grep -vx $dialog | grep -vx $first) && break; sleep 0.1; done
        echo $again >found.txt
        xdotool key Return
        sleep 0.5
        xdotool key Escape
        sleep 0.5
        xdotool key ctrl+q
    )",
                             "", true));
    EXPECT_NE(ReadWholeFile(scenario.Path("found.txt")), "\n");
}

// F1 in a file dialog, where the focus is in Qt's own name field, opens the dialog's page as in our dialogs.
TEST(RealDesktop, F1InAFileDialogOpensItsHelpPage) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool key ctrl+o
        timeout 20 xdotool search --sync --onlyvisible --name "^Open$"
        xdotool key F1
        timeout 20 xdotool search --sync --onlyvisible --name "Kelvandor Help" >found.txt
        xdotool key Escape
        sleep 1
        xdotool key Escape
        sleep 1
        xdotool key ctrl+q
    )",
                             "", true));
    EXPECT_NE(ReadWholeFile(scenario.Path("found.txt")), "");
}

// A double click on the title of the maximised frame restores it.
TEST(RealDesktop, ARestoredFrameKeepsItsTitleBarOnTheScreen) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name Kelvandor | head -n 1)
        xdotool mousemove 640 8 click --repeat 2 --delay 80 1
        sleep 1
        xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p' >inside.txt
        xprop -id $frame _NET_FRAME_EXTENTS | sed 's/.*= *//' | cut -d, -f3 >title.txt
        xdotool key ctrl+q
    )",
                             "", true));
    const int inside = std::stoi(ReadWholeFile(scenario.Path("inside.txt")));
    const int title = std::stoi(ReadWholeFile(scenario.Path("title.txt")));
    EXPECT_GT(title, 0);
    EXPECT_GE(inside - title, 0);
    EXPECT_LT(inside, 400);
}

// A picture named on the command line opens at the largest magnification that fits the room below the window
// manager's title bar. It was given a window for the taller screen that the frame had before the title bar
// came, 1:1 here, and then pulled into the smaller room with scroll bars, where Open would have shown it
// whole at 1:2. A double click on the window's caption, below the menu bar, makes it fill the frame, whose
// title then names it; it is tried again until the picture is open.
TEST(RealDesktop, APictureOnTheCommandLineFitsTheRoomBelowTheTitleBar) {
    Scenario scenario;
    ASSERT_TRUE(
        scenario.Run("menu New \n set colU 1 \n set rowU 1 \n set cols 1200 \n set rows 905 \n"
                     "set mode 2 \n press ok \n menu \"Save As\" \n file picture.tif \n press ok"));
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name Kelvandor | head -n 1)
        for tries in $(seq 40); do
            inside=$(xwininfo -id $frame | sed -n 's/.*Absolute upper-left Y: *//p')
            xdotool mousemove 200 $((inside + 36)) click --repeat 2 --delay 80 1
            sleep 0.5
            xdotool getwindowname $frame >title.txt
            grep -q picture title.txt && break
        done
        xdotool key ctrl+q
    )",
                             "picture.tif", true, "1600x1000x24"));
    const std::string title = ReadWholeFile(scenario.Path("title.txt"));
    EXPECT_NE(title.find("picture.tif (1:2)"), std::string::npos) << title;
}

// Two monitors of 1280 x 800 side by side, the primary one on the right, where the frame opens.
constexpr char kPrimaryOnTheRight[] = R"(
    xrandr --delmonitor screen
    xrandr --setmonitor left 1280/338x800/211+0+0 screen
    xrandr --setmonitor '*right' 1280/338x800/211+1280+0 none
)";

// The frame opened on the monitor at the desktop's corner, whichever was the primary one.
TEST(RealDesktop, TheFrameOpensOnThePrimaryMonitor) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name Kelvandor | head -n 1)
        xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p' >left.txt
        xwininfo -id $frame | sed -n 's/^ *Width: *//p' >width.txt
        xdotool windowactivate --sync $frame key ctrl+q
    )",
                             "", true, "2560x800x24", kPrimaryOnTheRight));
    EXPECT_EQ(ReadWholeFile(scenario.Path("left.txt")), "1280\n");
    EXPECT_EQ(ReadWholeFile(scenario.Path("width.txt")), "1280\n");
}

// The data of one record of the preferences that a run left.
std::string KeptRecord(const Scenario& scenario, FourCC code) {
    constexpr size_t kHeaderBytes = 8, kEntryBytes = 14;
    const std::string file = ReadWholeFile(scenario.Path("settings/kelvandor/preferences"));
    const auto number = [&](size_t at, int count) {
        uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(file.at(at + i));
        return value;
    };
    for (uint32_t n = 0; n < number(6, 2); ++n) {
        const size_t entry = kHeaderBytes + kEntryBytes * n;
        if (number(entry, 4) == code) return file.substr(number(entry + 6, 4), number(entry + 10, 4));
    }
    return {};
}

// A dialog comes up whole on the monitor that shows the most of a frame that lies across two, where it
// stood in the middle of the frame, across the seam. The New dialog keeps the place it had.
TEST(RealDesktop, ADialogComesUpOnOneMonitor) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        frame=$(xdotool search --onlyvisible --name Kelvandor | head -n 1)
        xdotool mousemove 1920 8 click --repeat 2 --delay 80 1
        sleep 1
        xdotool windowmove $frame 900 60
        sleep 1
        xwininfo -id $frame | sed -n 's/.*Absolute upper-left X: *//p' >left.txt
        xdotool windowactivate --sync $frame key ctrl+n
        sleep 1
        xdotool key Return
        sleep 1
        xdotool key ctrl+q
    )",
                             "", true, "2560x800x24", kPrimaryOnTheRight));
    const std::string place = KeptRecord(scenario, "newL"_cc);
    ASSERT_GE(place.size(), 4u);
    const int left = int16_t(uint8_t(place[2]) | uint8_t(place[3]) << 8);
    EXPECT_GE(std::stoi(ReadWholeFile(scenario.Path("left.txt"))) + left, 1280);
}

// Under a window manager the frame takes its size a moment after it is shown. Palettes and tools are read
// back only on the screen they were left on, so each start must see the frame's final size: a start that
// read them too soon wrote the standard places back at its end, and the user's were gone.
TEST(RealDesktop, PalettesAndTheToolComeBackAsTheyWereLeftAtEachStart) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool mousemove 640 400 click 1
        xdotool key F8 F5 n
        sleep 1
        xdotool key ctrl+q
    )",
                             "", true));
    const std::string left = ReadWholeFile(scenario.Path("settings/kelvandor/preferences"));
    for (int start = 1; start <= 4; ++start) {
        ASSERT_TRUE(RunOnDesktop(scenario, "xdotool mousemove 640 400 click 1 key ctrl+q", "", true));
        EXPECT_TRUE(ReadWholeFile(scenario.Path("settings/kelvandor/preferences")) == left)
            << "start " << start;
    }
}

// The preferences that a run left, but for the size of the frame when it quit, which the image windows'
// record holds and no one reads.
std::string KeptPreferences(const Scenario& scenario) {
    constexpr size_t kHeaderBytes = 8, kEntryBytes = 14;
    std::string file = ReadWholeFile(scenario.Path("settings/kelvandor/preferences"));
    const auto number = [&](size_t at, int count) {
        uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(file.at(at + i));
        return value;
    };
    for (uint32_t n = 0; n < number(6, 2); ++n) {
        const size_t entry = kHeaderBytes + kEntryBytes * n;
        if (number(entry, 4) == "wind"_cc)
            file.replace(number(entry + 6, 4), number(entry + 10, 4), number(entry + 10, 4), '\0');
    }
    return file;
}

// A frame made smaller before quitting opens filling the screen again, on the same screen as before.
TEST(RealDesktop, PalettesComeBackAfterAQuitFromASmallerFrame) {
    Scenario scenario;
    ASSERT_TRUE(RunOnDesktop(scenario, R"(
        xdotool mousemove 640 400 click 1
        xdotool key F8 F5
        xdotool mousemove 640 8 click --repeat 2 --delay 80 1
        sleep 1
        xdotool mousemove 640 400 click 1 key ctrl+q
    )",
                             "", true));
    const std::string left = KeptPreferences(scenario);
    ASSERT_TRUE(RunOnDesktop(scenario, "xdotool mousemove 640 400 click 1 key ctrl+q", "", true));
    EXPECT_TRUE(KeptPreferences(scenario) == left);
}

// The program takes input in turn: once the Open dialog asked for after the keys has come and gone, the
// palettes are hidden, however long a loaded machine took to get there.
constexpr char kHidePalettes[] =
    "xdotool mousemove 640 400 click 1 \n xdotool key F8 F5 ctrl+o \n"
    "timeout 30 xdotool search --sync --onlyvisible --name '^Open$' \n xdotool key Escape \n"
    "while xdotool search --onlyvisible --name '^Open$' >/dev/null; do sleep 0.1; done \n";

// `kill` ends the program as the end of a session does, with the settings that Quit would have kept; it
// ended at once before, and the palettes were back in their standard places at the next start. On a busy
// machine the second of two signals close together often ended it so too. The hang-up of a terminal that
// goes, and the interrupt typed in it, end it alike.
TEST(RealDesktop, ATerminationSignalKeepsTheSettingsAsQuitDoes) {
    Scenario quitting;
    ASSERT_TRUE(RunOnDesktop(quitting, std::string(kHidePalettes) + "xdotool key ctrl+q", "", true));
    // `timeout`, which runs the program here, passes the signal on twice: to the program and to its group.
    for (const char* signal : {"TERM", "HUP", "INT"}) {
        SCOPED_TRACE(signal);
        Scenario terminated;
        ASSERT_TRUE(
            RunOnDesktop(terminated, std::string(kHidePalettes) + "kill -" + signal + " $!", "", true));
        EXPECT_TRUE(KeptPreferences(terminated) == KeptPreferences(quitting));
    }
}

// A program whose connection to the X server breaks ends, as Qt ends it, but keeps the settings that Quit
// would have kept first: they were lost before, as they are in a crash.
TEST(RealDesktop, ALostDisplayKeepsTheSettingsAsQuitDoes) {
    Scenario quitting;
    ASSERT_TRUE(RunOnDesktop(quitting, std::string(kHidePalettes) + "xdotool key ctrl+q", "", true));
    Scenario cutOff;
    // The server closes the program's connection, as it closes every one when it stops.
    ASSERT_TRUE(RunOnDesktop(cutOff, std::string(kHidePalettes) + R"(
        xdotool search --onlyvisible --name Kelvandor windowkill
        status=0
        wait $! || status=$?
        exit $((status != 1))
    )",
                             "", true));
    EXPECT_TRUE(KeptPreferences(cutOff) == KeptPreferences(quitting));
}

// Qt draws nothing on a screen of a palette: every window stayed black while clicks reached it unseen.
// The server ends at its first reset, as when its last client goes: the program's look at the display before
// it connects must not be that client, or the program finds no server.
TEST(RealDesktop, AScreenOfAPaletteIsRefusedInWords) {
    Scenario scenario;
    const std::string command = "cd '" + scenario.Path() + "' && " +
                                OnXServerOfItsOwn("640x480x8", "-terminate") +
                                "env QT_QPA_PLATFORM=xcb "
                                "XDG_CONFIG_HOME=\"$PWD/settings\" timeout 60 '" +
                                BuiltProgram("kelvandor") + "' >session.log 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(ReadWholeFile(scenario.Path("session.log")).find("on this one of 8 bits"), std::string::npos)
        << ReadWholeFile(scenario.Path("session.log"));
}

// Qt ended the process with an abort and a word about reinstalling the program.
TEST(RealDesktop, ADisplayWhereNoServerAnswersIsRefusedInWords) {
    Scenario scenario;
    int number = 300;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
    const std::string command =
        "cd '" + scenario.Path() +
        "' && env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE DISPLAY=:" +
        std::to_string(number) + " XDG_CONFIG_HOME=\"$PWD/settings\" timeout 60 '" +
        BuiltProgram("kelvandor") + "' >session.log 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = ReadWholeFile(scenario.Path("session.log"));
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(log.find("nothing answers on the display :" + std::to_string(number)), std::string::npos)
        << log;
}

// An X server that lets in only the clients that hold its key answers, but refuses the program: Qt ended the
// process with an abort and a word about reinstalling the program. So it did where the user's Wayland
// compositor had gone as well.
TEST(RealDesktop, ADisplayThatRefusesTheProgramIsNamedInWords) {
    Scenario scenario;
    ASSERT_EQ(std::system(("cd '" + scenario.Path() +
                           "' && xauth -f key add :0 . 0123456789abcdef0123456789abcdef 2>/dev/null")
                              .c_str()),
              0);
    for (const char* wayland : {"", "WAYLAND_DISPLAY=wayland-gone XDG_RUNTIME_DIR=\"$PWD\" "}) {
        SCOPED_TRACE(wayland);
        const std::string command = "cd '" + scenario.Path() + "' && " +
                                    OnXServerOfItsOwn("640x480x24", "-auth key") +
                                    "env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE "
                                    "-u WAYLAND_SOCKET XAUTHORITY=\"$PWD/no-key\" " +
                                    wayland + "XDG_CONFIG_HOME=\"$PWD/settings\" timeout 60 '" +
                                    BuiltProgram("kelvandor") + "' >session.log 2>&1";
        const int status = std::system(command.c_str());
        const std::string log = ReadWholeFile(scenario.Path("session.log"));
        ASSERT_TRUE(WIFEXITED(status)) << log;
        EXPECT_EQ(WEXITSTATUS(status), 1) << log;
        EXPECT_NE(log.find("could not connect to the display :"), std::string::npos) << log;
        EXPECT_EQ(log.find("Reinstalling"), std::string::npos) << log;
    }
}

// A terminal that outlived its Wayland desktop still names the compositor: Qt, finding neither it nor an X
// display, ended the process with an abort and a word about reinstalling the program.
TEST(RealDesktop, AWaylandDisplayWhereNoCompositorAnswersIsRefusedInWords) {
    Scenario scenario;
    const std::string command =
        "cd '" + scenario.Path() +
        "' && env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE -u WAYLAND_SOCKET "
        "WAYLAND_DISPLAY=wayland-gone XDG_RUNTIME_DIR=\"$PWD\" "
        "XDG_CONFIG_HOME=\"$PWD/settings\" timeout 60 '" +
        BuiltProgram("kelvandor") + "' >session.log 2>&1";
    const int status = std::system(command.c_str());
    const std::string log = ReadWholeFile(scenario.Path("session.log"));
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(log.find("nothing answers on the display wayland-gone that WAYLAND_DISPLAY names"),
              std::string::npos)
        << log;
}

}  // namespace
}  // namespace kv
