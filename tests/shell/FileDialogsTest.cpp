/*
 * Drives the file dialogs and the recent file list from start to finish, with scripted answers in
 * place of a user. Each test queues steps with Then and its helpers, and Play at the end runs them
 * in order. A step that opens a dialog stays inside that call while the steps queued after it
 * inspect and answer the dialog, and only then checks its result. So the answers must follow the
 * opening step, in the order in which the questions appear.
 */
#include "platform/shell/FileDialogs.h"

#include <algorithm>

#include "platform/base/Settings.h"
#include "platform/shell/RecentFiles.h"
#include "shell/RunningProgram.h"
#include "support/TemporaryFolder.h"

namespace kv {
namespace {

using namespace host;

// The type codes the tests ask for: files of kCurves end in .kcv, those of kCurveTable in .kmp.
constexpr FourCC kCurves = "Q4SC"_cc;
constexpr FourCC kCurveTable = "Q4LT"_cc;

class FileDialogs : public RunningProgram {
protected:
    void ThenAnswerFile(std::string name) {
        // The name is captured by value because the step runs in Play, after this parameter has
        // gone.
        Then([this, name] { EXPECT_EQ(automation::AnswerFileDialog(folder.Path(name)), ""); });
    }
    void ThenAnswerAlert(std::string text, int button) {
        Then([=] {
            // Looks for a part of the message only, so the rest of its wording can change without
            // breaking a test.
            EXPECT_NE(automation::MessageBoxText().find(text), std::string::npos)
                << automation::MessageBoxText();
            EXPECT_EQ(automation::AnswerBox(button), "");
        });
    }

    // GoogleTest builds a new fixture for each test, so no test sees the files of another.
    TemporaryFolder folder;
};

TEST_F(FileDialogs, LoadingAsksUntilTheExtensionIsKnownAndTakesTheTypeFromIt) {
    WriteWholeFile(folder.Path("notes.txt"), "x");
    WriteWholeFile(folder.Path("Warm Tones.KMP"), "x");
    Then([&] {
        const std::optional<StandardFileReply> reply = GetFile(std::array{kCurves, kCurveTable});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->path, folder.Path("Warm Tones.KMP"));
        // The upper-case .KMP gives the second type on offer, so neither case nor the order of the
        // array decides.
        EXPECT_EQ(reply->type, kCurveTable);
        SaveFileDialogState();
        EXPECT_EQ(GetSettingString("LASTDIRECTORY"), folder.Path());
    });
    ThenAnswerFile("notes.txt");
    // Open As is no way into a settings file.
    Then([] { EXPECT_EQ(automation::MessageBoxText().find("Open As"), std::string::npos); });
    ThenAnswerAlert("notes.txt", IDOK);
    ThenAnswerFile("Warm Tones.KMP");
    Play();
}

TEST_F(FileDialogs, SavingNeverReplacesAFileThatTheUserDidNotName) {
    WriteWholeFile(folder.Path("taken.kcv"), "x");
    Then([&] { EXPECT_EQ(PutFile(kCurves, "Untitled-1"), folder.Path("free.kcv")); });
    ThenAnswerFile("taken.txt");
    // The typed taken.txt becomes taken.kcv, which exists. Yes to this alert does not return that
    // path: the dialog asks again, and free.txt then gives free.kcv.
    ThenAnswerAlert("taken.kcv", IDYES);
    ThenAnswerFile("free.txt");
    ThenAnswerAlert("free.kcv", IDYES);
    Play();
}

// The name offered is the one given, with the extension of the kind saved in place of another kind's.
TEST_F(FileDialogs, TheNameOfferedHasTheExtensionOfTheKindSaved) {
    const std::pair<const char*, const char*> cases[] = {{"points.kcv", "points.kmp"},
                                                         {"Press.KTF", "Press.kmp"},
                                                         {"tables.kmp", "tables.kmp"},
                                                         {"Warm.v2", "Warm.v2.kmp"},
                                                         {"Untitled-1", "Untitled-1.kmp"}};
    for (const auto& [given, offered] : cases) {
        // The loop variables are gone by the time Play runs the steps, so each is captured by
        // value; the pointers lead to string literals, which last.
        Then([&, given] { EXPECT_EQ(PutFile(kCurveTable, given), folder.Path("answer.kmp")); });
        // Must come before the answer, while the dialog still shows the offered name. Press.KTF
        // loses its extension whatever the case, but .v2 belongs to no kind, so Warm.v2 keeps it
        // and gains .kmp.
        Then([offered] { EXPECT_EQ(automation::FileDialogFileName(), offered); });
        ThenAnswerFile("answer.kmp");
    }
    Play();
}

// Qt would take the quoted part alone, and save over best.kcv.
TEST_F(FileDialogs, ATypedNameIsOneNameWhateverItHolds) {
    WriteWholeFile(folder.Path("best.kcv"), "x");
    WriteWholeFile(folder.Path("a \"b\" c.kcv"), "x");
    Then([&] { EXPECT_EQ(PutFile(kCurves, "Untitled-1"), folder.Path("my \"best\" picture.kcv")); });
    ThenAnswerFile("my \"best\" picture.kcv");
    Then([&] {
        const std::optional<StandardFileReply> reply = GetFile(std::array{kCurves});
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->path, folder.Path("a \"b\" c.kcv"));
    });
    ThenAnswerFile("a \"b\" c.kcv");
    Play();
}

// Open As lists every file, so its filters say how the chosen one is read; Open names the vector
// drawings that the EPS reader also takes.
TEST_F(FileDialogs, EachFilterSaysWhatItOpens) {
    Then([] { EXPECT_FALSE(ChooseImageToOpenAs()); });
    Then([] {
        const std::vector<std::string> names = automation::FileDialogFilterNames();
        // Also proves that the list is not empty, without which the loop below would pass having
        // checked nothing.
        EXPECT_NE(std::ranges::find(names, "Any file, read as TIFF"), names.end());
        for (const std::string& name : names) EXPECT_TRUE(name.starts_with("Any file, read as ")) << name;
        // Cancelling lets the call in the step before return, with no choice made.
        EXPECT_EQ(automation::AnswerBox(IDCANCEL), "");
    });
    Then([] { EXPECT_FALSE(ChooseImageToOpen()); });
    Then([] {
        const std::vector<std::string> names = automation::FileDialogFilterNames();
        EXPECT_NE(std::ranges::find(names, "EPS and vector drawings (*.eps, *.vx)"), names.end());
        EXPECT_NE(std::ranges::find(names, "TIFF (*.tif, *.tiff)"), names.end());
        EXPECT_EQ(automation::AnswerBox(IDCANCEL), "");
    });
    Play();
}

TEST_F(FileDialogs, ARecentFileThatHasGoneIsReportedByNameAndStaysListed) {
    // Set before Play, so the entry is there when the steps run; the file itself is never created.
    SetSettingString("FILE1", folder.Path("gone.tif"));
    ThenChoose(kCmdFirstRecentFile);
    ThenAnswerAlert("open “gone.tif”", IDOK);
    Then([] { EXPECT_EQ(RecentFiles().size(), 1u); });
    Play();
}

// The settings file holds one key a line; a name with a line end in it must not leave a key of the last run.
TEST_F(FileDialogs, ARecentFileThatCannotBeStoredLeavesNoStaleEntry) {
    Then([&] {
        // The latest addition goes first, so adding d, c, b, a lists a, b, c, d. The name with the
        // line end then pushes d out, and as it cannot be stored itself, a, b and c are what
        // reading gives back.
        for (const char* name : {"d.tif", "c.tif", "b.tif", "a.tif"}) AddRecentFile(folder.Path(name));
        WriteRecentFiles();
        AddRecentFile(folder.Path("new\nline.tif"));
        WriteRecentFiles();
        ReadRecentFiles();
        EXPECT_EQ(std::vector(RecentFiles().begin(), RecentFiles().end()),
                  (std::vector{folder.Path("a.tif"), folder.Path("b.tif"), folder.Path("c.tif")}));
    });
    Play();
}

TEST_F(FileDialogs, ADroppedFileOfNoFormatIsReportedByName) {
    WriteWholeFile(folder.Path("notes.txt"), "x");
    Then([&] { automation::DropFile(folder.Path("notes.txt")); });
    ThenAnswerAlert("open “notes.txt”", IDOK);
    // Runs once the alert is answered: a file that failed to open must not enter the list.
    Then([&] { EXPECT_EQ(std::ranges::count(RecentFiles(), folder.Path("notes.txt")), 0); });
    Play();
}

TEST_F(FileDialogs, TheFilesOfTheCommandLineOpenAlsoForATablet) {
    WriteWholeFile(folder.Path("notes.txt"), "x");
    // Must be set before Play. The alert about notes.txt is the proof that the file after the
    // option was tried.
    arguments = {"-t", folder.Path("notes.txt")};
    ThenAnswerAlert("open “notes.txt”", IDOK);
    Play();
}

}  // namespace
}  // namespace kv
