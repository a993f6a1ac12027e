// A window as the host keeps it, and what the host's files do with one.
#pragma once

#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "host/Windows.h"
#include "host/graphics/QtObjects.h"
#include "host/qt/Surface.h"

namespace host {

enum class ControlKind { kNone, kButton, kGroupBox, kLabel, kEdit, kTextBox, kCombo, kList, kScrollBar };

struct Window {
    Window() = default;
    Window(const Window&) = delete;
    ~Window() { delete widget; }

    bool Has(uint32_t bits) const { return (style & bits) == bits; }
    bool IsFrame() const { return !Has(WS_CHILD) && !Has(WS_POPUP); }
    bool IsControl() const { return control != ControlKind::kNone; }
    bool IsDialog() const { return Has(WS_POPUP) && !Has(WS_PALETTE); }
    bool IsIconic() const { return sizeState == SIZE_MINIMIZED; }
    QMargins Borders() const;
    QRect ClientArea() const;  // from the window's corner

    HWND handle{};
    WNDCLASS windowClass;
    ControlKind control = ControlKind::kNone;
    uint32_t style = 0;
    int id = 0;
    std::string text;
    int textSuffix = 0;  // bytes at the end of the text that the caption keeps in sight
    void* object = nullptr;
    HMENU menu{};
    bool destroying = false;

    HWND parent{};               // of a popup: the frame
    HWND owner{};                // of a popup only
    std::vector<HWND> children;  // in order of creation, without the popups
    std::vector<HWND> stack;     // children and popups, from back to front
    HWND lastFocus{};            // of the frame or a dialog, while another is active

    QRect bounds;  // in the parent's client area
    // Of a popup that a smaller screen pushed aside, or of a document that a smaller client pushed aside or
    // shrank, until it is moved or sized.
    std::optional<QPoint> placeBeforePull;
    std::optional<QSize> sizeBeforePull;
    int sizeState = SIZE_RESTORED;
    QRect restoredBounds;

    bool mdiChild = false;
    bool captionActive = false;
    int hotBox = HTNOWHERE;  // the caption box under the pointer
    bool hotBoxPressed = false;

    QWidget* widget = nullptr;
    QWidget* clientWidget = nullptr;  // holds the children; a control's is its widget
    Surface surface;
    bool paintAnswered = false;
};

// Shared, because any message sent may destroy the window that the sender is working on.
using WindowRef = std::shared_ptr<Window>;

WindowRef Lookup(HWND handle);
const std::map<HWND, WindowRef>& AllWindows();

inline QString ToQt(std::string_view text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
inline QPoint ToQt(POINT point) {
    return {point.x, point.y};
}
inline QRect ToQt(const RECT& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}
inline POINT FromQt(QPoint point) {
    return {point.x(), point.y()};
}
inline RECT FromQt(const QRect& rect) {
    return {rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
}

// Placement.cpp
void PlaceWidgets(Window& window);
void Restack(Window& window);        // to the front of its kind
void RestackAtBack(Window& window);  // behind the others of its kind
void AnnouncePlace(const Window& window, bool moved, bool sized);
void KeepPopupsInView();
// The window that takes the mouse there; a disabled one stands for all that it holds.
WindowRef WindowAt(QPoint onScreen);
bool TakesInput(HWND window);  // it and the windows it lies in are enabled

// Activation.cpp
HWND TopLevelOf(HWND window);
void GiveUpFocus(Window& leaving);           // it is hidden or going
bool ActivateByClick(HWND window, int hit);  // false when the click is to go no further

// Painting.cpp
void MakeWidgets(Window& window, QWidget* parent);
QWidget* MakeClientWidget(Window& window, QWidget* parent);
void InvalidateTree(Window& window);
HWND WindowToPaint(HWND root);
void Paint(HWND window);
void ShowWhatWasDrawn();

// Captions.cpp
QMargins BordersOfStyle(uint32_t style);
int HitTest(const Window& window, QPoint onScreen);
void PaintCaptionAndBorder(const Window& window, QPainter& painter);
// The text as the caption shows it, cut to fit.
QString CaptionText(const Window& window);
QRect CaptionBox(const Window& window, int hit);
void SetHotBox(HWND window, int hit, bool pressed = false);

// Mdi.cpp
LRESULT MdiClientProc(HWND client, UINT message, WPARAM wParam, LPARAM lParam);
void ActivateMdiChild(HWND child);
void MdiChildLeaving(HWND child);
void SetMdiSizeState(Window& child, int state);
void RefreshWindowMenu();
// As on every MDI desktop, the frame's title names the document that fills it.
void RefreshFrameTitle();

// Controls.cpp
bool MakeControl(Window& window, QWidget* parent);  // false when the class is no standard one
LRESULT ControlProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
std::string ControlText(const Window& control);
void SetControlText(Window& control);
// What an input method is composing in the field becomes part of its text, as when the user turns elsewhere.
void FinishComposing(HWND field);
void TurnWheel(HWND window, QPoint angle);
// With Ctrl held the wheel zooms: the window under the pointer hears of whole notches as WM_MOUSEWHEEL.
void TurnWheelWithControl(HWND window, QPoint angle, POINT onScreen);

}  // namespace host
