/*
 * Runs the option dialogs of computed and sampled tips. Each EditOptions fills its dialog from the
 * tip, poses it, and copies the settings back only if posing returns, so a cancelled dialog leaves
 * the tip unchanged. In the computed dialog the shape editor and the number fields show the same
 * angle and roundness and are kept in step by notices, while the preview follows from settled
 * controls and from idle time. In both dialogs a spacing of 0 stands for a cleared check box.
 */
#include "paint/brushes/BrushOptions.h"

#include <bit>

#include "dialogs/Dialogs.h"
#include "framework/utilities/Texts.h"
#include "framework/views/BufferedView.h"
#include "paint/brushes/Brush.h"
#include "paint/brushes/ShapeEditor.h"
#include "platform/base/Resources.h"
#include "platform/base/Upcalls.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Theme.h"
#include "resources/document.h"
#include "resources/paint.h"

namespace kv {
namespace {

constexpr int kPreviewIdleTicks = 30;

// 1 to 999, by ones at first, then by twos, by tens, and in the last stretch by what is left.
class TBrushSizeSlider : public TSlider {
public:
    // The stretches meet without a gap: position 100 gives 101, 101 gives 102, 150 gives 200, 151
    // gives 210 and 180 gives 500. At position TrackLength() - 1 the last formula comes to 1000,
    // which is cut to 999.
    void ThumbMoved(int position) override {
        if (position <= 100)
            value = position + 1;
        else if (position <= 150)
            value = 2 * position - 100;
        else if (position <= 180)
            value = 10 * position - 1300;
        else
            value = std::min(500 + ((position - 180) * 500 + LastStretch() / 2) / LastStretch(), kLargest);
        PlaceThumb(position);
    }

    // The inverse of ThumbMoved, to the nearest position. The exact number is kept beside the
    // thumb, because not every number has a position: 137 puts the thumb at 119, which stands for
    // 138 when it is dragged there, yet GetValue still answers 137.
    void SetThumbPosition(int newValue) override {
        value = std::clamp(newValue, 1, kLargest);
        if (value <= 101)
            PlaceThumb(value - 1);
        else if (value <= 200)
            PlaceThumb((value - 99) / 2 + 100);
        else if (value <= 500)
            PlaceThumb((value - 195) / 10 + 150);
        else
            PlaceThumb((LastStretch() * (value - 500) + 250) / 500 + 180);
    }

    int GetValue() const override { return value; }

private:
    static constexpr int kLargest = 999;

    // What the track has beyond position 180. Both conversions divide or multiply by it, so the
    // track must be longer than 181.
    int LastStretch() const { return TrackLength() - 181; }

    int value = 1;
};

// Shows a tip of its own, reduced by a power of two if it would not fit.
class TBrushPreview : public TDeepBufferedView {
public:
    // Answers the reduction.
    int ShowShape(const BrushShape& shape) {
        const int side = Size().h - 2;
        // The smallest power of two that brings the diameter down to side - 2, the limit that
        // BuildPreviews sets for a picture. With side - 2 at 100, a diameter of 100 gives 1, 101
        // to 200 give 2, and 201 to 400 give 4.
        const int newScale = 1 << std::bit_width(unsigned((shape.diameter - 1) / (side - 2)));
        // The first shape has no earlier scale to compare with, so it appears without the moving
        // frame.
        if (tip && newScale != scale) DrawZoomRects(newScale > scale);
        scale = newScale;

        if (!tip) tip = New<TComputedBrush>();
        tip->previewLimit = side;
        tip->shape = shape;
        // Only the diameter is reduced, with rounding; the other values are percentages and an
        // angle, which hold at any scale.
        tip->shape.diameter = (shape.diameter + scale / 2) / scale;
        tip->RebuildPreviews();
        InvalidateView();
        return scale;
    }

    void Draw(const VRect&) override {
        FillRectWithColor(GetViewExtent(), kWhiteColor);
        if (tip) tip->DrawBrush(GetViewExtent().Inset(1), true);
        DrawWellFrame(GetViewExtent());
    }

private:
    // A moving frame tells that the scale changes, so that a larger tip does not seem to have shrunk.
    void DrawZoomRects(bool growing) {
        constexpr int kStride = 3;
        constexpr uint32_t kFrameTicks = 2;
        if (!Focus()) return;
        const PerScreenDrawing inverting;
        SetPenPattern(kGrayPattern);
        // The deepest inset is a quarter of the height: a view 120 high gets ten frames, with
        // insets from 3 to 30.
        const int frames = Size().v / 12;
        for (int frame = 0; frame < frames; ++frame) {
            const Rect rect = GetViewExtent().Inset(kStride * (growing ? frames - frame : frame + 1));
            OutlineRect(rect);
            // The unsigned difference stays right even when the tick count wraps around.
            for (const uint32_t start = GetTicks(); GetTicks() - start < kFrameTicks;) IsLeftButtonDown();
            // Drawn a second time, the inverted outline vanishes and the picture beneath is whole
            // again.
            OutlineRect(rect);
        }
    }

    Owned<TComputedBrush> tip;
    int scale = 1;
};

class TComputedOptionsDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        editor = &Item<TShapeEditor>(*this, "shed"_cc);
        angle = &Item<TFixedPoint>(*this, "angl"_cc);
        roundness = &Item<TFixedPoint>(*this, "roun"_cc);
        diameter = &Item<TEditSlider>(*this, "dcls"_cc);
        hardness = &Item<TEditSlider>(*this, "hcls"_cc);
        spacing = &Item<TEditSlider>(*this, "scls"_cc);
        spaced = &Item<TCheckBox>(*this, "intr"_cc);
        diameter->SetSlider(New<TBrushSizeSlider>());
        spacing->SetSlider(New<TBrushSizeSlider>());
        SetIdleInterval(kPreviewIdleTicks);
        UseStandardPalette();
    }

    void ComputedOptionsFromBrush(const TComputedBrush& brush) {
        editor->SetAngle(brush.shape.angle);
        editor->SetRoundness(brush.shape.roundness);
        angle->SetValue(brush.shape.angle);
        roundness->SetValue(brush.shape.roundness);
        diameter->SetValue(brush.shape.diameter);
        hardness->SetValue(brush.shape.hardness);
        // A tip without spacing shows the default in a disabled field, so that there is a sensible
        // number once the box is checked.
        spacing->SetValue(brush.spacing ? brush.spacing : kDefaultBrushSpacing);
        spaced->SetChecked(brush.spacing != 0);
        spacing->SetEnabled(brush.spacing != 0);
        UpdatePreview();
    }

    void BrushFromComputedOptions(TComputedBrush& brush) const {
        brush.shape = Shape();
        brush.spacing = spaced->IsChecked() ? spacing->GetValue() : 0;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        switch (notice) {
            case kNoticeNumberChanged:
                // Shape() takes angle and roundness from the editor, so a number typed in a field
                // counts only after it has been passed on here. The preview is left to the next
                // idle call.
                if (source == angle) editor->SetAngle(angle->GetValue());
                if (source == roundness) editor->SetRoundness(roundness->GetValue());
                break;
            case kNoticeAngleDragged: angle->SetValue(editor->Angle()); break;
            case kNoticeRoundnessDragged: roundness->SetValue(editor->Roundness()); break;
            case kNoticeAngleReleased: angle->SelectAll(); break;
            case kNoticeRoundnessReleased: roundness->SelectAll(); break;
            case kNoticeShapeSettled:
            case kNoticeSliderRested: UpdatePreview(); break;
            case kNoticeCheckBox:
                // The spacing field may be about to be disabled, so the keyboard focus is moved
                // off it first.
                if (spacing->Field().HasFocus()) diameter->Field().SelectAll();
                spacing->SetEnabled(spaced->IsChecked());
                break;
        }
        TKVDialog::RespondToNotice(notice, source, event);
    }

    void IdleWork(IdlePhase phase) override {
        TKVDialog::IdleWork(phase);
        UpdatePreview();
    }

private:
    BrushShape Shape() const {
        return {diameter->GetValue(), editor->Roundness(), editor->Angle(), hardness->GetValue()};
    }

    void UpdatePreview() {
        // Idle time calls this again and again, so an unchanged shape ends it here. Before the
        // first call previewed is empty and equals no shape, so the first one is always shown.
        if (std::exchange(previewed, Shape()) == Shape()) return;
        const int scale = Item<TBrushPreview>(*this, "bprv"_cc).ShowShape(Shape());
        Item<TStaticText>(*this, "scal"_cc)
            .SetText(scale > 1 ? GetIndexedString(kStrReducedPrefix) + std::to_string(scale) : "");
    }

    TShapeEditor* editor = nullptr;
    TFixedPoint* angle = nullptr;
    TFixedPoint* roundness = nullptr;
    TEditSlider* diameter = nullptr;
    TEditSlider* hardness = nullptr;
    TEditSlider* spacing = nullptr;
    TCheckBox* spaced = nullptr;
    std::optional<BrushShape> previewed;
};

class TSampledOptionsDialog : public TKVDialog {
public:
    void SampledOptionsSetUp(const TSampledBrush& brush) {
        AntiAliased().SetEnabled(brush.IsSampleSmall());
        // A large sample shows an unchecked, disabled box whatever its antiAliased says.
        // SampledOptionsResult therefore leaves the flag of such a tip alone, or accepting the
        // dialog would clear it.
        AntiAliased().SetChecked(brush.UsesSubPixelPhases());
        storedSpacing = brush.spacing;
        Spaced().SetChecked(brush.spacing > 0);
        ShowSpacing();
    }

    void SampledOptionsResult(TSampledBrush& brush) {
        brush.spacing = Spaced().IsChecked() ? Spacing().GetValue() : 0;
        if (brush.IsSampleSmall()) brush.antiAliased = AntiAliased().IsChecked();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeCheckBox && source == &Spaced()) {
            ShowSpacing();
            // The field must be enabled and filled by ShowSpacing before its text can be selected.
            if (Spaced().IsChecked()) Spacing().SelectAll();
        }
        TKVDialog::RespondToNotice(notice, source, event);
    }

private:
    TCheckBox& Spaced() { return Item<TCheckBox>(*this, "spcb"_cc); }
    TFixedPoint& Spacing() { return Item<TFixedPoint>(*this, "spac"_cc); }
    TCheckBox& AntiAliased() { return Item<TCheckBox>(*this, "alis"_cc); }

    // Checking the box again brings back the spacing the tip came with, not a number typed since:
    // with 40 stored, 60 typed and the box cleared and checked, the field shows 40.
    void ShowSpacing() {
        Spacing().SetEnabled(Spaced().IsChecked());
        if (Spaced().IsChecked())
            Spacing().SetValue(storedSpacing ? storedSpacing : kDefaultBrushSpacing);
        else
            Spacing().SetBlank();
    }

    int storedSpacing = 0;
};

}  // namespace

void TComputedBrush::EditOptions(int command) {
    const ScopedDialog<TComputedOptionsDialog> dialog(kViewComputedOptions);
    dialog->SetTitle(StripTrailingEllipsis(GetCommandName(command)));
    dialog->ComputedOptionsFromBrush(*this);
    PoseDialogOrFail(*dialog, BrushPosers().computed);
    dialog->BrushFromComputedOptions(*this);
    // The pictures still show the old shape until they are built again.
    RebuildPreviews();
}

void TSampledBrush::EditOptions(int command) {
    const ScopedDialog<TSampledOptionsDialog> dialog(kViewSampledOptions);
    dialog->SetTitle(StripTrailingEllipsis(GetCommandName(command)));
    dialog->SampledOptionsSetUp(*this);
    PoseDialogOrFail(*dialog, BrushPosers().sampled);
    dialog->SampledOptionsResult(*this);
}

// TBrushSizeSlider is not among these, because the dialog makes its sliders itself.
void RegisterBrushDialogClasses() {
    RegisterViewClass<TComputedOptionsDialog>("TComputedOptionsDialog");
    RegisterViewClass<TSampledOptionsDialog>("TSampledOptionsDialog");
    RegisterViewClass<TShapeEditor>("TShapeEditor");
    RegisterViewClass<TBrushPreview>("TBrushPreview");
}

}  // namespace kv
