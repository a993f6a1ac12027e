// Tools. Each is one object for the whole run, and a record of the preferences file.
//
// One tool is current. It names the tool that acts for the keys that are held, and that one names the tool
// that acts at the pointer, which gets the press.
#pragma once

#include "framework/core/Module.h"
#include "platform/base/Failure.h"
#include "platform/base/Geometry.h"
#include "platform/shell/Modifiers.h"
#include "resources/paint.h"

namespace kv {

class TImageView;
class TToolSlot;
class TToolboxEvent;
enum class TonePoint;

constexpr int kNoToolNumber = -1;
constexpr int kDefaultToolNumber = 0;
constexpr int kNoBrush = -1;
constexpr int kCrosshairCursor = 1023;

// What a tool's percentage means. Each is the index of its title in string list 1002.
enum PercentKind : int {
    kPercentNone = 0,
    kPercentPressure = 21,
    kPercentOpacity = 22,
    kPercentExposure = 84
};

struct ToolIdentity {
    FourCC code = kBlankCode;  // a blank one is not stored
    int number = kNoToolNumber;
    int cursor = 0;           // 0 is the arrow
    int alternateCursor = 0;  // while Caps Lock is on; 0 for none
    int version = 1;
};

class TTool : public CPrefsObject {
public:
    explicit TTool(const ToolIdentity& identity)
        : CPrefsObject(identity.code, identity.version), identity(identity) {}

    // The record starts with whether the tool was current. A subclass declares its fields after these.
    void DeclareSettings(SettingsFields& fields) override;
    void SettingsRead() override;

    virtual void SetToolCursor();
    virtual bool SamplesColor() const { return false; }
    virtual bool IsViewingTool() const { return false; }
    virtual bool IsEffectTool() const { return false; }
    virtual bool IsPathTool() const { return false; }

    virtual TTool& ToolForModifiers(const ModifierState& modifiers);
    virtual TTool& ToolAtPoint(TImageView& /*view*/, VPoint /*point*/) { return *this; }
    virtual void ShowPointInfo(TImageView& view, VPoint point);

    virtual void Activate() {}
    virtual void Deactivate() {}
    // Around each idle pass of the cursor, on the current tool: one whose feedback follows the pointer (a
    // rubber band) gets ready before and draws after.
    virtual void BeforeIdlePass() {}
    virtual void AfterIdlePass() {}
    // A click on the button of the tool that is current already.
    virtual void ReselectTool() {}
    // A double click on its button.
    virtual void DoOptions() {}
    // Posts the tracker or the command for a press. Points are the view's.
    virtual void MouseDownInImage(TImageView& /*view*/, VPoint /*point*/, TToolboxEvent& /*event*/) {}

    // For the brushes palette

    virtual int GetBrushId() const { return kNoBrush; }
    // False from a tool that takes no tip.
    virtual bool SetBrushId(int /*id*/) { return false; }
    virtual bool UsesSoftBrushes() const { return true; }
    // The tool whose mode and percentage are shown while this one is current.
    virtual TTool& AlternateTool() { return *this; }
    virtual bool HasModeMenu() const { return false; }
    virtual int GetModeMenuId() const { return kMenuFloatModes; }
    virtual int GetModeItem() const { return 1; }
    virtual void SetModeItem(int /*item*/) {}
    virtual int GetPercentKind() const { return kPercentNone; }
    virtual int GetPercent() const { return 0; }
    virtual void SetPercent(int /*percent*/) {}

    // Null while it is on no button.
    TToolSlot* GetToolSlot() const { return slot; }
    // A disabled tool's button is dimmed, and ignores clicks.
    bool IsToolEnabled() const { return enabled; }
    void SetToolEnabled(bool enable);

    const ToolIdentity identity;

private:
    friend void SetSlotTool(TTool* tool, TToolSlot& slot);

    TToolSlot* slot = nullptr;
    bool enabled = true;
    bool wasCurrent = false;  // as read, until the tool has all its settings
};

// Over the selection it gives way to the move tool, unless keys are held that change the selection. The
// brushes palette shows the mode and opacity of the float meanwhile.
class TSelectionTool : public TTool {
public:
    using TTool::TTool;

    TTool& ToolAtPoint(TImageView& view, VPoint point) override;
    TTool& AlternateTool() override;
};

// The base of the viewing, sampling and painting tools.
class TNonSelectionTool : public TTool {
public:
    using TTool::TTool;

    TTool& ToolForModifiers(const ModifierState& modifiers) override;
};

// The keys as the last ToolForModifiers saw them, by which the ToolAtPoint overrides go.
const ModifierState& HeldToolKeys();
// Null only during start-up.
TTool* CurrentTool();
// What the current tool stood for when the keys were last looked at. It may be null.
TTool* ModifierTool();
// For null, or a tool that is on no button, the default tool becomes current. It ends the paint continuation.
void SelectTool(TTool* tool);
// Puts the tool on the current tool's button, which the two share, and makes it current.
void ReplaceCurrentTool(TTool& tool);
void ShowPointingToolCursor();

// From its unit's InitializeModule: puts the tool on the button that its number stands for. The second tool
// to join a button takes turns with the first.
void JoinToolsPalette(TTool& tool);

TTool& HandTool();
TTool& ZoomInTool();
TTool& ZoomOutTool();
TTool& EyedropperTool();
TTool& PointTool(TonePoint point);
TTool& StampPickupTool();
TTool& MoveTool();
// A lasso with hard edges. What it cuts off a float stays in the image.
TTool& DropLassoTool();
// Its mode and percentage are the blend mode and the opacity of the current view's float.
TTool& BlendControlTool();

// The point is the view's.
bool IsOverSelection(const TImageView& view, VPoint point);

// Every tool and command that changes pixels calls it first.
void RejectSixteenBitImage(const TImageView& view, FailureMessage message = {});

}  // namespace kv
