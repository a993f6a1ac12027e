// Where windows lie, in what order, and whether they show.
#include <QActionEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QPointer>
#include <algorithm>

#include "host/Controls.h"
#include "host/qt/Desktop.h"
#include "host/qt/ToolTips.h"

namespace host {
namespace {

// Enabling or disabling the bar does the same to each of its menus, and each menu tells the bar that its
// title has changed, at which the bar measures all its titles again. Held while the bar changes, the news
// comes once, and the bar lays out the same titles as it would after the last of them. That holds for the bar
// drawn in the frame, the only kind the program has: the desktop's own would need the news of every title.
class TitleChangesHeld : public QObject {
public:
    explicit TitleChangesHeld(QMenuBar& bar) : bar(bar) { bar.installEventFilter(this); }
    TitleChangesHeld(const TitleChangesHeld&) = delete;
    TitleChangesHeld& operator=(const TitleChangesHeld&) = delete;

    ~TitleChangesHeld() override {
        bar.removeEventFilter(this);
        if (!changed) return;
        QActionEvent news(QEvent::ActionChanged, changed);
        QCoreApplication::sendEvent(&bar, &news);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ActionChanged) return false;
        changed = static_cast<QActionEvent*>(event)->action();
        return true;
    }

private:
    QMenuBar& bar;
    QPointer<QAction> changed;
};

constexpr int kRevealedBoxes = 4;  // of a caption's height each: its boxes and a little to hold it by

QPoint CornerOnScreen(const Window& window) {
    return window.bounds.topLeft() + ToQt(ClientToScreen(window.parent, {}));
}

// Among the frame's own: its children, over them the palettes, over those the dialogs.
int Layer(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window->IsDialog() ? 2 : window->Has(WS_POPUP) ? 1 : 0;
}

bool IsTransparent(const Window& window) {
    return window.control == ControlKind::kLabel || window.control == ControlKind::kGroupBox ||
           (window.control == ControlKind::kButton && (window.style & BS_TYPEMASK) == BS_OWNERDRAW);
}

void InvalidateGrowth(Window& window, QSize before) {
    const QSize size = window.ClientArea().size();
    const UINT style = window.windowClass.style;
    const bool whole = (style & CS_HREDRAW && size.width() != before.width()) ||
                       (style & CS_VREDRAW && size.height() != before.height());
    const QRect area({0, 0}, size);
    if (window.IsControl()) return;
    window.surface.update &= area;
    // Piece by piece, for the fault in Qt's union of two regions that UnionOfRects tells.
    for (const QRect& piece : whole ? QRegion(area) : QRegion(area) - QRect({0, 0}, before))
        window.surface.update += piece;
    window.surface.erase = true;
}

void SetShown(Window& window, bool show) {
    if (window.Has(WS_VISIBLE) == show) return;
    window.style ^= WS_VISIBLE;
    if (show) InvalidateTree(window);
    if (window.IsFrame()) return ShowFrame(window, show);
    window.widget->setVisible(show && !IsIconic(window.parent));
    if (!show && window.mdiChild) MdiChildLeaving(window.handle);
    if (!show) GiveUpFocus(window);
    if (window.mdiChild) RefreshWindowMenu();
}

void Activate(Window& window) {
    if (!window.Has(WS_VISIBLE)) return;
    if (window.mdiChild) ActivateMdiChild(window.handle);
    if (window.IsDialog() || (window.IsFrame() && GetActiveWindow() == HWND{}))
        SetActiveWindow(window.handle);
}

void SetBounds(Window& window, const QRect& bounds) {
    if (bounds == window.bounds) return;
    const QRect before = window.bounds;
    const QSize clientBefore = window.ClientArea().size();
    window.bounds = bounds;
    PlaceWidgets(window);
    InvalidateGrowth(window, clientBefore);
    AnnouncePlace(window, before.topLeft() != bounds.topLeft(), before.size() != bounds.size());
}

// Moves the window under the first of its siblings, back to front, that lies above it, or to the front.
template <class LiesAbove>
void RestackUnderFirst(Window& window, LiesAbove liesAbove) {
    const WindowRef parent = Lookup(window.parent);
    if (!parent) return;
    std::vector<HWND>& stack = parent->stack;
    std::erase(stack, window.handle);
    const auto above = std::ranges::find_if(stack, liesAbove);
    if (above == stack.end()) {
        window.widget->raise();
    } else {
        window.widget->stackUnder(Lookup(*above)->widget);
    }
    stack.insert(above, window.handle);
}

}  // namespace

QMargins Window::Borders() const {
    return IsFrame() || IsControl() ? QMargins() : BordersOfStyle(style);
}

QRect Window::ClientArea() const {
    const QRect area = QRect({0, 0}, bounds.size()) - Borders();
    return {area.topLeft(), area.size().expandedTo({0, 0})};
}

void PlaceWidgets(Window& window) {
    window.widget->setGeometry(window.bounds);
    if (!window.IsControl()) window.clientWidget->setGeometry(window.ClientArea());
}

void Restack(Window& window) {
    RestackUnderFirst(window, [&](HWND other) { return Layer(other) > Layer(window.handle); });
}

void RestackAtBack(Window& window) {
    RestackUnderFirst(window, [&](HWND other) { return Layer(other) >= Layer(window.handle); });
}

void AnnouncePlace(const Window& window, bool moved, bool sized) {
    const QRect client = window.ClientArea().translated(window.bounds.topLeft());
    if (moved) SendMessage(window.handle, WM_MOVE, 0, MAKELPARAM(client.x(), client.y()));
    if (sized)
        SendMessage(window.handle, WM_SIZE, window.sizeState, MAKELPARAM(client.width(), client.height()));
}

// A popup goes as far back towards the place it had before the screen shrank as there is room for. A palette
// pulled over the whole caption of one beneath it goes on to the left until the other's boxes show, so that
// the one beneath can still be moved, folded and closed. They are placed from the back, so that each finds
// those beneath it in their new places.
void KeepPopupsInView() {
    const RECT screen = GetClientRect(GetFrameWindow());
    std::vector<RECT> captions;  // of the palettes placed so far
    const std::vector<HWND> popups = WindowsInZOrder({});
    for (auto at = popups.rbegin(); at != popups.rend(); ++at) {
        const HWND popup = *at;
        const WindowRef window = Lookup(popup);
        // A hidden palette follows too, as Tab may show it again on this screen.
        const bool shown = IsWindowVisible(popup);
        if (!window || !(shown || window->Has(WS_PALETTE))) continue;
        const RECT bounds = GetWindowRect(popup);
        const QPoint wanted = window->placeBeforePull.value_or(QPoint(bounds.left, bounds.top));
        int x = std::min(wanted.x(), std::max(0, screen.right - bounds.Width()));
        const int y = std::min(wanted.y(), std::max(0, screen.bottom - bounds.Height()));
        const bool palette = window->Has(WS_PALETTE);
        if (palette && QPoint(x, y) != wanted)
            for (const RECT& caption : captions)
                if (x <= caption.left && x + bounds.Width() >= caption.right && y <= caption.top &&
                    y + bounds.Height() >= caption.bottom)
                    x = std::max(0, caption.right - kRevealedBoxes * caption.Height() - bounds.Width());
        if (x != bounds.left || y != bounds.top)
            SetWindowPos(popup, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (!IsWindow(popup)) continue;
        if (QPoint(x, y) != wanted) window->placeBeforePull = wanted;
        if (palette && shown) {
            const RECT placed = GetWindowRect(popup);
            captions.push_back({placed.left, placed.top, placed.right, placed.top + window->Borders().top()});
        }
    }
}

WindowRef WindowAt(QPoint point) {
    WindowRef window = Lookup(GetFrameWindow());
    for (WindowRef inner = window; inner;) {
        window = std::exchange(inner, nullptr);
        point -= window->bounds.topLeft();
        if (!window->ClientArea().contains(point) || window->IsIconic()) break;
        point -= window->ClientArea().topLeft();
        for (const HWND handle : window->stack) {
            const WindowRef child = Lookup(handle);
            const bool reachable = child->Has(WS_POPUP) || !window->Has(WS_DISABLED);
            if (reachable && child->Has(WS_VISIBLE) && child->bounds.contains(point) &&
                !IsTransparent(*child))
                inner = child;
        }
    }
    return window;
}

bool TakesInput(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window && !window->Has(WS_DISABLED) && (!window->Has(WS_CHILD) || TakesInput(window->parent));
}

HWND WindowFromPoint(POINT onScreen) {
    const WindowRef window = WindowAt(ToQt(onScreen));
    return window && ToQt(GetWindowRect(window->handle)).contains(ToQt(onScreen)) ? window->handle : HWND{};
}

RECT GetWindowRect(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? FromQt(QRect(CornerOnScreen(*window), window->bounds.size())) : RECT{};
}

RECT GetWindowPlacement(HWND handle) {
    const WindowRef window = Lookup(handle);
    const RECT bounds = GetWindowRect(handle);
    if (!window || (!window->placeBeforePull && !window->sizeBeforePull)) return bounds;
    const QRect placed = ToQt(bounds);
    const QPoint corner = window->placeBeforePull.value_or(window->bounds.topLeft()) + placed.topLeft() -
                          window->bounds.topLeft();
    return FromQt(QRect(corner, window->sizeBeforePull.value_or(placed.size())));
}

RECT GetClientRect(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? FromQt(QRect({0, 0}, window->ClientArea().size())) : RECT{};
}

POINT ClientToScreen(HWND handle, POINT point) {
    const WindowRef window = Lookup(handle);
    return window ? FromQt(ToQt(point) + CornerOnScreen(*window) + window->ClientArea().topLeft()) : point;
}

POINT ScreenToClient(HWND window, POINT point) {
    return FromQt(ToQt(point) - ToQt(ClientToScreen(window, {})));
}

RECT AdjustWindowRect(const RECT& client, uint32_t style) {
    return FromQt(ToQt(client) + BordersOfStyle(style));
}

void SetWindowPos(HWND handle, int x, int y, int width, int height, UINT flags) {
    const WindowRef window = Lookup(handle);
    if (!window) return;
    const QPoint corner = flags & SWP_NOMOVE ? window->bounds.topLeft() : QPoint(x, y);
    const QSize size = flags & SWP_NOSIZE ? window->bounds.size() : QSize(width, height);
    if (flags & SWP_HIDEWINDOW) SetShown(*window, false);
    if (!window->IsFrame() && QRect(corner, size) != window->bounds) {
        // A document's place and size are one placement: either set anew forgets where it was pulled from.
        // An icon's or a zoomed window's bounds are not that placement, which it takes back when restored.
        const bool moved = corner != window->bounds.topLeft(), sized = size != window->bounds.size();
        const bool placement = window->sizeState == SIZE_RESTORED;
        if (placement && (moved || (sized && window->mdiChild))) window->placeBeforePull.reset();
        if (placement && (moved || sized)) window->sizeBeforePull.reset();
        WINDOWPOS place{corner.x(), corner.y(), size.width(), size.height()};
        SendMessage(handle, WM_WINDOWPOSCHANGING, 0, LPARAM(&place));
        SetBounds(*window, {place.x, place.y, std::max(0, place.cx), std::max(0, place.cy)});
    }
    if (!IsWindow(handle)) return;
    if (!(flags & SWP_NOZORDER)) Restack(*window);
    if (flags & SWP_SHOWWINDOW) SetShown(*window, true);
    const bool comesForward = !(flags & SWP_NOZORDER) || flags & SWP_SHOWWINDOW;
    if (comesForward && !(flags & SWP_NOACTIVATE)) Activate(*window);
}

void MoveWindow(HWND window, const RECT& bounds) {
    SetWindowPos(window, bounds.left, bounds.top, bounds.Width(), bounds.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void BringWindowToTop(HWND window) {
    SetWindowPos(window, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

bool ShowWindow(HWND handle, int command) {
    const WindowRef window = Lookup(handle);
    if (!window) return false;
    const bool wasShown = window->Has(WS_VISIBLE);
    if (window->mdiChild) {
        if (command == SW_MINIMIZE) SetMdiSizeState(*window, SIZE_MINIMIZED);
        if (command == SW_MAXIMIZE) SetMdiSizeState(*window, SIZE_MAXIMIZED);
        if (command == SW_RESTORE || command == SW_SHOWNORMAL) SetMdiSizeState(*window, SIZE_RESTORED);
    }
    if (window->IsFrame() && command == SW_RESTORE && wasShown) ShowFrame(*window, true);
    if (window->IsFrame() && command == SW_MINIMIZE && wasShown) {
        window->widget->showMinimized();
        return true;
    }
    SetShown(*window, command != SW_HIDE);
    if (command != SW_SHOWNOACTIVATE && command != SW_MINIMIZE) Activate(*window);
    return wasShown;
}

bool IsWindowVisible(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window || !window->Has(WS_VISIBLE)) return false;
    return !window->Has(WS_CHILD) || (IsWindowVisible(window->parent) && !Lookup(window->parent)->IsIconic());
}

bool IsIconic(HWND handle) {
    const WindowRef window = Lookup(handle);
    // The frame is minimised by the desktop, which tells its widget.
    if (window && window->IsFrame()) return window->widget->isMinimized();
    return window && window->IsIconic();
}

bool IsZoomed(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window && window->sizeState == SIZE_MAXIMIZED;
}

bool EnableWindow(HWND handle, bool enable) {
    const WindowRef window = Lookup(handle);
    if (!window) return false;
    const bool wasDisabled = window->Has(WS_DISABLED);
    if (wasDisabled != enable) return wasDisabled;
    window->style ^= WS_DISABLED;
    if (!enable && GetCapture() == handle) ReleaseCapture();
    if (!enable && window->Has(WS_CHILD)) GiveUpFocus(*window);
    if (window->IsControl()) window->widget->setEnabled(enable);
    if (window->IsFrame()) {
        QMenuBar& bar = *MenuBarWidget();
        {
            const TitleChangesHeld held(bar);
            bar.setEnabled(enable);
        }
        if (!enable) DropToolTip();
    }
    SendMessage(handle, WM_ENABLE, enable);
    return wasDisabled;
}

bool IsWindowEnabled(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window && !window->Has(WS_DISABLED);
}

}  // namespace host
