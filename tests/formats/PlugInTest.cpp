// The modules of plugins/, in the real program.
#include <elf.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "formats/FormatFixture.h"
#include "formats/tiff/TIFFFormat.h"
#include "support/Scenario.h"

namespace kv {
namespace {

class PlugIns : public ImageTest {
protected:
    PlugIns() {
        std::filesystem::copy(BuiltProgram("test-plug-ins"), scenario.Path("plug-ins"));
        const Owned<TImageDocument> image = NewNoiseImage(kModeRGB, {40, 600});
        for (const bool lzw : {false, true}) {
            WriteStreamFile(scenario.Path(lzw ? "lzw.tif" : "plain.tif"),
                            [&](TWriteStream& stream) { WriteTIFFCore({.lzw = lzw}, stream, *image); });
        }
    }

    testing::AssertionResult Run(const std::string& script) {
        return scenario.Run(script, {"--set", "PLUGINDIRECTORY=" + scenario.Path("plug-ins")});
    }

    Scenario scenario;
};

TEST_F(PlugIns, AFilterKeepsItsParametersAndItsFailureChangesNothing) {
    ASSERT_TRUE(Run(R"(
        open plain.tif
        dump 0.pam
        menu "Shift Right"
        menu 1019
        menu "Blur More"  # so that the name no longer means the last filter
        menu 101
        menu "Shift Right"
        dump 4.pam
        menu "Blur More"
        menu 101
        menu "Shift Right"
        expect alert "not enough memory"
        answer ok
        dump failed.pam
    )"));
    const PamImage original = scenario.Dump("0.pam");
    PamImage expected = original;
    for (size_t i = 0; i < expected.samples.size(); ++i)
        expected.samples[i] = original.At(std::max(int(i / 3 % 600) - 4, 0), i / 3 / 600, i % 3);
    EXPECT_EQ(scenario.Dump("4.pam"), expected);
    EXPECT_EQ(scenario.Dump("failed.pam"), expected);

    EXPECT_FALSE(Run("menu New \n set mode 4 \n press ok \n menu 'Shift Right'"));
    EXPECT_NE(scenario.errors.find("gray"), std::string::npos) << scenario.errors;
}

// The alert says which plug-in failed and how, not that something unexpected happened. When it fails again
// as it is finished, the first failure is the one reported.
TEST_F(PlugIns, AFilterThatFailsIsNamed) {
    EXPECT_TRUE(Run(R"script(
        open plain.tif
        dump before.pam
        menu Misbehave
        expect alert "plug-in “Misbehave” reported that it failed (code -1)"
        answer ok
        menu Misbehave
        expect alert "plug-in “Misbehave” asked for a margin of 100000 pixels"
        answer ok
        menu Misbehave
        expect alert "not enough memory"
        answer ok
        dump after.pam
    )script"));
    EXPECT_EQ(scenario.Dump("after.pam"), scenario.Dump("before.pam"));
}

// No image is open when an extension starts or ends, so the alert speaks of neither.
TEST_F(PlugIns, AnExtensionThatFailsIsNamedWithTheMomentItFailed) {
    std::filesystem::copy(BuiltProgram("test-failing-plug-ins"), scenario.Path("failing"));
    EXPECT_TRUE(scenario.Run(R"script(
        expect alert "extension “Fails to Start” reported that it failed as it was started (code -1), so it is not in use"
        answer ok
        menu Quit
        expect alert "extension “Fails to End” reported that it failed as it was closed (code -1)"
        answer ok
    )script",
                             {"--set", "PLUGINDIRECTORY=" + scenario.Path("failing")}));
}

// Nobody writes into the pipe, so opening it to load it would wait for ever.
TEST_F(PlugIns, ANamedPipeWithTheNameOfAPlugInIsPassedOver) {
    ASSERT_EQ(mkfifo(scenario.Path("plug-ins/waiting.Q4F").c_str(), 0600), 0);
    EXPECT_TRUE(Run(R"(
        expect alert "load the plug-in “waiting.Q4F”"
        answer ok
        open plain.tif
        menu "Shift Right"
        menu Quit
        answer no
    )"));
}

TEST_F(PlugIns, AnExtensionStartsAlthoughAModuleBeforeItDoesNotLoad) {
    WriteWholeFile(scenario.Path("plug-ins/broken.Q4F"), "not a module");
    WriteWholeFile(scenario.Path("plug-ins/notes.txt"), "nor is this");
    std::filesystem::create_directory(scenario.Path("plug-ins/old.q4f"));  // passed over without a word
    EXPECT_TRUE(Run(R"(
        expect alert "load the plug-in “broken.Q4F”"
        answer ok
        open plain.tif
        open lzw.tif
        expect alert "an extension refused"
        answer ok
        menu Quit
    )"));
}

// The loader would touch the pages past the end of the file, which kills the program before it has started.
TEST_F(PlugIns, AModuleCutShortIsReportedAndTheOthersLoad) {
    // It ends with its table of segments, before the first of them.
    const std::string whole = ReadWholeFile(scenario.Path("plug-ins/shift.q4f"));
    Elf64_Ehdr header;
    ASSERT_GE(whole.size(), sizeof header);
    std::memcpy(&header, whole.data(), sizeof header);
    WriteWholeFile(scenario.Path("plug-ins/cut.q4f"),
                   whole.substr(0, header.e_phoff + header.e_phnum * sizeof(Elf64_Phdr)));
    EXPECT_TRUE(Run(R"(
        expect alert "load the plug-in “cut.q4f”"
        answer ok
        open plain.tif
        menu "Shift Right"
    )"));
    EXPECT_NE(scenario.errors.find("cut.q4f: the file ends before the module does"), std::string::npos)
        << scenario.errors;
}

// Started with its messages going down a pipe whose reader has gone, as from a terminal closed since, the
// program loses the word about the module that does not load, and goes on.
TEST_F(PlugIns, AWordForAReaderThatHasGoneIsLostWithoutEndingTheProgram) {
    WriteWholeFile(scenario.Path("plug-ins/broken.Q4F"), "not a module");
    WriteWholeFile(scenario.Path("script"),
                   "expect alert broken.Q4F \n answer ok \n open plain.tif \n"
                   "menu 'Shift Right' \n dump shifted.pam");
    int gone[2];
    ASSERT_EQ(pipe(gone), 0);
    close(gone[0]);
    std::vector<std::string> words{BuiltProgram("kelvandor-drive"), "--set",
                                   "PLUGINDIRECTORY=" + scenario.Path("plug-ins"), scenario.Path("script")};
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, scenario.Path().c_str());
    posix_spawn_file_actions_adddup2(&actions, gone[1], STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t usual;
    sigemptyset(&usual);
    sigaddset(&usual, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &usual);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, arguments[0], &actions, &attributes, arguments.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(gone[1]);
    int outcome = 0;
    waitpid(child, &outcome, 0);
    ASSERT_TRUE(WIFEXITED(outcome)) << "ended by signal " << WTERMSIG(outcome);
    EXPECT_EQ(WEXITSTATUS(outcome), 0);
    EXPECT_EQ(scenario.Dump("shifted.pam").width, 600);
}

// A plug-in runs as the user. What someone else could have put there or changed is passed over, with a word.
TEST_F(PlugIns, OnlyWhatNobodyElseCouldChangeIsLoaded) {
    const std::string folder = scenario.Path("plug-ins"), filter = scenario.Path("plug-ins/shift.q4f");
    const std::string filterIsGone = R"(
        open plain.tif
        menu "Shift Right")";
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_FALSE(Run("expect alert \"because other users may write in it\" \n answer ok" + filterIsGone));
    EXPECT_NE(scenario.errors.find("Shift Right"), std::string::npos) << scenario.errors;

    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(chmod(filter.c_str(), 0757), 0);
    EXPECT_FALSE(Run("expect alert \"shift.q4f: other users may change it\" \n answer ok" + filterIsGone));
    EXPECT_NE(scenario.errors.find("Shift Right"), std::string::npos) << scenario.errors;

    ASSERT_EQ(chmod(filter.c_str(), 0755), 0);
    EXPECT_TRUE(Run(filterIsGone));
    if (geteuid() != 0) return;  // only the system can give a file to another user
    ASSERT_EQ(chown(filter.c_str(), 65534, 65534), 0);
    EXPECT_FALSE(Run("expect alert \"shift.q4f: it belongs to another user\" \n answer ok" + filterIsGone));
    EXPECT_NE(scenario.errors.find("Shift Right"), std::string::npos) << scenario.errors;
}

// The same holds for a module put in the place of one that was loaded at start-up, or opened to others since:
// it is not run, and the image stays as it was.
TEST_F(PlugIns, AFilterThatOthersCouldChangeSinceTheStartIsNotRun) {
    for (const char* change :
         {"cp plug-ins/shift.q4f new && chmod 646 new && mv new plug-ins/shift.q4f", "chmod 777 plug-ins"}) {
        SCOPED_TRACE(change);
        ASSERT_EQ(chmod(scenario.Path("plug-ins").c_str(), 0755), 0);
        ASSERT_EQ(chmod(scenario.Path("plug-ins/shift.q4f").c_str(), 0755), 0);
        ASSERT_TRUE(Run("open plain.tif \n dump before.pam \n shell " + std::string(change) + R"(
            menu "Shift Right"
            expect alert "load the plug-in “shift.q4f” because other users may change it"
            answer ok
            dump after.pam
        )")) << scenario.errors;
        EXPECT_EQ(scenario.Dump("after.pam"), scenario.Dump("before.pam"));
    }
}

// However many there are, they take one alert for what did not load and one for what was passed over, and
// each fits on the screen.
TEST_F(PlugIns, ManyPlugInsLeftOutAreListedTogether) {
    for (int n = 0; n < 13; ++n) {
        const std::string copy = scenario.Path("plug-ins/copy-" + std::to_string(n + 10) + ".q4f");
        std::filesystem::copy(scenario.Path("plug-ins/shift.q4f"), copy);
        ASSERT_EQ(chmod(copy.c_str(), 0775), 0);
    }
    WriteWholeFile(scenario.Path("plug-ins/broken.q4f"), "not a module");
    WriteWholeFile(scenario.Path("plug-ins/empty.q4x"), "");
    EXPECT_TRUE(Run(R"(
        expect alert "broken.q4f: the system cannot load it"
        expect alert "empty.q4x: the system cannot load it"
        answer ok
        expect alert "copy-19.q4f: other users may change it"
        expect alert "and 3 more, for one of these reasons"
        answer ok
        open plain.tif
        menu "Shift Right"
    )"));
}

// The menus are made at start-up. A module taken away after that is reported as gone, not as damaged; one
// that has become an extension is not handed a filter's block.
TEST_F(PlugIns, AFilterTakenAwayOrChangedWhileTheProgramRunsIsReported) {
    const struct {
        const char* change;
        const char* reason;
    } cases[] = {
        {"rm plug-ins/shift.q4f", "because it is no longer in the plug-in folder"},
        {"cp plug-ins/no_lzw.q4x new && mv new plug-ins/shift.q4f",
         "because it has become another kind of plug-in since Kelvandor started"},
    };
    for (const auto& [change, reason] : cases) {
        std::filesystem::copy(BuiltProgram("test-plug-ins") + "/shift.q4f",
                              scenario.Path("plug-ins/shift.q4f"),
                              std::filesystem::copy_options::overwrite_existing);
        EXPECT_TRUE(Run("open plain.tif \n shell " + std::string(change) + R"(
            menu "Shift Right"
            expect alert "load the plug-in “shift.q4f” )" +
                        std::string(reason) + R"("
            answer ok
        )")) << reason;
    }
}

// Whatever the current folder is when the program starts.
TEST_F(PlugIns, ARelativeFolderIsInTheSettingsFolder) {
    std::filesystem::create_directories(scenario.Path("config/kelvandor"));
    std::filesystem::rename(scenario.Path("plug-ins"), scenario.Path("config/kelvandor/plug-ins"));
    EXPECT_TRUE(scenario.Run("open plain.tif \n menu 'Shift Right'",
                             {"--config", scenario.Path("config"), "--set", "PLUGINDIRECTORY=plug-ins"}));
}

}  // namespace
}  // namespace kv
