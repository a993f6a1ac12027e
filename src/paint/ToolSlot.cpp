/*
 * Draws the button of a tool and turns clicks on it into selecting, swapping, reselecting or
 * opening the options. The link between button and tool runs both ways, and the changes made here
 * all go through SetSlotTool, which keeps the two ends in agreement.
 */
#include "paint/ToolSlot.h"

#include "dialogs/Pictures.h"
#include "framework/events/Event.h"
#include "framework/views/Modal.h"
#include "platform/shell/InfoBox.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr int kFirstToolPicture = 1200;

// A small triangle in the corner tells that the button holds a second tool.
void DrawSecondToolMark(const Rect& button) {
    // Three strips, 1, 2 and 3 pixels long and one pixel thick, lie side by side and make a right
    // angle towards the corner, 3 pixels in from the edges.
    const Point corner = button.BottomRight() - Point{3, 3};
    for (int row = 1; row <= 3; ++row)
        FillRectWithColor(Rect::At(corner + Point{row - 4, -row}, {1, row}), kFrameColor);
}

}  // namespace

void TToolSlot::Draw(const VRect&) {
    const bool usable = tool && tool->IsToolEnabled();
    Draw3DButtonFrame(GetViewExtent(), usable && tool == CurrentTool());
    const int number = tool ? tool->identity.number : vacantIcon;
    if (number == kNoToolNumber) return;
    DrawIcon(PicturePath(kFirstToolPicture + number), GetViewExtent(),
             usable ? IconState::normal : IconState::dimmed);
    if (otherTool) DrawSecondToolMark(GetViewExtent());
}

std::string TToolSlot::ToolTipText() const {
    return tool ? PlainToolHint(tool->identity.number) : std::string();
}

void TToolSlot::MouseDownInView(VPoint, TToolboxEvent& event) {
    if (!tool || !tool->IsToolEnabled()) return;
    // Under a dialog that previews on the image, the image may only be looked at.
    if (ModalDepth() > 0 && !tool->SamplesColor() && !tool->IsViewingTool()) return;
    MarkMenusDirty();
    // Asked before the selection changes. The first click of a double click may select the tool,
    // and the second then finds it current and opens the options.
    const bool wasCurrent = tool == CurrentTool();
    SelectTool(tool);
    if (ModifierStateFromEvent(event).alt) {
        // The swap changes the member tool, so the next line selects the other one. On a button
        // with one tool both lines change nothing.
        SwapTools();
        SelectTool(tool);
    } else if (wasCurrent && event.clickCount == 2) {
        tool->DoOptions();
    } else if (wasCurrent) {
        tool->ReselectTool();
    }
}

void TToolSlot::SwapTools() {
    if (otherTool) SetSlotTool(std::exchange(otherTool, tool), *this);
}

void TToolSlot::ShowStateNow() {
    if (IsDestroyed()) return;
    const SavedViewFocus focus;
    MarkStale();
    UpdateNow();
}

void TToolSlot::Destroy() {
    // Has to be known before the slot is emptied. The tool is unlinked first, and SelectTool then
    // falls back to the default one.
    const bool heldCurrent = tool && tool == CurrentTool();
    SetSlotTool(nullptr, *this);
    if (heldCurrent) SelectTool(nullptr);
    TBufferedControl::Destroy();
}

void SetSlotTool(TTool* tool, TToolSlot& slot) {
    if (slot.tool == tool) return;
    // The tool may have moved to another button meanwhile, and its link to that one must survive.
    if (slot.tool && slot.tool->slot == &slot) slot.tool->slot = nullptr;
    slot.tool = tool;
    if (tool) tool->slot = &slot;
    if (!slot.IsDestroyed()) slot.MarkStale();
}

}  // namespace kv
