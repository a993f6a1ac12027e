// The unit that keeps the tools palette, and the tools that only look at an image or take something from it.
#include "color/picker/Eyedropper.h"
#include "dialogs/Dialogs.h"
#include "document/CompositeControls.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Zoom.h"
#include "framework/application/Preferences.h"
#include "framework/core/Streams.h"
#include "paint/Painting.h"
#include "paint/ToolSlot.h"
#include "paint/ToolsPalette.h"
#include "paint/Upcalls.h"
#include "resources/paint.h"

namespace kv {
namespace {

constexpr int kSamplingCrosshairCursor = 1024;
constexpr int kSharpenToolNumber = 18;
constexpr int kBurnToolNumber = 21;

class TViewingTool : public TNonSelectionTool {
public:
    using TNonSelectionTool::TNonSelectionTool;
    bool IsViewingTool() const override { return true; }
};

class THandTool : public TViewingTool {
public:
    THandTool() : TViewingTool({"hand"_cc, 5, 1005}) {}

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent&) override {
        MakeHandTracker(view, point);
    }
    void DoOptions() override {
        if (TImageView* const view = CurrentImageView())
            ZoomToRect(*view, view->Document().GetImageBounds(), true);
    }
};

// It acts as itself only at the limits of the magnification, and there it does nothing.
class TZoomTool : public TViewingTool {
public:
    TZoomTool() : TViewingTool({"zoom"_cc, 6, 1008}) {}

    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        // A substitute picked by the base class wins; only when it answers with this tool does Alt
        // decide between zooming out and zooming in.
        TTool& tool = TViewingTool::ToolForModifiers(modifiers);
        return &tool != this ? tool : modifiers.alt ? ZoomOutTool() : ZoomInTool();
    }
    void DoOptions() override {
        if (TImageView* const view = CurrentImageView()) SetMagnificationKeepingCenter(*view, 1, true);
    }
};

// Declared ahead because the zoom tool is a member of CToolsModule, which can be defined only
// after the tool classes it holds.
TTool& ZoomTool();

class TZoomInTool : public TViewingTool {
public:
    TZoomInTool() : TViewingTool({.cursor = 1006}) {}

    TTool& ToolAtPoint(TImageView& view, VPoint) override {
        // At full magnification the plain zoom tool stands in, so its cursor 1008 replaces 1006
        // and a click does not start the zoom-in tracker.
        return view.Magnification() == kMaxMagnification ? ZoomTool() : *this;
    }
    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        MakeZoomInTracker(view, event);
    }
};

class TZoomOutTool : public TViewingTool {
public:
    TZoomOutTool() : TViewingTool({.cursor = 1007}) {}

    TTool& ToolAtPoint(TImageView& view, VPoint) override {
        return view.Magnification() == view.MinMagnification() ? ZoomTool() : *this;
    }
    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        MakeZoomOutTracker(view, event);
    }
};

class TSamplingTool : public TNonSelectionTool {
public:
    TSamplingTool(FourCC code, int number, int cursor)
        : TNonSelectionTool({code, number, cursor, kSamplingCrosshairCursor}) {}
    bool SamplesColor() const override { return true; }
};

class TEyedropperTool : public TSamplingTool {
public:
    TEyedropperTool() : TSamplingTool("eyed"_cc, 10, 1017) {}

    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        // The first argument is true while the eyedropper stands in for another current tool.
        MakeEyedropperTracker(CurrentTool() != this, view, event);
    }
    void DoOptions() override {
        const ScopedDialog<> dialog(kViewEyedropperOptions);
        auto& size = dialog.Item<TPopup>("eyed"_cc);
        // Popup items count from 1 and margins from 0, so item 1 means a margin of 0. The choice
        // is stored after the dialog call, so a failure raised there leaves the preference
        // unchanged.
        size.SetCurrentItem(Preferences().sampleMargin + 1);
        PoseDialogOrFail(*dialog, poser);
        Preferences().sampleMargin = size.GetCurrentItem() - 1;
    }

private:
    CKVDialogPoser poser{"eyeL"_cc};
};

// Its button is in the Levels and Curves dialogs.
class TPointTool : public TSamplingTool {
public:
    // The enumerator's value is added to both the first tool number and the first cursor: a value
    // of 2 gives number 29 and cursor 1038.
    explicit TPointTool(TonePoint point)
        : TSamplingTool(kBlankCode, 27 + int(point), 1036 + int(point)), point(point) {}

    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        MakePointTracker(point, view, event);
    }
    void DoOptions() override { ChoosePointTargetColor(point); }

private:
    TonePoint point;
};

class TStampPickupTool : public TSamplingTool {
public:
    TStampPickupTool() : TSamplingTool(kBlankCode, kNoToolNumber, 1021) {}

    void MouseDownInImage(TImageView& view, VPoint point, TToolboxEvent&) override {
        RejectSixteenBitImage(view, kStrClone);
        SetCloneSource(view, view.MapViewPointToImage(point));
        EndPaintContinuation();
    }
};

class TArrowTool : public TTool {
public:
    TArrowTool() : TTool({}) {}

    TTool& ToolAtPoint(TImageView& view, VPoint point) override {
        return IsOverSelection(view, point) ? MoveTool() : *this;
    }
};

// Presents the controls of the floating selection as if they were a tool's mode and percentage.
// Each call looks the float up again through Controls, so a change of view or float needs no
// notice here.
class TBlendControlTool : public TTool {
public:
    TBlendControlTool() : TTool({}) {}

    bool HasModeMenu() const override { return Controls() != nullptr; }
    // Menu items count from 1 and blend modes from 0; with no float to control, item 1 is
    // reported.
    int GetModeItem() const override { return Controls() ? Controls()->blendMode + 1 : 1; }
    void SetModeItem(int item) override { Change(&PasteControls::blendMode, BlendMode(item - 1)); }
    int GetPercentKind() const override { return Controls() ? kPercentOpacity : kPercentNone; }
    // Adding 127, about half of 255, rounds to the nearest percent: an opacity of 191 gives 19227
    // / 255 = 75, where plain division would give 74.
    int GetPercent() const override { return Controls() ? (Controls()->opacity * 100 + 127) / 255 : 0; }
    void SetPercent(int percent) override { Change(&PasteControls::opacity, OpacityFromPercent(percent)); }

private:
    // Null unless the current view edits just the channels that float.
    static const PasteControls* Controls() {
        const TImageView* const view = CurrentImageView();
        // A match is taken to mean that there is a float, so GetFloat is used below without a
        // test.
        if (!view || !view->Document().FloatMatchesChannels(view->TargetChannels())) return nullptr;
        return &view->Document().GetFloat()->controls;
    }

    // Controls gives read-only access, so the whole set is copied, one field is changed and the
    // copy goes to SetFloatControls. An equal value returns early, so choosing the same setting
    // again makes no edit.
    template <class Value>
    static void Change(Value PasteControls::*field, Value value) {
        if (!Controls() || Controls()->*field == value) return;
        PasteControls changed = *Controls();
        changed.*field = value;
        SetFloatControls(*CurrentImageView(), changed);
    }
};

// The tools are members, so the references handed out by functions such as HandTool hold for as
// long as the module exists. Only the hand, zoom and eyedropper tools are joined to the palette
// here.
class CToolsModule : public CModule {
public:
    CToolsModule() : CModule("tool"_cc, 38) { RegisterToolsPaletteClasses(); }

    void InitializeModule() override {
        palette = MakeWindow<TToolsPalette>(kViewToolsPalette);
        JoinToolsPalette(hand);
        JoinToolsPalette(zoom);
        JoinToolsPalette(eyedropper);
    }

    void TerminateModule() override { palette.reset(); }

    // The tools' own records come after this one, and one of them may then become current.
    // Which tool of a shared button shows, and the palette's place.
    void DeclareSettings(SettingsFields& fields) override {
        if (fields.IsReading()) SelectTool(nullptr);
        // The flags are stored in the order of this list, so changing it would misread settings
        // already written.
        for (const int number : {kSharpenToolNumber, kBurnToolNumber}) {
            bool onButton = IsOnButton(number);
            fields.Boolean(onButton, onButton);
            // Reading can change the flag. If tool 18 was stored as showing but is hidden now, the
            // flag is true and IsOnButton(18) false, so the slot swaps to bring it up.
            if (onButton != IsOnButton(number)) palette->SlotOfTool(number)->SwapTools();
        }
        fields.Part([&](TReadStream* stream) { palette->ReadState(stream); },
                    [&](TWriteStream& stream) { palette->WriteState(stream); });
    }

    void SettingsRead() override {
        // The call is a toggle, so without this test a palette already on screen would be hidden.
        if (!palette->IsShown()) ToggleFloatPalette(*palette);
    }

    Owned<TToolsPalette> palette;

    TStampPickupTool stampPickup;
    TBlendControlTool blendControl;
    TArrowTool arrow;
    THandTool hand;
    TZoomTool zoom;
    TZoomInTool zoomIn;
    TZoomOutTool zoomOut;
    TEyedropperTool eyedropper;
    // PointTool indexes this array with the enumerator's value, so the entries must stand in the
    // order of those values.
    TPointTool points[3] = {TPointTool(TonePoint::black), TPointTool(TonePoint::gray),
                            TPointTool(TonePoint::white)};

private:
    bool IsOnButton(int number) const {
        const TTool* const tool = palette->SlotOfTool(number)->Tool();
        return tool && tool->identity.number == number;
    }
};

CToolsModule& Tools() {
    static CToolsModule module;
    return module;
}

TTool& ZoomTool() {
    return Tools().zoom;
}

}  // namespace

CModule& UTools() {
    return Tools();
}

// Null before InitializeModule has made the window and after TerminateModule has released it.
TToolsPalette* ToolsPalette() {
    return Tools().palette.get();
}

TTool& HandTool() {
    return Tools().hand;
}

TTool& ZoomInTool() {
    return Tools().zoomIn;
}

TTool& ZoomOutTool() {
    return Tools().zoomOut;
}

TTool& EyedropperTool() {
    return Tools().eyedropper;
}

TTool& PointTool(TonePoint point) {
    return Tools().points[int(point)];
}

TTool& StampPickupTool() {
    return Tools().stampPickup;
}

TTool& BlendControlTool() {
    return Tools().blendControl;
}

}  // namespace kv
