/*
 * Works out where a new document window goes and keeps the palettes in step with the application.
 * The default rectangle starts from the MDI client area and gives way to the tools palette. The
 * palettes are reached through their recorded window handles.
 */
#include "dialogs/Placement.h"

#include "framework/views/FloatPalette.h"
#include "host/Windows.h"
#include "platform/base/Settings.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/Upcalls.h"
#include "platform/shell/WindowHelpers.h"

namespace kv {
namespace {

// How far the tools palette may lie from a side and still count as being at it.
constexpr int kNearEdge = 16;

}  // namespace

Rect DefaultDocumentRect() {
    const int border = host::GetSystemMetrics(host::SM_CXFRAME);
    Rect area = WindowBounds(MdiClientWindow()).Inset(border);
    const host::HWND toolsWindow = RecordedPaletteWindow(RecordedPalette::tools);
    if (host::IsWindowVisible(toolsWindow)) {
        // Only a palette at the left or right side narrows the area; one in the middle is ignored.
        // With a border of 4, an area from 4 and a palette ending at 60, the area starts at 60 + 4
        // + 2 = 66.
        const Rect tools = Overlap(WindowBounds(toolsWindow), area);
        if (!tools.IsEmpty() && tools.left <= area.left + kNearEdge)
            area.left = tools.right + border + 2;
        else if (!tools.IsEmpty() && tools.right >= area.right - kNearEdge)
            area.right = tools.left;
    }
    // A thicker scroll bar makes this smaller and so draws in the bottom and right edges.
    const int allowance = kScrollBarAllowance - host::GetSystemMetrics(host::SM_CYHSCROLL);
    return area + Rect{host::GetSystemMetrics(host::SM_CYCAPTION), 0, allowance, allowance};
}

void NoteWindowFolded(TWindow& window, bool folded) {
    if (auto* const palette = dynamic_cast<TFloatPalette*>(&window)) palette->NoteFolded(folded);
}

// The palettes lie inside the frame and cover no other program, so they stay unless the setting is 0.
void ShowPalettesForActivation(bool activated) {
    if (!activated && GetSettingInt("SHOWPALETTES", 1) != 0) return;
    for (int i = 0; i < kRecordedPaletteCount; ++i) {
        const host::HWND handle = RecordedPaletteWindow(RecordedPalette(i));
        const DocWindow* const platformWindow = DocWindow::FromHandle(handle);
        const TWindow* const window = platformWindow ? platformWindow->FrameworkWindow() : nullptr;
        // A palette that the framework does not count as shown is left alone, so activation does
        // not bring back a closed one. SW_SHOWNOACTIVATE keeps the palettes from taking the
        // activation themselves.
        if (window && window->IsShown())
            host::ShowWindow(handle, activated ? host::SW_SHOWNOACTIVATE : host::SW_HIDE);
    }
}

}  // namespace kv
