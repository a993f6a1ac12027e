/*
 * Brings print commands from a document's menus to the handler of the view that prints, and marks
 * the time during which a handler is printing. PrintingFocus objects form a stack through current,
 * so they must end in the reverse order of their creation.
 */
#include "framework/documents/PrintHandler.h"

#include "framework/views/View.h"

namespace kv {

void TPrintMenuBehavior::InitPrintMenu(TPrintHandler& printHandler) {
    SetIdentifier(kPrintMenuCode);
    handler = &printHandler;
    printHandler.SetMenuBehavior(this);
}

TPrintHandler* TPrintMenuBehavior::ActiveHandler() const {
    return handler && handler->View() && handler->View()->IsWindowActive() ? handler.get() : nullptr;
}

void TPrintMenuBehavior::HandleMenuCommand(int command) {
    TPrintHandler* active = ActiveHandler();
    if (!active || !active->DoPrintCommand(command)) TBehavior::HandleMenuCommand(command);
}

void TPrintMenuBehavior::HandleMenuSetup() {
    TBehavior::HandleMenuSetup();
    if (TPrintHandler* active = ActiveHandler()) active->EnablePrintCommands();
}

void TPrintHandler::InitPrintHandler(TView& printedView) {
    SetIdentifier(kPrintHandlerCode);
    view = &printedView;
}

TDocument* TPrintHandler::Document() const {
    return view ? view->Document() : nullptr;
}

void TPrintHandler::Destroy() {
    // AttachPrintMenu puts this behaviour on the document, so it would not end with the view's
    // handler by itself.
    ReleaseObject(menuBehavior);
    TBehavior::Destroy();
}

PrintingFocus::PrintingFocus(TPrintHandler& handler)
    : outer(std::exchange(current, this)), handler(&handler) {
    // Cleared here and again at the end, so that a focus set for one target is not reused for the
    // other.
    ClearViewFocus();
}

PrintingFocus::~PrintingFocus() {
    current = outer;
    ClearViewFocus();
}

}  // namespace kv
