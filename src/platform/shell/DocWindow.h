// The platform window under a framework window: a document window in the frame, or a palette or dialog that
// floats above it. It holds one view window, in which the framework draws, and perhaps scroll bars. The
// controls of a floating window are its children too, and lie above the view window.
#pragma once

#include <memory>
#include <vector>

#include "platform/shell/MainWindow.h"
#include "platform/shell/Window.h"

namespace kv {

class TWindow;
struct DrawPort;

// The framework counts this much into a document window's size for each scroll bar, whether it shows or not.
constexpr int kScrollBarAllowance = 15;

// What a palette has besides its title, and the button for its menu.
enum PaletteStyle : unsigned {
    kPaletteCloseBox = 0x0001,
    kPaletteZoomBox = 0x0010,  // folds the palette
    kPaletteSizable = 0x0100,
};

// Commands that a floating window acts on itself.
constexpr int kControlOK = 1;
constexpr int kControlCancel = 2;

struct DocWindowOptions {
    enum Kind { document, palette, dialog };

    Kind kind = document;
    bool verticalBar = false;
    bool horizontalBar = false;
    unsigned paletteStyle = kPaletteCloseBox | kPaletteZoomBox;
};

class DocViewWindow : public Window {
public:
    void InitViewWindow(host::HWND parent);

    Ref<TWindow> view;  // set by the framework window

protected:
    host::LRESULT WindowProc(const WindowMessage& message) override;
};

class DocWindow : public Window {
public:
    using Kind = DocWindowOptions::Kind;

    // The window is hidden to begin with. Raises kErrMemoryFull when it cannot be made.
    void InitDocWindow(const DocWindowOptions& options);

    // Of the window itself or of its view window.
    static DocWindow* FromHandle(host::HWND window);

    Kind GetKind() const { return kind; }
    bool IsFloating() const { return kind != Kind::document; }
    DocViewWindow& GetViewWindow() const { return *viewWindow; }
    TWindow* FrameworkWindow() const;

    void Show(bool show, bool update);

    // The content is what the framework window covers: the view window, and in a document window the
    // allowance for the scroll bars. Its place is on the screen.
    Point ContentSize() const;
    Point ContentOrigin() const;
    // A minimised, maximised or folded window is restored first.
    void SetContentFrame(const Rect& frame);
    // Content sizes that bound the user's resizing; 0 sets no bound.
    void SetResizeLimits(Point minimum, Point maximum);

    bool HasScrollBar(Axis axis) const { return bars[axis].window != host::HWND{}; }
    host::HWND ScrollBar(Axis axis) const { return bars[axis].window; }
    // From 0. A document window shows the bar only while there is something to scroll.
    void SetScrollRange(Axis axis, int maximum);
    void SetScrollPosition(Axis axis, int position);
    int GetScrollPosition(Axis axis) const;
    // A floating window's vertical bar lies over the right edge of its content, this far from top and bottom.
    void SetScrollBarMargins(int top, int bottom);

    // Palettes
    unsigned GetPaletteStyle() const { return paletteStyle; }
    bool HasCaption() const { return kind != Kind::palette || paletteStyle != 0; }
    void SetPaletteMenu(host::HMENU menu);  // the window does not own it
    bool IsFolded() const { return IsFloating() && !savedPlacement.IsEmpty(); }
    void ToggleFolded();
    Rect UnfoldedBounds() const;  // of the whole window, on the screen, where the user left it

    // Document windows. A maximised window counts as fullWithMenuBar.
    ScreenMode screenMode = ScreenMode::standard;
    // Lets the view cover the frame's whole document area, or gives the window its place back.
    void FillDocumentArea();
    void LeaveDocumentArea();
    bool FillsDocumentArea() const { return !IsFloating() && !savedPlacement.IsEmpty(); }

protected:
    host::LRESULT WindowProc(const WindowMessage& message) override;
    void Destroy() override;

private:
    struct Bar {
        host::HWND window{};
        int maximum = 0;
        bool shown = false;
    };

    uint32_t FloatingStyle() const;
    void CreateNativeWindow();
    void CreateScrollBar(Axis axis);
    host::LRESULT DocumentMessage(const WindowMessage& message);
    void FoldOrUnshrink();
    host::LRESULT FloatingMessage(const WindowMessage& message);
    host::LRESULT DefaultMessage(const WindowMessage& message) const;
    void Activated(bool active);
    void Minimize();
    void PaintThumbnail();
    void CloseFloating();
    void ShowCaptionBoxTip(int hit, host::POINT onScreen) const;
    void NoteGeometry();
    void RestoreIfNeeded();
    void ControlCommand(const CommandMessage& command);
    void Scroll(Axis axis, const WindowMessage& message);
    void FollowClientSize();
    void LayoutDocWindow();
    bool WantsBar(Axis axis) const;
    void ShowBarsAsNeeded();
    void SizeAroundView(Point viewSize);
    Point BarSpace() const;
    Point Allowance() const;
    Point WindowSizeForView(Point viewSize) const;

    Kind kind = Kind::document;
    Owned<DocViewWindow> viewWindow;
    Bar bars[2];
    int barMarginTop = 0;
    int barMarginBottom = 0;
    Point minimumContent;
    Point maximumContent;
    unsigned paletteStyle = 0;
    std::shared_ptr<DrawPort> thumbnail;  // while it is minimised
    Rect savedPlacement;                  // while it is folded or fills the document area; else empty
    bool arranging = false;               // changes of size and range are our own doing, and are followed up
};

// All that exist, oldest first.
std::vector<Ref<DocWindow>> DocWindows();
int CountDocumentWindows();
// The active document window, or null.
DocWindow* ActiveChildObject();

bool IsPaletteWindow(host::HWND window);
bool IsDocWindow(host::HWND window);
bool IsViewWindow(host::HWND window);

}  // namespace kv
