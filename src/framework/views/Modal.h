// What the dialogs that are running share: those of the framework (TWindow::RunModal) and the native ones.
#pragma once

#include "host/Types.h"

namespace kv {

class TWindow;

// The results of a modal loop are the control ids of the standard buttons.
enum ModalResult { kModalEnded = 0, kModalOK = 1, kModalCancel = 2, kModalYes = 6, kModalNo = 7 };

// The innermost loop ends after the present message.
void EndModalLoop(int result);

// Grays every command, except zooming and Hide Edges under a dialog that leaves the image in reach.
void SetUpMenusWhileOccupied();

// How many dialogs are up, one above the other.
int ModalDepth();
// The innermost of the framework's, or null.
TWindow* CurrentModalWindow();

// The native window that owns the next dialog or alert: the innermost dialog, else the frame.
host::HWND GetModalOwner();
// Answers the one before.
host::HWND SetModalOwner(host::HWND owner);

// Held while a dialog is up. It ends context help and the busy period, and disables the palettes. The frame
// and the tools palette are disabled too, unless the dialog lets the user work in the image.
class [[nodiscard]] ModalScope {
public:
    explicit ModalScope(bool keepFrameEnabled = false);
    ModalScope(const ModalScope&) = delete;
    ~ModalScope();

private:
    bool frameWasEnabled = false;
};

}  // namespace kv
