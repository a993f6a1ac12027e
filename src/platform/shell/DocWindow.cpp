/*
 * Runs the native windows under the framework's windows: MDI children for documents, popups of the
 * frame for palettes and dialogs. The view window hands painting and the mouse to the framework,
 * while DocWindow turns scrolling, sizing, activation and closing into calls on its framework
 * window. Sizes come from both sides, from the framework and from the user, and layout, scroll
 * ranges and bars are then brought into agreement. The arranging flag marks changes made here, so
 * that the messages they cause do not start that work again. A savedPlacement that is not empty
 * means folded for a floating window, and filling the document area for a document window.
 */
#include "platform/shell/DocWindow.h"

#include "framework/core/List.h"
#include "framework/views/FloatPalette.h"
#include "framework/views/Modal.h"
#include "framework/views/Window.h"
#include "host/Controls.h"
#include "host/Menus.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/MenuCommands.h"
#include "platform/shell/MessageLoop.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/ViewEvents.h"
#include "platform/shell/WindowClasses.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Menus.h"
#include "resources/platform.h"

namespace kv {

using namespace host;

namespace {

constexpr int kScrollLine = 16;
constexpr int kKeptOnScreen = 18;  // of a floating window, each way
// A starting size only, until SetContentFrame gives the real one.
constexpr RECT kFirstBounds{0, 0, 200, 200};

// InitDocWindow appends and Destroy removes, which keeps the list in order of age. Entries can be
// null, so whoever goes through it has to test them.
std::vector<Ref<DocWindow>>& AllDocWindows() {
    static std::vector<Ref<DocWindow>> windows;
    return windows;
}

// Hands the window on, so that it can be wrapped around the call that creates one.
HWND FailIfNoWindow(HWND window) {
    if (window == HWND{}) RaiseFailure(kErrMemoryFull);
    return window;
}

// One thickness serves both bars, the smaller of the two system sizes.
int BarThickness() {
    return std::min(GetSystemMetrics(SM_CYHSCROLL), GetSystemMetrics(SM_CXVSCROLL));
}

// A vertical bar takes up width and a horizontal one height, so the room for a bar is booked on
// the axis across it.
constexpr Axis Across(Axis axis) {
    return axis == kVertical ? kHorizontal : kVertical;
}

Point PointOfMessage(const WindowMessage& message) {
    return FromHost(MAKEPOINT(message.lParam));
}

// Changes the proposed position in place, before Windows applies it; the size is only read. Points
// and sizes are written vertical first, hence y before x and cy before cx.
void KeepOnScreen(WINDOWPOS& position) {
    const Rect wanted = Rect::At({position.y, position.x}, {position.cy, position.cx});
    const Rect kept = ClampRectToArea(ScreenRect(), wanted, {kKeptOnScreen, kKeptOnScreen});
    position.x = kept.left;
    position.y = kept.top;
}

}  // namespace

void DocViewWindow::InitViewWindow(HWND parent) {
    FailIfNoWindow(CreateWindow(kViewClass, {}, WS_CHILD | WS_VISIBLE | WS_GROUP, GetClientRect(parent),
                                parent, 0, CreationParameter()));
}

LRESULT DocViewWindow::WindowProc(const WindowMessage& message) {
    // The view is null until the framework window has set it, and again once DocWindow::Destroy
    // has cleared it. Messages can arrive at both times.
    if (!view) return Window::WindowProc(message);
    switch (message.id) {
        case WM_PAINT: PaintViewWindow(*this); return 0;
        case WM_LBUTTONDOWN: ViewMouseDown(*view, PointOfMessage(message), 1); return 0;
        // Windows sends the second press of a double click as this message instead of another
        // WM_LBUTTONDOWN, so the click count is known from the message alone.
        case WM_LBUTTONDBLCLK: ViewMouseDown(*view, PointOfMessage(message), 2); return 0;
        case WM_MOUSEMOVE: ViewMouseMoved(*this, PointOfMessage(message)); return 0;
        case WM_MOUSEWHEEL:
            ViewWheelTurnedWithControl(*view, PointOfMessage(message), int(message.wParam));
            return 0;
        default: return Window::WindowProc(message);
    }
}

// The order matters. Kind and style come first, because CreateNativeWindow chooses class and style
// by them. The view window is stored only when its native window exists, and until then WindowProc
// gives every message the default handling. The layout comes last, when view and bars are all
// there.
void DocWindow::InitDocWindow(const DocWindowOptions& options) {
    kind = options.kind;
    paletteStyle = options.paletteStyle;
    CreateNativeWindow();
    AllDocWindows().emplace_back(this);

    Owned<DocViewWindow> view = New<DocViewWindow>();
    view->InitViewWindow(Handle());
    viewWindow = std::move(view);
    if (options.verticalBar) CreateScrollBar(kVertical);
    if (options.horizontalBar) CreateScrollBar(kHorizontal);
    LayoutDocWindow();
}

// A palette with no style bits gets a plain border and no caption, which is what HasCaption
// reports. Otherwise each bit adds its own part to the palette frame.
uint32_t DocWindow::FloatingStyle() const {
    if (kind == Kind::dialog) return WS_POPUP | WS_CAPTION | WS_SYSMENU;
    if (paletteStyle == 0) return WS_POPUP | WS_BORDER;
    uint32_t style = WS_POPUP | WS_PALETTE;
    if (paletteStyle & kPaletteCloseBox) style |= WS_SYSMENU;
    if (paletteStyle & kPaletteZoomBox) style |= WS_FOLDBOX;
    if (paletteStyle & kPaletteSizable) style |= WS_THICKFRAME;
    return style;
}

// A floating window is a popup that belongs to the frame, which keeps it above the frame. A
// document window has to be made through the MDI client, which manages it from then on.
void DocWindow::CreateNativeWindow() {
    FailIfNoWindow(IsFloating() ? CreateWindow(kFloatingClass, {}, FloatingStyle(), kFirstBounds,
                                               FrameWindow(), 0, CreationParameter())
                                : CreateMDIWindow(kDocumentClass, {}, kFirstBounds, MdiClientWindow(),
                                                  CreationParameter()));
}

void DocWindow::CreateScrollBar(Axis axis) {
    Bar& bar = bars[axis];
    bar.window = FailIfNoWindow(CreateWindow(
        "scrollbar", {}, WS_CHILD | uint32_t(axis == kVertical ? SBS_VERT : SBS_HORZ), {}, Handle()));
    // The bar of a floating window stays in view even with nothing to scroll, and is then merely
    // disabled. That of a document window waits for WantsBar.
    bar.shown = IsFloating();
    host::SetScrollRange(bar.window, 0, 0);
    EnableWindow(bar.window, false);
}

void DocWindow::Destroy() {
    const bool filledDocumentArea = FillsDocumentArea();
    // Off the list first, so that whatever runs during the destruction no longer finds or counts
    // this window. Null entries go at the same time.
    std::erase_if(AllDocWindows(),
                  [this](const Ref<DocWindow>& window) { return !window || window == this; });
    // From here on FrameworkWindow returns null, so messages sent while the native window goes
    // down do not reach the framework window.
    if (viewWindow) viewWindow->view = nullptr;
    // An MDI child must be destroyed by its client window, which keeps account of its children and
    // of the active one.
    if (!IsFloating() && Handle() != HWND{}) SendMessage(MdiClientWindow(), WM_MDIDESTROY, WPARAM(Handle()));
    DestroyWindow(Handle());
    if (filledDocumentArea) LeaveScreenModeWithoutWindow();
    viewWindow.reset();
    thumbnail.reset();
    MarkMenusDirty();
    Window::Destroy();
}

DocWindow* DocWindow::FromHandle(HWND window) {
    // A view window stands for its parent. The cast yields null for a window of another class.
    return dynamic_cast<DocWindow*>(Window::FromHandle(IsViewWindow(window) ? GetParent(window) : window));
}

// Null before the framework has attached its window and after Destroy, so callers test the result.
TWindow* DocWindow::FrameworkWindow() const {
    return viewWindow ? viewWindow->view.get() : nullptr;
}

void DocWindow::Show(bool show, bool update) {
    // A palette must not take the activation from the document that the user works in.
    const int showCommand = kind == Kind::palette ? SW_SHOWNOACTIVATE : SW_SHOW;
    ShowWindow(Handle(), show ? showCommand : SW_HIDE);
    if (show && update) UpdateWindow(Handle());
}

// Geometry

Point DocWindow::Allowance() const {
    Point allowance;
    // Counts the bars that exist, where BarSpace counts those shown, at their real thickness. With
    // a vertical bar alone this gives 0 down and 15 across.
    for (const Axis axis : kBothAxes)
        if (!IsFloating() && HasScrollBar(axis)) allowance[Across(axis)] = kScrollBarAllowance;
    return allowance;
}

// What the scroll bars take from the view window. Those of a floating window lie over it.
Point DocWindow::BarSpace() const {
    Point space;
    for (const Axis axis : kBothAxes)
        if (!IsFloating() && bars[axis].shown) space[Across(axis)] = BarThickness();
    return space;
}

// The result depends on which bars are marked as shown, so ShowBarsAsNeeded has to run before this
// when the bars may change.
Point DocWindow::WindowSizeForView(Point viewSize) const {
    const Rect client = Rect::At({}, viewSize + BarSpace());
    return FromHost(AdjustWindowRect(ToHost(client), GetWindowStyle(Handle()))).Size();
}

Point DocWindow::ContentSize() const {
    // A view of 300 by 400 with both bars counts as 315 by 415, even while the bars are hidden.
    return viewWindow->ClientSize() + Allowance();
}

Point DocWindow::ContentOrigin() const {
    return ClientOrigin(Handle());
}

// Callers set arranging first, since restoring sends WM_SIZE and WM_MOVE, which would otherwise be
// taken for the user's doing.
void DocWindow::RestoreIfNeeded() {
    if (IsFolded()) ToggleFolded();
    if (IsIconic(Handle()) || IsZoomed(Handle()))
        SendMessage(MdiClientWindow(), WM_MDIRESTORE, WPARAM(Handle()));
}

void DocWindow::SetContentFrame(const Rect& frame) {
    // The document area dictates the size here, so the request is dropped and the framework is
    // told to look at the geometry as it is.
    if (FillsDocumentArea()) return NoteGeometry();
    {
        const ScopedValue ours(arranging, true);
        RestoreIfNeeded();
        if (!IsFloating()) screenMode = ScreenMode::standard;
        // The frame tells where the content lies on the screen, so the window's border at the top
        // left is taken off to find its outer corner.
        const Point origin = frame.TopLeft() - GetWindowBorders(Handle()).TopLeft();
        SetWindowBounds(Handle(), Rect::At(origin, WindowSizeForView(frame.Size() - Allowance())));
        LayoutDocWindow();
        NoteGeometry();
    }
    // Scroll ranges set during the block above did not resize the window, because arranging was
    // on. The bars that they call for are dealt with here, for the size that was asked for.
    SizeAroundView(frame.Size() - Allowance());
}

// Takes effect when Windows next asks with WM_GETMINMAXINFO; the present size is left alone.
void DocWindow::SetResizeLimits(Point minimum, Point maximum) {
    minimumContent = minimum;
    maximumContent = maximum;
}

void DocWindow::LayoutDocWindow() {
    if (!viewWindow) return;
    // A folded window has no client height left, so its view is laid out at the size it already
    // has. A client area smaller than the bars would give a negative size, which becomes 0 below.
    const Point view = (IsFolded() ? viewWindow->ClientSize() : ClientSize()) - BarSpace();
    MoveWindow(viewWindow->Handle(), ToHost(Rect::At({}, {std::max(view.v, 0), std::max(view.h, 0)})));

    const int thickness = BarThickness();
    // With a view 200 wide and bars 16 thick, a floating window's vertical bar covers 184 to 200,
    // over the view, and a document window's covers 200 to 216, beside it.
    const Point edge = IsFloating() ? view - Point{thickness, thickness} : view;
    const Rect places[] = {{barMarginTop, edge.h, view.v - barMarginBottom, edge.h + thickness},
                           {edge.v, 0, edge.v + thickness, view.h}};
    for (const Axis axis : kBothAxes) {
        if (!HasScrollBar(axis)) continue;
        MoveWindow(bars[axis].window, ToHost(places[axis]));
        // The page is the length of the bar, the same measure by which Scroll moves for a page.
        SetScrollPage(bars[axis].window, places[axis].Extent(axis));
        ShowWindow(bars[axis].window, bars[axis].shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    }
}

void DocWindow::NoteGeometry() {
    // The framework may set new scroll ranges in this call. FollowClientSize relies on that when
    // it decides about the bars right after it.
    if (TWindow* window = FrameworkWindow()) window->PlatformWindowChanged();
}

bool DocWindow::WantsBar(Axis axis) const {
    return HasScrollBar(axis) && (IsFloating() || (bars[axis].maximum > 0 && !FillsDocumentArea()));
}

void DocWindow::ShowBarsAsNeeded() {
    // Sets the marks only. LayoutDocWindow moves, shows and hides the bars by them.
    for (const Axis axis : kBothAxes) bars[axis].shown = WantsBar(axis);
}

// The window has been given a size, and the scroll bars must find their room inside it. One bar can make the
// other necessary, so this takes up to three rounds.
void DocWindow::FollowClientSize() {
    // Without this, a scroll range set from within NoteGeometry would call SizeAroundView and
    // resize the window that is being followed.
    const ScopedValue ours(arranging, true);
    // A round without a bar lays the view out larger than it ends up, which gives up the end of what it was
    // scrolled to, as a window restored from its icon did: that is taken back once the bars have their room.
    Point scrolled;
    for (const Axis axis : kBothAxes)
        if (HasScrollBar(axis)) scrolled[axis] = GetScrollPosition(axis);
    // Starting without bars lets one disappear that is no longer needed. Bars of a floating window
    // take no room and stay as they are.
    if (!IsFloating()) bars[kVertical].shown = bars[kHorizontal].shown = false;
    bool settled = false;
    // In the longest case the first round finds that a vertical bar is needed, the second, now
    // narrower, that a horizontal one is too, and the third confirms both. The limit also ends a
    // case in which the bars keep changing each other's need.
    for (int round = 0; round < 3 && !settled; ++round) {
        LayoutDocWindow();
        NoteGeometry();
        const Point space = BarSpace();
        ShowBarsAsNeeded();
        settled = BarSpace() == space;
    }
    // The last round changed the marks after its layout, so they still have to be applied.
    if (!settled) LayoutDocWindow();
    for (const Axis axis : kBothAxes) {
        TWindow* window = FrameworkWindow();
        // A view that was at 120 goes back to 120, or to 100 if that is the end of its range now.
        const int wanted = std::min(scrolled[axis], bars[axis].maximum);
        if (window && HasScrollBar(axis) && GetScrollPosition(axis) < wanted)
            ScrollViewTo(*window, axis, wanted);
    }
}

// The view has been given a size, and the window grows or shrinks by the scroll bars that come or go. Where
// it would grow out of the frame it stays as it is, and the view gives way.
void DocWindow::SizeAroundView(Point viewSize) {
    if (IsFloating() || IsIconic(Handle())) return;
    // The room is measured before and after the marks change; if it is the same, the window
    // already fits its view.
    const Point space = BarSpace();
    ShowBarsAsNeeded();
    if (BarSpace() == space) return;

    Point size = GetSize();
    if (!IsZoomed(Handle())) {
        // The room runs from the window's top left corner to the far corner of the document area.
        // A window 500 wide that wants 516 gets 510 if the room is 510. If the room is only 480 it
        // stays at 500, since a window already over the edge is not made smaller for that.
        const Point room = WindowBounds(MdiClientWindow()).BottomRight() - GetPosition();
        const Point wanted = WindowSizeForView(viewSize);
        for (const Axis axis : kBothAxes)
            size[axis] = std::min(wanted[axis], std::max(room[axis], size[axis]));
    }
    {
        const ScopedValue ours(arranging, true);
        SizeWindow(Handle(), size);
        LayoutDocWindow();
    }
    // The view did not get the size it was to keep, so its ranges and bars are worked out again
    // from the size it has.
    if (viewWindow->ClientSize() != viewSize) FollowClientSize();
}

void DocWindow::FillDocumentArea() {
    {
        const ScopedValue ours(arranging, true);
        RestoreIfNeeded();
        // Where no smaller screen has pulled it, so that it goes back there once the screen is large again.
        if (savedPlacement.IsEmpty()) savedPlacement = FromHost(GetWindowPlacement(Handle()));
        // With savedPlacement set, FillsDocumentArea is already true when the resize below sends
        // WM_SIZE, and DocumentMessage then leaves screenMode alone.
        const RECT area = GetWindowRect(MdiClientWindow());
        // The window is made larger than the area by its caption and borders, which fall outside
        // and are clipped, so the client area covers all of it.
        SetWindowBounds(Handle(), FromHost(AdjustWindowRect(area, GetWindowStyle(Handle()))));
    }
    FollowClientSize();
}

void DocWindow::LeaveDocumentArea() {
    {
        const ScopedValue ours(arranging, true);
        RestoreIfNeeded();
        // The exchange empties savedPlacement before the window is resized, so the WM_SIZE that
        // follows already sees an ordinary window.
        if (FillsDocumentArea()) SetWindowBounds(Handle(), std::exchange(savedPlacement, {}));
    }
    // The screen may have shrunk while the window filled it.
    KeepMDIChildInReach(Handle());
    screenMode = ScreenMode::standard;
    // WantsBar refuses bars while the area is filled, so they can come back only now.
    FollowClientSize();
}

// Scrolling

void DocWindow::SetScrollRange(Axis axis, int maximum) {
    Bar& bar = bars[axis];
    if (!HasScrollBar(axis)) return;
    bar.maximum = std::max(maximum, 0);
    host::SetScrollRange(bar.window, 0, bar.maximum);
    EnableWindow(bar.window, bar.maximum > 0);
    // While arranging, the caller that set the flag sees to the bars itself. Otherwise the view
    // keeps its size and the window adapts.
    if (!arranging) SizeAroundView(viewWindow->ClientSize());
}

void DocWindow::SetScrollPosition(Axis axis, int position) {
    // Moves the thumb only; it is ScrollViewTo that scrolls the view.
    SetScrollPos(bars[axis].window, position);
}

int DocWindow::GetScrollPosition(Axis axis) const {
    // The native bar is the only place where the position is kept.
    return GetScrollPos(bars[axis].window);
}

void DocWindow::SetScrollBarMargins(int top, int bottom) {
    barMarginTop = top;
    barMarginBottom = bottom;
    LayoutDocWindow();
}

void DocWindow::Scroll(Axis axis, const WindowMessage& message) {
    const Bar& bar = bars[axis];
    TWindow* window = FrameworkWindow();
    if (!window || !HasScrollBar(axis)) return;
    const int page = WindowBounds(bar.window).Extent(axis);
    int position = GetScrollPosition(axis);
    switch (message.wParam) {
        case SB_LINEUP: position -= kScrollLine; break;
        case SB_LINEDOWN: position += kScrollLine; break;
        case SB_PAGEUP: position -= page; break;
        case SB_PAGEDOWN: position += page; break;
        case SB_TOP: position = 0; break;
        case SB_BOTTOM: position = bar.maximum; break;
        case SB_THUMBPOSITION:
        // The message itself has room for just 16 bits of the position, so the bar is asked
        // instead.
        case SB_THUMBTRACK: position = GetScrollTrackPos(bar.window); break;
        // Among others the end of a scroll, which moves nothing.
        default: return;
    }
    // A step up from 10 would give -6 and ends at 0.
    ScrollViewTo(*window, axis, std::clamp(position, 0, bar.maximum));
}

// Palettes

void DocWindow::SetPaletteMenu(HMENU menu) {
    SetMenu(Handle(), menu);
}

// Not where a smaller screen may have pulled it for the while.
Rect DocWindow::UnfoldedBounds() const {
    // A folded palette can be moved, so the place is the present one, and only the size comes from
    // before the folding.
    const Rect placed = FromHost(GetWindowPlacement(Handle()));
    return IsFolded() ? Rect::At(placed.TopLeft(), savedPlacement.Size()) : placed;
}

// The views keep their size, and are only out of sight.
void DocWindow::ToggleFolded() {
    if (!IsFloating()) return;
    const ScopedValue ours(arranging, true);
    const bool fold = !IsFolded();
    if (fold) {
        savedPlacement = ScreenBounds();
        // What remains is the height of the frame: 200 outside with a client height of 180 folds
        // to 20.
        SizeWindow(Handle(), {GetSize().v - ClientSize().v, -1});
    } else {
        // Only the size is put back, so a palette that was moved while folded opens where it is
        // now.
        SizeWindow(Handle(), std::exchange(savedPlacement, {}).Size());
    }
    if (TWindow* window = FrameworkWindow()) NoteWindowFolded(*window, fold);
}

// A palette shrunk to its title shows its fold box as folded, and the box then brings the palette back.
void DocWindow::FoldOrUnshrink() {
    const Ref<TWindow> window = FrameworkWindow();
    auto* const palette = dynamic_cast<TFloatPalette*>(window.get());
    if (palette && palette->IsShrunk() && !IsFolded() && ClientSize().v == 0)
        HandleEventGuarded([&] { palette->ZoomPalette(false); });
    else
        ToggleFolded();
}

// Messages

LRESULT DocWindow::WindowProc(const WindowMessage& message) {
    // Windows sends messages while the window is still being created, before there is a view to
    // act on, and again while it is destroyed.
    if (IsDestroyed() || !viewWindow) return DefaultMessage(message);
    switch (message.id) {
        case WM_HSCROLL: Scroll(kHorizontal, message); return 0;
        case WM_VSCROLL: Scroll(kVertical, message); return 0;
        case WM_MOVE:
        case WM_SIZE:
            // Whoever set arranging follows the change up itself, and the size of an icon must not
            // reach the view. It is a break and not a return, because DocumentMessage still has to
            // see WM_SIZE.
            if (arranging || IsIconic(Handle())) break;
            if (message.id == WM_SIZE)
                FollowClientSize();
            else
                NoteGeometry();
            // Comes after the geometry has settled, so that the framework records the final place.
            if (TWindow* window = FrameworkWindow()) window->SetPlacement();
            break;
        case WM_GETMINMAXINFO: {
            auto& limits = *reinterpret_cast<MINMAXINFO*>(message.lParam);
            // A point of zeros stands for no bound.
            if (minimumContent != Point{})
                limits.minTrackSize = ToHost(WindowSizeForView(minimumContent - Allowance()));
            // No allowance is taken off, as it is zero for a floating window.
            if (maximumContent != Point{} && IsFloating())
                limits.maxTrackSize = ToHost(WindowSizeForView(maximumContent));
            // Equal limits keep the user from dragging a folded palette to another size.
            if (IsFolded()) limits.minTrackSize = limits.maxTrackSize = ToHost(GetSize());
            return 0;
        }
    }
    return IsFloating() ? FloatingMessage(message) : DocumentMessage(message);
}

LRESULT DocWindow::DefaultMessage(const WindowMessage& message) const {
    // An MDI child needs its own default procedure, which works together with the client window.
    return (IsFloating() ? DefWindowProc : DefMDIChildProc)(message.window, message.id, message.wParam,
                                                            message.lParam);
}

LRESULT DocWindow::DocumentMessage(const WindowMessage& message) {
    switch (message.id) {
        case WM_NCHITTEST:
            // During a modal state the client area still reports its hits, but a press on caption
            // or border is answered with an error, so the window can't be moved, sized or closed
            // that way.
            if (const LRESULT hit = DefaultMessage(message); hit == HTCLIENT || ModalDepth() == 0) return hit;
            return HTERROR;
        case WM_MOUSEACTIVATE:
            // The press is still delivered, so a color can be picked from a window behind without
            // bringing it to the front.
            if (ModalDepth() > 0 || EffectiveToolSamplesColor(viewWindow->Handle())) return MA_NOACTIVATE;
            break;
        case WM_MDIACTIVATE: Activated(message.wParam != 0); break;
        case WM_NCACTIVATE:
            if (message.wParam) FloatWindowCaptionActivated(FrameworkWindow());
            break;
        case WM_SIZE:
            // The picture is of use to an icon only, and Minimize makes a new one each time.
            if (message.wParam != SIZE_MINIMIZED) thumbnail.reset();
            if (!FillsDocumentArea()) {
                const ScreenMode sized =
                    message.wParam == SIZE_MAXIMIZED ? ScreenMode::fullWithMenuBar : ScreenMode::standard;
                // The tools palette shows the mode, and a press on the button that it shows does nothing.
                if (std::exchange(screenMode, sized) != sized) ShowScreenModeButtons();
            }
            break;
        case WM_PAINT: PaintThumbnail(); return 0;
        case WM_SYSCOMMAND:
            EndEffectMode();
            // Must come before the default handling, which turns the window into an icon, because
            // the picture is taken from the view as it stands.
            if (message.wParam == SC_MINIMIZE) Minimize();
            break;
        case WM_CLOSE:
            // Only its document can close a document window.
            PostCommand(FrameWindow(), {.id = kCmdCloseWindow, .sender = Handle()});
            // The default handling would destroy the window at once.
            return 0;
    }
    return DefaultMessage(message);
}

void DocWindow::Activated(bool active) {
    EndEffectMode();
    if (active) FollowActiveWindowScreenMode();
    FloatWindowActivated(FrameworkWindow(), active);
    if (TWindow* window = FrameworkWindow(); window && active) MovePortToFront(window->GetPlatformWindow());
    ShowToolHint();
}

void DocWindow::Minimize() {
    TWindow* window = FrameworkWindow();
    if (!window) return;
    // With icons 32 wide, the picture is asked for at 36.
    thumbnail = MakeWindowThumbnail(*window, GetSystemMetrics(SM_CXICON) + 4);
    WindowMinimising(*window);
}

// Nothing else of a document window's own area ever shows, but the corner between the scroll bars.
void DocWindow::PaintThumbnail() {
    // Called before the early return too: until BeginPaint has validated the area, Windows goes on
    // sending WM_PAINT.
    const PAINTSTRUCT paint = BeginPaint(Handle());
    FillRect(paint.hdc, paint.rcPaint, GetSysColor(COLOR_BTNFACE));
    if (!thumbnail || !IsIconic(Handle())) return;
    const Rect picture = thumbnail->portRect;
    // Half the room on each side centers the picture: 36 in a client area of 40 starts at 2.
    const Point room = ClientSize() - picture.Size();
    StretchBlt(paint.hdc, ToHost(Rect::At({room.v / 2, room.h / 2}, picture.Size())), thumbnail->Device(),
               ToHost(picture));
}

LRESULT DocWindow::FloatingMessage(const WindowMessage& message) {
    switch (message.id) {
        case WM_COMMAND: ControlCommand(CommandMessage::Decode(message)); return 0;
        case WM_CLOSE: CloseFloating(); return 0;
        case WM_SYSCOMMAND:
            if (message.wParam == SC_FOLD) FoldOrUnshrink();
            break;
        case WM_NCHITTEST: {
            const LRESULT hit = DefaultMessage(message);
            const TWindow* window = FrameworkWindow();
            // The framework gets the default answer and may replace it with a part of its own.
            return window ? window->PartAtPoint(FromHost(MAKEPOINT(message.lParam)), int(hit)) : hit;
        }
        case WM_NCMOUSEMOVE: ShowCaptionBoxTip(int(message.wParam), MAKEPOINT(message.lParam)); break;
        case WM_NCLBUTTONDBLCLK:
            // The caption is the palette's title: a double click zooms it, and only the box folds it.
            if (message.wParam != HTCAPTION || kind != Kind::palette) break;
            if (const Ref<TWindow> window = FrameworkWindow())
                HandleEventGuarded(
                    [&] { window->RespondToNotice(kNoticeToggleZoom, window.get(), nullptr); });
            return 0;
        // Not passed on, because the default handling checks a sizable window's new size against
        // WM_GETMINMAXINFO. ToggleFolded sets savedPlacement before it resizes, so those limits
        // would hold the palette at its old size.
        case WM_WINDOWPOSCHANGING: KeepOnScreen(*reinterpret_cast<WINDOWPOS*>(message.lParam)); return 0;
        case WM_KEYDOWN:
            if (message.wParam == VK_F1 && kind == Kind::dialog && FrameworkWindow())
                ShowDialogHelp(*FrameworkWindow());
            break;
    }
    return DefaultMessage(message);
}

void DocWindow::ShowCaptionBoxTip(int hit, POINT onScreen) const {
    static constexpr std::pair<int, IndexedString> kTips[] = {
        {HTCLOSE, kStrTipPaletteClose}, {HTMAXBUTTON, kStrTipPaletteFold}, {HTSYSMENU, kStrTipPaletteMenu}};
    for (const auto& [box, tip] : kTips)
        if (kind == Kind::palette && box == hit)
            return SetToolTip(GetIndexedString(tip), GetCaptionBoxRect(Handle(), hit), onScreen);
    // Away from the boxes an empty text replaces the last tip.
    SetToolTip({}, {}, onScreen);
}

void DocWindow::CloseFloating() {
    TWindow* window = FrameworkWindow();
    if (!window) return;
    // The close box of a dialog counts as its Cancel button.
    if (kind == Kind::dialog) return ControlCommand({.id = kControlCancel});
    window->CommitAndClose();
    MarkMenusDirty();
}

// Handles buttons, menu items and the close box alike. OK and Cancel end the modal loop only if
// this is the current modal window; otherwise they are routed like any other control.
void DocWindow::ControlCommand(const CommandMessage& command) {
    const Ref<TWindow> window = FrameworkWindow();
    if (!window) return;
    const int id = command.id;
    const bool isModal = window == CurrentModalWindow();
    HandleEventGuarded([&] {
        if (id == kControlOK && isModal) {
            // If the view refuses, as it may over a bad entry, the loop goes on and the dialog
            // stays. Cancel does not ask.
            if (ViewAcceptsOk(*window)) EndModalLoop(kModalOK);
        } else if (id == kControlCancel && isModal) {
            EndModalLoop(kModalCancel);
        } else if (!RouteControlNotification(*window, command) && command.sender == HWND{} &&
                   kind == Kind::palette) {
            // A command without a sending control, which nothing in the palette took, is left to
            // the frame as an ordinary menu command.
            PostCommand(FrameWindow(), {.id = id});
        }
    });
}

std::vector<Ref<DocWindow>> DocWindows() {
    // Returns a copy, so a caller can close windows while going through it.
    return AllDocWindows();
}

int CountDocumentWindows() {
    return int(std::ranges::count_if(
        AllDocWindows(), [](const DocWindow* window) { return window && !window->IsFloating(); }));
}

DocWindow* ActiveChildObject() {
    return DocWindow::FromHandle(HWND(SendMessage(MdiClientWindow(), WM_MDIGETACTIVE)));
}

bool IsPaletteWindow(HWND window) {
    // Looks up the window itself and not its parent, so a palette's view window gives false here,
    // unlike with DocWindow::FromHandle. The same holds for IsDocWindow.
    const auto* object = dynamic_cast<DocWindow*>(Window::FromHandle(window));
    return object && object->GetKind() == DocWindow::Kind::palette;
}

bool IsDocWindow(HWND window) {
    const auto* object = dynamic_cast<DocWindow*>(Window::FromHandle(window));
    return object && !object->IsFloating();
}

bool IsViewWindow(HWND window) {
    return dynamic_cast<DocViewWindow*>(Window::FromHandle(window)) != nullptr;
}

}  // namespace kv
