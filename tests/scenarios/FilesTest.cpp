// Opening, saving and reverting, as a user goes about it.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "NoiseTIFF.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Menus.h"
#include "support/Scenario.h"

namespace kv {
namespace {

// Each test starts with a white gray image in "a.kvd" and in "a.tif".
class Files : public testing::Test, public Scenario {
protected:
    void SetUp() override {
        ASSERT_TRUE(Play(R"(
            menu New
            set colU 1
            set rowU 1
            set cols 40
            set rows 30
            set mode 2
            press ok
            menu Save
            file a.kvd
            expect title a.kvd
            menu "Save As"
            file a.tif
            press ok
            expect title a.tif
        )"));
    }

    // The word CHANGE stands for something to be saved: one more channel.
    testing::AssertionResult Play(std::string script, const std::vector<std::string>& options = {}) {
        for (size_t at; (at = script.find("CHANGE")) != std::string::npos;)
            script.replace(at, 6, "menu 1021 \n menu New Channel \n press ok \n menu 1021");
        return Scenario::Run(script, options);
    }

    int ChannelsIn(const std::string& name) {
        EXPECT_TRUE(Play("open " + name + "\n dump seen.pam"));
        return Dump("seen.pam").depth;
    }

    void Copy(const std::string& from, const std::string& to) { std::filesystem::copy(Path(from), Path(to)); }
};

TEST_F(Files, OpenGoesByTheExtensionAndOpenAsByTheChoice) {
    Copy("a.tif", "B.TIFF");
    Copy("a.kvd", "odd.name");
    EXPECT_TRUE(Play(R"(
        menu Open
        file B.TIFF
        expect title B.TIFF
        expect pixel 39 29 255
        menu Open
        file odd.name
        expect alert "Open As"
        answer ok
        file a.kvd
        expect title a.kvd
        menu "Open As"
        file odd.name
        expect title odd.name
        CHANGE
        menu Save
        open a.kvd
        expect alert "already open"
        answer ok
        expect title a.kvd
    )"));
    Copy("odd.name", "odd.kvd");
    EXPECT_EQ(ChannelsIn("odd.kvd"), 2);
}

// Open As reads any file with the format chosen, and the next Open As offers that format again. A file of
// another kind is refused with an alert, and no half-read image is left behind.
TEST_F(Files, OpenAsReadsAnyNameAndRefusesAFileOfAnotherKind) {
    Copy("a.tif", "tiff.eps");
    Copy("a.tif", "no extension");
    WriteWholeFile(Path("empty.tif"), "");
    EXPECT_TRUE(Play(R"(
        menu "Open As"
        filter TIFF
        file tiff.eps
        expect title tiff.eps
        expect pixel 39 29 255
        menu "Open As"
        file "no extension"
        expect title "no extension"
    )"));
    const struct {
        const char *format, *file, *alert;
    } kOtherKinds[] = {{"TIFF", "a.kvd", "Could not open “a.kvd”"},
                       {"TIFF", "empty.tif", "Could not open “empty.tif”"},
                       {"Kelvandor", "a.tif", "Could not open “a.tif”"},
                       {"Kelvandor", "empty.tif", "Could not open “empty.tif”"},
                       {"EPS", "a.tif", "Could not open “a.tif”"},
                       {"EPS", "empty.tif", "“empty.tif” because the file ends too soon"}};
    for (const auto& [format, file, alert] : kOtherKinds) {
        EXPECT_TRUE(Play(std::string("menu \"Open As\" \n filter ") + format + "\n file " + file +
                         "\n expect alert \"" + alert + "\" \n answer ok \n commands grayed"))
            << format << " " << file;
        EXPECT_NE(output.find("grayed 31 "), std::string::npos) << format << " " << file << " left an image";
    }
}

TEST_F(Files, AnAlertNamesTheFileThatDoesNotOpenAndTheReason) {
    Copy("a.tif", "tiff.kvd");
    // A mark in a file's name is part of the name.
    WriteWholeFile(Path("cut^0^1.tif"), ReadWholeFile(Path("a.tif")).substr(0, 500));
    EXPECT_FALSE(Play(R"(
        open tiff.kvd
        expect alert "“tiff.kvd” because the file is damaged or of another kind"
        answer ok
        menu Open
        file cut^0^1.tif
        expect alert "“cut^0^1.tif” because the file ends too soon"
        answer ok
        mark reported
        menu Close
    )"));
    EXPECT_TRUE(output.starts_with("reported")) << errors;

    // A folder is no image, whatever its name ends with.
    for (const std::string folder : {"pictures", "folder.tif"}) {
        std::filesystem::create_directory(Path(folder));
        EXPECT_TRUE(Play("open " + folder + " \n expect alert \"“" + folder +
                         "” because that is not the name of an ordinary file\" \n answer ok"))
            << errors;
    }
    // A shell completes a folder's name with a slash, and the alert still names it.
    EXPECT_TRUE(
        Play("expect alert \"“pictures” because that is not the name of an ordinary file\" \n answer ok",
             {"--file", Path("pictures") + "//"}))
        << errors;
    EXPECT_TRUE(Play("expect alert \"“a.kvd” because\" \n answer ok", {"--file", Path("a.kvd") + "/"}))
        << errors;
}

// The system cannot look at a file of a path this long, nor at one in a folder that the user may not enter,
// and the alert says so, rather than that the file has gone.
TEST_F(Files, AFileThatCannotBeLookedAtIsReportedForWhatStandsInTheWay) {
    std::string path = Path();
    const std::string name(200, 'd');
    int folder = open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (int depth = 0; depth < 22; ++depth, path += "/" + name) {
        ASSERT_EQ(mkdirat(folder, name.c_str(), 0755), 0);
        const int inner = openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        close(folder);
        folder = inner;
    }
    const std::string image = ReadWholeFile(Path("a.tif"));
    const int file = openat(folder, "deep.tif", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    close(folder);
    ASSERT_EQ(write(file, image.data(), image.size()), ssize_t(image.size()));
    close(file);
    EXPECT_TRUE(Play("open " + path +
                     "/deep.tif \n expect alert \"“deep.tif” because the name is too long\" \n answer ok"))
        << errors;
}

TEST_F(Files, SaveKeepsTheFormatAndItsOptionsAndSaveAsRemembersThem) {
    ASSERT_TRUE(Play(R"(
        open a.kvd
        menu "Save As"
        file packed.tif
        expect item lzw 0
        set lzw 1
        set ordr 2
        press ok
        menu Quit
    )",
                     {"--config", "settings"}));
    ASSERT_TRUE(Play("open packed.tif \n CHANGE \n menu Save"));
    const std::string file = ReadWholeFile(Path("packed.tif"));
    EXPECT_TRUE(file.starts_with("MM"));
    EXPECT_LT(file.size(), 2 * 40 * 30u);
    EXPECT_EQ(ChannelsIn("packed.tif"), 2);

    EXPECT_TRUE(Play(R"(
        open a.kvd
        menu "Save As"
        file a.tif
        expect item lzw 1
        press cncl
        expect title a.kvd
    )",
                     {"--config", "settings"}));
    EXPECT_TRUE(ReadWholeFile(Path("a.tif")).starts_with("II"));
}

// The extension of a format that cannot hold the image any more gives way to the offered format's; an
// extension that no format has is part of the name.
TEST_F(Files, ANameIsOfferedWithTheExtensionOfTheFormatThatCanSaveTheImage) {
    Copy("a.tif", "odd.name");
    EXPECT_TRUE(Play(R"(
        open a.tif
        menu Multichannel
        menu Save
        expect file a.kvd
        answer cancel
        menu "Open As"
        filter TIFF
        file odd.name
        menu Multichannel
        menu "Save As"
        expect file odd.name.kvd
    )"));
    // A vector drawing is read by the EPS format, which saves it under its own extension.
    ASSERT_TRUE(Play("open a.kvd \n menu \"Save As\" \n file a.eps \n press ok"));
    Copy("a.eps", "drawing.vx");
    EXPECT_TRUE(Play("open drawing.vx \n menu \"Save As\" \n expect file drawing.eps"));
}

TEST_F(Files, SaveAsksForANameRatherThanDropThePagesOfAFile) {
    ASSERT_EQ(std::system(("cd '" + Path() + "' && tiffcp a.tif a.tif pages.tif 2>/dev/null").c_str()), 0);
    const std::string pages = ReadWholeFile(Path("pages.tif"));
    EXPECT_TRUE(
        Play("open pages.tif \n CHANGE \n menu Save \n file one.tif \n press ok \n CHANGE \n menu Save"));
    EXPECT_EQ(ReadWholeFile(Path("pages.tif")), pages);
    EXPECT_EQ(ChannelsIn("one.tif"), 3);
}

TEST_F(Files, RevertBringsBackWhatWasLastSaved) {
    ASSERT_TRUE(Play(R"(
        open a.tif
        CHANGE
        menu Save
        CHANGE
        menu Revert
        answer cancel
        dump kept.pam
        menu Revert
        answer ok
        dump reverted.pam
        menu Close
    )"));
    EXPECT_EQ(Dump("kept.pam").depth, 3);
    EXPECT_EQ(Dump("reverted.pam").depth, 2);
}

// The driver's own dump plays the other program that writes over the file. The image that the file no longer
// holds stays as it was, also after a revert to it has failed.
TEST_F(Files, AFileThatChangedOnDiskIsNeitherReplacedUnaskedNorTrusted) {
    EXPECT_TRUE(Play(R"(
        open a.tif
        CHANGE
        dump before.pam
        dump a.tif
        menu Save
        expect alert "Another program has changed"
        answer cancel
        menu Revert
        answer ok
        expect alert "Could not revert “a.tif” because"
        expect alert "damaged"
        answer ok
        dump after.pam
        menu Close
        expect alert "Save the changes to “a.tif”"
        answer no
    )")) << errors;
    EXPECT_EQ(ReadWholeFile(Path("after.pam")), ReadWholeFile(Path("before.pam")));
}

// A file put back from elsewhere, as a move or a copy that keeps its date does, may be older than the one
// that was opened, and it is another program's work all the same.
TEST_F(Files, AFileReplacedByAnOlderOneIsNotReplacedUnasked) {
    const std::string other = ReadWholeFile(Path("a.kvd"));
    EXPECT_TRUE(Play(R"(
        open a.tif
        CHANGE
        shell cp a.kvd older && touch -d 2001-01-01 older && mv older a.tif
        menu Save
        expect alert "Another program has changed"
        answer cancel
        menu Close
        answer no
    )")) << errors;
    EXPECT_EQ(ReadWholeFile(Path("a.tif")), other);
}

TEST_F(Files, ClosingAndQuittingOfferToSave) {
    ASSERT_TRUE(Play(R"(
        open a.tif
        CHANGE
        menu Close
        expect alert "Save the changes to “a.tif”"
        answer cancel
        menu Close
        answer no
        open a.kvd
        CHANGE
        menu Close
        answer yes

        menu New
        press ok
        CHANGE
        menu Quit
        answer yes
        answer cancel
        expect title Untitled
        menu Quit
        answer yes
        file new.kvd
    )"));
    EXPECT_EQ(ChannelsIn("a.tif"), 1);
    EXPECT_EQ(ChannelsIn("a.kvd"), 2);
    EXPECT_EQ(ChannelsIn("new.kvd"), 4);
}

// A limit on the size of files makes the new one fail half-way, as a full disk would.
TEST_F(Files, SavingOverAFileKeepsItUntilTheNewOneIsWhole) {
    const std::string before = ReadWholeFile(Path("a.tif"));
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit unlimited = limit;
    limit.rlim_cur = 3000;
    setrlimit(RLIMIT_FSIZE, &limit);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const OnExit restore([&] {
        setrlimit(RLIMIT_FSIZE, &unlimited);
        std::signal(SIGXFSZ, previousHandler);
    });
    EXPECT_TRUE(Play(R"(
        menu New
        set colU 1
        set rowU 1
        set cols 100
        set rows 100
        set mode 3
        press ok
        menu "Save As"
        file a.tif
        press ok
        expect alert "“a.tif”"
        answer ok
        open a.tif
        CHANGE
        CHANGE
        menu Save
        expect alert "“a.tif”"
        answer ok
    )"));
    EXPECT_EQ(ReadWholeFile(Path("a.tif")), before);
    EXPECT_EQ(std::ranges::distance(std::filesystem::directory_iterator(Path())), 2);
}

TEST_F(Files, AFailedSaveKeepsAClosingImageOpen) {
    EXPECT_TRUE(Play(R"(
        menu New
        press ok
        CHANGE
        menu Close
        answer yes
        file /proc/new.kvd
        expect alert "“new.kvd”"
        answer ok
        menu Close
        expect alert "Save the changes"
        answer no
    )"));
}

TEST_F(Files, AFileDroppedWhenNoWindowIsLeftIsNamedInTheAlert) {
    std::string script;
    for (int window = 0; window < kMaxDocumentWindows; ++window) script += "menu New \n press ok \n";
    EXPECT_TRUE(Play(script + "open a.kvd \n expect alert \"Could not open “a.kvd” because too many\""));
}

TEST_F(Files, RecentFilesAreOfferedInTheNextRun) {
    ASSERT_TRUE(Play("open a.tif \n menu Open \n file a.kvd \n menu Quit", {"--config", "settings"}));
    EXPECT_TRUE(
        Play("menu 9856 \n expect title a.kvd \n menu 9857 \n expect title a.tif", {"--config", "settings"}));
}

// What the file dialogs remember, as the folders they were in, stays with the program's own settings: the
// folder that all programs of the user share holds nothing else of it.
TEST_F(Files, TheFileDialogsKeepWhatTheyRememberInTheProgramsOwnFolder) {
    std::filesystem::create_directory(Path("sub"));
    ASSERT_TRUE(Play("open a.kvd \n menu 'Save As' \n file sub/b.kvd \n menu Open \n file a.tif \n menu Quit",
                     {"--config", "settings"}));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Path("settings")))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"kelvandor"});
}

// A dialog that has nothing new to remember leaves the file as it stands, the same file; one that holds
// something else, here what an older version wrote, is written anew with what the dialog remembers now.
TEST_F(Files, TheFileDialogsRewriteWhatTheyRememberOnlyWhenItChanges) {
    const std::string script = "open a.kvd \n menu 'Save As' \n file b.kvd \n menu Quit";
    const std::string remembered = Path("settings/kelvandor/QtProject.conf");
    const auto fileNumber = [&] {
        struct stat status {};
        return stat(remembered.c_str(), &status) == 0 ? status.st_ino : 0;
    };
    ASSERT_TRUE(Play(script, {"--config", "settings"})) << errors;
    const std::string written = ReadWholeFile(remembered);
    const ino_t first = fileNumber();
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(Play(script, {"--config", "settings"})) << errors;
    EXPECT_EQ(fileNumber(), first);
    EXPECT_EQ(ReadWholeFile(remembered), written);

    std::string older = written;
    const size_t version = older.find("qtVersion=");
    ASSERT_NE(version, std::string::npos) << written;
    older.replace(version, older.find('\n', version) - version, "qtVersion=6.0.0");
    WriteWholeFile(remembered, older);
    ASSERT_TRUE(Play(script, {"--config", "settings"})) << errors;
    EXPECT_EQ(ReadWholeFile(remembered), written);
}

// Nobody writes into a named pipe where the file dialogs keep what they remember, or where they lock it while
// they write it, so opening it would wait for ever; they remember nothing then, and the pipe stays.
TEST_F(Files, TheFileDialogsPassOverANamedPipeWhereTheyKeepWhatTheyRemember) {
    for (const std::string name : {"QtProject.conf", "QtProject.conf.lock"}) {
        const std::string settings = "settings-" + name;
        std::filesystem::create_directories(Path(settings + "/kelvandor"));
        const std::string pipe = Path(settings + "/kelvandor/" + name);
        ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
        EXPECT_TRUE(Play("open a.kvd \n menu 'Save As' \n file b.kvd \n menu Open \n file a.tif \n menu Quit",
                         {"--config", settings}))
            << name << errors;
        EXPECT_TRUE(std::filesystem::is_fifo(pipe)) << name;
    }
}

// A folder in either place stays as it is too: the dialogs wrote what they remember into the one that stands
// where their file should be.
TEST_F(Files, TheFileDialogsLeaveAFolderWhereTheyKeepWhatTheyRemember) {
    for (const std::string name : {"QtProject.conf", "QtProject.conf.lock"}) {
        const std::string settings = "settings-" + name;
        const std::string folder = Path(settings + "/kelvandor/" + name);
        std::filesystem::create_directories(folder);
        EXPECT_TRUE(Play("open a.kvd \n menu 'Save As' \n file b.kvd \n menu Open \n file a.tif \n menu Quit",
                         {"--config", settings}))
            << name << errors;
        EXPECT_TRUE(std::filesystem::is_empty(folder)) << name;
    }
}

// A file named by a path with "." or ".." in it, as one given on the command line relative to the current
// folder often is, stands in the recent files as the file dialog names it, once, and not as a second entry.
TEST_F(Files, RecentFilesNameAFileOnceHoweverItsPathWasWritten) {
    std::filesystem::create_directory(Path("sub"));
    ASSERT_TRUE(
        Play("open ./a.kvd \n menu Close \n open sub/../a.kvd \n menu Close \n open sub/.//../a.kvd \n"
             "menu Close \n menu Open \n file a.kvd \n menu Quit",
             {"--config", "settings"}));
    const std::string settings = ReadWholeFile(Path("settings/kelvandor/kelvandor.ini"));
    EXPECT_NE(settings.find("FILE1=" + Path("a.kvd") + "\n"), std::string::npos) << settings;
    EXPECT_EQ(settings.find("FILE2="), std::string::npos) << settings;
}

// Through a link to a folder ".." leads elsewhere than the text says, here to another a.kvd, and the path
// stays as it was written.
TEST_F(Files, APathThroughALinkToAFolderKeepsItsDotDot) {
    std::filesystem::create_directories(Path("deep/inner"));
    Copy("a.kvd", "deep/a.kvd");
    std::filesystem::create_directory_symlink(Path("deep/inner"), Path("link"));
    ASSERT_TRUE(Play("open a.kvd \n open link/../a.kvd \n expect title a.kvd \n menu Quit",
                     {"--config", "settings"}));
    const std::string settings = ReadWholeFile(Path("settings/kelvandor/kelvandor.ini"));
    EXPECT_NE(settings.find("FILE1=" + Path("link/../a.kvd") + "\nFILE2=" + Path("a.kvd") + "\n"),
              std::string::npos)
        << settings;
}

// The desktop may end the session while a dialog is up, and the program then ends at once: the next run still
// offers the file that was opened last, and its Open dialog starts in the folder that was chosen last.
TEST_F(Files, AnEndedSessionKeepsTheRecentFilesAndTheLastFolder) {
    std::filesystem::create_directory(Path("sub"));
    Copy("a.kvd", "sub/b.kvd");
    ASSERT_TRUE(
        Play("menu Open \n file sub/b.kvd \n menu General \n endsession now", {"--config", "settings"}));
    const std::string settings = ReadWholeFile(Path("settings/kelvandor/kelvandor.ini"));
    EXPECT_NE(settings.find("FILE1=" + Path("sub/b.kvd") + "\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("LASTDIRECTORY=" + Path("sub") + "\n"), std::string::npos) << settings;
}

// Choosing a recent file leaves the list as it is, also when the entry names its file in another way than the
// program now would, as an older settings file or a hand-edited one may.
TEST_F(Files, ChoosingARecentFileLeavesTheListAsItIs) {
    ASSERT_TRUE(Play("menu Quit", {"--config", "settings", "--set", "FILE1=" + Path("b.tif"), "--set",
                                   "FILE2=" + Path("./a.kvd"), "--set", "FILE3=a.tif"}));
    ASSERT_TRUE(Play("menu 9858 \n expect title a.tif \n menu 9857 \n expect title a.kvd \n menu Quit",
                     {"--config", "settings"}));
    const std::string settings = ReadWholeFile(Path("settings/kelvandor/kelvandor.ini"));
    EXPECT_NE(settings.find("FILE1=" + Path("b.tif") + "\nFILE2=" + Path("./a.kvd") + "\nFILE3=a.tif\n"),
              std::string::npos)
        << settings;
    EXPECT_EQ(settings.find("FILE4="), std::string::npos) << settings;
}

// What another copy of the program kept in the settings file while this one ran, the last folder of its file
// dialogs and its recent files, stays when this one quits without having changed them; this one wrote back
// the folder and the files that it had read at its start.
TEST_F(Files, TheLastFolderAndTheRecentFilesThatAnotherCopyKeptStay) {
    ASSERT_TRUE(Play("menu Quit", {"--config", "settings", "--set", "LASTDIRECTORY=" + Path(), "--set",
                                   "FILE1=" + Path("a.tif")}));
    WriteWholeFile(Path("other.ini"),
                   "[Kelvandor]\nLASTDIRECTORY=" + Path("sub") + "\nFILE1=" + Path("a.kvd") + "\n");
    ASSERT_TRUE(
        Play("shell cp other.ini settings/kelvandor/kelvandor.ini \n menu Quit", {"--config", "settings"}));
    const std::string settings = ReadWholeFile(Path("settings/kelvandor/kelvandor.ini"));
    EXPECT_NE(settings.find("LASTDIRECTORY=" + Path("sub") + "\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("FILE1=" + Path("a.kvd") + "\n"), std::string::npos) << settings;
}

// Files named on the command line are opened before the program is ready, while it holds back what it writes
// to its settings. The desktop may end the session in a dialog then, and the next run still offers them.
TEST_F(Files, AnEndedSessionKeepsTheFilesOpenedFromTheCommandLine) {
    WriteWholeFile(Path("art.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EOF\n");
    ASSERT_TRUE(Play("expect item res 72 \n endsession now",
                     {"--config", "settings", "--file", Path("a.kvd"), "--file", Path("art.eps")}));
    const std::string settings = ReadWholeFile(Path("settings/kelvandor/kelvandor.ini"));
    EXPECT_NE(settings.find("FILE1=" + Path("a.kvd") + "\n"), std::string::npos) << settings;
}

// Started without standard input, output and error, as some launchers and services start a program, the
// program keeps those numbers for nothing: the first files that it opened took them, among them the pipe that
// tells it of a kill, so that whatever it printed went into them. (The driver reads its script on the first.)
TEST(StartedWithoutStandardStreams, PrintsIntoNoFileOfItsOwn) {
    const TemporaryFolder folder;
    WriteWholeFile(
        folder.Path("script"),
        "menu New \n press ok \n"
        "shell for n in 1 2; do test \"$(readlink /proc/$PPID/fd/$n)\" = /dev/null || exit 1; done");
    const std::string command =
        "cd '" + folder.Path() + "' && '" + BuiltProgram("kelvandor-drive") + "' script 0<&- 1>&- 2>&-";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Started by a program that ignores the ends of its children, as some launchers and services do, the program
// had the system take its own children away as they ended: it never learnt that the rasterizer had measured
// the art, and told the user that the file might be damaged.
TEST(StartedIgnoringTheEndsOfChildren, StillLearnsHowTheRasterizerEnded) {
    const TemporaryFolder folder;
    WriteWholeFile(folder.Path("art.eps"), "%!PS-Adobe-3.0 EPSF-3.0\n0 0 20 20 rectfill\n%%EOF\n");
    WriteWholeFile(folder.Path("script"), "open art.eps \n press ok \n expect title art.eps");
    const std::string program = BuiltProgram("kelvandor-drive"), place = folder.Path();
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGCHLD, SIG_IGN);
        if (chdir(place.c_str()) == 0) execl(program.c_str(), program.c_str(), "script", nullptr);
        _exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Started with the termination signals blocked, as a launcher may leave them for its children, the program
// never took them, since every thread shared that mask: `kill` left it running as if it had not been sent.
// The signal comes once the line that sends it is over, as the driver ignores an interrupt while it runs one.
TEST(StartedWithTerminationSignalsBlocked, StillEndsAtEachOfThem) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        const TemporaryFolder folder;
        WriteWholeFile(folder.Path("script"), "menu New \n press ok \n shell '(sleep 0.2; kill -" +
                                                  std::to_string(signal) +
                                                  " $PPID) &' \n wait 5000 \n expect title Untitled-1");
        const std::string program = BuiltProgram("kelvandor-drive"), place = folder.Path();
        const pid_t child = fork();
        if (child == 0) {
            sigset_t blocked;
            sigemptyset(&blocked);
            // The tests may run in the background of a script, which ignores interrupts, and the program
            // leaves a signal that it was started to ignore alone.
            for (const int each : {SIGTERM, SIGHUP, SIGINT}) {
                std::signal(each, SIG_DFL);
                sigaddset(&blocked, each);
            }
            sigprocmask(SIG_BLOCK, &blocked, nullptr);
            if (chdir(place.c_str()) == 0 &&
                dup2(open("errors", O_WRONLY | O_CREAT | O_TRUNC, 0644), STDERR_FILENO) == STDERR_FILENO)
                execl(program.c_str(), program.c_str(), "script", nullptr);
            _exit(127);
        }
        ASSERT_GT(child, 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_NE(ReadWholeFile(folder.Path("errors")).find("the program has ended"), std::string::npos)
            << ReadWholeFile(folder.Path("errors"));
    }
}

// Under a budget that holds little more than one row of tiles of its four channels, a wide CMYK image comes
// back from an EPS file as it was saved, now that the reader fills whole rows of tiles at a time. (How fast,
// against the same image from a TIFF file, is a row of scripts/bench.)
TEST(FilesUnderATightBudget, AWideCMYKImageComesBackFromEPS) {
    Scenario s;
    WriteWholeFile(s.Path("wide.tif"), NoiseTIFF(8000, 800, 11));
    ASSERT_TRUE(s.Run(R"(
        open wide.tif
        menu "CMYK Color"
        dump made.pam
        menu "Save As"
        file cmyk.eps
        set code 2
        press ok
        menu Close
        open cmyk.eps
        dump eps.pam
    )",
                      {"--set", "APPLICATIONMEMORY=8192"}))
        << s.errors;
    EXPECT_EQ(s.Dump("eps.pam"), s.Dump("made.pam"));
}

// Art that the program did not write, drawn by the rasterizer as a wide CMYK image, fills every row under a
// tight budget, to the last pixel.
TEST(FilesUnderATightBudget, WideArtOpensAsCMYKToItsLastPixel) {
    Scenario s;
    WriteWholeFile(s.Path("art.eps"),
                   "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 12000 400\n"
                   "0 0.3 0.2 0.1 setcmykcolor 0 0 12000 400 rectfill\n%%EOF\n");
    ASSERT_TRUE(s.Run(R"(
        open art.eps
        set mode 3
        set anti 0
        press ok
        expect pixel 0 0 255 179 204 230
        expect pixel 11999 399 255 179 204 230
    )",
                      {"--set", "APPLICATIONMEMORY=8192"}))
        << s.errors;
}

}  // namespace
}  // namespace kv
