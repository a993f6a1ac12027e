// Documents: the user's data, with its windows, its title and its count of unsaved changes.
#pragma once

#include <string>

#include "framework/events/EventHandler.h"
#include "platform/base/ResourceIds.h"
#include "resources/framework.h"

namespace kv {

class TFile;
class TFileHandler;
class TPrintHandler;
class TView;
class TWindow;

enum class SaveAnswer { save = 1, cancel = 2, discard = 3 };

// The maker of a document that opens releases its Owned: the document then lives until it is closed. Its
// windows and views end with it.
class TDocument : public TCommandHandler {
public:
    // Joins the application's list.
    void InitDocument();

    // The contents

    // Makes the contents of a new document.
    virtual void RevertWithoutFile() {}
    virtual void RevertFromFile() {}
    virtual void FreeContents() {}
    // Throws the changes away.
    virtual void Revert();
    virtual void SaveForCommand(int /*command*/) {}
    // Whether the document was read from this file, or saved to it.
    virtual bool MatchesKey(const TFile& /*file*/) const { return false; }

    // Counts a change, or takes one back when it is kCmdUndo.
    void NotifyDependents(int change, void* data = nullptr) override;
    // 0 when there is nothing to save.
    int ChangeCount() const { return changeCount; }
    void SetChangeCount(int count) { changeCount = count; }
    // No file holds the contents any longer, and no Undo leads back to one that does.
    void MarkUnsaved();

    // The title is kept with its folder, and answered without.
    std::string GetTitle() const;
    virtual void SetTitle(std::string title);
    // A new one at each call.
    static std::string MakeDefaultTitle();

    // Windows and views. They join and leave the lists by themselves.

    virtual void MakeViews(bool /*forPrinting*/) {}
    virtual void ShowWindows();
    // The user has asked to open the document's file once more.
    virtual void ShowAgain(int /*command*/) {}
    void RedrawWindows();
    TList<TWindow> Windows() const { return windows; }
    TList<TView> Views() const { return views; }

    // Closing

    // Asked by the Close command, whether or not there are changes.
    virtual SaveAnswer AskSaveChanges() { return SaveAnswer::save; }
    // Saves any changes without a question, closes the windows and ends the document.
    virtual void CloseDocument();
    void CloseRequest() { CloseDocument(); }
    // Closing the last window closes the document.
    void CloseWindow(TWindow& window);
    // Set while the Close command closes it, once the user has answered every question.
    bool IsClosingForUser() const { return closingForUser; }

    void AttachPrintMenu(TPrintHandler& handler);

    void ProcessMenuCommand(int command) override;
    void ProcessMenuSetup() override;

protected:
    // For a document that is part of the program: it is not counted as open, and quitting does not close it.
    void LeaveDocumentList();

    void Destroy() override;

private:
    friend class TView;
    friend class TWindow;

    void CloseForUser();
    bool OwnsLastCommand() const;

    std::string title;
    TList<TWindow> windows;
    TList<TView> views;
    int changeCount = 0;
    bool closingForUser = false;
};

// A document that is kept in a file. Its file handler does the opening, replacing and closing.
class TFileBasedDocument : public TDocument {
public:
    // A new document has no file.
    void InitFileBasedDocument(Owned<TFile> file);

    TFileHandler* GetFileHandler() const { return fileHandler.get(); }
    bool HasFile() const;

    // The file is open in both.
    virtual void ReadFromFile(TFile& /*file*/) {}
    virtual void WriteToFile(TFile& file);
    // The bytes that a save will take at least, and at most.
    virtual int64_t AddToSaveSize(TFile& /*file*/) { return 0; }
    virtual int64_t MostSaveSize(TFile& file) { return AddToSaveSize(file); }
    virtual void DocumentSaved(std::string newTitle);
    virtual Owned<TFile> MakeFile(int command);

    // When the file has changed on disk, asks whether to go on with the action, a verb such as “save”.
    // Raises the silent failure if not.
    void ReportFileProblem(IndexedString action);

    void RevertFromFile() override;
    void Revert() override;
    void SaveForCommand(int command) override;
    bool MatchesKey(const TFile& file) const override;

protected:
    virtual Owned<TFileHandler> MakeFileHandler(Owned<TFile> file);
    void Destroy() override;

private:
    Owned<TFileHandler> fileHandler;
};

// The base of the program's own documents.
class TEditionDocument : public TFileBasedDocument {
public:
    void InitEditionDocument(Owned<TFile> file);
};

}  // namespace kv
