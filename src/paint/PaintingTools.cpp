#include "paint/PaintingTools.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/core/Streams.h"
#include "paint/Painting.h"
#include "paint/stroke/PaintTracker.h"
#include "platform/base/Resources.h"

namespace kv {

void TModeSliderTool::DeclareSettings(SettingsFields& fields) {
    TNonSelectionTool::DeclareSettings(fields);
    const int modes = HasModeMenu() ? int(GetResource("menu", modeMenu).children.size()) : 1;
    fields.Short(mode, firstMode, firstMode + modes - 1, mode);
    fields.Short(percent, 1, 100, percent);
    DeclareOptions(fields);
}

TTool& TModeSliderTool::ToolForModifiers(const ModifierState& modifiers) {
    TTool& tool = TNonSelectionTool::ToolForModifiers(modifiers);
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
    return imageMode != kModeBitmap && !(imageMode == kModeIndexed && view->IsTargetChannel(0));
}

void TModeSliderTool::SetModeItem(int item) {
    if (item == GetModeItem()) return;
    mode = BlendMode(firstMode + item - 1);
    SyncBrushesPalette();
    EndPaintContinuation();
}

void TModeSliderTool::SetPercent(int newPercent) {
    if (std::exchange(percent, newPercent) != newPercent) EndPaintContinuation();
}

void TPaintingTool::DeclareOptions(SettingsFields& fields) {
    int id = brushId;
    fields.Long(id, 0, INT32_MAX, brushId);
    if (fields.Source()) SetBrushId(id);
    fields.Short(fade, -kMaxFade, kMaxFade, fade);
    for (bool* on :
         {&pressureVaries.size, &pressureVaries.color, &pressureVaries.opacity, &pressureVaries.pressure})
        fields.Boolean(*on, *on);
}

bool TPaintingTool::SetBrushId(int id) {
    if (brushId == kNoBrush) return false;
    brushId = id;
    return true;
}

void TPaintingTool::MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) {
    WithFailureMessage(Kind().failureText, [&] { StartPainting(view, event, *this); });
}

}  // namespace kv
