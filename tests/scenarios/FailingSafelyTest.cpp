// When a disk fills up or the user thinks better of a save, nothing that was there is lost: not the file on
// the disk, not the changes in the window, not the pixels of the image.
#include <sched.h>
#include <sys/mount.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "platform/base/ScopeGuard.h"
#include "scenarios/NoiseTIFF.h"
#include "support/Scenario.h"

namespace kv {
namespace {

class FailingSafely : public testing::Test, public Scenario {
protected:
    void SetUp() override {
        WriteWholeFile(Path("noise.tif"), NoiseTIFF(96, 64, 7));
        ASSERT_TRUE(Scenario::Run(R"(
            open noise.tif
            menu "Save As"
            file a.kvd
            menu "Save As"
            file a.tif
            press ok
            menu "Save As"
            file a.eps
            press ok
        )"));
        for (const char* name : {"a.kvd", "a.tif", "a.eps"}) saved[name] = ReadWholeFile(Path(name));
    }

    // The files of the folder are as they were saved, and there are no others.
    void ExpectFilesAsSaved() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Path()))
            names.insert(entry.path().filename());
        EXPECT_EQ(names, (std::set<std::string>{"noise.tif", "a.kvd", "a.tif", "a.eps"}));
        for (const auto& [name, contents] : saved) EXPECT_TRUE(ReadWholeFile(Path(name)) == contents) << name;
    }

    std::map<std::string, std::string> saved;
};

// The image is still open and changed: closing it offers to save.
constexpr char kStillChanged[] = R"(
    expect title NAME
    menu Close
    expect alert "Save the changes to “NAME”"
    answer cancel
    expect title NAME
)";

std::string Replaced(std::string text, const std::string& name) {
    for (size_t at; (at = text.find("NAME")) != std::string::npos;) text.replace(at, 4, name);
    return text;
}

TEST_F(FailingSafely, ASaveThatFindsTheDiskFullAtAnyWriteLosesNothing) {
    for (const auto& [name, contents] : std::map(saved)) {
        // The new file is as long as the old one; the disk fills up at places all through it.
        constexpr int kSteps = 12;
        for (int step = 0; step <= kSteps; ++step) {
            const std::string room = std::to_string((contents.size() - 1) * step / kSteps);
            SCOPED_TRACE(name + " full at " + room);
            EXPECT_TRUE(Scenario::Run(Replaced(R"(
                open NAME
                menu Invert
                disk )" + room + R"(
                menu Save
                expect alert "Could not save “NAME” because the disk is full"
                answer ok
            )" + std::string(kStillChanged),
                                               name)));
            ExpectFilesAsSaved();
        }
    }
    // With room enough, the same save goes through.
    EXPECT_TRUE(Scenario::Run("open a.tif \n menu Invert \n disk 100000 \n menu Save \n menu Close"));
    EXPECT_TRUE(ReadWholeFile(Path("a.tif")) != saved["a.tif"]);
}

TEST_F(FailingSafely, CancellingTheOptionsOfASaveLosesNothing) {
    for (const char* name : {"a.tif", "a.eps"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Scenario::Run(Replaced(R"(
            open a.kvd
            menu Invert
            menu "Save As"
            file NAME
            press cncl
        )",
                                           name) +
                                  Replaced(kStillChanged, "a.kvd")));
        ExpectFilesAsSaved();
    }
}

// A save called off at the question about the channels that the format leaves out leaves the last change to
// undo, as a save called off in its options does.
TEST_F(FailingSafely, CancellingASaveThatWouldLeaveOutChannelsKeepsUndo) {
    EXPECT_TRUE(Scenario::Run(R"(
        open a.kvd
        menu All
        menu "Save Selection"
        menu None
        checksum image
        menu Invert
        menu "Save As"
        file a.eps
        press ok
        expect alert "does not hold alpha channels"
        answer cancel
        menu 101
        checksum image
    )"));
    std::istringstream lines(output);
    std::string before, undone;
    std::getline(lines, before);
    std::getline(lines, undone);
    EXPECT_TRUE(before.starts_with("image "));
    EXPECT_EQ(undone, before);
    ExpectFilesAsSaved();
}

// The alpha channels that a save left out of the file are still in the window, so closing asks before they
// are lost and Revert brings back the file without them; a save that kept them all leaves nothing to ask.
TEST_F(FailingSafely, ChannelsThatASaveLeftOutAreNotLostUnasked) {
    EXPECT_TRUE(Scenario::Run(R"(
        open a.kvd
        menu All
        menu "Save Selection"
        menu None
        menu "Save As"
        file b.eps
        press ok
        expect alert "does not hold alpha channels"
        answer ok
        menu Close
        expect alert "Save the changes to “b.eps”"
        answer cancel
        menu Revert
        answer ok
        dump reverted.pam
        menu Close
        open a.kvd
        menu All
        menu "Save Selection"
        menu "Save As"
        file b.tif
        press ok
        menu Close
        menu New
        press cncl
    )"));
    EXPECT_EQ(Dump("reverted.pam").depth, 1);
}

// EPS keeps an indexed color image as RGB, so the color table is still in the window alone after the save:
// closing asks before it is lost, and Revert brings back the RGB image that the file holds.
TEST_F(FailingSafely, TheColorTableOfAnImageKeptAsRGBIsNotLostUnasked) {
    EXPECT_TRUE(Scenario::Run(R"(
        open a.kvd
        menu "RGB Color"
        menu "Indexed Color"
        press ok
        dump indexed.pam
        menu "Save As"
        file b.eps
        press ok
        menu Close
        expect alert "Save the changes to “b.eps”"
        answer cancel
        menu Revert
        answer ok
        dump reverted.pam
        menu Close
    )"));
    EXPECT_EQ(Dump("indexed.pam").depth, 1);
    EXPECT_EQ(Dump("reverted.pam").depth, 3);
}

// Escape pressed as the writing starts stops it: the file on the disk is the one saved before, and the image
// keeps its changes, whether it was being saved over its own file or as another over one that was there.
TEST_F(FailingSafely, StoppingASaveWithEscapeLosesNothing) {
    const std::pair<const char*, const char*> kSaves[] = {
        {"a.kvd", "interrupt 0 \n menu Save"},
        {"a.tif", "interrupt 0 \n menu Save"},
        {"a.eps", "interrupt 0 \n menu Save"},
        {"a.kvd", "menu \"Save As\" \n file a.tif \n interrupt 0 \n press ok"},
        {"a.kvd", "menu \"Save As\" \n file a.eps \n interrupt 0 \n press ok"},
    };
    for (const auto& [name, save] : kSaves) {
        SCOPED_TRACE(std::string(name) + ": " + save);
        EXPECT_TRUE(Scenario::Run(Replaced("open NAME \n menu Invert \n", name) + save +
                                  Replaced(kStillChanged, name)));
        ExpectFilesAsSaved();
    }
}

// Quitting writes the preferences; on a full disk the old file stays whole, the user is told that the changes
// are not kept, and the next start goes on with the old file.
TEST(FullDiskAtQuit, LeavesThePreferencesAsTheyWere) {
    Scenario scenario;
    const std::vector<std::string> options{"--config", "config"};
    ASSERT_TRUE(scenario.Run("menu Units \n set rule 2 \n press ok \n menu Quit", options));
    const std::string path = scenario.Path("config/kelvandor/preferences");
    const std::string saved = ReadWholeFile(path);
    for (const size_t room : {size_t(0), size_t(1000), saved.size() / 2, saved.size() - 1}) {
        SCOPED_TRACE(room);
        EXPECT_TRUE(scenario.Run("menu Units \n set rule 5 \n press ok \n disk " + std::to_string(room) +
                                     "\n menu Quit \n expect alert 'because the disk is full' \n answer ok",
                                 options));
        EXPECT_TRUE(ReadWholeFile(path) == saved);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scenario.Path("config/kelvandor")), {}),
                  2);
        EXPECT_TRUE(scenario.Run("menu Units \n expect item rule inches", options));
    }
}

// The printer, the paper and the orientation live in the settings file, from which printing reads them: on a
// full disk the user is told that they are not kept, and they still hold until the program quits.
TEST(FullDiskForSettings, LeavesThePageSetUpAsChosenForTheRun) {
    EXPECT_TRUE(Scenario().Run(R"(
        menu New
        press ok
        disk 0
        menu "Page Setup"
        set orie 2
        press ok
        expect alert "cannot keep its settings"
        answer ok
        menu "Page Setup"
        expect item orie Landscape
        press cncl
    )",
                               {"--set", "PRINTERKIND=1"}));
}

// Under a budget of a megabyte, an image of 1.5 MB lives mostly on the scratch disk, and each of these
// commands needs more of it.
TEST(FullScratchDisk, GivesAnAlertAndLeavesTheImageAsItWas) {
    const std::vector<std::string> kTinyBudget{"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"};
    struct Case {
        std::string name, before, command;
    };
    const std::vector<Case> cases{
        {"Gaussian Blur", "", "menu \"Gaussian Blur\" \n set rad 10 \n press ok"},
        {"Invert", "", "menu Invert"},
        {"RGB Color", "", "menu \"RGB Color\""},
        {"Cut", "menu All", "menu Cut"},
        {"Arbitrary", "", "menu Arbitrary \n set angl 30 \n press ok"},
        {"90° Clockwise", "", "menu \"90° Clockwise\""},
        {"Lab Color", "", "menu \"Lab Color\""},
        {"Image Size", "", "menu \"Image Size\" \n set colU 2 \n set cols 3000 \n press ok"},
        {"Paste Into",
         "drag 100 100 900 700 \n menu Float \n key right \n menu Copy \n menu None \n drag 50 50 600 600",
         "menu \"Paste Into\""},
    };
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    for (const auto& [name, before, command] : cases) {
        // Room in each of the eight files that a scratch file lies in on disk.
        for (const char* room : {"0", "125000", "375000"}) {
            SCOPED_TRACE(name + " with room for " + room + " bytes");
            // After the alert, with room again, the command goes through.
            EXPECT_TRUE(scenario.Run("open noise.tif \n" + before + "\n dump before.pam \n disk " + room +
                                         "\n" + command + R"(
                expect alert "Could not complete your request because the scratch disk is full"
                expect alert "choose a secondary scratch disk under File > Preferences > Memory and Scratch Disks"
                answer ok
                disk -1
                dump after.pam
                )" + command + "\n dump done.pam",
                                     kTinyBudget));
            EXPECT_TRUE(scenario.Dump("after.pam") == scenario.Dump("before.pam"));
            EXPECT_FALSE(scenario.Dump("done.pam") == scenario.Dump("before.pam"));
        }
    }
}

// An image too large for what is left of the scratch disk does not open; the one that was open stays in
// front, as it was, and its last change can still be undone. With room again, the file opens.
TEST(FullScratchDisk, OpensNoImageAndLeavesTheLastChangeToUndo) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    WriteWholeFile(scenario.Path("large.tif"), NoiseTIFF(3000, 2000, 3));
    EXPECT_TRUE(scenario.Run(R"(
        open noise.tif
        dump before.pam
        menu Invert
        dump inverted.pam
        disk 375000
        open large.tif
        expect alert "Could not open “large.tif” because the scratch disk is full"
        answer ok
        disk -1
        expect title noise.tif
        dump after.pam
        menu 101
        dump undone.pam
        open large.tif
        expect title large.tif
    )",
                             {"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"}));
    EXPECT_TRUE(scenario.Dump("after.pam") == scenario.Dump("inverted.pam"));
    EXPECT_TRUE(scenario.Dump("undone.pam") == scenario.Dump("before.pam"));
}

// The scratch space that a save gives up, as that of the last change made final, goes back to the disk in the
// background. On a disk that the scratch files share with the image, it is the room for the new file beside
// the old one, so the save is made safely, without asking to write over the only copy. Only a process that
// may mount a small disk gets one.
TEST(FullScratchDisk, GivesASaveTheRoomThatTheSaveFreesOnIt) {
    Scenario scenario;
    const std::string disk = scenario.Path("disk");
    std::filesystem::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=20m") != 0)
        GTEST_SKIP() << "no file system can be mounted here";
    const OnExit unmount([&] { umount2(disk.c_str(), MNT_DETACH); });
    std::filesystem::create_directory(disk + "/cache");
    setenv("XDG_CACHE_HOME", (disk + "/cache").c_str(), 1);
    const OnExit uncached([] { unsetenv("XDG_CACHE_HOME"); });
    // An image of 5.9 MB, its undo and the file take 18 MB of the disk's 20.
    ASSERT_TRUE(scenario.Run(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 1400
        set rows 1400
        set mode 3
        press ok
        menu "Add Noise"
        set amt 100
        press ok
        menu "Save As"
        file disk/a.tif
        press ok
        menu Invert
        dump inverted.pam
        menu Save
        menu Close
        open disk/a.tif
        dump saved.pam
    )",
                             {"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=1"}));
    EXPECT_TRUE(scenario.Dump("saved.pam") == scenario.Dump("inverted.pam"));
}

// Taking a change back or making it again cannot stop halfway because the scratch disk will take no more: a
// selection that cuts tiles makes undo lock pages that push others out. The image is wholly as it was before
// the command, or after it, and the window shows it so at once, though drawing reads pages that push others
// out too.
TEST(FullScratchDisk, NeverLeavesAnUndoOrARedoHalfDone) {
    const std::vector<std::string> kTinyBudget{"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"};
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Invert", "menu Invert"},
        {"Gaussian Blur", "menu \"Gaussian Blur\" \n set rad 5 \n press ok"},
        {"Rotate", "menu \"90° Clockwise\""},
        {"Cut", "menu Cut"},
        {"Move", "menu Float \n drag 300 300 400 350"},
        {"Fill", "menu Fill \n press ok"},
    };
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    for (const auto& [name, command] : cases) {
        for (const bool redo : {false, true}) {
            SCOPED_TRACE(name + (redo ? " redone" : " undone"));
            const std::string start = "open noise.tif \n drag 100 100 900 700 \n dump before.pam \n" +
                                      command + "\n dump after.pam \n" + (redo ? "menu 101 \n" : "");
            ASSERT_TRUE(scenario.Run(start, kTinyBudget));
            const PamImage before = scenario.Dump("before.pam");
            const PamImage after = scenario.Dump("after.pam");
            ASSERT_FALSE(before == after);
            const PamImage& result = redo ? after : before;
            const std::string level = std::to_string(result.At(400, 320));  // of gray
            const std::string shown = "expect screen 400 320 " + level + " " + level + " " + level;

            EXPECT_TRUE(scenario.Run(start + "disk 0 \n menu 101 \n" + shown + R"(
                disk -1
                dump result.pam
                menu 101
                dump again.pam
                )",
                                     kTinyBudget));
            EXPECT_TRUE(scenario.Dump("result.pam") == result);
            EXPECT_TRUE(scenario.Dump("again.pam") == (redo ? before : after));
        }
    }
}

// Undo and Redo exchange what the image holds with what the command kept, and so need no more of the scratch
// disk than the command took: on a disk that has filled up since, they still go through.
TEST(FullScratchDisk, LetsTheLastCommandBeUndoneAndRedone) {
    const std::vector<std::string> kTinyBudget{"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"};
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    for (const char* command : {"menu Invert", "menu \"Gaussian Blur\" \n set rad 10 \n press ok",
                                "menu \"RGB Color\"", "menu Arbitrary \n set angl 30 \n press ok"}) {
        SCOPED_TRACE(command);
        // The limit keeps the dumps from being written too.
        EXPECT_TRUE(scenario.Run("open noise.tif \n dump before.pam \n" + std::string(command) + R"(
            dump after.pam
            disk 0
            menu 101
            disk -1
            dump undone.pam
            disk 0
            menu 101
            disk -1
            dump redone.pam
            )",
                                 kTinyBudget));
        EXPECT_TRUE(scenario.Dump("undone.pam") == scenario.Dump("before.pam"));
        EXPECT_TRUE(scenario.Dump("redone.pam") == scenario.Dump("after.pam"));
        EXPECT_FALSE(scenario.Dump("after.pam") == scenario.Dump("before.pam"));
    }
}

// Moving a float on lifts it from where the last move put it and puts it down further on: an undo and a redo
// in one, which cannot stop halfway either, with some channels lifted and others not.
TEST(FullScratchDisk, NeverLeavesAFloatMovedOnHalfLifted) {
    const std::vector<std::string> kTinyBudget{"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"};
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    const std::string moved =
        "open noise.tif \n menu \"RGB Color\" \n drag 100 100 500 400 \n menu Float \n key right \n";
    ASSERT_TRUE(scenario.Run(moved + "key right shift \n dump room.pam", kTinyBudget));
    EXPECT_TRUE(scenario.Run(moved + "disk 0 \n key right shift \n disk -1 \n dump full.pam", kTinyBudget));
    EXPECT_TRUE(scenario.Dump("full.pam") == scenario.Dump("room.pam"));
}

// Clearing a float that has been moved puts back what lay under it, as Undo does, and so goes through whole
// on a full scratch disk, where it could put back some rows, fail and leave the float over the rest.
TEST(FullScratchDisk, ClearsAMovedFloatWhole) {
    const std::vector<std::string> kTinyBudget{"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"};
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    const std::string moved = "open noise.tif \n drag 100 100 900 700 \n menu Float \n key right \n";
    ASSERT_TRUE(scenario.Run(moved + "menu Clear \n dump room.pam", kTinyBudget));
    EXPECT_TRUE(scenario.Run(moved + "disk 0 \n menu Clear \n disk -1 \n dump full.pam", kTinyBudget));
    EXPECT_TRUE(scenario.Dump("full.pam") == scenario.Dump("room.pam"));
}

// A float moved again after another command is lifted and put down by a move of its own. When the scratch
// disk cannot take where it lands, the move is refused and the float stays where it was, composited whole.
TEST(FullScratchDisk, RefusesANewMoveOfAFloatAndLeavesItWhereItWas) {
    const std::vector<std::string> kTinyBudget{"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"};
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    for (const char* move : {"key right shift", "drag 300 300 400 350"}) {
        SCOPED_TRACE(move);
        EXPECT_TRUE(
            scenario.Run("open noise.tif \n drag 100 100 900 700 \n menu Float \n key right \n menu Invert \n"
                         "dump before.pam \n disk 0 \n" +
                             std::string(move) +
                             "\n expect alert 'because the scratch disk is full' \n answer ok \n disk -1 \n "
                             "dump after.pam",
                         kTinyBudget));
        EXPECT_TRUE(scenario.Dump("after.pam") == scenario.Dump("before.pam"));
    }
}

// A command that the scratch disk refuses partway through puts back what it had changed, and that cannot stop
// halfway either. At each of these amounts of room the command goes through whole, or is refused with the
// image left as it was.
TEST(FullScratchDisk, PutsBackWholeWhatARefusedCommandHadChanged) {
    const std::vector<std::string> kTinyBudget{"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"};
    struct Case {
        std::string name, opening, command;
    };
    const std::string green = "menu \"RGB Color\" \n key 2 ctrl \n drag 100 100 900 700 \n";
    const std::vector<Case> cases{
        {"Fill of one channel", green + "menu Fill", "press ok"},
        {"Invert of one channel", green, "menu Invert"},
        {"Blur of one channel", green, "menu Blur"},
        {"Clear of one channel", green, "menu Clear"},
    };
    Scenario scenario;
    WriteWholeFile(scenario.Path("noise.tif"), NoiseTIFF(1500, 1000, 3));
    for (const auto& [name, opening, command] : cases) {
        const std::string start = "open noise.tif \n" + opening + "\n dump before.pam \n";
        ASSERT_TRUE(scenario.Run(start + command + "\n dump done.pam", kTinyBudget)) << name;
        const PamImage before = scenario.Dump("before.pam");
        const PamImage done = scenario.Dump("done.pam");
        ASSERT_FALSE(done == before) << name;
        for (int room = 0; room <= 131072; room += 8192) {
            SCOPED_TRACE(name + " with room for " + std::to_string(room) + " bytes");
            const std::string limited = start + "disk " + std::to_string(room) + "\n" + command + "\n";
            if (scenario.Run(limited + R"(
                    expect alert "because the scratch disk is full"
                    answer ok
                    disk -1
                    dump after.pam
                    )",
                             kTinyBudget)) {
                EXPECT_TRUE(scenario.Dump("after.pam") == before);
            } else {
                ASSERT_TRUE(scenario.Run(limited + "disk -1 \n dump after.pam", kTinyBudget));
                EXPECT_TRUE(scenario.Dump("after.pam") == done);
            }
        }
    }
}

// Under the least budget the records of this image's pages take more than the budget. The painting tools
// still find room for their tips in what the pages leave for other memory, and the stroke can be undone.
TEST(LeastBudget, LetsTheToolsPaintAnImageWhosePagesOutgrowIt) {
    const std::string image =
        "menu New \n set colU 1 \n set rowU 1 \n"
        "set cols 10000 \n set rows 10000 \n set mode 2 \n press ok \n";
    Scenario scenario;
    for (const std::string tool : {"12", "13", "14"}) {
        SCOPED_TRACE("tool " + tool);
        ASSERT_TRUE(scenario.Run(image + "checksum image \n tool " + tool + R"(
            drag 100 100 2000 100 3000 900
            checksum image
            menu 101
            checksum image
        )",
                                 {"--set", "APPLICATIONMEMORY=8192", "--set", "MEMORYUSAGE=10"}));
        std::istringstream lines(scenario.output);
        std::string before, painted, undone;
        std::getline(lines, before);
        std::getline(lines, painted);
        std::getline(lines, undone);
        EXPECT_TRUE(before.starts_with("image "));
        EXPECT_NE(painted, before);
        EXPECT_EQ(undone, before);
    }
}

// Under a limit on the address space or on the data, the stacks of the threads that filters run on are
// counted out of the room before the memory budget is taken from it: made by the first filter, they took room
// that the budget had counted on, and Add Noise on an image larger than the room failed for want of memory.
TEST(LimitedMemory, LeavesTheBudgetOutOfTheRoomThatTheWorkersTake) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer maps its shadow of the whole address space";
#endif
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int processor = 0;
    while (!CPU_ISSET(processor, &allowed)) ++processor;
    // On one processor the drawing threads are one, whatever the machine, and the workers seventeen, each
    // with a stack of 8 MB.
    const TemporaryFolder folder;
    const auto run = [&](const std::string& limit, int workers, const std::string& script) {
        WriteWholeFile(folder.Path("script"), script);
        const std::string command = "cd '" + folder.Path() + "' && ulimit -s 8192 " + limit +
                                    " && exec taskset -c " + std::to_string(processor) + " '" +
                                    BuiltProgram("kelvandor-drive") +
                                    "' --set WORKERS=" + std::to_string(workers) + " script 2>errors";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    };
    ASSERT_TRUE(run("", 1, "shell grep -e VmSize -e VmData /proc/$PPID/status > figures"));
    std::map<std::string, int64_t> kilobytes;
    const std::string idle = ReadWholeFile(folder.Path("figures"));
    std::istringstream figures(idle);
    for (std::string name, unit; figures >> name >> kilobytes[name] >> unit;) continue;
    // The room, in kilobytes, is less than the image, and as far from what the program needs as from what it
    // needed when the workers' stacks were not counted.
    struct Limit {
        const char* option;
        const char* figure;
        int64_t room;
    };
    for (const auto& [option, figure, room] :
         {Limit{"-v", "VmSize:", 200 * 1024}, {"-d", "VmData:", 225 * 1024}}) {
        ASSERT_GT(kilobytes[figure], 0) << figure;
        const std::string limit =
            std::string(" && ulimit ") + option + " " + std::to_string(kilobytes[figure] + room);
        EXPECT_TRUE(run(limit, 17,
                        "menu New \n set colU 1 \n set rowU 1 \n set cols 16000 \n set rows 16000 \n"
                        "set mode 2 \n press ok \n menu Add Noise \n set amt 100 \n press ok \n menu Invert"))
            << "ulimit " << option << " " << kilobytes[figure] + room << ", where the idle program had\n"
            << idle << ReadWholeFile(folder.Path("errors"));
    }
}

// Each dialog that loads a settings file, with a value of its own typed in first.
struct SettingsDialog {
    bool onRGB;  // else on a grayscale image
    const char* opening;
    const char* load;  // what asks for the file
    const char* save;
    const char* extension;
    const char* typed;  // KEY VALUE, or nothing
    const char* shown;  // how the field then shows VALUE
    const char* operation;
};

const std::string kGrayImage = "menu New \n set cols 40 \n set rows 30 \n set mode 2 \n press ok \n";
const std::string kRGBImage = "menu New \n set cols 40 \n set rows 30 \n set mode 3 \n press ok \n";

const SettingsDialog kSettingsDialogs[] = {
    {false, "menu Levels", "press load", "press save", "klv", "lev0 20", "20", "load the levels"},
    {false, "menu Curves", "press load", "press save", "kcv", "", "", "load the curve"},
    {true, "menu 1805", "press load", "press save", "khu", "htxt 30", "30",
     "load the hue and saturation settings"},
    {false, "menu Custom", "press load", "press save", "kcf", "scal 3", "3", "load the custom filter"},
    {false, "menu Duotone", "press load", "press save", "kdt", "nam1 Warm", "Warm", "load the duotone inks"},
    {false, "menu 'Page Setup' \n press scrn", "press load", "press save", "khs", "freq 61", "61",
     "load the halftone screen"},
    {false, "menu 'Page Setup' \n press tran", "press load", "press save", "ktf", "perG 12.5", "12.5",
     "load the transfer function"},
    {false, "menu Duotone \n press cur1", "press load", "press save", "ktf", "perG 12.5", "12.5",
     "load the duotone curve"},
    {false, "menu Bitmap \n set meth 4 \n press ok", "press load", "press save", "khs", "freq 61", "61",
     "load the halftone screen"},
    {false, "menu 'Separation Setup'", "press load", "press save", "ksp", "klim 90", "90",
     "load the separation setup"},
    {false, "menu 'Separation Tables'", "press load", "press save", "kst", "", "",
     "load the separation tables"},
    {false, "menu 'Monitor Setup'", "press load", "press save", "kms", "gama 1.5", "1.5",
     "load the monitor setup"},
    {false, "menu 'Monitor Setup' \n press cali", "press load", "press save", "kgm", "", "",
     "load the gamma settings"},
    {false, "menu 'Printing Inks Setup'", "press load", "press save", "kpi", "gain 25", "25",
     "load the printing inks"},
    {false, "", "menu 'Load Brushes'", "menu 'Save Brushes'", "kbr", "", "", "load the brushes"},
    {false, "", "menu 'Append Brushes'", "menu 'Save Brushes'", "kbr", "", "", "load the brushes"},
    {false, "menu 'Show Colors'", "menu 'Load Swatches'", "menu 'Save Swatches'", "ksw", "", "",
     "load the swatches"},
};

// An empty file, one cut short and one of a later version are refused with an alert that names what failed,
// and the dialog keeps what it showed.
TEST(DamagedSettingsFiles, AreRefusedAndChangeNothing) {
    Scenario scenario;
    const std::pair<const char*, std::string> files[] = {
        {"empty", ""},
        {"short", std::string("\0\1\0", 3)},
        {"later", std::string("\0\x63", 2) + std::string(3000, '\0')}};
    for (const SettingsDialog& dialog : kSettingsDialogs) {
        SCOPED_TRACE(dialog.opening + std::string(" ") + dialog.load);
        std::string script = (dialog.onRGB ? kRGBImage : kGrayImage) + dialog.opening + "\n";
        const std::string typed = dialog.typed;
        const std::string key = typed.substr(0, typed.find(' '));
        if (!typed.empty()) script += "set " + typed + "\n";
        for (const auto& [name, contents] : files) {
            const std::string file = name + std::string(".") + dialog.extension;
            WriteWholeFile(scenario.Path(file), contents);
            script += std::string(dialog.load) + "\n file " + file + "\n expect alert '" + dialog.operation +
                      "' \n answer ok \n";
        }
        if (!typed.empty()) script += "expect item " + key + " " + dialog.shown + "\n";
        EXPECT_TRUE(scenario.Run(script));
    }
}

// A duotone file of fewer than four inks ends with the fields of the inks and overprints that it does not
// use, which are passed over: one that is cut short there is damaged all the same.
TEST(DamagedSettingsFiles, AreRefusedWhenCutShortWhereTheyHoldNothingInUse) {
    Scenario scenario;
    ASSERT_TRUE(scenario.Run(kGrayImage + "menu Duotone \n press save \n file whole.kdt"));
    const std::string whole = ReadWholeFile(scenario.Path("whole.kdt"));
    ASSERT_EQ(whole.size(), 524u);
    WriteWholeFile(scenario.Path("cut.kdt"), whole.substr(0, whole.size() - 100));
    EXPECT_TRUE(scenario.Run(kGrayImage + R"(
        menu Duotone
        set nam1 Warm
        press load
        file cut.kdt
        expect alert 'load the duotone inks'
        answer ok
        expect item nam1 Warm)"));
}

// A name typed with another extension is refused by the file dialog itself, with advice that fits settings:
// Open As reads images, not these files.
TEST(DamagedSettingsFiles, OfAnotherExtensionAreRefusedWithoutPointingToOpenAs) {
    Scenario scenario;
    WriteWholeFile(scenario.Path("settings.bin"), std::string(40, '\1'));
    for (const SettingsDialog& dialog : kSettingsDialogs) {
        SCOPED_TRACE(dialog.opening + std::string(" ") + dialog.load);
        EXPECT_TRUE(
            scenario.Run((dialog.onRGB ? kRGBImage : kGrayImage) + dialog.opening + "\n" + dialog.load +
                         "\n file settings.bin \n expect alert 'Choose a file that this dialog saved' \n"
                         " answer ok"));
    }
}

// Save refuses a value out of range, as OK does, and says what it allows: the file dialog never comes up to
// write a value other than the one the dialog shows.
TEST(DamagedSettingsFiles, AreNeverSavedWithAValueOutOfRange) {
    Scenario scenario;
    const std::pair<const char*, const char*> dialogs[] = {
        {"menu Levels", "lev0 300"},
        {"menu 1805", "htxt 500"},
        {"menu Custom", "scal 0"},
        {"menu 'Page Setup' \n press tran", "perG 150"},
        {"menu 'Printing Inks Setup'", "gain 99"},
    };
    for (const auto& [opening, typed] : dialogs) {
        SCOPED_TRACE(opening);
        EXPECT_TRUE(scenario.Run(kRGBImage + opening + "\n set " + typed +
                                 "\n press save \n expect alert 'Enter a' \n answer ok"));
    }
}

// A save that finds the disk full leaves the file that it was to replace as it was, and nothing beside it.
TEST(DamagedSettingsFiles, AreNeverMadeByASaveOnAFullDisk) {
    for (const SettingsDialog& dialog : kSettingsDialogs) {
        SCOPED_TRACE(dialog.opening + std::string(" ") + dialog.save);
        Scenario scenario;
        const std::string file = std::string("kept.") + dialog.extension;
        const std::string save = std::string(dialog.save) + "\n file " + file + "\n";
        const std::string opened = (dialog.onRGB ? kRGBImage : kGrayImage) + dialog.opening + "\n";
        ASSERT_TRUE(scenario.Run(opened + save));
        const std::string kept = ReadWholeFile(scenario.Path(file));
        EXPECT_TRUE(scenario.Run(opened + "disk 1 \n" + save + "expect alert \n answer ok \n disk -1"));
        EXPECT_TRUE(ReadWholeFile(scenario.Path(file)) == kept);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scenario.Path()), {}), 1);
    }
}

}  // namespace
}  // namespace kv
