// The line tool, its drag and its options.
#include "dialogs/Dialogs.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "engine/geometry/SubPixel.h"
#include "framework/application/Preferences.h"
#include "framework/core/SettingsFields.h"
#include "paint/PaintingTools.h"
#include "paint/fill/FillCommand.h"
#include "paint/line/Line.h"
#include "platform/base/Commands.h"
#include "resources/paint.h"
#include "select/MaskCalculators.h"
#include "select/Overlay.h"

namespace kv {
namespace {

constexpr ToolIdentity kLine{"linT"_cc, 9, 1019};

// Held in the dialog's units. LineOptions::Geometry multiplies the two sizes by 32 for the 1/32
// pixel units of LineGeometry, while the percentage passes through unchanged.
struct ArrowOptions {
    int width = 5;  // pixels
    int length = 10;
    int concavity = 0;  // percent
};

struct LineOptions {
    static constexpr int kMaxWidth = 1000, kMaxArrow = 1500, kMaxConcavity = 50;

    int width = 1;  // pixels
    ArrowOptions arrow;
    bool atStart = false;
    bool atEnd = false;

    // Leaves both ends of the line at their defaults, since the tracker sets them from the
    // pointer. With the standard options and a head at the end only, the body is 32 wide, the
    // start is 32 by 0 and the end is 160 by 320.
    LineGeometry Geometry() const {
        const auto head = [&](bool on) {
            return on ? std::pair(arrow.width * 32, arrow.length * 32) : std::pair(width * 32, 0);
        };
        const auto [startWidth, startLength] = head(atStart);
        const auto [endWidth, endLength] = head(atEnd);
        return {.width = width * 32,
                .startWidth = startWidth,
                .startLength = startLength,
                .endWidth = endWidth,
                .endLength = endLength,
                .concavity = atStart || atEnd ? arrow.concavity : 0};
    }
};

// Width, length, concavity. RememberArrows and ShowArrows rely on this order when they go by
// index.
constexpr FourCC kArrowKeys[] = {"awid"_cc, "alen"_cc, "acon"_cc};

class TLineOptionsDialog : public TKVDialog {
public:
    // The fields are filled first even if both boxes are off. ShowArrowState then finds
    // arrowsShown true, reads the values straight back and blanks the fields, so the sizes survive
    // for when a box is checked again.
    void Show(const LineOptions& options) {
        Item<TFixedPoint>(*this, "lwid"_cc).SetValue(options.width);
        Item<TCheckBox>(*this, "astr"_cc).SetChecked(options.atStart);
        Item<TCheckBox>(*this, "aend"_cc).SetChecked(options.atEnd);
        remembered = options.arrow;
        ShowArrows(true);
        ShowArrowState();
    }

    LineOptions Read() {
        LineOptions options{.width = Item<TFixedPoint>(*this, "lwid"_cc).GetValue(),
                            .atStart = Item<TCheckBox>(*this, "astr"_cc).IsChecked(),
                            .atEnd = Item<TCheckBox>(*this, "aend"_cc).IsChecked()};
        // Blank fields hold no sizes, so while they are dimmed the remembered ones are returned as
        // they stand.
        if (arrowsShown) RememberArrows();
        options.arrow = remembered;
        return options;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        if (notice == kNoticeCheckBox) ShowArrowState();
    }

private:
    TFixedPoint& Field(int index) { return Item<TFixedPoint>(*this, kArrowKeys[index]); }

    // A field holding a bad entry keeps the last value, as no OK refuses it once the field is dimmed.
    void RememberArrows() {
        int* const values[] = {&remembered.width, &remembered.length, &remembered.concavity};
        for (int index = 0; index < 3; ++index)
            if (Field(index).ParseText()) *values[index] = Field(index).GetValue();
    }

    // The arrowhead's fields are empty and dimmed while the line has none.
    void ShowArrowState() {
        const bool show =
            Item<TCheckBox>(*this, "astr"_cc).IsChecked() || Item<TCheckBox>(*this, "aend"_cc).IsChecked();
        // Checking the second box while the first is on changes nothing here. Going on would write
        // the remembered sizes over whatever has been typed since.
        if (show == arrowsShown) return;
        // Must come before ShowArrows blanks the fields, or the typed sizes would be lost.
        if (!show) RememberArrows();
        ShowArrows(show);
    }

    void ShowArrows(bool show) {
        if (show) {
            Field(0).SetValue(remembered.width);
            Field(1).SetValue(remembered.length);
            Field(2).SetValue(remembered.concavity);
        } else {
            for (int index = 0; index < 3; ++index) Field(index).SetBlank();
        }
        for (int index = 0; index < 3; ++index) Field(index).SetEnabled(show);
        arrowsShown = show;
    }

    ArrowOptions remembered;
    bool arrowsShown = true;
};

// Owns the line during the drag and lends it to the view's overlay, which shows it. On release the
// line either moves into the mask of a fill command or is dropped.
class TLineTracker : public TStandardPinTracker {
public:
    TLineTracker(const LineGeometry& geometry, BlendMode mode, int opacity)
        : line(New<TLine>(geometry)), mode(mode), opacity(opacity) {}

    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        const VPoint start = Snapped(anchor);
        // Both ends start at the press, so a click without a drag leaves the line empty and
        // PaintsNothing turns it away.
        line->SetEnds(start, start);
        return this;
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& current,
                             bool moved) override {
        if (!moved) return this;
        const VPoint start = Snapped(anchor), end = Snapped(current);
        // While the overlay shows the line, its ends change through the overlay and not by a
        // direct SetEnds.
        if (overlay) overlay->ShapeChanged(NewSetLineEndPoints(*line, start, end));
        ShowDragInfo(View(), end, end - start, InfoSpace::imageFine);
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        // The overlay has only a plain pointer to the line, so it must let go before the line is
        // moved away or destroyed.
        EndFeedback();
        if (PaintsNothing()) return nullptr;
        const ImageMode imageMode = Document().Mode();
        // In-between coverage needs in-between colours, which a bitmap lacks and an indexed image
        // has only as far as its table happens to hold them.
        const bool antiAlias =
            imageMode != kModeBitmap && imageMode != kModeIndexed && Preferences().antiAliasPostScript;
        // Takes the line out of the tracker, so nothing after this may use it. The reset in
        // Destroy is harmless on the emptied pointer.
        PostImageCommand(MakeFillForSource(
            kCmdLine, View(), kFillForeground,
            {opacity, mode, NewShapeMaskCalculator(std::move(line), antiAlias, 0), kStrUseLine}));
        return nullptr;
    }

    void BeginFeedback(const TrackingPoint&) override {
        overlay = View().overlay.get();
        overlay->SetShape(line.get());
    }
    void ShowFeedback(const TrackingPoint&, const TrackingPoint&) override {}
    void HideFeedback(const TrackingPoint&, const TrackingPoint&) override {}
    void MoveFeedback(const TrackingPoint&, const TrackingPoint&, const TrackingPoint&) override {}
    void EndFeedback() override {
        // The pointer is cleared before the call, so Destroy can end the feedback again after a
        // release without effect.
        if (TOverlay* const showing = std::exchange(overlay, nullptr)) showing->SetShape(nullptr);
    }

private:
    // A fill that paints nothing would still cost the command before it its Undo, and one that finds no
    // area fails once that command has been committed.
    bool PaintsNothing() const {
        if (line->Geometry().IsEmpty()) return true;
        const TImageDocument& image = Document();
        // Without a selection the whole image can be painted. Only bounds are compared, after the
        // line's have gone from 1/32 pixel to whole pixels.
        const VRect area = image.HasSelection() ? image.GetSelection().bounds : image.GetImageBounds();
        return Overlap(area, SubPixelRectToPixels(line->GetPaintedBounds())).IsEmpty();
    }

    // The middle of the screen pixel under the pointer.
    VPoint Snapped(const TrackingPoint& point) const {
        const int magnification = View().Magnification();
        // In 1/32 pixel: 8 at magnification 2, 1 at 16, and 0 beyond that, where half a screen
        // pixel is too small to express. At 1 and in reduced views it is 16, half an image pixel.
        const int half = magnification >= 2 ? 16 / magnification : 16;
        return point.imagePoint + VPoint{half, half};
    }

    void Destroy() override {
        // A failure here must not keep the line and the base class from being cleaned up.
        CatchFailure([&] { EndFeedback(); });
        line.reset();
        TStandardPinTracker::Destroy();
    }

    Owned<TLine> line;
    BlendMode mode;
    int opacity;
    Ref<TOverlay> overlay;  // while it shows the line
};

class TLineTool : public TModeSliderTool {
public:
    TLineTool() : TModeSliderTool(kLine) {}

    void MouseDownInImage(TImageView& view, VPoint, TToolboxEvent& event) override {
        RejectSixteenBitImage(view, kStrUseLine);
        WithFailureMessage(kStrUseLine, [&] {
            // The options are turned into a geometry at the press, so the drag keeps its own copy
            // of them.
            Owned<TLineTracker> tracker = New<TLineTracker>(options.Geometry(), GetPaintMode(), percent);
            tracker->InitImageTrackerAt(view, event, false);
            tracker->failureMessage = kStrUseLine;
            view.PostCommand(std::move(tracker));
        });
    }

    void DoOptions() override {
        const ScopedDialog<TLineOptionsDialog> dialog(kViewLineOptions);
        dialog->Show(options);
        PoseDialogOrFail(*dialog, poser);
        // Reached only if the dialog was not given up, so a failure out of PoseDialogOrFail leaves
        // the old options in force.
        options = dialog->Read();
    }

private:
    void DeclareOptions(SettingsFields& fields) override {
        const LineOptions standard;
        // A width of 0 is allowed: with an arrowhead only the head is painted, and without one the
        // tracker drops the line as empty.
        fields.Short(options.width, 0, LineOptions::kMaxWidth, standard.width);
        // Arrow sizes start at 1, so a head that is switched on has a length above 0, which is how
        // IsEmpty recognises it.
        fields.Short(options.arrow.width, 1, LineOptions::kMaxArrow, standard.arrow.width);
        fields.Short(options.arrow.length, 1, LineOptions::kMaxArrow, standard.arrow.length);
        fields.Short(options.arrow.concavity, -LineOptions::kMaxConcavity, LineOptions::kMaxConcavity,
                     standard.arrow.concavity);
        fields.Boolean(options.atStart, standard.atStart);
        fields.Boolean(options.atEnd, standard.atEnd);
    }

    LineOptions options;
    CKVDialogPoser poser{"linL"_cc};
};

class CLineToolModule : public CModule {
public:
    CLineToolModule() { RegisterViewClass<TLineOptionsDialog>("TLineOptionsDialog"); }

    void InitializeModule() override { JoinToolsPalette(tool); }

    TLineTool tool;
};

}  // namespace

// The module is built at the first call, which also registers the dialog's class, and its tool
// lives as long as it does.
CModule& ULineTool() {
    static CLineToolModule module;
    return module;
}

}  // namespace kv
