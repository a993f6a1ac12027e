// The tools that have a paint mode and a percentage, and among them those that paint strokes.
#pragma once

#include "document/PasteControls.h"
#include "document/Tool.h"
#include "framework/core/Object.h"
#include "resources/paint.h"

namespace kv {

class TPaintMethod;
class TPath;
struct MethodSetup;
struct TrackingPoint;
enum class StrokeStart;

constexpr int kNoModeMenu = 0;

constexpr int kMaxFade = 9999;

// Its mode and percentage are those that the brushes palette shows. With Alt it is the eyedropper.
class TModeSliderTool : public TNonSelectionTool {
public:
    using TNonSelectionTool::TNonSelectionTool;

    void DeclareSettings(SettingsFields& fields) override;

    TTool& ToolForModifiers(const ModifierState& modifiers) override;
    bool UsesSoftBrushes() const override;

    bool HasModeMenu() const override { return modeMenu != kNoModeMenu; }
    int GetModeMenuId() const override {
        return HasModeMenu() ? modeMenu : TNonSelectionTool::GetModeMenuId();
    }
    int GetModeItem() const override { return mode - firstMode + 1; }
    void SetModeItem(int item) override;
    int GetPercentKind() const override { return percentKind; }
    int GetPercent() const override { return percent; }
    void SetPercent(int newPercent) override;

    virtual BlendMode GetPaintMode() const { return mode; }

protected:
    // What follows the mode and the percentage in the record. Without a stored record they keep their values.
    virtual void DeclareOptions(SettingsFields& /*fields*/) {}
    virtual TTool& ToolWithAlt();

    int modeMenu = kMenuPaintModes;
    BlendMode firstMode = kBlendNormal;  // of the menu
    BlendMode mode = kBlendNormal;
    int percentKind = kPercentOpacity;
    int percent = 100;
};

struct PressureOptions {
    bool size = false;
    bool color = false;
    bool opacity = false;
    bool pressure = false;  // the tool's own percentage of pressure or exposure
};

struct StrokeKind {
    int command = 0;
    IndexedString failureText;
    uint32_t repeatTicks = 0;  // between the dabs of a resting pointer; 0 for none
};

class TPaintingTool : public TModeSliderTool {
public:
    using TModeSliderTool::TModeSliderTool;

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent& event) override;
    int GetBrushId() const override { return brushId; }
    bool SetBrushId(int id) override;
    BlendMode GetPaintMode() const override { return mode == kBlendNormal ? kBlendPaintedColor : mode; }

    virtual StrokeKind Kind() const = 0;
    // Before each stroke, and before anything is changed: raises if the tool cannot paint there.
    virtual void PrepareSource(TImageView& /*view*/, const TrackingPoint& /*press*/, StrokeStart /*start*/) {}
    virtual Owned<TPaintMethod> NewMethod(const MethodSetup& setup) const = 0;
    // Lays the tool's dabs along the path's working subpaths, as one stroke that Undo takes back.
    void StrokePath(int number, TImageView& view, TPath& path);

    int fade = 0;  // after so many dabs the stroke is transparent or, if negative, of the background colour
    PressureOptions pressureVaries;

protected:
    void DeclareOptions(SettingsFields& fields) override;

    int brushId = kNoBrush;
};

// The tools that can stroke a path, by their place in the Stroke Path dialog: the pencil, paintbrush,
// airbrush, rubber stamp, smudge, blur, sharpen, dodge and burn tools. 0 and null outside them.
constexpr int kStrokingToolCount = 9;
int StrokeIndexOfTool(const TTool& tool);
TPaintingTool* ToolOfStrokeIndex(int index);

// Each lives for the whole run.
TTool& BucketTool();
TPaintingTool& EraserTool();
TPaintingTool& MagicEraserTool();
TPaintingTool& PencilTool();
TPaintingTool& AirbrushTool();
TPaintingTool& PaintbrushTool();
TPaintingTool& StampTool();
TPaintingTool& SmudgeTool();
TPaintingTool& BlurTool();
TPaintingTool& SharpenTool();
TPaintingTool& DodgeTool();
TPaintingTool& BurnInTool();

}  // namespace kv
