// The program's side of the clipboard.
#pragma once

#include <memory>

#include "framework/events/Behavior.h"
#include "platform/base/Bytes.h"

namespace kv {

class TCommandHandler;
class TView;

// What the dependents of the manager hear.
constexpr int kChangeClipboardImported = 30;
constexpr int kChangeClipboardView = 36;

// Types of data for the system's clipboard.
constexpr FourCC kClipboardDIB = 8;
constexpr FourCC kClipboardPrivatePaths = "Q4pa"_cc;
constexpr FourCC kClipboardVectorText = "VXCB"_cc;

// A view that holds clipboard data. The manager shares it with the command that can still undo or redo the
// copy; when the last of them lets go, the view ends, and its document with it.
class ClipboardContents {
public:
    explicit ClipboardContents(Owned<TView> view);
    ~ClipboardContents();

    TView* View() const { return view.get(); }

private:
    Owned<TView> view;
};

class TClipboardMgr : public TBehavior {
public:
    void InitClipboardMgr();

    // Null when the clipboard holds nothing that the program can use.
    TView* ClipboardView() const { return contents ? contents->View() : nullptr; }
    const std::shared_ptr<ClipboardContents>& Contents() const { return contents; }

    // Commands go through TCommand::SetClipboardView. Null empties the system's clipboard too.
    virtual void SetClipboardView(std::shared_ptr<ClipboardContents> newContents);
    // Another program has taken the clipboard.
    virtual void ClipboardChanged();
    // Takes in what is new on the system's clipboard.
    virtual void ImportSystemClipboard();
    // Adds to what the program has put there, or replaces another program's. True when the type is not one
    // it knows, and a subclass or the caller has to place the data itself.
    virtual bool PutSystemData(FourCC type, ByteSpan data);

    // Enables Paste.
    void HandleMenuSetup() override;

protected:
    void Destroy() override;

private:
    std::shared_ptr<ClipboardContents> contents;
};

TClipboardMgr& ClipboardMgr();
// Ends the manager before it. With null, a plain one is made when it is next needed.
void InstallClipboardMgr(Owned<TClipboardMgr> manager);

}  // namespace kv
