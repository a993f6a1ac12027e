#include "framework/documents/FileHandler.h"

#include "engine/VMemory.h"
#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/core/Progress.h"
#include "framework/documents/Document.h"
#include "platform/base/Alerts.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/FileDialogs.h"
#include "resources/framework.h"

namespace kv {
namespace {

constexpr int64_t kDiskBlock = 512;

IndexedString OperationText(const SaveRequest& request) {
    return !request.chooseFile ? kStrSaving : request.saveCopy ? kStrSavingCopy : kStrSavingAs;
}

// Another document's file has been written over, so that document now exists in memory only.
void TakeFileFromOthers(const TFile& written, const TDocument& saved) {
    for (TDocument* open : Application().Documents()) {
        auto* other = dynamic_cast<TFileBasedDocument*>(open);
        if (!other || other == &saved || !other->MatchesKey(written)) continue;
        other->GetFileHandler()->hasFile = false;
        other->MarkUnsaved();
    }
}

}  // namespace

void TFileHandler::InitFileHandler(TFileBasedDocument& owner, Owned<TFile> ownFile) {
    document = &owner;
    file = std::move(ownFile);
}

void TFileHandler::Destroy() {
    file.reset();
    TObject::Destroy();
}

bool TFileHandler::RefersToFile(const TFile& other) const {
    return hasFile && file->IsSameFile(other);
}

ErrorCode TFileHandler::CheckFileModified() const {
    return hasFile && file->HasChangedSinceRecorded() ? kErrFileChanged : kNoError;
}

void TFileHandler::ReadFromFile() {
    FailOnError(file->OpenFile());
    const OnExit close([&] {
        if (file) file->CloseFile();
    });
    hasFile = true;
    file->RecordModificationTime();
    document->ReadFromFile(*file);
}

void TFileHandler::ChooseSaveFile(TFile& target) {
    const std::optional<ImageFileChoice> choice =
        ChooseImageToSave(*document, hasFile ? file->GetSpecification() : document->GetTitle());
    if (!choice) RaiseSilentFailure();
    target.SetSpecification(choice->path);
}

void TFileHandler::SaveDocumentAs(const SaveRequest& request) {
    const Owned<TFile> target = document->MakeFile(request.command);
    const OnFailure nameFile([&] { SetFailureSubject(target->GetName()); });
    WithFailureMessage(OperationText(request), [&] {
        if (request.chooseFile)
            ChooseSaveFile(*target);
        else
            target->CopySpecification(*file);
        SaveHook(request, *target);
        if (MustWriteInPlace(*target))
            WriteFile(*target);
        else
            SafeWriteFile(*target);
    });
    TakeFileFromOthers(*target, *document);
    if (!request.saveCopy) AdoptSavedFile(*target);
}

// Raises kErrDiskFull when the file cannot be written in any way that the save mode allows.
bool TFileHandler::MustWriteInPlace(TFile& target) {
    int64_t free = 0;
    FailOnError(target.GetFreeSpace(free));
    const int64_t needed = document->AddToSaveSize(target) + kDiskBlock;
    // The scratch space that the save has just given up goes back to the disk in the background, and may be
    // the room that is missing.
    if (needed > free) {
        FinishScratchTrimming();
        FailOnError(target.GetFreeSpace(free));
    }
    if (needed <= free) return saveMode == SaveMode::inPlace || saveMode == SaveMode::inPlaceAsk;

    int64_t oldSize = 0;
    if (const ErrorCode error = target.GetDataLength(oldSize); error != kErrFileNotFound) FailOnError(error);
    // Writing over the old file gives it up before the new one is whole, and a new one that outgrew the room
    // would leave neither.
    const int64_t most = document->MostSaveSize(target) + kDiskBlock;
    if (saveMode == SaveMode::safe || most > free + oldSize) RaiseFailure(kErrDiskFull);
    if (saveMode != SaveMode::inPlace) {
        SetAlertParams(target.GetName());
        if (RunAlert(kAlertSaveInPlace) != kAlertOK) RaiseSilentFailure();
    }
    return true;
}

void TFileHandler::SafeWriteFile(TFile& target) {
    FailOnError(target.BeginReplacement());
    const OnFailure abandon([&] { target.CloseFile(); });
    document->WriteToFile(target);
    FailOnError(target.CommitReplacement());
}

void TFileHandler::WriteFile(TFile& target) {
    const CancelBlock block;  // stopping half-way through the only copy would leave nothing
    FailOnError(target.CreateOnDisk());
    const OnFailure removePartial([&] {
        target.CloseFile();
        target.DeleteFile();
        if (RefersToFile(target)) document->MarkUnsaved();
    });
    document->WriteToFile(target);
    FailOnError(target.CloseFile());
}

void TFileHandler::AdoptSavedFile(const TFile& target) {
    file->CopySpecification(target);
    file->SetFileType(target.GetFileType());
    file->RecordModificationTime();
    document->DocumentSaved(target.GetSpecification());
}

}  // namespace kv
