#pragma once

#include <cstdint>

#include "framework/core/Object.h"

namespace kv {

class TFile;
class TFileBasedDocument;

struct SaveRequest {
    int command = 0;
    bool chooseFile = false;  // through the save dialog
    bool saveCopy = false;    // the document keeps its file, its title and its changes
};

// How a file is written. Writing in place gives up the old file before the new one is whole.
enum class SaveMode {
    safe = 0,        // beside the old file, or not at all
    safeOrAsk = 1,   // in place when there is room for one copy only, and the user agrees
    inPlace = 2,     // always in place
    inPlaceAsk = 3,  // the same, with the question when there is room for one copy only
};

// Ties a document to its file, which the handler owns. The file is open only while it is read or written.
class TFileHandler : public TObject {
public:
    void InitFileHandler(TFileBasedDocument& document, Owned<TFile> file);

    TFile& GetFile() const { return *file; }
    bool RefersToFile(const TFile& other) const;
    // kErrFileChanged when something else has written the file since it was read or saved.
    ErrorCode CheckFileModified() const;

    virtual void ReadFromFile();
    virtual void SaveDocumentAs(const SaveRequest& request);

    bool hasFile = false;  // the document was read from the file, or saved to it
    SaveMode saveMode = SaveMode::safe;

protected:
    TFileBasedDocument& Document() const { return *document; }

    // Runs the save dialog and points the file at the choice. Cancel raises the silent failure.
    virtual void ChooseSaveFile(TFile& target);
    // The file has been chosen, and nothing has been written.
    virtual void SaveHook(const SaveRequest& /*request*/, TFile& /*target*/) {}

    void Destroy() override;

private:
    bool MustWriteInPlace(TFile& target);
    void SafeWriteFile(TFile& target);
    void WriteFile(TFile& target);
    void AdoptSavedFile(const TFile& target);

    Ref<TFileBasedDocument> document;
    Owned<TFile> file;
};

}  // namespace kv
