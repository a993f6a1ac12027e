// A window is the root of a tree of views, and binds it to a platform window.
#pragma once

#include <memory>
#include <string>

#include "framework/views/View.h"

namespace kv {

class DocWindow;

constexpr int kNoticeEndModal = 34;  // a button asks its dialog to end

// What RunModal answers; kBlankCode for any other end.
constexpr FourCC kOKKey = "ok  "_cc;
constexpr FourCC kCancelKey = "cncl"_cc;
constexpr FourCC kYesKey = "yes "_cc;
constexpr FourCC kNoKey = "no  "_cc;

// A window's frame is its content area on the screen. Its maker either keeps the Owned, as for a dialog,
// or releases it: the window then lives until it is closed, or until its document or the application ends.
class TWindow : public TView {
public:
    TWindow();
    ~TWindow() override;

    // Makes a port on the platform window's view window. The window starts hidden.
    void InitWindow(TDocument* document, Owned<DocWindow> nativeWindow);

    FourCC KindCode() const override { return "wind"_cc; }
    TWindow* GetWindow() const override { return const_cast<TWindow*>(this); }
    DrawPort* GetPlatformWindow() const override { return port.get(); }
    bool IsWindowActive() const override { return active; }

    DocWindow* PlatformWindow() const { return platformWindow.get(); }
    // The native window with the caption, the scroll bars and the controls; and its child that views draw in.
    host::HWND FrameHandle() const;
    host::HWND ViewHandle() const;

    void Open() override;
    void Activate(bool activate) override;
    void SetShown(bool show, bool redraw) override;
    void SetFrame(const VRect& frame, bool invalidate) override;
    // Hides the window, and ends it if freeOnClose is set.
    void Close() override;
    // Always ends it.
    virtual void CloseByUser();
    virtual void CommitAndClose();
    // Asks about what closing would lose that no save keeps; a refusal raises the silent failure. Closing
    // its document asks each window before it saves or commits anything.
    virtual void ConfirmClose() {}

    // Brings the window to the front; a document window becomes the active one.
    virtual void AfterActivate();
    // The user has moved or sized the window.
    virtual void SetPlacement() {}
    // What a press at that point does: the platform window's hit code, which the window may change.
    virtual int PartAtPoint(Point /*onScreen*/, int part) const { return part; }

    // The platform window calls these: when it has been moved or sized, and to have an area painted.
    void PlatformWindowChanged();
    virtual void DrawUpdate(const VRect& area);

    void SetTitle(std::string title);
    std::string GetTitle() const;
    // The title becomes the name, without its folder, and the suffix. A new name keeps the suffix.
    void SetDocumentTitle(const std::string& name, std::string suffix);
    void RetitleForDocument(const std::string& name);

    // Of the content area; 0 sets no bound.
    void SetResizeLimits(Point minimum, Point maximum);

    // The handler that gets keys and commands first while this window is active.
    void SetTarget(TEventHandler* handler);
    TEventHandler* Target() const { return target; }

    // Opens the window as a dialog, and returns when the user has ended it, or when it has ended itself.
    // It stays open.
    virtual FourCC RunModal();
    virtual void EndModal();
    bool IsModalRunning() const;

    void ProcessMenuCommand(int command) override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    int viewId = 0;  // of a dialog or palette
    bool freeOnClose = true;
    bool handlesClose = false;  // false: Close closes this window only, and its document with the last one
    bool takesTarget = true;
    bool floating = false;
    bool overLiveImage = false;  // a modal run leaves the image under it to be scrolled, zoomed and sampled

protected:
    void Destroy() override;

private:
    void ShowTitle(std::string newTitle, int suffixBytes);

    Owned<DocWindow> platformWindow;
    std::unique_ptr<DrawPort> port;
    Ref<TEventHandler> target;
    std::string title;
    std::string titleSuffix;
    bool active = false;
};

// A window that stays above the documents and never takes the target.
class TFloatWindow : public TWindow {
public:
    TFloatWindow() {
        takesTarget = false;
        floating = true;
    }

    FourCC KindCode() const override { return "fwnd"_cc; }
};

}  // namespace kv
