// The platform window under a framework window: a document window in the frame, or a palette or dialog that
// floats above it. It holds one view window, in which the framework draws, and perhaps scroll bars. The
// controls of a floating window are its children too, and lie above the view window.
#pragma once

#include <vector>

#include "platform/shell/MainWindow.h"
#include "platform/shell/Window.h"

namespace kv {

class TWindow;

// The framework counts this much into a document window's size for each scroll bar, whether it shows or not.
constexpr int kScrollBarAllowance = 15;

// What the caption of a palette has.
enum PaletteStyle : unsigned {
    kPaletteCloseBox = 0x0001,  // opens the palette's menu when there is one
    kPaletteTitle = 0x0004,
    kPaletteVerticalCaption = 0x0008,
    kPaletteZoomBox = 0x0010,  // folds the palette
    kPaletteSizable = 0x0100,
};

// Commands that a floating window acts on itself.
constexpr int kControlOK = 1;
constexpr int kControlCancel = 2;
constexpr int kControlGamma = 1677;
constexpr int kPaletteCloseCommand = 2000;
constexpr int kPaletteFoldCommand = 2001;

struct DocWindowOptions {
    enum Kind { document, palette, dialog };

    Kind kind = document;
    bool verticalBar = false;
    bool horizontalBar = false;
    unsigned paletteStyle = kPaletteCloseBox | kPaletteTitle | kPaletteZoomBox;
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
    void SetPaletteStyle(unsigned style);
    host::HMENU GetPaletteMenu() const { return paletteMenu; }
    void SetPaletteMenu(host::HMENU menu);  // the window does not own it
    bool IsFolded() const { return IsFloating() && !savedPlacement.IsEmpty(); }
    void ToggleFolded();

    // Document windows. A maximised window counts as fullWithMenuBar.
    ScreenMode screenMode = ScreenMode::standard;

protected:
    host::LRESULT WindowProc(const WindowMessage& message) override;
    void Destroy() override;

private:
    struct Bar {
        host::HWND window{};
        int maximum = 0;
        bool shown = false;
    };

    void CreateNativeWindow();
    void CreateScrollBar(Axis axis);
    host::LRESULT DocumentMessage(const WindowMessage& message);
    host::LRESULT FloatingMessage(const WindowMessage& message);
    host::LRESULT CommonMessage(const WindowMessage& message);
    void ControlCommand(host::WPARAM command, host::LPARAM lParam);
    void Scroll(Axis axis, const WindowMessage& message);
    void FollowClientSize();
    void LayoutDocWindow();
    void FitAroundView(Point viewSize);
    Point BarSpace() const;
    Point Allowance() const;
    Point WindowSizeForContent(Point content) const;

    Kind kind = Kind::document;
    Owned<DocViewWindow> viewWindow;
    Bar bars[2];
    int barMarginTop = 0;
    int barMarginBottom = 0;
    Point minimumContent;
    Point maximumContent;
    unsigned paletteStyle = 0;
    host::HMENU paletteMenu{};
    host::HWND lastFocus{};
    bool followingClientSize = false;  // scroll bars that come or go take their room from the view
    bool placing = false;              // the window is being sized from its content
};

// The window of the tools palette. It acts on the screen-mode buttons itself.
class ToolDocWindow : public DocWindow {
public:
    static constexpr int kFirstScreenModeButton = 21;  // three of them, in the order of ScreenMode
    static constexpr int kSelectionModeButton = 26;
    static constexpr int kMaskModeButton = 27;

protected:
    host::LRESULT WindowProc(const WindowMessage& message) override;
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
