/*
 * Connects a document to its file through a file handler. Saving and reverting go to the handler,
 * which opens the file and calls back ReadFromFile or WriteToFile, and after a save that is not a
 * copy calls DocumentSaved. InitFileBasedDocument has to run first, because saving and reverting
 * use the handler without a check.
 */
#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/documents/Document.h"
#include "framework/documents/FileHandler.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "resources/framework.h"

namespace kv {
void TFileBasedDocument::InitFileBasedDocument(Owned<TFile> file) {
    InitDocument();
    // Without a file the handler gets an empty TFile, so it has an object to work on; hasFile, not
    // the pointer, tells a new document from a stored one.
    fileHandler = MakeFileHandler(file ? std::move(file) : New<TFile>());
}

void TEditionDocument::InitEditionDocument(Owned<TFile> file) {
    InitFileBasedDocument(std::move(file));
}

void TFileBasedDocument::Destroy() {
    fileHandler.reset();
    TDocument::Destroy();
}

Owned<TFileHandler> TFileBasedDocument::MakeFileHandler(Owned<TFile> file) {
    Owned<TFileHandler> handler = New<TFileHandler>();
    handler->InitFileHandler(*this, std::move(file));
    return handler;
}

Owned<TFile> TFileBasedDocument::MakeFile(int command) {
    return Application().MakeFile(command);
}

bool TFileBasedDocument::HasFile() const {
    return fileHandler && fileHandler->hasFile;
}

bool TFileBasedDocument::MatchesKey(const TFile& file) const {
    return fileHandler && fileHandler->RefersToFile(file);
}

void TFileBasedDocument::WriteToFile(TFile&) {
    RaiseNotImplemented();
}

void TFileBasedDocument::SaveForCommand(int command) {
    if (command != kCmdSave && command != kCmdSaveAs && command != kCmdSaveCopy) RaiseNotImplemented();
    // A first kCmdSave, with HasFile() false, gives chooseFile true and saveCopy false, so it runs
    // the dialog like Save As. With saveCopy set, the change count and title stay as they are.
    fileHandler->SaveDocumentAs({.command = command,
                                 .chooseFile = command != kCmdSave || !HasFile(),
                                 .saveCopy = command == kCmdSaveCopy});
}

void TFileBasedDocument::DocumentSaved(std::string newTitle) {
    SetChangeCount(0);
    fileHandler->hasFile = true;
    SetTitle(std::move(newTitle));
}

void TFileBasedDocument::RevertFromFile() {
    fileHandler->ReadFromFile();
}

void TFileBasedDocument::Revert() {
    // A file that can no longer be opened must not cost the only copy there is.
    if (HasFile()) {
        FailOnError(fileHandler->GetFile().OpenFile());
        fileHandler->GetFile().CloseFile();
    }
    // The last command may still work on the contents, so it is made final before they are freed.
    CommitCommand();
    FreeContents();
    if (HasFile()) {
        RevertFromFile();
        SetChangeCount(0);
    } else {
        RevertWithoutFile();
    }
}

void TFileBasedDocument::ReportFileProblem(IndexedString action) {
    // A document without a file gets kNoError here and is not asked about.
    if (fileHandler->CheckFileModified() != kErrFileChanged) return;
    SetAlertParams(GetTitle(), GetIndexedString(action));
    if (RunAlert(kAlertFileChanged) != kAlertOK) RaiseSilentFailure();
}

}  // namespace kv
