#include "framework/documents/Document.h"

#include "framework/application/Application.h"
#include "framework/documents/PrintHandler.h"
#include "framework/views/Window.h"
#include "platform/base/Commands.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

class TSaveDocCommand : public TCommand {
public:
    void InitSaveDocCommand(int command, TDocument& documentToSave) {
        InitCommand(command, &documentToSave, false, false, nullptr);
        document = &documentToSave;
    }

    void DoFirstTime() override { document->SaveForCommand(CommandNumber()); }

private:
    Ref<TDocument> document;
};

}  // namespace

void TDocument::InitDocument() {
    InitEventHandler(&Application());
    Application().documents.emplace_back(this);
}

void TDocument::LeaveDocumentList() {
    std::erase(Application().documents, this);
}

void TDocument::Destroy() {
    if (ApplicationExists()) {
        LeaveDocumentList();
        // Too late to commit it: the contents that it would work on are gone.
        if (OwnsLastCommand()) DisposeEvent(std::move(Application().lastCommand));
    }
    ForEachElement(windows, [](TWindow& window) { ReleaseObject(&window); });
    ForEachElement(views, [](TView& view) { ReleaseObject(&view); });
    TCommandHandler::Destroy();
}

bool TDocument::OwnsLastCommand() const {
    const TCommand* last = GetLastCommand();
    return last && (last->objectToNotify == this ||
                    (last->Context() && last->Context()->GetCommandContext() == this));
}

void TDocument::Revert() {
    RaiseNotImplemented();
}

// The count is -1 when the change that was saved has been undone. Redo leads back to the saved state from
// there, and nothing else ever does.
void TDocument::NotifyDependents(int change, void* data) {
    const bool isRedo = data && data == GetLastCommand();
    if (change == kCmdUndo)
        --changeCount;
    else if (changeCount < 0 && !isRedo)
        MarkUnsaved();
    else
        ++changeCount;
    TCommandHandler::NotifyDependents(change, data);
}

// Undo takes back one change at the most.
void TDocument::MarkUnsaved() {
    changeCount = std::max(changeCount, 2);
}

std::string TDocument::GetTitle() const {
    return StripPathDirectory(title);
}

void TDocument::SetTitle(std::string newTitle) {
    title = std::move(newTitle);
    ForEachElement(windows, [&](TWindow& window) { window.RetitleForDocument(title); });
}

std::string TDocument::MakeDefaultTitle() {
    static int count = 0;
    return GetIndexedString(kStrUntitled) + std::to_string(++count);
}

void TDocument::ShowWindows() {
    ForEachElement(windows, [](TWindow& window) {
        if (!window.IsShown()) window.SetShown(true, false);
    });
}

void TDocument::RedrawWindows() {
    ForEachElement(windows, [](TWindow& window) { window.AdjustAndRedrawTree(); });
}

void TDocument::CloseDocument() {
    const DeferredDeletion deferred;
    if (changeCount != 0) SaveForCommand(kCmdSave);
    if (OwnsLastCommand()) CommitCommand();
    ForEachElement(windows, [&](TWindow& window) {
        if (closingForUser)
            window.CommitAndClose();
        else
            window.Close();
    });
    ReleaseObject(this);
}

void TDocument::CloseForUser() {
    const DeferredDeletion deferred;
    const SaveAnswer answer = AskSaveChanges();
    if (answer == SaveAnswer::cancel) RaiseSilentFailure();
    // Every question comes before the save and the commit, and before any window closes, so that a close
    // called off at any of them, or in the file dialog, leaves the last change to undo and every window open;
    // the save commits the last change itself once it has a file to write.
    ForEachElement(windows, [](TWindow& window) { window.ConfirmClose(); });
    if (answer == SaveAnswer::save && changeCount != 0) SaveForCommand(kCmdSave);
    CommitCommand();
    const int discarded = answer == SaveAnswer::discard ? std::exchange(changeCount, 0) : 0;
    // A window may still refuse to close, and the changes are then as unsaved as they were.
    const OnFailure keepChanges([&] { changeCount += discarded; });
    const ScopedValue closing(closingForUser, true);
    CloseDocument();
}

void TDocument::CloseWindow(TWindow& window) {
    if (window.Document() != this) return;
    if (windows.size() < 2)
        ProcessMenuCommand(kCmdClose);
    else
        window.CommitAndClose();
}

void TDocument::AttachPrintMenu(TPrintHandler& handler) {
    AddBehavior(New<TPrintMenuBehavior>()).InitPrintMenu(handler);
}

void TDocument::ProcessMenuCommand(int command) {
    switch (command) {
        case kCmdSave:
        case kCmdSaveAs: {
            Owned<TSaveDocCommand> save = New<TSaveDocCommand>();
            save->InitSaveDocCommand(command, *this);
            return PostCommand(std::move(save));
        }
        case kCmdClose: return CloseForUser();
        case kCmdRevert: return Revert();
        default: return TCommandHandler::ProcessMenuCommand(command);
    }
}

void TDocument::ProcessMenuSetup() {
    TCommandHandler::ProcessMenuSetup();
    for (const int command : {kCmdSave, kCmdSaveAs, kCmdClose}) EnableCommand(command);
    if (changeCount != 0) EnableCommand(kCmdRevert, !title.starts_with(GetIndexedString(kStrUntitled)));
}

}  // namespace kv
