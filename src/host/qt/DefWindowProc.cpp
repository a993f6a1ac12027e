// What every window does unless its procedure does otherwise: above all, following the mouse on its
// caption and border.
#include <algorithm>

#include "host/qt/Desktop.h"
#include "host/qt/Input.h"
#include "host/qt/Menu.h"

namespace host {
namespace {

// Messages enter through DefWindowProc. A press outside the client area goes to PressNonClient,
// which mostly sends the window a WM_SYSCOMMAND instead of acting itself, so the window's
// procedure can step in before the command comes back here to DoSystemCommand. Dragging, sizing
// and the caption boxes share TrackPointer, a message loop of its own that returns only once the
// gesture is over.
constexpr int kKeptInView = 48;  // of a caption that is dragged over an edge

Qt::CursorShape CursorForHit(int hit) {
    switch (hit) {
        case HTLEFT:
        case HTRIGHT: return Qt::SizeHorCursor;
        case HTTOP:
        case HTBOTTOM: return Qt::SizeVerCursor;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: return Qt::SizeFDiagCursor;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: return Qt::SizeBDiagCursor;
        default: return Qt::ArrowCursor;
    }
}

// The parent is asked first, and any ancestor that answers true settles the cursor. wParam still
// names the window under the pointer, so an ancestor that ends up here too answers false.
bool SetDefaultCursor(const Window& window, WPARAM wParam, int hit) {
    if (window.Has(WS_CHILD) && SendMessage(window.parent, WM_SETCURSOR, wParam, hit)) return true;
    if (HWND(wParam) != window.handle || (hit == HTCLIENT && !window.windowClass.arrowCursor)) return false;
    ShowDesktopCursor(CursorForHit(hit));
    return true;
}

// Tells `follow` where the pointer is until the button comes up. Windows are painted meanwhile.
void TrackPointer(HWND window, const std::function<void(QPoint)>& follow) {
    SetCapture(window);
    MSG message;
    // Losing the capture to another window ends the gesture as well as letting the button go.
    while (GetCapture() == window && IsButtonDown()) {
        if (!GetMessage(message)) {
            // The quit message has been taken here, so it is posted again for the loop outside to
            // end on.
            PostQuitMessage(int(message.wParam));
            break;
        }
        const bool key = message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST;
        // The release is followed like a move, so the last position counts. Keys are taken and
        // dropped for as long as the button is down.
        if (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONUP) {
            follow(ToQt(message.pt));
        } else if (!key) {
            DispatchMessage(message);
        }
    }
    ReleaseCapture();
}

void DragWindow(const Window& window) {
    // The grip stays fixed: pressed at (310, 205) on a window at (300, 200) it is (10, 5), and a
    // pointer at (350, 225) puts the corner at (340, 220).
    const QPoint grip = ToQt(LastTaken().where) - window.bounds.topLeft();
    TrackPointer(window.handle, [&](QPoint pointer) {
        const RECT room = GetClientRect(window.parent);
        const QPoint corner = pointer - grip;
        // In a parent 1000 wide, a window 300 wide may go from -252 to 952, which leaves 48 of it
        // in view at either side.
        const int x =
            std::max(std::min(corner.x(), room.right - kKeptInView), kKeptInView - window.bounds.width());
        // The outer max lets 0 win where the parent is lower than the top border, so the caption
        // never goes above the parent.
        const int y = std::max(std::min(corner.y(), room.bottom - window.Borders().top()), 0);
        SetWindowPos(window.handle, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void SizeWindow(const Window& window, int hit) {
    const QMargins borders = window.Borders();
    MINMAXINFO limits{{GetSystemMetrics(SM_CXMINTRACK), borders.top() + borders.bottom()},
                      {2 * GetSystemMetrics(SM_CXSCREEN), 2 * GetSystemMetrics(SM_CYSCREEN)}};
    // The window may change these limits through the pointer. They are asked for once, before
    // tracking starts.
    SendMessage(window.handle, WM_GETMINMAXINFO, 0, LPARAM(&limits));
    const auto width = [&](int wanted) {
        return std::max(std::min(wanted, limits.maxTrackSize.x), limits.minTrackSize.x);
    };
    const auto height = [&](int wanted) {
        return std::max(std::min(wanted, limits.maxTrackSize.y), limits.minTrackSize.y);
    };
    // Each step is worked out from this rectangle and not from the last one, so a pointer that
    // overshoots a limit and comes back meets the edge where it left it.
    const RECT start = FromQt(window.bounds);
    const QPoint anchor = ToQt(LastTaken().where);
    TrackPointer(window.handle, [&](QPoint pointer) {
        const QPoint moved = pointer - anchor;
        RECT bounds = start;
        // The opposite edge stays put: from 100 to 300 with a least width of 120, a move of 150
        // wants 50, gets 120 and puts the left edge at 180.
        if (hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT)
            bounds.left = start.right - width(start.Width() - moved.x());
        if (hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT)
            bounds.right = start.left + width(start.Width() + moved.x());
        // The upward move stops at the parent's top: with the top at 30, a move of -50 counts as
        // -30.
        if (hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT)
            bounds.top = start.bottom - height(start.Height() - std::max(moved.y(), -start.top));
        if (hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)
            bounds.bottom = start.top + height(start.Height() + moved.y());
        MoveWindow(window.handle, bounds);
    });
}

// DoSystemCommand has no case for SC_FOLD, so folding is up to the window's own procedure.
int CommandOfBox(const Window& window, int box) {
    if (box == HTCLOSE) return SC_CLOSE;
    if (box == HTMINBUTTON) return SC_MINIMIZE;
    if (!window.mdiChild) return SC_FOLD;
    return window.sizeState == SIZE_RESTORED ? SC_MAXIMIZE : SC_RESTORE;
}

void PressBox(const Window& window, int box) {
    bool inside = true;
    SetHotBox(window.handle, box, true);
    TrackPointer(window.handle, [&](QPoint pointer) {
        // Leaving the box puts its light out and coming back lights it again; only where the
        // pointer was last decides whether the command is sent.
        inside = HitTest(window, pointer) == box;
        SetHotBox(window.handle, inside ? box : HTNOWHERE, inside);
    });
    SetHotBox({}, HTNOWHERE);
    if (inside) SendMessage(window.handle, WM_SYSCOMMAND, CommandOfBox(window, box));
}

void ShowPaletteMenu(const Window& window) {
    const QPoint corner = ToQt(GetWindowRect(window.handle)).topLeft();
    SetHotBox(window.handle, HTSYSMENU, true);
    // CaptionBox counts from the window's corner, which is added to open the menu just under the
    // box.
    TrackPopupMenu(window.menu, FromQt(corner + CaptionBox(window, HTSYSMENU).bottomLeft()), window.owner);
    SetHotBox({}, HTNOWHERE);
}

void PressNonClient(const Window& window, int hit, bool doubleClick) {
    if (hit == HTMENU) {
        PressMenuBar();
    } else if (hit == HTSYSMENU) {
        ShowPaletteMenu(window);
    } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        PressBox(window, hit);
    } else if (hit == HTCAPTION && doubleClick && (window.mdiChild || window.Has(WS_FOLDBOX))) {
        // This has to be tested before the move below, or the second press would start a drag.
        SendMessage(window.handle, WM_SYSCOMMAND, CommandOfBox(window, HTMAXBUTTON));
    } else if (hit == HTCAPTION && window.sizeState != SIZE_MAXIMIZED) {
        SendMessage(window.handle, WM_SYSCOMMAND, SC_MOVE, hit);
    } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // The border and corner codes form one unbroken run, and SizeWindow learns from the hit
        // which edges to move.
        SendMessage(window.handle, WM_SYSCOMMAND, SC_SIZE, hit);
    }
}

void DoSystemCommand(const Window& window, int command, int hit) {
    switch (command) {
        case SC_MOVE: DragWindow(window); break;
        case SC_SIZE: SizeWindow(window, hit); break;
        case SC_MINIMIZE: ShowWindow(window.handle, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(window.handle, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(window.handle, SW_RESTORE); break;
        // Closing goes through WM_CLOSE, so the window's procedure can refuse before the default
        // destroys the window.
        case SC_CLOSE: SendMessage(window.handle, WM_CLOSE); break;
    }
}

}  // namespace

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowRef window = Lookup(handle);
    if (!window) return 0;
    switch (message) {
        case WM_PAINT: PaintBackground(handle); return 0;
        case WM_CLOSE: DestroyWindow(handle); return 0;
        case WM_NCHITTEST: return HitTest(*window, ToQt(MAKEPOINT(lParam)));
        case WM_SETCURSOR: return SetDefaultCursor(*window, wParam, int(lParam));
        case WM_MOUSEACTIVATE:
            // A child leaves the answer to its parent, and so on up to a window that is no child.
            return window->Has(WS_CHILD) ? SendMessage(window->parent, message, wParam, lParam)
                                         : LRESULT(MA_ACTIVATE);
        case WM_MOUSEWHEEL:  // until a window that zooms takes it
            return window->Has(WS_CHILD) ? SendMessage(window->parent, message, wParam, lParam) : 0;
        case WM_NCACTIVATE:
            window->captionActive = wParam;
            if (!window->IsFrame()) window->widget->update();
            return 1;
        case WM_NCLBUTTONDOWN:
        case WM_NCLBUTTONDBLCLK:
            PressNonClient(*window, int(wParam), message == WM_NCLBUTTONDBLCLK);
            return 0;
        case WM_SYSCOMMAND: DoSystemCommand(*window, int(wParam), int(lParam)); return 0;
        case WM_SYSCHAR: OpenMenuByMnemonic(char32_t(wParam)); return 0;
        case WM_KEYDOWN:
            if (wParam == VK_F10) OpenMenuByMnemonic(0);
            return 0;
        default: return 0;
    }
}

}  // namespace host
