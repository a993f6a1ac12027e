#include "platform/shell/MenuCommands.h"

#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/documents/Document.h"
#include "host/Messages.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Modifiers.h"
#include "platform/shell/Program.h"
#include "platform/shell/RecentFiles.h"
#include "platform/shell/Splash.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"
#include "resources/framework.h"

namespace kv {
namespace {

TToolboxEvent& KeyStroke(int character, unsigned modifiers = 0) {
    TToolboxEvent& event = KeyEvent();
    event.character = character;
    event.record = {.kind = kKeyDownEvent, .message = character, .where = {}, .modifiers = modifiers};
    return event;
}

void PerformCommand(int command) {
    TApplication& application = Application();
    if (command >= kCmdFirstRecentFile && command <= kCmdLastRecentFile) {
        const size_t entry = command - kCmdFirstRecentFile;
        if (entry < RecentFiles().size()) OpenDocumentCommand(kCmdOpenRecentFile, RecentFiles()[entry]);
        return;
    }
    switch (command) {
        case kCmdTogglePalettes: application.HandleKey(KeyStroke(kTabKey)); return ToggleInfoBox(true);
        case kCmdToggleInfoBox: return ToggleInfoBox(false);
        // As a Backspace typed is, so that the behaviours see it: an effect or a crop under way keeps Delete
        // from clearing what its preview shows.
        case kCmdBackspaceKey: return application.GetTarget()->HandleKey(KeyStroke(kBackspaceKey));
        case kCmdZoomInFullyKey:
            return application.GetTarget()->HandleCharacter(KeyStroke('+', kAltModifier | kControlModifier));
        default:
            CurrentModifiers().alt = KeyIsDown(host::VK_MENU);
            application.GetTarget()->HandleMenuCommand(command);
    }
}

Owned<TDocument> MakeNewDocument() {
    Owned<TDocument> document = Application().MakeDocument(kCmdNew, nullptr);
    document->RevertWithoutFile();
    document->SetTitle(TDocument::MakeDefaultTitle());
    document->MakeViews(false);
    return document;
}

// Null when the file is open already.
Owned<TDocument> ReadDocument(int command, const std::string& path) {
    const bool wasChosen = command == kCmdOpen || command == kCmdOpenAs;
    if (!wasChosen) SetChosenOpenFormat(CheckFileOpenable(path));
    Owned<TFile> file = Application().MakeFile(command);
    file->SetSpecification(path);
    const std::string fullPath = file->GetSpecification();
    if (TDocument* open = Application().FindDocument(*file)) {
        open->ShowAgain(command);
        return nullptr;
    }

    Owned<TDocument> document = Application().MakeDocument(command, std::move(file));
    document->RevertFromFile();
    document->MakeViews(false);
    document->SetTitle(fullPath);
    // A recent file keeps its entry as it is written, which need not be the path that the file now gives.
    if (command != kCmdOpenRecentFile) AddRecentFile(fullPath);
    return document;
}

// The last part of the path, for an alert: a folder's name completed by a shell ends with a slash.
std::string NameInAlert(std::string_view path) {
    const size_t end = path.find_last_not_of('/');
    return end == std::string_view::npos ? std::string(path) : StripPathDirectory(path.substr(0, end + 1));
}

Owned<TDocument> OpenFile(int command, std::string path) {
    if (command == kCmdOpen || command == kCmdOpenAs) {
        const std::optional<ImageFileChoice> choice =
            command == kCmdOpen ? ChooseImageToOpen() : ChooseImageToOpenAs();
        if (!choice) RaiseSilentFailure();
        path = choice->path;
        SetChosenOpenFormat(choice->format);
    } else if (command != kCmdOpenRecentFile && command != kCmdOpenNamedFile) {
        RaiseNotImplemented();
    }

    try {
        return ReadDocument(command, path);
    } catch (...) {
        const Failure failure = CurrentFailure();
        if (!failure.IsSilent()) SetFailureSubject(NameInAlert(path));
        RaiseFailureWithDefault(failure, kStrOpeningDocument);
    }
}

}  // namespace

bool DispatchMenuCommand(int command) {
    if (!ApplicationExists()) return false;
    const bool completed = HandleEventGuarded([&] {
        PerformCommand(command);
        ProcessQueuedEvents();
    });
    MarkMenusDirty();
    RefreshCursorAtIdle();
    return completed;
}

void SetUpMenusIfDirty() {
    // In context-help mode every item stays enabled.
    if (ApplicationExists() && !ContextHelpMode() && TakeMenusDirty()) Application().SetUpMenus();
}

void OpenDocumentCommand(int command, std::string path) {
    Owned<TDocument> document = command == kCmdNew ? WithFailureMessage(kStrMakingDocument, MakeNewDocument)
                                                   : OpenFile(command, std::move(path));
    // Undo does not reach across a new document.
    Application().CommitCommand();
    if (!document) return;
    document->ShowWindows();
    static_cast<void>(document.release());  // it lives until it is closed
}

bool OpenNamedFile(const std::string& path) {
    MarkMenusDirty();
    return HandleEventGuarded([&] {
        if (!CanOpenAnotherWindow()) {
            SetFailureSubject(NameInAlert(path));
            RaiseFailure(kErrTooManyOpen, kStrOpeningDocument);
        }
        OpenDocumentCommand(kCmdOpenNamedFile, path);
    });
}

void OpenCommandLineFile() {
    CloseSplash();  // opening may ask questions
    for (const std::string& path : GetCommandLine().files)
        if (!OpenNamedFile(path)) return;
}

}  // namespace kv
