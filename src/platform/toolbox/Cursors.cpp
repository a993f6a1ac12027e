#include "platform/toolbox/Cursors.h"

#include "host/Graphics.h"
#include "host/Menus.h"
#include "host/Windows.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Upcalls.h"

namespace kv {
namespace {

constexpr std::pair<std::string_view, host::StockCursor> kDesktopCursors[] = {
    {"arrow", host::IDC_ARROW},  {"busy", host::IDC_WAIT},         {"text", host::IDC_IBEAM},
    {"cross", host::IDC_CROSS},  {"hand", host::IDC_HAND},         {"help", host::IDC_HELP},
    {"move", host::IDC_SIZEALL}, {"left-right", host::IDC_SIZEWE}, {"up-down", host::IDC_SIZENS}};

int currentId = kArrowCursor;
host::HCURSOR shownCursor = nullptr;  // that of currentId
int idAfterHelp = kArrowCursor;
bool helpMode = false;

host::HCURSOR LoadCursorOfId(int id) {
    const ResourceNode* resource = FindResource("cursor", id);
    if (!resource) return nullptr;
    for (const auto& [name, cursor] : kDesktopCursors)
        if (name == resource->Name()) return host::LoadCursor(cursor);
    return host::LoadCursor(resource->Name());
}

void ShowCursor(int id) {
    const host::HCURSOR cursor = LoadCursorOfId(id);
    if (!cursor) RaiseNotImplemented();
    currentId = id;
    shownCursor = cursor;
    host::SetCursor(cursor);
}

}  // namespace

void SetCursorById(int id) {
    // In help mode a view that asks again for the cursor it had does not displace the help cursor.
    if (helpMode && id == idAfterHelp) return RestoreCursor();
    ShowCursor(id);
    idAfterHelp = id;
}

int CurrentCursorId() {
    // Over a window that takes no input, as the image behind most dialogs, and over a message box the desktop
    // shows its own arrow in place of the cursor chosen last (and at a palette's edge a shape for sizing,
    // which has no number of ours).
    return host::GetCursor() == shownCursor ? currentId : kArrowCursor;
}

void RestoreCursor() {
    ShowCursor(currentId);
}

void SetContextHelpMode(bool on) {
    if (on == helpMode) return;
    helpMode = on;
    ShowCursor(on ? kHelpCursor : idAfterHelp);
    if (on) {
        SetAllMenuItemsState(host::GetMenu(host::GetFrameWindow()), true);
    } else {
        MarkMenusDirty();
        SetUpMenusIfDirty();
    }
}

bool ContextHelpMode() {
    return helpMode;
}

}  // namespace kv
