/*
 * Keeps track of which tool acts, in three steps: the selected tool, what the held keys make of
 * it, and what that one becomes at the pointer. SelectTool sets the first and clears the other
 * two. ChooseActingTool then has to run before PointToolAt, which starts from its result, and a
 * press points once more before it reaches the tool. Selection also keeps the palette buttons, the
 * blend strip and the hint in step.
 */
#include "document/Tool.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/Upcalls.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "paint/Painting.h"
#include "paint/ToolSlot.h"
#include "paint/ToolsPalette.h"
#include "platform/shell/InfoBox.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Input.h"
#include "select/PathTools.h"

namespace kv {
namespace {

constinit TTool* currentTool = nullptr;
constinit TTool* modifierTool = nullptr;  // what the current tool stands for with the keys that are held
constinit TTool* pointingTool = nullptr;  // what that one stands for at the pointer
constinit ModifierState heldKeys;         // as they were when the modifier tool was chosen

TTool* DefaultTool() {
    return ToolsPalette() ? ToolsPalette()->SlotOfTool(kDefaultToolNumber)->Tool() : nullptr;
}

void ShowButtonOf(const TTool* tool) {
    if (tool && tool->GetToolSlot()) tool->GetToolSlot()->ShowStateNow();
}

}  // namespace

// Writes whether this tool is the current one. On reading, the answer is only noted in wasCurrent,
// and without a source it becomes false, so that SettingsRead leaves the selection alone.
void TTool::DeclareSettings(SettingsFields& fields) {
    bool current = this == currentTool;
    fields.Boolean(current);
    if (fields.IsReading()) wasCurrent = fields.Source() && current;
}

// Once the tool has all its settings, so that the palettes show them.
void TTool::SettingsRead() {
    // The exchange clears the note, so that a later call does not select the tool again.
    if (std::exchange(wasCurrent, false) && keepPositions) SelectTool(this);
}

void TTool::SetToolCursor() {
    FinishBusyPeriod();
    // An alternate cursor of 0 means that Caps Lock makes no difference to this tool.
    SetCursorById(identity.alternateCursor && IsCapsLockOn() ? identity.alternateCursor : identity.cursor);
}

// Notes the keys before anything else, since ToolAtPoint and HeldToolKeys read them later. The
// space bar alone gives the hand; with Alt it zooms out, even if Control is down too.
TTool& TTool::ToolForModifiers(const ModifierState& modifiers) {
    heldKeys = modifiers;
    if (!modifiers.space) return *this;
    return modifiers.alt ? ZoomOutTool() : modifiers.control ? ZoomInTool() : HandTool();
}

void TTool::ShowPointInfo(TImageView& view, VPoint point) {
    ShowCursorInfo(view, point);
}

void TTool::SetToolEnabled(bool enable) {
    if (std::exchange(enabled, enable) != enable) ShowButtonOf(this);
}

TTool& TSelectionTool::ToolAtPoint(TImageView& view, VPoint point) {
    // Shift or Control without Alt keeps the selection tool itself, even over the selection. With
    // Shift and Alt together combines is false, and a press inside the selection gets the move
    // tool.
    const bool combines = !heldKeys.alt && (heldKeys.shift || heldKeys.control);
    return !combines && IsOverSelection(view, point) ? MoveTool() : *this;
}

TTool& TSelectionTool::AlternateTool() {
    return BlendControlTool();
}

TTool& TNonSelectionTool::ToolForModifiers(const ModifierState& modifiers) {
    // The general rule goes first, so that the space bar wins over Control.
    TTool& tool = TTool::ToolForModifiers(modifiers);
    TTool* const pathArrow = PathArrowTool();
    if (&tool != this || !modifiers.control || !pathArrow) return tool;
    ModifierState others = modifiers;
    // Control has done its work by leading here. The path arrow answers to the remaining keys
    // alone.
    others.control = false;
    return pathArrow->ToolForModifiers(others);
}

const ModifierState& HeldToolKeys() {
    return heldKeys;
}

TTool* CurrentTool() {
    return currentTool;
}

TTool* ModifierTool() {
    return modifierTool;
}

// A tool without a button cannot be current: it gives way to the default tool, which is itself
// null while there is no palette. Choosing the tool that is already current skips the switch but
// still ends the paint continuation.
void SelectTool(TTool* tool) {
    if (!tool || !tool->GetToolSlot()) tool = DefaultTool();
    if (tool != currentTool) {
        if (currentTool) currentTool->Deactivate();
        // The current tool changes before either button is drawn, because a button looks at
        // CurrentTool to decide whether it is pressed.
        ShowButtonOf(std::exchange(currentTool, tool));
        ShowButtonOf(tool);
        modifierTool = pointingTool = nullptr;
        if (tool) {
            tool->Activate();
            SyncBrushesPalette();
            RefreshBlendReadout();
        }
        ShowToolHint();
    }
    EndPaintContinuation();
}

// The second tool of a button has no slot of its own until it is swapped in. Without the swap
// SelectTool would take the default tool in its place.
void ReplaceCurrentTool(TTool& tool) {
    TToolSlot* const slot = currentTool ? currentTool->GetToolSlot() : nullptr;
    if (slot && slot->otherTool == &tool) slot->SwapTools();
    SelectTool(&tool);
}

void BeginToolIdlePass() {
    if (currentTool) currentTool->BeforeIdlePass();
}

void EndToolIdlePass() {
    if (currentTool) currentTool->AfterIdlePass();
}

ToolPurpose ChooseActingTool(const ModifierState& modifiers) {
    modifierTool = currentTool ? &currentTool->ToolForModifiers(modifiers) : nullptr;
    if (modifierTool && modifierTool->SamplesColor()) return ToolPurpose::samplingColor;
    return modifierTool && modifierTool->IsViewingTool() ? ToolPurpose::viewing : ToolPurpose::editing;
}

void PointToolAt(TImageView& view, VPoint point) {
    // Starts from the tool that ChooseActingTool left, so keys that changed since then do not
    // count here.
    pointingTool = modifierTool ? &modifierTool->ToolAtPoint(view, point) : nullptr;
    ShowPointingToolCursor();
}

void PressPointingTool(TImageView& view, VPoint point, TToolboxEvent& event) {
    PointToolAt(view, point);  // a quick hand presses before the cursor has followed it
    if (pointingTool) pointingTool->MouseDownInImage(view, point, event);
}

void ShowPointingToolCursor() {
    if (!pointingTool) return SetCursorById(kArrowCursor);
    pointingTool->SetToolCursor();
    ShowToolHint();
}

void ShowToolPointInfo(TImageView& view, VPoint point) {
    if (currentTool) currentTool->ShowPointInfo(view, point);
}

bool CurrentToolUsesSubPixels() {
    return currentTool && currentTool->IsPathTool();
}

ToolHintSource CurrentToolHintSource() {
    if (!currentTool || !CurrentImageView()) return {};
    // The cursor that the pointing tool shows now: the crop's outline, say, shows one for each part of it.
    return {currentTool->identity.number, pointingTool ? CurrentCursorId() : kArrowCursor};
}

// A floating or plain selection counts as its whole bounds. Otherwise the mask decides, by the
// average over a single pixel, which is that pixel's level: 100 lies outside by the usual limit of
// 128, but inside where faintMask lowers it to 1.
bool IsOverSelection(const TImageView& view, VPoint point) {
    const TImageDocument& document = view.Document();
    const Selection selection = document.GetSelection();
    const VPoint pixel = view.MapViewPointToImage(point);
    if (!selection.bounds.Contains(pixel)) return false;
    if (document.GetFloat() || selection.plain) return true;
    return AverageChannelLevel(*selection.mask, VRect::At(pixel, {1, 1})) >= (document.faintMask ? 1 : 128);
}

void RejectSixteenBitImage(const TImageView& view, FailureMessage message) {
    const TImageDocument& image = view.Document();
    if (image.Depth() == 16)
        RaiseFailure(image.Mode() == kModeGrayscale ? kErrSixteenBitGray : kErrSixteenBitColor, message);
}

}  // namespace kv
