// The MDI client and its children. There is one client, as there is one frame.
#include <algorithm>
#include <cmath>

#include "host/Menus.h"
#include "host/qt/Window.h"

namespace host {
namespace {

constexpr uint32_t kChildStyle = WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
constexpr int kIconWidth = 180;
constexpr int kMostListed = 256;

HWND theClient{};
HWND activeChild{};
CLIENTCREATESTRUCT windowList;
bool listHasSeparator = false;

std::vector<HWND> Shown(std::vector<HWND> windows) {
    std::erase_if(windows, [](HWND window) { return !(GetWindowStyle(window) & WS_VISIBLE); });
    return windows;
}

std::vector<HWND> Listed() {
    return Shown(ChildWindows(theClient));
}

std::vector<HWND> FrontToBack() {
    return IsWindow(theClient) ? Shown(WindowsInZOrder(theClient)) : std::vector<HWND>();
}

QRect ClientRoom() {
    return ToQt(GetClientRect(theClient));
}

// The side and bottom borders lie just outside the client.
QRect MaximizedBounds() {
    const int border = GetSystemMetrics(SM_CXFRAME);
    return ClientRoom().adjusted(-border, -1, border, border);
}

// Rows go up from the bottom of the client. Where it has fewer places for icons of the usual width than there
// are windows, the icons are narrower, so that every window has a place in sight if it becomes one.
QRect IconPlace(int index) {
    const QRect room = ClientRoom();
    const int height =
        QSize(0, GetSystemMetrics(SM_CYICON) + 4).grownBy(BordersOfStyle(kChildStyle)).height();
    const int rows = std::max(1, room.height() / height);
    const int windows = int(Listed().size());
    const int perRow = std::max({1, room.width() / kIconWidth, (windows + rows - 1) / rows});
    const int width = std::max(1, std::min(kIconWidth, room.width() / perRow));
    return {index % perRow * width, room.height() - (index / perRow + 1) * height, width, height};
}

QRect FreeIconPlace() {
    const std::vector<HWND> children = Listed();
    for (int index = 0;; ++index) {
        const auto covers = [&](HWND child) {
            return IsIconic(child) && Lookup(child)->bounds.intersects(IconPlace(index));
        };
        if (std::ranges::none_of(children, covers)) return IconPlace(index);
    }
}

// Answers the room that the icons leave.
QRect ArrangeIcons() {
    QRect room = ClientRoom();
    int index = 0;
    for (const HWND child : Listed()) {
        if (!IsIconic(child)) continue;
        room.setBottom(IconPlace(index).top() - 1);
        MoveWindow(child, FromQt(IconPlace(index++)));
    }
    return room;
}

// The windows that are not icons, restored, the front one first.
std::vector<HWND> WindowsToArrange() {
    std::vector<HWND> windows = FrontToBack();
    std::erase_if(windows, IsIconic);
    for (const HWND child : windows)
        if (const WindowRef window = Lookup(child)) SetMdiSizeState(*window, SIZE_RESTORED);
    return windows;
}

// Palettes that stand at the left edge would hide the start of every caption.
QRect RoomBesidePalettes(QRect room) {
    constexpr int kEdgeReach = 24;
    for (const HWND popup : Shown(WindowsInZOrder({}))) {
        const RECT bounds = GetWindowRect(popup);
        if (bounds.left < kEdgeReach && bounds.top < room.height() / 4 && bounds.right < room.width() / 4)
            room.setLeft(std::max(room.left(), bounds.right + 2));
    }
    return room;
}

void Tile() {
    const QRect room = RoomBesidePalettes(ArrangeIcons());
    const std::vector<HWND> windows = WindowsToArrange();
    const int count = int(windows.size());
    const int columns = int(std::ceil(std::sqrt(count)));
    for (int column = 0, next = 0; column < columns; ++column) {
        const int rows = (count - next) / (columns - column);
        for (int row = 0; row < rows; ++row)
            MoveWindow(windows[next++],
                       {room.x() + room.width() * column / columns, room.height() * row / rows,
                        room.x() + room.width() * (column + 1) / columns, room.height() * (row + 1) / rows});
    }
}

void Cascade() {
    const QRect room = RoomBesidePalettes(ArrangeIcons());
    const std::vector<HWND> windows = WindowsToArrange();
    const int step = BordersOfStyle(kChildStyle).top();
    const int stepsInRun = std::max(1, room.height() / 3 / step);
    int index = 0;
    for (auto child = windows.rbegin(); child != windows.rend(); ++child) {
        const QPoint corner = room.topLeft() + QPoint(step, step) * (index++ % stepsInRun);
        const QSize size = ToQt(GetWindowRect(*child)).size();
        MoveWindow(*child, FromQt(QRect(corner, size) & room));
    }
}

void ActivateNext() {
    const std::vector<HWND> windows = FrontToBack();
    if (windows.size() > 1) ActivateMdiChild(windows.back());
}

// The step back from ActivateNext: the front window goes behind the others, so that pressing the two in turn
// goes back and forth, and the one key alone goes round all the windows.
void ActivatePrevious() {
    const std::vector<HWND> windows = FrontToBack();
    if (windows.size() < 2) return;
    if (const WindowRef front = Lookup(windows.front())) RestackAtBack(*front);
    ActivateMdiChild(windows[1]);
}

// A smaller client must not leave a window's caption and boxes out of reach, as the popups' are kept on the
// screen: the window goes as far back towards the place and the size it had before the client shrank as
// there is room for, and returns to them when the client grows. One that fits stays as it is, and one set
// above the client's top, to fill it, is left to the program. A window that is pulled or shrunk keeps the
// start of its caption clear of the palettes at the left edge, as an arranged one does.
QRect Wanted(const Window& child, const QRect& bounds) {
    return {child.placeBeforePull.value_or(bounds.topLeft()), child.sizeBeforePull.value_or(bounds.size())};
}

QRect PlaceInRoom(const Window& child, const QRect& bounds) {
    const QRect whole = ClientRoom(), beside = RoomBesidePalettes(whole);
    const QRect wanted = Wanted(child, bounds);
    if (bounds.top() < 0) return bounds;
    if (whole.contains(wanted)) return wanted;
    const int width = wanted.width() > whole.width() ? beside.width() : wanted.width();
    const int height = std::min(wanted.height(), whole.height());
    const int left = width <= beside.width() ? beside.left() : whole.left();
    return {std::min(wanted.x(), std::max(left, whole.width() - width)),
            std::min(wanted.y(), std::max(0, whole.height() - height)), width, height};
}

void NotePull(Window& child, const QRect& wanted, const QRect& placed) {
    child.placeBeforePull.reset();
    child.sizeBeforePull.reset();
    if (placed.topLeft() != wanted.topLeft()) child.placeBeforePull = wanted.topLeft();
    if (placed.size() != wanted.size()) child.sizeBeforePull = wanted.size();
}

void KeepInRoom(HWND handle) {
    const WindowRef child = Lookup(handle);
    if (!child || child->sizeState != SIZE_RESTORED || !child->Has(WS_VISIBLE)) return;
    const QRect wanted = Wanted(*child, child->bounds);
    const QRect placed = PlaceInRoom(*child, child->bounds);
    if (placed == child->bounds) return NotePull(*child, wanted, placed);
    MoveWindow(handle, FromQt(placed));
    // Noted after the window has followed its size, as it may by its scroll bars.
    if (const WindowRef still = Lookup(handle)) NotePull(*still, wanted, placed);
}

void FollowClientSize() {
    for (const HWND child : Listed())
        if (IsZoomed(child)) MoveWindow(child, FromQt(MaximizedBounds()));
    for (const HWND child : Listed()) KeepInRoom(child);
    ArrangeIcons();
}

std::string ListText(int number, HWND child) {
    const std::string title = ToQt(GetWindowText(child)).replace("&", "&&").replace('\t', ' ').toStdString();
    return (number < 10 ? "&" : "") + std::to_string(number) + " " + title;
}

}  // namespace

void RefreshWindowMenu() {
    const HMENU menu = windowList.windowMenu;
    int position = GetMenuItemCount(menu) - 1;
    for (; position >= 0; --position) {
        const int index = GetMenuItemID(menu, position) - windowList.firstChildId;
        if (index < 0 || index >= kMostListed) break;
        DeleteMenu(menu, position, MF_BYPOSITION);
    }
    if (std::exchange(listHasSeparator, false)) DeleteMenu(menu, position, MF_BYPOSITION);

    int index = 0;
    for (const HWND child : Listed()) {
        if (index == kMostListed) break;
        if (!std::exchange(listHasSeparator, true)) AppendMenu(menu, MF_SEPARATOR);
        AppendMenu(menu, child == activeChild ? MF_CHECKED : MF_UNCHECKED, windowList.firstChildId + index,
                   ListText(index + 1, child));
        ++index;
    }
    RefreshFrameTitle();
}

void RefreshFrameTitle() {
    const WindowRef frame = Lookup(GetFrameWindow());
    if (!frame || !frame->widget) return;
    const WindowRef child = Lookup(activeChild);
    const bool fills = child && child->sizeState == SIZE_MAXIMIZED && child->Has(WS_VISIBLE);
    frame->widget->setWindowTitle(ToQt(fills ? frame->text + " - " + child->text : frame->text));
}

void ActivateMdiChild(HWND child) {
    const WindowRef window = Lookup(child);
    if (window) Restack(*window);
    if (child == activeChild) return;
    const HWND previous = std::exchange(activeChild, child);
    RefreshWindowMenu();
    SendMessage(previous, WM_NCACTIVATE, false, LPARAM(child));
    SendMessage(previous, WM_MDIACTIVATE, false, MAKELPARAM(child, int(previous)));
    if (activeChild != child) return;
    SendMessage(child, WM_NCACTIVATE, true, LPARAM(previous));
    if (window && GetActiveWindow() == GetFrameWindow()) SetFocus(child);
    SendMessage(child, WM_MDIACTIVATE, true, MAKELPARAM(child, int(previous)));
}

void MdiChildLeaving(HWND child) {
    if (child != activeChild) return;
    std::vector<HWND> others = FrontToBack();
    std::erase(others, child);
    const auto open = std::ranges::find_if_not(others, IsIconic);
    ActivateMdiChild(open != others.end() ? *open : others.empty() ? HWND{} : others.front());
}

void SetMdiSizeState(Window& child, int state) {
    if (child.sizeState == state) return;
    if (child.sizeState == SIZE_RESTORED) child.restoredBounds = child.bounds;
    // The client may have shrunk while the window filled it or was an icon.
    const QRect wanted = Wanted(child, child.restoredBounds);
    const QRect restored = PlaceInRoom(child, child.restoredBounds);
    child.bounds = state == SIZE_MINIMIZED   ? FreeIconPlace()
                   : state == SIZE_MAXIMIZED ? MaximizedBounds()
                                             : restored;
    child.sizeState = state;
    // Icons placed while there were fewer windows may leave the new one no place in sight.
    if (state == SIZE_MINIMIZED && child.bounds.top() < 0) ArrangeIcons();
    PlaceWidgets(child);
    child.widget->update();
    child.surface.pixels = {};
    for (const HWND inner : child.children)
        Lookup(inner)->widget->setVisible(GetWindowStyle(inner) & WS_VISIBLE && !child.IsIconic());
    InvalidateTree(child);
    AnnouncePlace(child, true, true);
    // Noted after the window has followed its size, as it may by its scroll bars.
    if (state == SIZE_RESTORED && IsWindow(child.handle)) NotePull(child, wanted, restored);
    if (child.IsIconic() && !std::ranges::all_of(Listed(), IsIconic)) MdiChildLeaving(child.handle);
    RefreshFrameTitle();
}

LRESULT MdiClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE:
            theClient = client;
            activeChild = {};
            listHasSeparator = false;
            windowList = lParam ? *reinterpret_cast<CLIENTCREATESTRUCT*>(lParam) : CLIENTCREATESTRUCT{};
            return 0;
        case WM_SIZE: FollowClientSize(); return 0;
        case WM_MDIGETACTIVE: return LRESULT(activeChild);
        case WM_MDIACTIVATE: ActivateMdiChild(HWND(wParam)); return 0;
        case WM_MDIDESTROY: DestroyWindow(HWND(wParam)); return 0;
        case WM_MDIRESTORE:
        case WM_MDIMAXIMIZE:
            if (const WindowRef child = Lookup(HWND(wParam)))
                SetMdiSizeState(*child, message == WM_MDIRESTORE ? SIZE_RESTORED : SIZE_MAXIMIZED);
            return 0;
        case WM_MDINEXT: ActivateNext(); return 0;
        case WM_MDITILE: Tile(); return 0;
        case WM_MDICASCADE: Cascade(); return 0;
        case WM_MDIICONARRANGE: ArrangeIcons(); return 0;
        default: return DefWindowProc(client, message, wParam, lParam);
    }
}

HWND CreateMDIWindow(std::string_view className, std::string_view title, const RECT& bounds, HWND client,
                     void* parameter) {
    QRect place = ToQt(bounds);
    place.setSize(place.size().boundedTo({GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
    return CreateWindow(className, title, kChildStyle, FromQt(place), client, 0, parameter);
}

LRESULT DefFrameProc(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_SIZE: MoveWindow(client, GetClientRect(frame)); break;
        case WM_NCACTIVATE: SendMessage(activeChild, message, wParam, lParam); break;
        case WM_SETFOCUS:
            if (IsWindow(activeChild)) SetFocus(activeChild);
            break;
        case WM_COMMAND: {
            const std::vector<HWND> listed = Listed();
            const size_t index = size_t(int(wParam) - windowList.firstChildId);
            if (index < listed.size())
                ShowWindow(listed[index], IsIconic(listed[index]) ? SW_RESTORE : SW_SHOW);
            break;
        }
    }
    return DefWindowProc(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProc(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SYSCOMMAND && wParam == SC_NEXTWINDOW) ActivateNext();
    if (message == WM_SYSCOMMAND && wParam == SC_PREVWINDOW) ActivatePrevious();
    return DefWindowProc(child, message, wParam, lParam);
}

void KeepMDIChildInReach(HWND child) {
    KeepInRoom(child);
}

bool TranslateMDISysAccel(HWND client, const MSG& message) {
    if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || !TakesInput(client)) return false;
    const int key = int(message.wParam);
    if (!IsWindow(activeChild) || (key != VK_F4 && key != VK_F6 && key != VK_TAB)) return false;
    const bool back = GetKeyState(VK_SHIFT) < 0;
    SendMessage(activeChild, WM_SYSCOMMAND, key == VK_F4 ? SC_CLOSE : back ? SC_PREVWINDOW : SC_NEXTWINDOW);
    return true;
}

}  // namespace host
