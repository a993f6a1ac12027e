/*
 * Starts, runs and ends the one application object, which the rest of the program reaches through
 * a global pointer. Run prepares the menus and the clipboard, stays in the message loop and then
 * cleans up. A quit closes the documents first, and posts the message that ends the loop only if
 * none is left. Menu set-up and idle work both go to the current target and on along its chain of
 * handlers.
 */
#include "framework/application/Application.h"

#include "framework/application/ClipboardMgr.h"
#include "framework/core/EntryGuard.h"
#include "framework/core/File.h"
#include "framework/documents/Document.h"
#include "framework/events/Command.h"
#include "framework/views/Window.h"
#include "host/CommonDialogs.h"
#include "host/Windows.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/MenuCommands.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/RecentFiles.h"
#include "platform/shell/Splash.h"
#include "platform/shell/SystemClipboard.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Menus.h"
#include "resources/framework.h"

namespace kv {
namespace {

constexpr int kIdlePeriod = 50;  // milliseconds

TApplication* application = nullptr;

}  // namespace

// Valid only while ApplicationExists answers true; the pointer is not checked here.
TApplication& Application() {
    return *application;
}

bool ApplicationExists() {
    return application != nullptr;
}

void InitFramework() {
    InitToolboxLayer();
    BuildMenuList();
}

// Life

void TApplication::InitApplication() {
    InitEventHandler(nullptr);
    application = this;
    target = this;
}

void TApplication::Run() {
    RunEntryGuarded([&] {
        ReadRecentFiles();
        InitFileDialogs();
        SetUpMenus();
        SetCursorById(kArrowCursor);
    });
    // Guarded apart from the steps above, so that a clipboard that cannot be read does not cost
    // the menus, nor a failure there the import.
    RunEntryGuarded([&] { ImportClipboard(); });
    StartIdleTimer(kIdlePeriod);
    OpenCommandLineFile();
    RunEntryGuarded([&] { ReadyToRun(); });

    // The loop may end the application itself. The reference is then null, and no member may be
    // used any more.
    const Ref<TApplication> running = this;
    RunMessageLoop();
    if (running) RunCleanUp();
}

void TApplication::Quit() {
    DeactivateApplication();
    CloseAllDocuments();
}

void TApplication::CloseAllDocuments() {
    // Holds for this call only: the old value comes back on each way out, also when a document
    // refuses to close.
    const ScopedValue closing(closingAll, true);
    // A document that closes leaves the list by itself, so whatever is still listed afterwards has
    // refused, and the quit is off.
    ForEachElement(documents, [](TDocument& document) { document.ProcessMenuCommand(kCmdClose); });
    if (!documents.empty()) return;
    // Not before: a quit that the user calls off leaves Undo as it was, as a Close called off does.
    CommitLastCommand();
    ForEachElement(windows, [](TWindow& window) { window.Close(); });
    host::PostQuitMessage(0);
}

// Each step is guarded by itself, so that one that fails does not cost the others.
void TApplication::RunCleanUp() {
    // The flag is set before the work starts, so a call made from within one of the steps returns
    // at once too.
    if (std::exchange(cleanedUp, true)) return;
    const DeferredDeletion deferred;
    StopIdleTimer();
    RunEntryGuarded(WriteRecentFiles);
    RunEntryGuarded(SaveFileDialogState);
    // Only now: a document may still have refused to close, and then the copy must stay the program's own.
    CatchFailure(ReleaseClipboardOnQuit);
    ReleaseUserData();
    RunEntryGuarded([&] { ShutDown(); });
    // The object is given up here, so the steps after this one must not use its members.
    ReleaseObject(this);
    ReleaseMenus();
    ShutDownToolbox();
}

// All that may hold pixels. It has to go before the tile store does.
void TApplication::ReleaseUserData() {
    eventQueue.Clear();
    DisposeEvent(std::move(lastCommand));
    InstallClipboardMgr(nullptr);
    ForEachElement(documents, [](TDocument& document) { ReleaseObject(&document); });
}

void TApplication::Destroy() {
    if (application == this) {
        ReleaseUserData();
        ForEachElement(windows, [](TWindow& window) { ReleaseObject(&window); });
    }
    TCommandHandler::Destroy();
    // Cleared after the base class has finished, so that whatever ends on the way can still call
    // Application().
    if (application == this) application = nullptr;
}

void TApplication::ActivateApplication() {
    ClipboardMgr().ImportSystemClipboard();
}

bool TApplication::IsApplicationActive() const {
    return ApplicationActiveFlag();
}

// Documents and windows

Owned<TDocument> TApplication::MakeDocument(int, Owned<TFile>) {
    // There is no plain document to fall back on: a subclass that opens documents must override
    // this.
    RaiseNotImplemented();
}

Owned<TFile> TApplication::MakeFile(int) {
    return New<TFile>();
}

TDocument* TApplication::FindDocument(const TFile& file) const {
    for (TDocument* document : documents)
        if (document->MatchesKey(file)) return document;
    return nullptr;
}

Owned<DocWindow> TApplication::MakeWindowForId(PlainWindowId id) {
    Owned<DocWindow> window = New<DocWindow>();
    // Any other id gives a palette, not just kFloatingWindowId.
    if (id == kDocumentWindowId)
        window->InitDocWindow(
            {.kind = DocWindowOptions::document, .verticalBar = true, .horizontalBar = true});
    else
        window->InitDocWindow({.kind = DocWindowOptions::palette, .paletteStyle = 0});
    return window;
}

TWindow* TApplication::FrontDocumentWindow() const {
    const DocWindow* front = ActiveChildObject();
    return front ? front->FrameworkWindow() : nullptr;
}

void RedrawAllWindows() {
    for (const DocWindow* window : DocWindows())
        host::InvalidateRect(window->GetViewWindow().Handle(), nullptr, false);
}

// The target chain

TEventHandler* TApplication::GetTarget() {
    // The reference turns null when the target ends, and commands then fall to the application
    // without anyone resetting it.
    return target ? target.get() : this;
}

void TApplication::ProcessMenuCommand(int command) {
    switch (command) {
        case kCmdQuit: return Quit();
        case kCmdNew:
        case kCmdOpen:
        case kCmdOpenAs: return OpenDocumentCommand(command);
        case kCmdAbout: return ShowSplash(false);
        default: return TCommandHandler::ProcessMenuCommand(command);
    }
}

void TApplication::ProcessMenuSetup() {
    TCommandHandler::ProcessMenuSetup();
    for (const int command : {kCmdNew, kCmdOpen, kCmdQuit, kCmdAbout}) EnableCommand(command);
}

void TApplication::SetUpMenus() {
    // Must come first, since the steps below only add to what is enabled; anything enabled earlier
    // would be lost.
    DisableAllCommands();
    SetUndoMenuText();
    EnableCommand(kCmdQuit);
    EnableCommand(kCmdHelpContents);
    ClipboardMgr().HandleMenuSetup();
    EnableStandingCommands();
    RebuildRecentFilesMenu();
    GetTarget()->HandleMenuSetup();
    SetUpWindowCommands();
}

void TApplication::SetUndoMenuText() {
    // A last command that has been undone is not done, so the item offers Redo. With no last
    // command it reads as a plain Undo and is disabled below.
    std::string text = LoadString(lastCommand && !lastCommand->done ? kStrRedo : kStrUndo);
    if (lastCommand) {
        const std::string name = PlainMenuText(GetCommandItemText(lastCommand->CommandNumber()));
        if (!name.empty()) text += " " + EscapeMenuText(name);
    }
    SetCommandItemText(kCmdUndo, text + LoadString(kStrUndoShortcut));
    EnableCommand(kCmdUndo, lastCommand && lastCommand->canUndo);
}

// The event queue

void TApplication::PostEvent(Owned<TEvent> event) {
    eventQueue.Insert(std::move(event));
}

void TApplication::ProcessQueuedEvent(Owned<TEvent> event) {
    const DeferredDeletion deferred;
    if (event && event->runWhenQueued)
        event.release()->Process();
    else
        DisposeEvent(std::move(event));
}

// Idle time

void TApplication::InstallFrontHandler(TEventHandler& handler, bool install) {
    // Removing the handler first keeps it from being listed twice, and a second install moves it
    // to the front. Entries whose handler has ended are swept out on the way.
    std::erase_if(frontHandlers, [&](TEventHandler* entry) { return !entry || entry == &handler; });
    if (install) frontHandlers.emplace(frontHandlers.begin(), &handler);
}

void TApplication::RunIdleCycle(IdlePhase phase) {
    // Works on a copy, so a handler may install or remove front handlers while it idles. With
    // front handler F and a target V whose next handler is the application, the order is F, V,
    // application. A front handler that is also on the chain is called twice.
    TList<TEventHandler> handlers = frontHandlers;
    for (TEventHandler* handler = GetTarget(); handler; handler = handler->NextHandler())
        handlers.emplace_back(handler);
    ForEachElement(handlers, [&](TEventHandler& handler) { handler.RunIdle(phase); });
}

// The clipboard

void TApplication::ImportClipboard() {
    ClipboardMgr().ImportSystemClipboard();
}

Owned<TView> TApplication::MakeClipboardView() {
    return nullptr;
}

// Telling the user

void TApplication::ReportFailure(const Failure& failure) {
    DeliverFailure(failure);
}

void TApplication::SignalRefusal() {
    host::MessageBeep();
}

}  // namespace kv
