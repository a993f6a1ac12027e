#include "paint/PaintingTools.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/core/Streams.h"
#include "paint/Painting.h"
#include "paint/stroke/PaintTracker.h"
#include "platform/base/Resources.h"

namespace kv {

void TModeSliderTool::ReadSettings(TReadStream* stream) {
    if (stream) {
        // The first byte may make this tool current, and the palettes must then see its settings.
        const int64_t start = stream->GetPosition();
        stream->Skip(1);
        const int modes = HasModeMenu() ? int(GetResource("menu", modeMenu).children.size()) : 1;
        mode = BlendMode(std::clamp<int>(stream->ReadShort(), firstMode, firstMode + modes - 1));
        percent = std::clamp<int>(stream->ReadShort(), 1, 100);
        ReadOptions(*stream);
        stream->SetPosition(start);
    }
    TNonSelectionTool::ReadSettings(stream);
}

void TModeSliderTool::WriteSettings(TWriteStream& stream) {
    TNonSelectionTool::WriteSettings(stream);
    stream.WriteShort(mode);
    stream.WriteShort(percent);
    WriteOptions(stream);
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

void TPaintingTool::ReadOptions(TReadStream& stream) {
    SetBrushId(std::max(stream.ReadLong(), 0));
    fade = std::clamp<int>(stream.ReadShort(), -kMaxFade, kMaxFade);
    pressureVaries = {stream.ReadBoolean(), stream.ReadBoolean(), stream.ReadBoolean(), stream.ReadBoolean()};
}

void TPaintingTool::WriteOptions(TWriteStream& stream) const {
    stream.WriteLong(brushId);
    stream.WriteShort(fade);
    for (const bool on :
         {pressureVaries.size, pressureVaries.color, pressureVaries.opacity, pressureVaries.pressure})
        stream.WriteBoolean(on);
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
