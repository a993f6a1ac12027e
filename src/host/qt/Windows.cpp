// The table of windows: their classes, their making and ending, and what each keeps.
#include <algorithm>

#include "host/qt/Desktop.h"
#include "host/qt/Input.h"
#include "host/qt/Menu.h"

namespace host {
namespace {

// Each entry in the windows map holds a shared reference, so a window outlives its removal for as
// long as a caller still holds one. The frame handle is not cleared when the frame goes.
struct Registry {
    std::map<std::string, WNDCLASS> classes;
    std::map<HWND, WindowRef> windows;
    uint16_t lastHandle = 0;
    HWND frame{};
};

// Never destroyed: widgets must not be deleted while the process exits.
Registry& TheRegistry() {
    static auto* registry = new Registry;
    return *registry;
}

std::string Lower(std::string_view name) {
    return ToQt(name).toLower().toStdString();
}

// Handles go round, so that a stale one names nothing for a long time.
HWND NewHandle() {
    Registry& registry = TheRegistry();
    // The 16-bit counter wraps from 65535 to 0. Zero is skipped because a null handle means no
    // window, and so are handles still in use.
    do ++registry.lastHandle;
    while (registry.lastHandle == 0 || registry.windows.contains(HWND(registry.lastHandle)));
    return HWND(registry.lastHandle);
}

// Expects a lower-case name. An unregistered name gives a class without a procedure, which
// MakeInnerWidgets takes as a request for a standard control. The MDI client is matched first, so
// no registration can replace it.
WNDCLASS ClassNamed(const std::string& name) {
    if (name == "mdiclient") return {name, MdiClientProc, 0, true, GetSysColor(COLOR_APPWORKSPACE)};
    const auto found = TheRegistry().classes.find(name);
    return found != TheRegistry().classes.end() ? found->second : WNDCLASS{name};
}

// Fails before anything is linked to the parent, so CreateWindow can simply give up. The explicit
// hide keeps Qt from showing the widget along with its parent.
bool MakeInnerWidgets(Window& window, Window& parent) {
    if (window.windowClass.procedure) {
        MakeWidgets(window, parent.clientWidget);
    } else if (!MakeControl(window, parent.clientWidget)) {
        return false;
    }
    window.widget->hide();
    window.parent = parent.handle;
    if (window.Has(WS_CHILD)) parent.children.push_back(window.handle);
    return true;
}

// The list is a copy, so destroying popups while walking it does no harm. One that went with an
// earlier popup has a null parent by then and is passed over.
void DestroyOwnedPopups(HWND owner) {
    for (const HWND popup : WindowsInZOrder({}))
        if (GetParent(popup) == owner) DestroyWindow(popup);
}

}  // namespace

WindowRef Lookup(HWND handle) {
    const auto found = AllWindows().find(handle);
    return found != AllWindows().end() ? found->second : nullptr;
}

const std::map<HWND, WindowRef>& AllWindows() {
    return TheRegistry().windows;
}

// Names are matched without regard to case. Registering a name again replaces the class for later
// windows, while existing ones keep their own copy.
void RegisterClass(const WNDCLASS& windowClass) {
    const std::string name = Lower(windowClass.name);
    (TheRegistry().classes[name] = windowClass).name = name;
}

HWND CreateWindow(std::string_view className, std::string_view text, uint32_t style, const RECT& bounds,
                  HWND parent, int id, void* parameter) {
    StartQt();
    const auto window = std::make_shared<Window>();
    const HWND handle = window->handle = NewHandle();
    window->windowClass = ClassNamed(Lower(className));
    // These two bits are held back and applied at the end through EnableWindow and ShowWindow,
    // after WM_CREATE has been handled.
    window->style = style & ~(WS_VISIBLE | WS_DISABLED);
    window->id = id;
    window->text = text;

    if (window->IsFrame()) {
        // The frame needs a procedure of its own, and there can be only one frame at a time.
        if (!window->windowClass.procedure || IsWindow(GetFrameWindow())) return {};
        TheRegistry().frame = handle;
        TheRegistry().windows[handle] = window;
        MakeFrameWidgets(*window);
    } else {
        // A popup lies in the frame whatever parent is passed; that parent becomes its owner
        // instead.
        const WindowRef holder = Lookup(window->Has(WS_POPUP) ? GetFrameWindow() : parent);
        if (!holder || !MakeInnerWidgets(*window, *holder)) return {};
        if (window->Has(WS_POPUP)) window->owner = parent;
        window->mdiChild = holder->windowClass.name == "mdiclient";
        window->bounds = ToQt(bounds);
        // The window must be in the table before WM_CREATE is sent, or its procedure could not
        // look up its own handle.
        TheRegistry().windows[handle] = window;
        PlaceWidgets(*window);
        Restack(*window);
    }

    SendMessage(handle, WM_CREATE, 0, LPARAM(parameter));
    AnnouncePlace(*window, true, true);
    if (style & WS_DISABLED) EnableWindow(handle, false);
    if (style & WS_VISIBLE) ShowWindow(handle, SW_SHOW);
    // A handler may have destroyed the window during the messages above; the caller then gets a
    // null handle.
    return IsWindow(handle) ? handle : HWND{};
}

void DestroyWindow(HWND handle) {
    const WindowRef window = Lookup(handle);
    // The flag makes a second call from a handler of the messages below do nothing.
    if (!window || window->destroying) return;
    window->destroying = true;
    DestroyOwnedPopups(handle);
    ShowWindow(handle, SW_HIDE);
    SendMessage(handle, WM_DESTROY);
    // Walks a copy, because each child erases itself from the stack as it goes. The window hears
    // WM_DESTROY before its children and WM_NCDESTROY after them, still in the table both times.
    for (const HWND child : std::vector(window->stack)) DestroyWindow(child);
    SendMessage(handle, WM_NCDESTROY);

    if (const WindowRef parent = Lookup(window->parent)) {
        std::erase(parent->children, handle);
        std::erase(parent->stack, handle);
    }
    // A child that is itself in the middle of being destroyed must keep its widget until then.
    for (const HWND child : window->stack) Lookup(child)->widget->setParent(nullptr);
    TheRegistry().windows.erase(handle);
    // A count of 1 is this function's own reference, and the widget is deleted on return. With
    // more, the widget is detached so that deleting the Qt parent cannot delete it before its
    // Window does.
    if (window.use_count() > 1) window->widget->setParent(nullptr);
    ForgetMessagesOf(handle);
}

bool IsWindow(HWND window) {
    return AllWindows().contains(window);
}

std::string GetClassName(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? window->windowClass.name : "";
}

WNDPROC GetWindowProc(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? window->windowClass.procedure : nullptr;
}

// Changes this window's copy of the class only, and returns the former procedure so that the new
// one can pass messages on.
WNDPROC SubclassWindow(HWND handle, WNDPROC procedure) {
    const WindowRef window = Lookup(handle);
    return window ? std::exchange(window->windowClass.procedure, procedure) : nullptr;
}

void* GetWindowObject(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? window->object : nullptr;
}

void SetWindowObject(HWND handle, void* object) {
    if (const WindowRef window = Lookup(handle)) window->object = object;
}

uint32_t GetWindowStyle(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? window->style : 0;
}

std::string GetWindowText(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window) return "";
    return window->IsControl() ? ControlText(*window) : window->text;
}

void SetWindowText(HWND handle, std::string_view text, int suffixBytes) {
    const WindowRef window = Lookup(handle);
    if (!window) return;
    window->text = text;
    // With the text "abc", a suffix of 9 becomes 3 and a negative one 0.
    window->textSuffix = std::clamp(suffixBytes, 0, int(text.size()));
    if (window->IsControl()) {
        SetControlText(*window);
    } else if (window->IsFrame()) {
        RefreshFrameTitle();
    } else {
        // Only the strip above the client area, where the caption lies, needs painting again.
        window->widget->update(0, 0, window->bounds.width(), window->Borders().top());
    }
    if (window->mdiChild) RefreshWindowMenu();
    SendMessage(handle, WM_SETTEXT);
}

HWND GetFrameWindow() {
    return IsWindow(TheRegistry().frame) ? TheRegistry().frame : HWND{};
}

// For a popup this is the owner, not the frame that holds its widget.
HWND GetParent(HWND handle) {
    const WindowRef window = Lookup(handle);
    if (!window) return {};
    return window->Has(WS_POPUP) ? window->owner : window->parent;
}

void SetWindowOwner(HWND popup, HWND owner) {
    if (const WindowRef window = Lookup(popup); window && owner != popup) window->owner = owner;
}

// The climb ends at the first window without WS_CHILD, so a control in a dialog is a child of the
// dialog but not of the frame. No window is its own child.
bool IsChild(HWND ancestor, HWND handle) {
    for (WindowRef window = Lookup(handle); window && window->Has(WS_CHILD); window = Lookup(window->parent))
        if (window->parent == ancestor) return true;
    return false;
}

std::vector<HWND> ChildWindows(HWND parent) {
    const WindowRef window = Lookup(parent);
    return window ? window->children : std::vector<HWND>();
}

// A null parent asks for the frame's popups, any other for its children without popups, front
// first. A frame stack of A, popup P, B gives P for null, and B, A for the frame.
std::vector<HWND> WindowsInZOrder(HWND parent) {
    const bool popups = parent == HWND{};
    const WindowRef holder = Lookup(popups ? GetFrameWindow() : parent);
    if (!holder) return {};
    std::vector<HWND> windows(holder->stack.rbegin(), holder->stack.rend());
    std::erase_if(windows, [&](HWND window) { return Lookup(window)->Has(WS_POPUP) != popups; });
    return windows;
}

int GetDlgCtrlID(HWND handle) {
    const WindowRef window = Lookup(handle);
    return window ? window->id : 0;
}

// Looks at direct children only; of two with the same id, the one created first is found.
HWND GetDlgItem(HWND parent, int id) {
    for (const HWND child : ChildWindows(parent))
        if (GetDlgCtrlID(child) == id) return child;
    return {};
}

}  // namespace host
