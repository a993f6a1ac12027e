/*
 * Holds the program to one unfinished operation on an image view. TModalViewBehavior answers the
 * view's menus and keys, turning some into the virtual Commit and Cancel and dropping others,
 * while TFilterClicksBehavior judges mouse presses before a window gets them. WithholdPrinting and
 * RestorePrinting bracket the operation: the answer of the first is the argument of the second.
 */
#include "transform/ModalBehaviors.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "framework/application/Application.h"
#include "framework/documents/PrintHandler.h"
#include "host/Windows.h"
#include "paint/ToolsPalette.h"
#include "platform/base/Commands.h"
#include "platform/shell/DocWindow.h"
#include "platform/toolbox/Menus.h"

namespace kv {

void TModalViewBehavior::InitModalViewBehavior(TImageView& imageView) {
    SetIdentifier(kModalViewBehaviorCode);
    view = &imageView;
}

// Every command has been grayed before the chain is asked, and this one does not pass the question on.
void TModalViewBehavior::HandleMenuSetup() {
    // The clipboard is asked first, and would offer Paste over a preview that no command holds.
    EnableCommand(kCmdPaste, false);
    EnableCommand(kCmdZoomIn);
    EnableCommand(kCmdZoomOut, View().MinMagnification() < View().Magnification());
    View().SetupSelectionMenus();
    EnableCommand(kCmdQuit, Application().nestingDepth <= 1);
}

void TModalViewBehavior::HandleMenuCommand(int command) {
    if (command != kCmdQuit) return TBehavior::HandleMenuCommand(command);
    // Cancel may end this behaviour, so what follows it uses no member and goes to the application
    // directly.
    Cancel();
    Application().HandleMenuCommand(kCmdQuit);
}

bool TModalViewBehavior::FilterKey(TToolboxEvent& event) {
    const int key = event.character;
    if (key == '.') {
        Cancel();
        return true;
    }
    const bool arrow = key >= kLeftArrowKey && key <= kDownArrowKey;
    // False leaves the key untaken here; it is HandleKey that drops Backspace and the arrows,
    // cancels on Escape and hands digits to the base class.
    if (key == kBackspaceKey || key == kEscapeKey || (key >= '0' && key <= '9') || arrow) return false;
    return TBehavior::FilterKey(event);
}

void TModalViewBehavior::HandleKey(TToolboxEvent& event) {
    const int key = event.character;
    // The key filter is not asked on the way to the target, so "." is taken here as well.
    if (key == kEscapeKey || key == '.') return Cancel();
    if (key == kEnterKey) return Commit();
    if (key == kBackspaceKey || (key >= kLeftArrowKey && key <= kDownArrowKey)) return;
    TBehavior::HandleKey(event);
}

void TFilterClicksBehavior::InitFilterClicksBehavior(TImageView& view) {
    SetIdentifier("fclk"_cc);
    window = view.GetWindow();
}

bool TFilterClicksBehavior::FilterEvent(TToolboxEvent& event) {
    if (event.record.kind != kMouseDownEvent) return TBehavior::FilterEvent(event);
    const Point where = event.record.where;
    const host::HWND under = host::WindowFromPoint({where.h, where.v});
    const DocWindow* shell = under != host::HWND{} ? DocWindow::FromHandle(under) : nullptr;
    TWindow* framework = shell ? shell->FrameworkWindow() : nullptr;
    // A press with no framework window under it passes, as does one in the operation's own window.
    // Of the rest, image windows are refused, and floating ones unless they are the tools palette;
    // a window that is neither passes.
    const bool refused =
        framework && framework != window.get() &&
        (IsImageWindow(framework) || (shell->IsFloating() && !dynamic_cast<TToolsPalette*>(framework)));
    if (!refused) return TBehavior::FilterEvent(event);
    Application().SignalRefusal();
    return true;
}

bool WithholdPrinting(TImageView& view) {
    TBehavior* printing = view.FindBehavior(kPrintHandlerCode);
    // Read before the handler is switched off. A view without a handler answers true, and
    // RestorePrinting then finds nothing to set.
    const bool wasEnabled = !printing || printing->IsEnabled();
    if (printing) printing->SetEnabled(false);
    return wasEnabled;
}

void RestorePrinting(TImageView& view, bool wasEnabled) {
    if (TBehavior* printing = view.FindBehavior(kPrintHandlerCode)) printing->SetEnabled(wasEnabled);
}

}  // namespace kv
