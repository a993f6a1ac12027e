/*
 * Checks that a document and its file stay in step through editing, saving, reverting, closing and
 * quitting. A test opens a document on a small file in a temporary folder, replaces its text with
 * an undoable command, chooses menu commands, and compares text, file and change count. Saving
 * from the menu goes through the event queue, so a command has taken full effect only after the
 * queue is processed. Fields of the test document play the user's answer, the disk error and the
 * sizes claimed for the save.
 */
#include "framework/documents/Document.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "FrameworkFixture.h"
#include "framework/core/File.h"
#include "framework/documents/FileHandler.h"
#include "framework/documents/PrintHandler.h"
#include "host/Messages.h"
#include "platform/base/Commands.h"
#include "platform/shell/MessageLoop.h"
#include "support/TemporaryFolder.h"

namespace kv {
namespace {

// Its save dialog always chooses the same path.
class TScriptedFileHandler : public TFileHandler {
public:
    std::string choice;

private:
    void ChooseSaveFile(TFile& target) override { target.SetSpecification(choice); }
};

class TTextDocument : public TFileBasedDocument {
public:
    void ReadFromFile(TFile& file) override { text = ReadWholeFile(file.GetSpecification()); }
    void WriteToFile(TFile& file) override {
        FailOnError(file.WriteData(0, text.data(), std::ssize(text)));
        // The error comes after the data is written, so a failing save has already put the new
        // text somewhere and must clean up after itself.
        FailOnError(writeError);
    }
    void FreeContents() override { text.clear(); }
    int64_t AddToSaveSize(TFile&) override { return claimedSize; }
    // Never below the claimed size, so a test that sets no maximum gets the two sizes equal.
    int64_t MostSaveSize(TFile&) override { return std::max(claimedSize, claimedMost); }
    SaveAnswer AskSaveChanges() override { return answer; }

    // The cast holds because MakeFileHandler creates no other kind of handler.
    void Choose(std::string path) { static_cast<TScriptedFileHandler*>(GetFileHandler())->choice = path; }

    std::string text;
    SaveAnswer answer = SaveAnswer::save;
    ErrorCode writeError = kNoError;
    int64_t claimedSize = 0;
    int64_t claimedMost = 0;

private:
    Owned<TFileHandler> MakeFileHandler(Owned<TFile> file) override {
        Owned<TFileHandler> handler = New<TScriptedFileHandler>();
        handler->InitFileHandler(*this, std::move(file));
        return handler;
    }
};

class TSetText : public TCommand {
public:
    TSetText(TTextDocument& document, std::string text) : document(document), other(std::move(text)) {
        InitCommand(kCmdFill, &document, true, true, &document);
    }

    // Swapping is its own inverse, so undo and redo can both call this. With "old" in the document
    // and "new" here, doing it leaves "new" in the document and "old" here, and the next call
    // turns that round.
    void DoFirstTime() override { std::swap(document.text, other); }
    void Undo() override { DoFirstTime(); }
    void Redo() override { DoFirstTime(); }

private:
    TTextDocument& document;
    std::string other;
};

class Documents : public FrameworkTest {
protected:
    // The file is written anew with "old", whatever it held, and then read in by the revert, so
    // the document starts out equal to its file.
    Owned<TTextDocument> Open(const std::string& file) {
        WriteWholeFile(file, "old");
        Owned<TTextDocument> opened = New<TTextDocument>();
        opened->InitFileBasedDocument(NewFileObject(file));
        opened->RevertFromFile();
        opened->SetTitle(file);
        return opened;
    }

    template <class T = TWindow>
    Ref<T> AddWindow() {
        return MakeWindow<T>({}, document.get()).release();
    }

    void Type(std::string text) { document->ExecuteCommand(New<TSetText>(*document, std::move(text))); }

    // Answers the failure raised by the command itself or by anything that it queued, or nothing
    // if all went well. The command goes to the document unless another target is given.
    std::optional<ErrorCode> Choose(int command, TEventHandler* target = nullptr) {
        return FailureOf([&] {
            (target ? target : document.get())->HandleMenuCommand(command);
            ProcessQueuedEvents();
        });
    }

    // The order of these three matters: the path needs the folder and the document needs the path.
    // They are destroyed in reverse, so the document goes while its folder still exists.
    TemporaryFolder folder;
    std::string path = folder.Path("a b.txt");
    Owned<TTextDocument> document = Open(path);
};

TEST_F(Documents, CountsAsUnchangedOnlyWhileItMatchesItsFile) {
    const auto expectHonestCount = [&] {
        EXPECT_EQ(document->ChangeCount() == 0, document->text == ReadWholeFile(path)) << document->text;
    };
    Type("saved");
    // The first undo returns to "old", which matches the file, and the second redoes "saved".
    // After the save it is the other way round: undoing leads away from the file and redoing leads
    // back to it.
    for (const int command : {kCmdUndo, kCmdUndo, kCmdSave, kCmdUndo, kCmdUndo, kCmdUndo}) {
        Choose(command);
        expectHonestCount();
    }
    // The text is "old" here and the file holds "saved". The new command replaces the undone one,
    // so undoing it gives "old" again, which must still count as changed: a plain count of steps
    // could wrongly reach 0.
    Type("new");
    expectHonestCount();
    for (const int command : {kCmdUndo, kCmdUndo, kCmdRevert}) {
        Choose(command);
        expectHonestCount();
    }
    EXPECT_EQ(document->text, "saved");
}

TEST_F(Documents, FailedSaveKeepsTheOldFileAndTheChanges) {
    Type("new");
    document->writeError = kErrInputOutput;
    EXPECT_EQ(Choose(kCmdSave), kErrInputOutput);
    // Closing saves on the way, as the answer is to save, and so runs into the same error; the
    // document has to stay open with its changes.
    EXPECT_EQ(Choose(kCmdClose), kErrInputOutput);
    document->writeError = kNoError;
    // With the write error cleared, the claim of 2^60 bytes is what makes this save fail, for want
    // of room.
    document->claimedSize = int64_t{1} << 60;
    EXPECT_EQ(Choose(kCmdSave), kErrDiskFull);

    EXPECT_NE(document->ChangeCount(), 0);
    EXPECT_EQ(ReadWholeFile(path), "old");
    // No half-written file may be left beside the old one.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"a b.txt"});
}

// Writing in place gives the old file up before the new one is whole: it is done only where the largest that
// the new one can be fits into the room that the old one leaves, and else the disk is full.
TEST_F(Documents, WritesInPlaceOnlyWhereTheNewFileCannotOutgrowTheRoom) {
    constexpr int64_t kOldSize = int64_t{1} << 30;  // with no blocks of its own on the disk
    Type("new");
    document->GetFileHandler()->saveMode = SaveMode::inPlace;
    // The failing round has to come first, because it leaves "old" in the file and the change
    // unsaved, and the second round would overwrite both.
    for (const bool fits : {false, true}) {
        SCOPED_TRACE(fits ? "fits" : "may not fit");
        std::filesystem::resize_file(path, kOldSize);
        document->GetFileHandler()->GetFile().RecordModificationTime();  // not another program's change
        int64_t free = 0;
        ASSERT_EQ(NewFileObject(path)->GetFreeSpace(free), kNoError);
        // Too much for a second copy, little enough for one over the old file.
        document->claimedSize = free + kOldSize / 2;
        // With F bytes free and an old file of 1 GiB, writing in place has F + 1 GiB to use. The
        // claimed size is F + 0.5 GiB, which fits; a maximum of F + 2 GiB does not, and 0 makes
        // the maximum equal to the claimed size.
        document->claimedMost = fits ? 0 : free + 2 * kOldSize;
        EXPECT_EQ(Choose(kCmdSave), fits ? std::nullopt : std::optional(kErrDiskFull));
        EXPECT_EQ(std::filesystem::file_size(path), fits ? 3 : kOldSize);
        // Three bytes are enough to tell the texts apart, and the refused file is still 1 GiB
        // long.
        std::string start(3, ' ');
        std::ifstream(path).read(start.data(), std::ssize(start));
        EXPECT_EQ(start, fits ? "new" : "old");
    }
}

TEST_F(Documents, SaveAsTakesTheFileOverAndACopyDoesNot) {
    const Ref<TWindow> window = AddWindow();
    window->SetDocumentTitle(path, " (1/2)");
    const Owned<TTextDocument> other = Open(folder.Path("other.txt"));
    Type("new");

    // A copy writes the text but changes neither the title nor the count, since the document still
    // belongs to its old file.
    document->Choose(folder.Path("copy.txt"));
    document->SaveForCommand(kCmdSaveCopy);
    EXPECT_EQ(ReadWholeFile(folder.Path("copy.txt")), "new");
    EXPECT_EQ(window->GetTitle(), "a b.txt (1/2)");
    EXPECT_NE(document->ChangeCount(), 0);

    // This file already belongs to the other document. Saving over it gives it to this one, and
    // the other is left without a file and counts as changed, because its text is no longer on the
    // disk.
    document->Choose(folder.Path("other.txt"));
    Choose(kCmdSaveAs);
    EXPECT_EQ(window->GetTitle(), "other.txt (1/2)");
    EXPECT_EQ(document->ChangeCount(), 0);
    EXPECT_EQ(application->FindDocument(*NewFileObject(folder.Path("other.txt"))), document.get());
    EXPECT_FALSE(other->HasFile());
    EXPECT_NE(other->ChangeCount(), 0);
}

TEST_F(Documents, NoticesWhatOthersDoToItsFile) {
    Type("new");
    EXPECT_EQ(document->GetFileHandler()->CheckFileModified(), kNoError);
    // The content stays the same, so it is the date alone that gives the change away.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::hours(1));
    EXPECT_EQ(document->GetFileHandler()->CheckFileModified(), kErrFileChanged);

    std::filesystem::remove(path);
    // The revert has to find the file missing before it frees the contents, or the unsaved text
    // would be lost.
    EXPECT_EQ(Choose(kCmdRevert), kErrFileNotFound);
    EXPECT_EQ(document->text, "new");
}

// Dates beyond what 64 bits of nanoseconds hold, which a file system may still keep.
TEST_F(Documents, NoticesAChangeOfAFileDatedFarAhead) {
    const auto date = [&](time_t seconds) {
        const timespec times[] = {{seconds, 0}, {seconds, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    // In nanoseconds this is about 1.36e19, above the 9.22e18 that a signed 64-bit number holds.
    // If dates were cut off at that limit, this one and the one a second later would look the
    // same.
    constexpr time_t kYear2400 = 13'569'465'600;
    date(kYear2400);
    Type("new");
    EXPECT_EQ(Choose(kCmdRevert), std::nullopt);
    EXPECT_EQ(document->GetFileHandler()->CheckFileModified(), kNoError);
    date(kYear2400 + 1);
    EXPECT_EQ(document->GetFileHandler()->CheckFileModified(), kErrFileChanged);
}

TEST_F(Documents, ClosesWithItsLastWindowAndSavesOnTheWay) {
    const Ref<TWindow> first = AddWindow();
    const Ref<TWindow> second = AddWindow();
    const Ref<TView> view = &AddView(*second, {0, 0, 10, 10});
    document->ShowWindows();
    Type("new");

    // Another window is still open, so this closes the window alone and saves nothing.
    Choose(kCmdClose, first);
    EXPECT_FALSE(first);
    EXPECT_EQ(ReadWholeFile(path), "old");
    // The command is given to a view and has to find its way to the window around it. As this is
    // the last window, the document is saved and then deleted, which empties the fixture's own
    // pointer as well.
    Choose(kCmdClose, view);
    EXPECT_FALSE(document || second || view);
    EXPECT_EQ(ReadWholeFile(path), "new");
    EXPECT_TRUE(application->Documents().empty());
}

// Discarding clears the count before the windows close. When one of them refuses, the document
// lives on with its changes, so the count must come back or they could be lost without a question.
TEST_F(Documents, DiscardedChangesCountAgainWhenAWindowRefusesToClose) {
    struct TStubbornWindow : TWindow {
        void CommitAndClose() override { RaiseSilentFailure(); }
    };
    AddWindow<TStubbornWindow>();
    Type("new");
    document->answer = SaveAnswer::discard;
    EXPECT_EQ(Choose(kCmdClose), kErrSilent);
    EXPECT_NE(document->ChangeCount(), 0);
    EXPECT_EQ(ReadWholeFile(path), "old");
}

// The save is still waiting in the queue when the document goes. Neither it nor the last command
// may run afterwards, since both would reach into a deleted document; the undo is therefore sent
// to the application.
TEST_F(Documents, TakesItsLastCommandAndItsQueuedSaveWithIt) {
    Type("new");
    document->HandleMenuCommand(kCmdSave);
    document.reset();
    EXPECT_EQ(Choose(kCmdUndo, application.get()), std::nullopt);
    EXPECT_FALSE(GetLastCommand());
    EXPECT_EQ(ReadWholeFile(path), "old");
}

TEST_F(Documents, QuitWaitsForEveryDocument) {
    const auto takeQuit = [] {
        host::MSG message;
        // Without the timer the loop would wait forever when no quit message has been posted.
        // Meeting the timer first means that there was none.
        host::SetTimer(FrameWindow(), 1, 1);  // timers come after everything else
        while (host::GetMessage(message) && message.message != host::WM_TIMER) host::DispatchMessage(message);
        host::KillTimer(FrameWindow(), 1);
        return message.message == host::WM_QUIT;
    };
    document->answer = SaveAnswer::cancel;
    EXPECT_EQ(Choose(kCmdQuit), kErrSilent);
    EXPECT_FALSE(takeQuit());
    document->answer = SaveAnswer::discard;
    Choose(kCmdQuit);
    EXPECT_TRUE(takeQuit());
    EXPECT_FALSE(document);
}

TEST_F(Documents, PrintCommandsReachOnlyTheHandlerOfTheActiveWindow) {
    struct TCountingHandler : TPrintHandler {
        // Counts and handles the print command alone; for any other the count is left untouched
        // and the answer is false.
        bool DoPrintCommand(int command) override { return command == kCmdPrint && ++jobs; }
        int jobs = 0;
    };
    const auto attach = [&](TWindow& window) {
        Owned<TCountingHandler> handler = New<TCountingHandler>();
        const Ref<TCountingHandler> attached = handler.get();
        handler->InitPrintHandler(window);
        // The handler joins the document's menu handling before the window takes ownership,
        // because the pointer here is empty after the move.
        document->AttachPrintMenu(*handler);
        window.AttachPrintHandler(std::move(handler));
        return attached;
    };
    const Ref<TWindow> back = AddWindow();
    const Ref<TWindow> front = AddWindow();
    const auto backHandler = attach(*back);
    const auto frontHandler = attach(*front);
    front->Activate(true);
    Choose(kCmdPrint);
    EXPECT_EQ(backHandler->jobs, 0);
    EXPECT_EQ(frontHandler->jobs, 1);

    back->Close();
    front->Close();
    // Closing a window must take its handler off the document too, or the document would go on
    // sending commands to a deleted one.
    EXPECT_FALSE(document->FirstBehavior());
}

}  // namespace
}  // namespace kv
