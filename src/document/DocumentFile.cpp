// Reading, saving and reverting a document through its format.
#include "document/ImageDocument.h"
#include "document/UImageDocument.h"
#include "document/Upcalls.h"
#include "engine/VMemory.h"
#include "framework/core/File.h"
#include "framework/core/Progress.h"
#include "framework/documents/FileHandler.h"
#include "framework/events/Command.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Upcalls.h"
#include "resources/document.h"
#include "resources/framework.h"

namespace kv {
namespace {

class TImageFileHandler : public TFileHandler {
public:
    TImageFileHandler() { saveMode = SaveMode::safeOrAsk; }

    void ReadFromFile() override {
        TFileHandler::ReadFromFile();
        TImageDocument& image = Image();
        image.format->FinishRead(image);
        if (image.Mode() == kModeHSB || image.Mode() == kModeHSL) ConvertHSBImageToRGB(image);
    }

    void SaveDocumentAs(const SaveRequest& original) override {
        TImageDocument& image = Image();
        SaveRequest request = original;
        if (!image.format || !image.format->CanWrite(image) || image.format->SecondWriteTest(image))
            request.chooseFile = true;
        if (request.chooseFile && !request.saveCopy) request.command = kCmdSaveAs;

        const OnExit release([&] { writer.reset(); });
        TFileHandler::SaveDocumentAs(request);
        TImageFormat& written = *writer;
        // The file has been replaced, so the next save writes what it now holds, even when the files that
        // go with it fail below.
        if (!request.saveCopy) {
            image.format = std::move(writer);
            image.channelsMoved = false;
            image.turnedChannels = 0;
            image.fileChannelCount = written.ChannelsToWrite(image);
        }
        {
            const CancelBlock block;
            // Files that could not take their names after the main file leave it paired with old ones.
            const OnFailure unsaved([&] {
                if (!request.saveCopy) image.MarkUnsaved();
            });
            written.FinishWrite(image);
        }
        // The alpha channels that the file left out, and the color table of an image that it keeps in another
        // mode, are still in the window, and only it holds them now.
        image.changedOutside = request.saveCopy ? image.changedOutside || image.ChangeCount() != 0
                                                : written.ChannelsToWrite(image) < image.ChannelCount() ||
                                                      !written.KeepsMode(image);
        image.SetChangeCount(0);
    }

    Owned<TImageFormat> writer;  // for the length of one save

private:
    TImageDocument& Image() const { return static_cast<TImageDocument&>(Document()); }

    void SaveHook(const SaveRequest& request, TFile& target) override {
        TImageDocument& image = Image();
        const int choice = request.chooseFile ? ChosenSaveFormat() : image.format->index;
        const TImageFormat* model =
            image.format && image.format->index == choice ? image.format.get() : GetFormat(choice);
        if (!model || !model->IsUsable() || !model->CanWrite(image)) RaiseFailure(kErrNoFormat);
        writer = model->CopyFormat();
        writer->AttachFile(target);
        target.SetFileType(writer->fileType);
        if (request.chooseFile) {
            writer->AskWriteOptions(image);
            SetDefaultSaveFormat(choice);
        }
        // Asked before the commit, so that a save called off here leaves the last change to undo.
        ConfirmChannelsLeftOut(*writer, image);

        // Their scratch space may be on the disk that the file is going to.
        CommitLastCommand();
        image.FreeRevertImage();
        image.FreeSnapshot();
        ResetVMPool(true);

        MeasureDocumentWrite(*writer, image);
    }
};

TImageFormat& WriterOf(const TImageDocument& document) {
    return *static_cast<TImageFileHandler*>(document.GetFileHandler())->writer;
}

}  // namespace

int FindFormatOfDocument(TDocument& document) {
    return static_cast<TImageDocument&>(document).FormatIndexForSaving();
}

int TImageDocument::FormatIndexForSaving() const {
    if (format && format->CanWrite(*this)) return format->index;
    const TImageFormat* const lastUsed = GetFormat(DefaultSaveFormat());
    return lastUsed && lastUsed->CanWrite(*this) ? lastUsed->index : kNativeFormat;
}

Owned<TFileHandler> TImageDocument::MakeFileHandler(Owned<TFile> file) {
    Owned<TImageFileHandler> handler = New<TImageFileHandler>();
    handler->InitFileHandler(*this, std::move(file));
    return handler;
}

void TImageDocument::ReadFromFile(TFile& file) {
    if (!format) RaiseFailure(kErrNoFormat);
    format->AttachFile(file);
    ReadDocumentWithFormat(*format, *this, file);
    channelsMoved = false;
    turnedChannels = 0;
    fileChannelCount = channelCount;
}

int64_t TImageDocument::AddToSaveSize(TFile&) {
    return WriterOf(*this).writeSize.least;
}

int64_t TImageDocument::MostSaveSize(TFile&) {
    return WriterOf(*this).writeSize.most;
}

void TImageDocument::WriteToFile(TFile& file) {
    WriteDocumentWithFormat(WriterOf(*this), *this, file);
}

void TImageDocument::SaveForCommand(int command) {
    const bool toOwnFile = (command == kCmdSave || command == kCmdClose) && HasFile();
    if (toOwnFile) ReportFileProblem(kStrSaveVerb);
    GetFileHandler()->SaveDocumentAs(
        {.command = command, .chooseFile = !toOwnFile, .saveCopy = command == kCmdSaveCopy});
}

void TImageDocument::Revert() {
    SetAlertParams(GetTitle());
    if (RunAlert(kAlertRevert) != kAlertOK) return;
    const OnFailure nameFile([&] { SetFailureSubject(GetTitle()); });
    WithFailureMessage(kStrReverting, [&] { RevertToSavedFile(); });
}

// The image in memory may be all that is left of a file that has gone, or that another program has spoiled
// since it was saved: the file is read once into an image of its own, which is let go again, before this one
// gives up what it holds. The read goes through the image's own format, so that it takes the file the way
// it was opened, without asking again how to.
void TImageDocument::ReadSavedFileAside() {
    TFile& file = GetFileHandler()->GetFile();
    FailOnError(file.OpenFile());
    const OnExit close([&] { file.CloseFile(); });
    if (!format) RaiseFailure(kErrNoFormat);
    const Owned<TImageDocument> aside = MakeImageDocument();
    format->AttachFile(file);
    ReadDocumentWithFormat(*format, *aside, file);
}

void TImageDocument::RevertToSavedFile() {
    if (HasFile()) ReadSavedFileAside();
    CommitLastCommand();
    // A snapshot of another kind of image would fill its channels with what they never held, as it would
    // after undoing a conversion, which lets it go too; so would that of an alpha channel that has since
    // taken the place of another.
    const ImageKind kindBefore = Kind();
    const VRect boundsBefore = GetImageBounds();
    const bool channelsMovedBefore = channelsMoved;
    const int fileChannelsBefore = fileChannelCount;
    const ChannelSet turnedBefore = turnedChannels;
    {
        // What is left of a revert that failed is not the document any more.
        const OnFailure close([&] {
            CatchFailure([&] {
                SetChangeCount(0);
                CloseDocument();
            });
        });
        TEditionDocument::Revert();
    }
    if (Mode() != kindBefore.mode || Depth() != kindBefore.depth || GetImageBounds() != boundsBefore ||
        channelsMovedBefore)
        FreeSnapshot();
    // A channel past the file's that were left, such as a new one in the place of a deleted last one, is not
    // the one that the file brings back there.
    for (int channel = fileChannelsBefore; channel < kMaxChannels; ++channel) snapshotPlanes[channel].reset();
    // A mask inverted since the file comes back as the file holds it, and its snapshot turns with it.
    ForEachChannelOf(turnedBefore, [&](int channel, int) {
        if (snapshotPlanes[channel]) snapshotPlanes[channel]->InvertPages();
    });
    RedrawWindows();
}

}  // namespace kv
