// The gradient tool, its drag and its options.
#include "dialogs/Dialogs.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "framework/core/Streams.h"
#include "paint/PaintingTools.h"
#include "paint/gradient/Gradient.h"
#include "platform/toolbox/Shapes.h"
#include "resources/paint.h"

namespace kv {
namespace {

constexpr ToolIdentity kGradient{"bndT"_cc, 8, 1022};
constexpr int kCrossArm = 4;

// The offset field applies to radial blends alone. Its enabled state doubles as the record of
// which shape was last shown, and remembered carries the number while the field is blank. Show has
// to run before Read.
class TGradientOptionsDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        shape = &GetItem("type"_cc);
        offset = &Item<TFixedPoint>(*this, "offs"_cc);
    }

    void Show(const GradientOptions& options) {
        // Radio buttons count from 1 and the enums from 0, hence the 1 added here and taken off in
        // Read.
        SelectRadioByIndex(GetItem("spac"_cc), int(options.space) + 1);
        SelectRadioByIndex(*shape, int(options.shape) + 1);
        Item<TFixedPoint>(*this, "skew"_cc).SetValue(options.skew);
        // This must be set before ShowOffset, which copies it into the field for a radial blend.
        remembered = options.offset;
        ShowOffset(options.shape == GradientShape::radial);
    }

    GradientOptions Read() {
        // A dimmed field is blank, so the remembered offset is returned instead; accepting a
        // linear blend thus keeps the offset for a later radial one.
        return {GradientSpace(GetSelectedRadioIndex(GetItem("spac"_cc)) - 1),
                GradientShape(GetSelectedRadioIndex(*shape) - 1),
                Item<TFixedPoint>(*this, "skew"_cc).GetValue(),
                offset->IsEnabled() ? offset->GetValue() : remembered};
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        // Either group of radio buttons may send this. A click that leaves the shape alone has no
        // effect, as ShowOffset returns early.
        if (notice == kNoticeRadio)
            ShowOffset(GetSelectedRadioIndex(*shape) - 1 == int(GradientShape::radial));
    }

private:
    void ShowOffset(bool radial) {
        const bool wasRadial = offset->IsEnabled();
        // The first call always goes on, since the field's initial state says nothing about the
        // options. Later calls for the same shape stop here and leave what is being typed.
        if (shown && radial == wasRadial) return;
        // A bad entry keeps the last offset, as no OK refuses it once the field is dimmed.
        if (shown && wasRadial && offset->ParseText()) remembered = offset->GetValue();
        shown = true;
        if (radial)
            offset->SetValue(remembered);
        else
            offset->SetBlank();
        // Enabling comes last, after the old state has been used. With 30 in the field, a change
        // to linear remembers 30 and blanks it, and a change back puts 30 in again.
        offset->SetEnabled(radial);
    }

    TView* shape = nullptr;
    TFixedPoint* offset = nullptr;
    int remembered = 0;  // the offset, while a linear blend leaves the field empty
    bool shown = false;
};

// Shift keeps the drag to multiples of 45 degrees.
class TGradientTracker : public TStandardPinTracker {
public:
    TGradientTracker(BlendMode mode, int opacity, const GradientOptions& options)
        : mode(mode), opacity(opacity), options(options) {}

    // The blend runs between whole pixels, so the drag keeps to them: zoomed in, a press half a pixel from
    // a corner would otherwise round one way and the end the other, a pixel off the angle that Shift holds.
    void ConstrainFirstPoint(TrackingPoint& point) override {
        TStandardPinTracker::ConstrainFirstPoint(point);
        point.SnapToImagePixel();
    }

    bool ConstrainMove(const TrackingPoint& anchor, const TrackingPoint& previous,
                       TrackingPoint& current) override {
        // Here the snap comes before the base class, unlike for the first point: it applies Shift
        // to two whole pixels, and snapping afterwards could move the end off the angle.
        current.SnapToImagePixel();
        return TStandardPinTracker::ConstrainMove(anchor, previous, current);
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        // Nothing is shown for a press that has not moved. The second point given is the distance
        // from the anchor.
        if (moved)
            ShowDragInfo(View(), current.imagePoint, current.imagePoint - anchor.imagePoint,
                         InfoSpace::imageFine);
        return this;
    }

    // Draws in view coordinates: a cross at the anchor, with arms of 4, and the line once the end
    // has left it.
    void DrawFeedbackShape(const TrackingPoint& anchor, const TrackingPoint& point) override {
        const PerScreenDrawing inverting;
        const Point from = PointOf(anchor.viewPoint), to = PointOf(point.viewPoint);
        MovePenTo(from.h - kCrossArm, from.v);
        DrawLineTo(from.h + kCrossArm, from.v);
        MovePenTo(from.h, from.v - kCrossArm);
        DrawLineTo(from.h, from.v + kCrossArm);
        if (to != from) DrawLine(from, to);
    }

    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& last) override {
        const VPoint start = ImagePixel(anchor), end = ImagePixel(last);
        // A release on the pixel of the press posts nothing, so a mere click leaves the image
        // alone and no blend has zero length. Returning null ends the tracking.
        if (start != end) PostImageCommand(MakeGradientCommand(View(), mode, opacity, start, end, options));
        return nullptr;
    }

private:
    static Point PointOf(VPoint point) { return {point.v, point.h}; }
    // Image points are in 32nds of a pixel and are rounded to the nearest pixel: 100 gives 3, and
    // 112, which is three and a half, gives 4.
    static VPoint ImagePixel(const TrackingPoint& point) {
        return {(point.imagePoint.v + 16) >> 5, (point.imagePoint.h + 16) >> 5};
    }

    BlendMode mode;
    int opacity;
    GradientOptions options;
};

class TGradientTool : public TModeSliderTool {
public:
    TGradientTool() : TModeSliderTool(kGradient) {}

    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        // Unsuitable images are refused at the press, so the user does not drag in vain.
        WithFailureMessage(kStrUseGradient, [&] {
            const TImageDocument& image = view.Document();
            if (image.Mode() == kModeBitmap) RaiseFailure(kErrBitmapImage);
            // An indexed image is refused only if its index channel is a target, as levels between
            // two indexes are not colours between them; its other channels can take a blend.
            if (image.Mode() == kModeIndexed && view.IsTargetChannel(0)) RaiseFailure(kErrIndexedImage);
            RejectSixteenBitImage(view);
            Owned<TGradientTracker> tracker = New<TGradientTracker>(GetPaintMode(), percent, options);
            tracker->InitImageTrackerAt(view, event, false);
            // The tracker goes on after this function has returned, out of reach of the message
            // set above, so it carries its own.
            tracker->failureMessage = kStrUseGradient;
            view.PostCommand(std::move(tracker));
        });
    }

    void DoOptions() override {
        const ScopedDialog<TGradientOptionsDialog> dialog(kViewGradientOptions);
        dialog->Show(options);
        PoseDialogOrFail(*dialog, poser);
        // Reached only if the dialog was accepted, so a cancelled one leaves the options alone.
        // Trackers get a copy of them at the press.
        options = dialog->Read();
    }

private:
    void DeclareOptions(SettingsFields& fields) override {
        // The ranges are those of the enums, and the default is the value the field has at this
        // moment.
        fields.Short(options.space, 0, 2, options.space);
        fields.Short(options.shape, 0, 1, options.shape);
        // BuildGradientProfile relies on these limits to stay within its table, so they must not
        // be widened on their own.
        fields.Short(options.skew, GradientOptions::kMinSkew, GradientOptions::kMaxSkew, options.skew);
        fields.Short(options.offset, 0, GradientOptions::kMaxOffset, options.offset);
    }

    GradientOptions options;
    CKVDialogPoser poser{"bndL"_cc};
};

class CGradientToolModule : public CModule {
public:
    // Registered under this name before DoOptions can ask for the dialog.
    CGradientToolModule() { RegisterViewClass<TGradientOptionsDialog>("TGradientOptionsDialog"); }

    void InitializeModule() override { JoinToolsPalette(tool); }

    TGradientTool tool;
};

}  // namespace

CModule& UGradientTool() {
    static CGradientToolModule module;
    return module;
}

}  // namespace kv
