/*
 * Keeps the view that stands for the clipboard inside the program, and matches it with the
 * system's clipboard in both directions. Data from elsewhere comes in through
 * ImportSystemClipboard, which asks the application for a view; the program's own data goes out by
 * type through PutSystemData. Every change of the contents marks the menus dirty, so that Paste is
 * judged anew.
 */
#include "framework/application/ClipboardMgr.h"

#include "framework/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/views/View.h"
#include "host/Clipboard.h"
#include "platform/base/Commands.h"
#include "platform/shell/SystemClipboard.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

// Never freed: the manager is ended at shut-down, while the documents that it may hold can still go.
Owned<TClipboardMgr>& InstalledManager() {
    static auto& manager = *new Owned<TClipboardMgr>;
    return manager;
}

}  // namespace

ClipboardContents::ClipboardContents(Owned<TView> view) : view(std::move(view)) {}

ClipboardContents::~ClipboardContents() {
    DisposeViewOrDocument(view.get());
}

void TClipboardMgr::InitClipboardMgr() {
    SetIdentifier("clip"_cc);
}

void TClipboardMgr::Destroy() {
    contents.reset();
    TBehavior::Destroy();
}

void TClipboardMgr::SetClipboardView(std::shared_ptr<ClipboardContents> newContents) {
    // Told before the change, so dependents that ask for ClipboardView still get the old one.
    NotifyDependents(kChangeClipboardView, this);
    contents = std::move(newContents);
    if (TView* view = ClipboardView())
        view->SetEnabled(false);
    else
        host::EmptyClipboard();
    MarkMenusDirty();
}

// An Undo of the copy would overwrite what the other program has put there.
void TClipboardMgr::ClipboardChanged() {
    if (const TCommand* last = GetLastCommand(); last && last->OwnsClipboardData()) CommitLastCommand();
    contents.reset();
    MarkMenusDirty();
}

void TClipboardMgr::ImportSystemClipboard() {
    if (!SystemClipboardChanged()) return;
    NotifyDependents(kChangeClipboardImported, this);
    // Dropped before the new data is looked at: the old view is out of date even if nothing usable
    // has replaced it.
    contents.reset();
    MarkMenusDirty();
    if (!ClipboardHasForeignData()) return;
    // A null view must not be passed on, because SetClipboardView would then empty the clipboard
    // that another program has just filled.
    if (Owned<TView> view = Application().MakeClipboardView())
        SetClipboardView(std::make_shared<ClipboardContents>(std::move(view)));
}

bool TClipboardMgr::PutSystemData(FourCC type, ByteSpan data) {
    if (host::GetClipboardOwner() == host::HWND{}) host::EmptyClipboard();
    switch (type) {
        case kClipboardDIB: host::SetClipboardData(host::CF_DIB, {data.begin(), data.end()}); return false;
        case kClipboardVectorText:
            host::SetClipboardData(VectorClipboardFormat(), {data.begin(), data.end()});
            return false;
        case kClipboardPrivatePaths:
            host::SetClipboardData(PathsClipboardFormat(), {data.begin(), data.end()});
            return false;
        // The clipboard may already have been emptied above, ready for the caller to place this
        // type itself.
        default: return true;
    }
}

void TClipboardMgr::HandleMenuSetup() {
    const bool hasData = ClipboardView() || host::IsClipboardFormatAvailable(VectorClipboardFormat());
    // Only enables, and so relies on SetUpMenus having disabled every command beforehand.
    if (hasData && CurrentImageView()) EnableCommand(kCmdPaste);
}

TClipboardMgr& ClipboardMgr() {
    // Made on first use and again after a null was installed, so a reference must not be kept
    // across InstallClipboardMgr.
    if (!InstalledManager()) {
        InstalledManager() = New<TClipboardMgr>();
        InstalledManager()->InitClipboardMgr();
    }
    return *InstalledManager();
}

void InstallClipboardMgr(Owned<TClipboardMgr> manager) {
    InstalledManager() = std::move(manager);
}

}  // namespace kv
