/*
 * Keeps the settings shared by tools with a mode and a percentage, and hands presses and paths to
 * the stroke code. Settings are read and written through one declaration, whose order is mode,
 * percentage, then the options of the derived tool. A change of mode or percentage ends the
 * continuation of the last stroke, so that the next one starts from the new values.
 */
#include "paint/PaintingTools.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/core/Streams.h"
#include "paint/Painting.h"
#include "paint/stroke/PaintTracker.h"
#include "paint/stroke/PathStroke.h"
#include "platform/base/Resources.h"

namespace kv {

void TModeSliderTool::DeclareSettings(SettingsFields& fields) {
    TNonSelectionTool::DeclareSettings(fields);
    // A menu of 12 items allows firstMode to firstMode + 11; without a menu only firstMode itself
    // is in range.
    const int modes = HasModeMenu() ? int(GetResource("menu", modeMenu).children.size()) : 1;
    fields.Short(mode, firstMode, firstMode + modes - 1, mode);
    fields.Short(percent, 1, 100, percent);
    DeclareOptions(fields);
}

TTool& TModeSliderTool::ToolForModifiers(const ModifierState& modifiers) {
    TTool& tool = TNonSelectionTool::ToolForModifiers(modifiers);
    // Alt counts only if the base class has not already chosen another tool.
    return &tool == this && modifiers.alt ? ToolWithAlt() : tool;
}

TTool& TModeSliderTool::ToolWithAlt() {
    return EyedropperTool();
}

// Bits and indexes cannot be mixed, but dissolving turns a soft edge into scattered pixels.
bool TModeSliderTool::UsesSoftBrushes() const {
    const TImageView* const view = CurrentImageView();
    if (!view || mode == kBlendDissolve) return true;
    const ImageMode imageMode = view->Document().Mode();
    // In an indexed image only channel 0 rules out soft edges; its other channels can take them.
    return imageMode != kModeBitmap && !(imageMode == kModeIndexed && view->IsTargetChannel(0));
}

void TModeSliderTool::SetModeItem(int item) {
    if (item == GetModeItem()) return;
    // Items count from 1, so item 3 is firstMode + 2.
    mode = BlendMode(firstMode + item - 1);
    SyncBrushesPalette();
    EndPaintContinuation();
}

void TModeSliderTool::SetPercent(int newPercent) {
    if (std::exchange(percent, newPercent) != newPercent) EndPaintContinuation();
}

void TPaintingTool::DeclareOptions(SettingsFields& fields) {
    // Read into a copy, so that a stored id reaches brushId only through SetBrushId, which turns
    // it down for a tool without a tip.
    int id = brushId;
    fields.Long(id, 0, INT32_MAX, brushId);
    if (fields.Source()) SetBrushId(id);
    fields.Short(fade, -kMaxFade, kMaxFade, fade);
    for (bool* on :
         {&pressureVaries.size, &pressureVaries.color, &pressureVaries.opacity, &pressureVaries.pressure})
        fields.Boolean(*on, *on);
}

bool TPaintingTool::SetBrushId(int id) {
    // A tool that starts with no brush never takes one, and false tells the caller so.
    if (brushId == kNoBrush) return false;
    brushId = id;
    return true;
}

void TPaintingTool::MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) {
    WithFailureMessage(Kind().failureText, [&] { StartPainting(view, event, *this); });
}

void TPaintingTool::StrokePath(int number, TImageView& view, TPath& path) {
    WithFailureMessage(Kind().failureText, [&] { StrokePathWithTool(number, view, *this, path); });
}

namespace {

TPaintingTool* StrokingTool(int index) {
    switch (index) {
        case 1: return &PencilTool();
        case 2: return &PaintbrushTool();
        case 3: return &AirbrushTool();
        case 4: return &StampTool();
        case 5: return &SmudgeTool();
        case 6: return &BlurTool();
        case 7: return &SharpenTool();
        case 8: return &DodgeTool();
        case 9: return &BurnInTool();
        default: return nullptr;
    }
}

}  // namespace

// The inverse of ToolOfStrokeIndex, found by trying 1 to 9; the dodge tool gives 8, and a tool
// that cannot stroke gives 0.
int StrokeIndexOfTool(const TTool& tool) {
    for (int index = 1; index <= kStrokingToolCount; ++index)
        if (StrokingTool(index) == &tool) return index;
    return 0;
}

TPaintingTool* ToolOfStrokeIndex(int index) {
    return StrokingTool(index);
}

}  // namespace kv
