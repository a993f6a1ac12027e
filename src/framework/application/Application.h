// The application: the end of the target chain, and the keeper of the documents, the windows, the event
// queue and the last command.
#pragma once

#include "framework/events/Command.h"
#include "framework/events/EventHandler.h"
#include "framework/events/EventList.h"

namespace kv {

class DocWindow;
class TDocument;
class TFile;
class TTracker;
class TView;
class TWindow;

// The kinds of platform window that MakeWindowForId knows.
enum PlainWindowId { kDocumentWindowId = 1000, kFloatingWindowId = 2000 };

class TApplication : public TCommandHandler {
public:
    // This becomes the one application, and its own target.
    void InitApplication();

    // Life

    // Returns when the user has quit, with everything shut down.
    virtual void Run();
    // Just before the message loop.
    virtual void ReadyToRun() {}
    // Asks the loop to end, unless a document stays open.
    virtual void CloseAllDocuments();
    bool IsClosingAllDocuments() const { return closingAll; }
    // Stops the timer, writes the settings and shuts the framework down. A second call does nothing.
    void RunCleanUp();
    virtual void ShutDown() {}

    // The user has come from another program, or is going to one.
    virtual void ActivateApplication();
    virtual void DeactivateApplication() {}
    bool IsApplicationActive() const;

    // Documents and windows. They join and leave the lists by themselves.

    // The file is null for a new document.
    virtual Owned<TDocument> MakeDocument(int command, Owned<TFile> file);
    virtual Owned<TFile> MakeFile(int command);
    TDocument* FindDocument(const TFile& file) const;
    TList<TDocument> Documents() const { return documents; }
    // Those without a document.
    TList<TWindow> Windows() const { return windows; }
    // For TWindow::InitWindow.
    static Owned<DocWindow> MakeWindowForId(PlainWindowId id);
    TWindow* FrontDocumentWindow() const;

    // The target chain

    // Never null.
    virtual TEventHandler* GetTarget();
    // Null means the application.
    void SetTarget(TEventHandler* handler) { target = handler; }

    void ProcessMenuCommand(int command) override;
    void ProcessMenuSetup() override;
    // Disables every command, then has the target chain enable those it can perform.
    virtual void SetUpMenus();

    // The event queue

    void PostEvent(Owned<TEvent> event);
    // Null when the queue is empty.
    Owned<TEvent> DequeueEvent() { return eventQueue.TakeFirst(); }
    // Runs the event, or drops it if it is not to be run.
    void ProcessQueuedEvent(Owned<TEvent> event);

    // Idle time

    // A front handler idles before the target chain does. It is not owned.
    void InstallFrontHandler(TEventHandler& handler, bool install);
    virtual void RunIdleCycle(IdlePhase phase);

    // The mouse

    // Follows the mouse until the button comes up, and answers the command to keep: the tracker, another
    // command that the caller then owns, or null.
    virtual TCommand* RunTracker(TTracker& tracker);
    // Gives a press in a window to its views.
    virtual void HandleMouseDownEvent(TWindow& window, TToolboxEvent& event);
    // Lets the view under a point of the screen choose the cursor.
    virtual void TrackCursor(Point where);

    // The clipboard

    virtual void ImportClipboard();
    // A view of what another program has put on the clipboard, or null.
    virtual Owned<TView> MakeClipboardView();

    // Telling the user

    // For a failure that was caught short of an entry guard. Silent ones show nothing.
    virtual void ReportFailure(const Failure& failure);
    void SignalRefusal();
    // A popup menu has been used.
    virtual void PaletteHook() {}

    IdlePhase idlePhase = kIdleBegin;  // of the next idle cycle
    int nestingDepth = 0;              // raised around nested modal work

protected:
    virtual void SetUndoMenuText();
    void Destroy() override;

private:
    friend class TCommandHandler;
    friend class TDocument;
    friend class TEventHandler;
    friend class TWindow;
    friend TCommand* GetLastCommand();

    void Quit();
    void ReleaseUserData();

    TEventList eventQueue;
    Owned<TCommand> lastCommand;
    TList<TDocument> documents;
    TList<TWindow> windows;
    TList<TEventHandler> frontHandlers;
    Ref<TEventHandler> target;
    bool closingAll = false;
    bool cleanedUp = false;
};

// From InitApplication until the object ends.
TApplication& Application();
bool ApplicationExists();

// Starts the toolbox and the menus. The frame window exists; the application does not.
void InitFramework();

// Has every window painted again, after the colours of the screen have changed.
void RedrawAllWindows();

}  // namespace kv
