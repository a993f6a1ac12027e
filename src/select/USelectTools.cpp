// The marquees, the lasso and the magic wand, and the two commands that go by the wand's settings.
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "resources/select.h"
#include "select/MaskCalculators.h"
#include "select/SelectionTrackers.h"

namespace kv {
namespace {

// In whole pixels; it is converted to fixed point only when a tracker starts.
constexpr int kMaxFeather = 250;
constexpr int kMaxTolerance = 255;
constexpr int kGrowCutPercent = 10;

constexpr ToolIdentity kMarquee{
    .code = "rect"_cc, .number = kDefaultToolNumber, .cursor = 1000, .version = 2};
constexpr ToolIdentity kEllipse{.code = "ellp"_cc, .number = 1, .cursor = 1001, .version = 2};
constexpr ToolIdentity kLasso{"laso"_cc, 2, 1002, kCrosshairCursor, 2};
constexpr ToolIdentity kWand{"wand"_cc, 3, 1003, kCrosshairCursor};

class TMarqueeTool : public TSelectionTool {
public:
    TMarqueeTool(const ToolIdentity& identity, MarqueeShape shape, int viewId, FourCC poserCode)
        : TSelectionTool(identity), shape(shape), viewId(viewId), poser(poserCode) {}

    void DeclareSettings(SettingsFields& fields) override {
        TSelectionTool::DeclareSettings(fields);
        // The elliptical marquee has no single row or column.
        DeclareMarqueeOptions(
            fields, options,
            shape == MarqueeShape::rectangle ? MarqueeStyle::singleColumn : MarqueeStyle::fixedSize);
        // The present value doubles as the standard one, so the declaration has to happen while
        // the member still has its initial 0.
        fields.Short(feather, 0, kMaxFeather, feather);
    }

    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        StartMarquee(view, event, shape, options, feather * kFixedOne);
    }

    void DoOptions() override {
        const ScopedDialog<> dialog(viewId);
        auto& radius = dialog.Item<TFixedPoint>("frad"_cc);
        SetMarqueeDialogFields(options, *dialog);
        // The member's address identifies the setting, so the field takes the range declared for
        // it, 0 to 250, and the two cannot drift apart.
        LimitToSetting(radius, *this, &feather);
        radius.SetValue(feather);
        // A dialog that is not accepted leaves by a failure here. The options and the feather are
        // read back only after this line, so they then keep their old values.
        PoseDialogOrFail(*dialog, poser);
        options = GetMarqueeDialogFields(*dialog);
        feather = radius.GetValue();
    }

private:
    const MarqueeShape shape;
    const int viewId;
    MarqueeOptions options;
    int feather = 0;
    CKVDialogPoser poser;
};

// Its options are one number, and whether its edges are anti-aliased.
class TSoftEdgeTool : public TSelectionTool {
public:
    struct Setting {
        int viewId;
        FourCC poserCode;
        // The code of the dialog item that shows the amount.
        FourCC key;
        int initial;
        int maximum;
    };

    // In this list the name means the parameter, not the member. That matters for the amount,
    // which is declared before the member and so is initialized while the member is not yet set.
    TSoftEdgeTool(const ToolIdentity& identity, const Setting& setting)
        : TSelectionTool(identity), amount(setting.initial), setting(setting), poser(setting.poserCode) {}

    void DeclareSettings(SettingsFields& fields) override {
        TSelectionTool::DeclareSettings(fields);
        // As the amount starts out as the initial value from the constructor, that value becomes
        // the standard here: 32 for the wand and 0 for the lasso.
        fields.Short(amount, 0, setting.maximum, amount);
        fields.Boolean(antiAliased, antiAliased);
    }

    void DoOptions() override {
        const ScopedDialog<> dialog(setting.viewId);
        auto& field = dialog.Item<TFixedPoint>(setting.key);
        auto& box = dialog.Item<TCheckBox>("anti"_cc);
        LimitToSetting(field, *this, &amount);
        field.SetValue(amount);
        box.SetChecked(antiAliased);
        PoseDialogOrFail(*dialog, poser);
        amount = field.GetValue();
        antiAliased = box.IsChecked();
    }

protected:
    int amount;
    bool antiAliased = true;

private:
    // Held by value, because the tools below pass a temporary.
    const Setting setting;
    CKVDialogPoser poser;
};

// The amount is the feather radius.
class TLassoTool : public TSoftEdgeTool {
public:
    // No feather at first, and the same maximum as the marquees have.
    TLassoTool() : TSoftEdgeTool(kLasso, {kViewLassoOptions, "lasL"_cc, "frad"_cc, 0, kMaxFeather}) {}

    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        StartLasso(view, event, {.feather = amount * kFixedOne, .antiAliased = antiAliased});
    }
};

// A lasso without options: its feather is 0, its edges are hard, and what it cuts off a float
// stays in the image. It does not join the palette and is reached through the function at the end.
class TDropLasso : public TSelectionTool {
public:
    TDropLasso() : TSelectionTool({.cursor = kLasso.cursor, .alternateCursor = kCrosshairCursor}) {}

    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        StartLasso(view, event, {.drop = true});
    }
};

// What the user both sees and edits; failing that, either.
ChannelSet ChannelsToCompare(const TImageView& view) {
    const ChannelSet both = view.TargetChannels() & view.VisibleChannels();
    // When only a hidden channel is edited, the two sets have nothing in common and the visible
    // channels are compared. The targets are used only if no channel is visible.
    return both ? both : view.VisibleChannels() ? view.VisibleChannels() : view.TargetChannels();
}

// The amount is the tolerance.
class TWandTool : public TSoftEdgeTool {
public:
    TWandTool() : TSoftEdgeTool(kWand, {kViewWandOptions, "wanL"_cc, "tolr"_cc, 32, kMaxTolerance}) {}

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent& event) override {
        TImageDocument& document = view.Document();
        const VPoint pixel = view.MapViewPointToImage(point);
        // This comes before the checks that can raise, so a click beside the image deselects in a
        // bitmap or 16-bit image too.
        if (!document.GetImageBounds().Contains(pixel)) return PostDeselect(view);
        if (document.Mode() == kModeBitmap) RaiseFailure(kErrBitmapImage, kStrMakeSelection);
        // Raises for 16 bits, so no mask is computed for such an image.
        const SelectionMode mode = SelectionModeForEvent(event, view);
        // The sampled square grows by the margin on every side and is then clipped. A margin of 1
        // gives 3 by 3 pixels, but only 2 by 2 in a corner of the image.
        const VRect seed =
            document.ClipToImageBounds(VRect::At(pixel, {1, 1}).Inset(-Preferences().sampleMargin));
        const ColorRange range{.tolerance = amount, .softEdges = antiAliased, .contiguous = true};
        PostSelectionCommand(kCmdMagicWand, view, mode,
                             NewColorMaskAtPoint(document, ChannelsToCompare(view), range, seed));
    }

    void GrowOrSimilar(int command, TImageView& view) const {
        // Tolerance and soft edges are the wand's own, so its options dialog governs both
        // commands. They differ only in the last field: Grow stays contiguous, while Similar looks
        // everywhere.
        const ColorRange range{kGrowCutPercent, amount, antiAliased, command == kCmdGrow};
        // The mask is added, so what was selected before stays selected.
        PostSelectionCommand(command, view, SelectionMode::add,
                             NewColorMaskFromSelection(view.Document(), ChannelsToCompare(view), range));
    }
};

class CSelectToolsModule : public CImageViewBehavior {
public:
    CSelectToolsModule() { RegisterMarqueeDialog(); }

    void InitializeModule() override {
        // The palette gets pointers to members of the static module, which stay valid while the
        // program runs. The dropping lasso is left out on purpose of this list, as it has no code
        // or number of its own.
        for (TTool* tool : std::initializer_list<TTool*>{&marquee, &ellipse, &lasso, &wand})
            JoinToolsPalette(*tool);
    }

    void EnableViewCommands(TImageView& view) override {
        const TImageDocument& document = view.Document();
        for (const int command : {kCmdGrow, kCmdSimilar})
            EnableCommand(command,
                          document.HasSelection() && document.Depth() == 8 && !document.IsAllSelected());
    }

    bool DoViewCommand(int command, TImageView& view) override {
        // Other commands are refused with false. The test must name the same two commands that are
        // enabled above, or an enabled item would do nothing.
        if (command != kCmdGrow && command != kCmdSimilar) return false;
        wand.GrowOrSimilar(command, view);
        return true;
    }

    TMarqueeTool marquee{kMarquee, MarqueeShape::rectangle, kViewMarqueeOptions, "recL"_cc};
    TMarqueeTool ellipse{kEllipse, MarqueeShape::ellipse, kViewEllipseOptions, "ellL"_cc};
    TLassoTool lasso;
    TDropLasso dropLasso;
    TWandTool wand;
};

CSelectToolsModule& Module() {
    static CSelectToolsModule module;
    return module;
}

}  // namespace

CModule& USelectTools() {
    return Module();
}

// The caller gets the module's single instance by reference and does not own it.
TTool& DropLassoTool() {
    return Module().dropLasso;
}

}  // namespace kv
