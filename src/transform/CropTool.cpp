/*
 * Runs the crop tool as a mode on one view: a drag draws an upright rectangle, and from then on
 * the pointer's place decides whether a press commits, cancels or works a handle. One geometry of
 * size, centre and angle is the master; ComputeCropCorners corrects it and turns it into
 * whole-pixel corners for the overlay, and ComputeCropResult derives the output's size and
 * resolution from it and the options. Begin sets up the shape, the hold on printing and three
 * behaviours, and End takes them down however the crop finishes. Commit ends the mode before it
 * posts the crop command.
 */
#include "transform/CropTool.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageUpdates.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/Tool.h"
#include "document/Upcalls.h"
#include "engine/geometry/SubPixel.h"
#include "framework/application/Application.h"
#include "framework/core/SettingsFields.h"
#include "framework/events/Command.h"
#include "framework/views/Window.h"
#include "host/System.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Cursors.h"
#include "resources/transform.h"
#include "select/Marquee.h"
#include "select/Overlay.h"
#include "transform/EffectCorners.h"
#include "transform/ModalBehaviors.h"
#include "transform/UCrop.h"

namespace kv {
namespace {

constexpr double kQuarterPi = std::numbers::pi / 4;
// In pixels. As a Fixed with 16 fraction bits it is 1,966,080,000, which still fits 32 signed
// bits; a limit above 32767 would not.
constexpr int kLargestSide = 30000;
constexpr int64_t kPatternStep = 96;  // milliseconds

constexpr ToolIdentity kCropIdentity{"crop"_cc, 4, 1025, 1023, 10};

// Halves of either sign round to the same size, 2.5 to 3 and -2.5 to -3, so that left and right
// turns come out alike.
int RoundHalfAway(double value) {
    return int(std::lround(value));
}

}  // namespace

// Answers whole-pixel corners clockwise from the top left and writes the corrected values back to
// g. The bounds must not be empty, since their sides are divisors. A positive angle turns
// clockwise, as v grows downwards.
std::array<VPoint, 4> ComputeCropCorners(bool fit, const VRect& bounds, CropGeometry& g) {
    while (g.angle > std::numbers::pi) g.angle -= 2 * std::numbers::pi;
    while (g.angle < -std::numbers::pi) g.angle += 2 * std::numbers::pi;
    // Has to follow the two loops: an angle of -340 degrees first becomes 20 and is kept, where
    // the clamp alone would make it -45.
    g.angle = std::clamp(g.angle, -kQuarterPi, kQuarterPi);
    const double c = std::cos(g.angle), s = std::sin(g.angle);
    const double bw = bounds.Width(), bh = bounds.Height();
    // kx is the turned outline's breadth over the image's. Both sides shrink by it, so their ratio
    // stays: a square of 100 at 45 degrees spans 141.4, and in an image 100 wide its sides become
    // 70.7.
    if (const double kx = (g.width * std::abs(c) + g.height * std::abs(s)) / bw; kx > 1) {
        g.width /= kx;
        g.height /= kx;
    }
    if (const double ky = (g.width * std::abs(s) + g.height * std::abs(c)) / bh; ky > 1) {
        g.width /= ky;
        g.height /= ky;
    }
    const double wc = g.width * c, hc = g.height * c, ws = g.width * s, hs = g.height * s;
    // The two edge vectors are rounded, not the four corners, so opposite edges stay equal and the
    // outline remains a parallelogram.
    int rwc = RoundHalfAway(wc), rhc = RoundHalfAway(hc), rws = RoundHalfAway(ws), rhs = RoundHalfAway(hs);
    const auto cut = [](int& larger, int& smaller, double limit) {
        if (std::abs(larger) + std::abs(smaller) <= limit) return;
        // Rounding can add a pixel to a span that just fitted: 60.5 and 39.5 in a width of 100
        // become 61 and 40, and the longer is cut to 100 - 40 = 60. The sizes are compared here,
        // as the parameters' names promise nothing, and the sign is kept.
        int& cutOne = std::abs(larger) > std::abs(smaller) ? larger : smaller;
        const int other = &cutOne == &larger ? smaller : larger;
        cutOne = (cutOne < 0 ? -1 : 1) * int(limit - std::abs(other));
    };
    cut(rwc, rhs, bw);
    cut(rhc, rws, bh);

    const VPoint first{RoundHalfAway(g.centreV - ws / 2 - hc / 2),
                       RoundHalfAway(g.centreH - wc / 2 + hs / 2)};
    std::array<VPoint, 4> corners{first, first + VPoint{rws, rwc}, first + VPoint{rws + rhc, rwc - rhs},
                                  first + VPoint{rhc, -rhs}};
    // After the cuts the box is no larger than the image, so on each axis it can stick out at one
    // side only and the shift does not push it out at the other.
    if (fit) {
        VRect box = VRect::At(corners[0], {});
        for (const VPoint corner : corners) box = ExtendRectToPoint(box, corner);
        VPoint shift;
        if (box.top < bounds.top) shift.v = bounds.top - box.top;
        if (box.bottom > bounds.bottom) shift.v = bounds.bottom - box.bottom;
        if (box.left < bounds.left) shift.h = bounds.left - box.left;
        if (box.right > bounds.right) shift.h = bounds.right - box.right;
        for (VPoint& corner : corners) corner += shift;
    }
    // The centre follows the rounded and shifted corners, while width and height keep their
    // fractions.
    g.centreV = (corners[0].v + corners[2].v) / 2.0;
    g.centreH = (corners[0].h + corners[2].h) / 2.0;
    return corners;
}

namespace {

// Units other than pixels hold their amount in inches, so 4.0 at 72 per inch is 288 pixels.
double InPixels(Fixed value, int unit, double resolution) {
    const double amount = double(value) / kFixedOne;
    return unit == kCropPixels ? amount : amount * resolution;
}

}  // namespace

// Width over height, or 0 when a side is open and the shape is free.
double CropAspectRatio(const CropOptions& o, const CropResolution& document) {
    if (o.width == 0 || o.height == 0) return 0;
    // The resolution matters when just one side is in pixels: 300 pixels by 2 inches at 100 per
    // inch is 300 / 200 = 1.5.
    const double r = double(o.resolution != 0 ? o.resolution : document.resolution) / kFixedOne;
    return InPixels(o.width, o.widthUnit, r) / InPixels(o.height, o.heightUnit, r);
}

// The resolution is settled first, as sides given as lengths need it to become pixels: the
// options' own if set, else one derived from the outline, else the document's.
CropResult ComputeCropResult(const CropGeometry& g, const CropOptions& o, const CropResolution& document) {
    CropResult result{{}, document};
    const bool widthFixed = o.width != 0, heightFixed = o.height != 0;
    if (o.resolution != 0) {
        result.resolution = {o.resolution, ResolutionUnit(o.resolutionUnit)};
    } else if (!(widthFixed && o.widthUnit == kCropPixels) && !(heightFixed && o.heightUnit == kCropPixels) &&
               (widthFixed || heightFixed)) {
        const double gw = std::lround(g.width), gh = std::lround(g.height);
        // With both sides given, the outline's longer one sets the resolution. An outline 600 wide
        // for 4 inches gives 600 / 4 = 150 per inch, which makes the output 600 wide again, so its
        // pixels are not scaled.
        const bool byWidth = widthFixed && (!heightFixed || gw >= gh);
        const double pixels = byWidth ? gw : gh, inches = double(byWidth ? o.width : o.height) / kFixedOne;
        // Held to 1 to 9999 per inch, the upper end being the most that the settings accept too.
        const double ppi =
            std::clamp(std::round(pixels / inches * kFixedOne), double(kFixedOne), 9999.0 * kFixedOne);
        result.resolution.resolution = Fixed(ppi);
    }
    // The size stays empty, which Commit tests for, and the divisions by the outline's sides below
    // are not reached.
    if (g.width == 0 || g.height == 0) return result;
    const double r = double(result.resolution.resolution) / kFixedOne;
    double ow = widthFixed ? InPixels(o.width, o.widthUnit, r) : 0;
    double oh = heightFixed ? InPixels(o.height, o.heightUnit, r) : 0;
    // An open side follows the outline's shape: 600 by 400 with a width of 300 pixels gives a
    // height of 400 / 600 * 300 = 200.
    if (!widthFixed && !heightFixed) {
        ow = g.width;
        oh = g.height;
    } else if (!widthFixed) {
        ow = g.width / g.height * oh;
    } else if (!heightFixed) {
        oh = g.height / g.width * ow;
    }
    result.size = {std::clamp(RoundHalfAway(oh), 1, kLargestSide),
                   std::clamp(RoundHalfAway(ow), 1, kLargestSide)};
    // Tested on the sides before the clamp, which would hide the excess; 30000.5 is the least
    // value that rounds to 30001.
    result.tooLarge = std::max(oh, ow) >= kLargestSide + 0.5;
    return result;
}

namespace {

class TCropTool;
TCropTool& TheCropTool();

// Steps the outline's pattern every 96 ms, and draws any edit of the outline in the same redraw.
class TCropIdleBehavior : public TBehavior {
public:
    void InitCropIdle(TImageView& imageView, TEffectCorners& shape) {
        SetIdentifier("crpi"_cc);
        SetIdleInterval(2);
        view = &imageView;
        outline = &shape;
        const CShapeChange changes[] = {NewEffectCornersSetPattern(shape, MarchingPattern(0), true),
                                        NewEffectCornersShowHideEdges(shape, true)};
        imageView.overlay->ShapeChanged(changes);
        next = host::GetTickCount() + kPatternStep;
    }

    void IdleWork(IdlePhase phase) override;

    // An edit of the outline is sent at once, whether or not the pattern is due; when it is, both
    // go in a single call.
    void Step(std::optional<CShapeChange> change) {
        if (!view) return;
        const int64_t now = host::GetTickCount();
        // Out of sight, as in a minimised window, the pattern waits where it is.
        const TWindow* const window = view->GetWindow();
        if (now < next || !window || !ShowsOnScreen(window->ViewHandle())) {
            if (change) view->overlay->ShapeChanged(*change);
            return;
        }
        // Counted from now and not from the missed time, so a long pause is followed by one step
        // instead of a burst.
        next = now + kPatternStep;
        pattern = (pattern + 1) % 8;
        std::vector<CShapeChange> changes;
        if (change) changes.push_back(*change);
        changes.push_back(NewEffectCornersSetPattern(*outline, MarchingPattern(pattern), true));
        view->overlay->ShapeChanged(changes);
    }

private:
    Ref<TImageView> view;
    TEffectCorners* outline = nullptr;
    int pattern = 0;
    int64_t next = 0;
};

class TCropViewBehavior : public TModalViewBehavior {
public:
    explicit TCropViewBehavior(TCropTool& tool) : tool(tool) {}
    ~TCropViewBehavior() override;

    void Commit() override;
    void Cancel() override;

private:
    TCropTool& tool;
};

// None means that no crop is in progress. The others tell where the pointer was at the last
// ToolAtPoint, and MouseDownInImage acts on them without testing the point again.
enum class CropState { none, inside, outside, onHandle };

class TCropTool : public TNonSelectionTool {
public:
    TCropTool() : TNonSelectionTool(kCropIdentity) {}

    void DeclareSettings(SettingsFields& fields) override {
        TTool::DeclareSettings(fields);
        const int length = host::GetNumberFormat().metric ? 3 : 2;
        // A 0 stands for an open side or an unset resolution here and in the functions that read
        // the options.
        fields.Long(options.width, 0, kLargestSide * kFixedOne, 0);
        fields.Short(options.widthUnit, 1, 6, length);
        fields.Long(options.height, 0, kLargestSide * kFixedOne, 0);
        fields.Short(options.heightUnit, 1, 6, length);
        fields.Long(options.resolution, 0, 9999 * kFixedOne, 0);
        fields.Short(options.resolutionUnit, kPerInch, kPerCentimetre, kPerInch);
    }

    void SetToolCursor() override {
        switch (state) {
            case CropState::inside: return SetCursorById(kCursorCropInside);
            case CropState::outside: return SetCursorById(kCursorCropOutside);
            case CropState::onHandle: return SetCursorById(0);
            case CropState::none: return TTool::SetToolCursor();
        }
    }

    // Control lends the path arrow until there is an outline, which Control then moves.
    TTool& ToolForModifiers(const ModifierState& modifiers) override {
        if (state == CropState::none) return TNonSelectionTool::ToolForModifiers(modifiers);
        return TTool::ToolForModifiers(modifiers);
    }

    // Refreshes the state that the cursor and the next press go by. It never sets none, so moving
    // the pointer cannot end a crop; another view gets the plain tool's answer.
    TTool& ToolAtPoint(TImageView& imageView, VPoint point) override {
        if (state == CropState::none || &imageView != view.get()) return TTool::ToolAtPoint(imageView, point);
        const QuadHit hit = HitTestQuad(imageView, point, *outline);
        state = hit.onCorner ? CropState::onHandle : hit.inside ? CropState::inside : CropState::outside;
        return *this;
    }

    // The angle is shown in tenths of a degree with its sign turned round: a clockwise turn of pi
    // / 6 gives -300.
    void ShowPointInfo(TImageView& imageView, VPoint point) override {
        if (state == CropState::none) return TTool::ShowPointInfo(imageView, point);
        const CropResult result = ComputeCropResult(geometry, options, documentResolution);
        // The output's size is in 1/32 pixel of the image, so the point goes there too.
        ShowCropInfo(imageView, ViewPointToImageFine(imageView, point),
                     PixelToSubPixel(VPoint{result.size.v, result.size.h}), result.resolution.resolution,
                     RoundHalfAway(-geometry.angle * 1800 / std::numbers::pi), InfoSpace::imageFine);
    }

    void ReselectTool() override { Cancel(); }
    void Deactivate() override { Cancel(); }

    void MouseDownInImage(TImageView& imageView, VPoint point, TToolboxEvent& event) override;
    void DoOptions() override;

    void Begin(TImageView& imageView, const VRect& rect);
    void Commit();
    void Cancel() { End(); }
    // Another window of the image may give it another size or depth, which the outline no longer fits, or
    // another resolution, which the crop would set back to the one it began with: the crop then ends.
    // Answers whether it did.
    bool EndIfImageChanged();
    // The view's behaviour goes with the view, as when Close All closes it from another window, and the crop
    // ends with it; otherwise its click filter would refuse every other image.
    void ViewClosing(const TCropViewBehavior& behavior);

    // For the trackers.
    TEffectCorners& Outline() const { return *outline; }
    TCropIdleBehavior& Idle() const { return *idle; }
    // Sides and centre in pixels, the angle in radians. The outline's corners are derived from it,
    // so a change here has to be followed by new corners.
    CropGeometry geometry;
    CropOptions options;
    // Taken at the press that starts the first rectangle, and compared later to notice a change.
    CropResolution documentResolution;

private:
    void End();

    CropState state = CropState::none;
    Ref<TImageView> view;
    VRect imageBounds;  // the image's when the outline began
    int imageDepth = 0;
    Owned<TEffectCorners> outline;
    TCropIdleBehavior* idle = nullptr;  // owned by the application while a crop is in progress
    TFilterClicksBehavior* clickFilter = nullptr;
    TCropViewBehavior* viewBehavior = nullptr;  // owned by the view
    // What WithholdPrinting answered, for End to hand back.
    bool printingWasEnabled = true;
    CKVDialogPoser poser{"crpL"_cc};
};

// One tool for the whole program, made at the first call; the trackers and the idle behaviour
// reach the running crop through it.
TCropTool& TheCropTool() {
    static TCropTool tool;
    return tool;
}

void TCropIdleBehavior::IdleWork(IdlePhase phase) {
    // The image is checked first, because ending the crop frees the outline that Step would draw.
    if (phase != kIdleEnd && !TheCropTool().EndIfImageChanged()) Step(std::nullopt);
}

// Runs also when End removes the behaviour itself; ViewClosing tells the two cases apart.
TCropViewBehavior::~TCropViewBehavior() {
    tool.ViewClosing(*this);
}

void TCropViewBehavior::Commit() {
    tool.Commit();
}

void TCropViewBehavior::Cancel() {
    tool.Cancel();
}

// Draws the first rectangle, held to the options' ratio, inside the image.
class TCropTracker : public TRectangleTracker {
public:
    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        if (!View().ImageWindow()) RaiseFailure(kErrCropInScratchPad);
        return TRectangleTracker::TrackPress(anchor);
    }

    TImageTracker* TrackRelease(const TrackingPoint& anchor, const TrackingPoint& last) override {
        if (hasMoved) {
            // A click or a rectangle without area starts no crop.
            const VRect rect = ComputeMarquee(anchor, last);
            if (!rect.IsEmpty()) TheCropTool().Begin(View(), rect);
        }
        return nullptr;
    }
};

// Works on the outline through one of its handles.
class TCropCornerTracker : public TImageTracker {
public:
    void InitCornerTracker(TImageView& view, const TToolboxEvent& event) {
        InitImageTrackerAt(view, event, true);
        // The geometry at the press stays fixed for the whole drag, as the base from which
        // TrackMove works out every position.
        pressGeometry = current = TheCropTool().geometry;
    }

    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        const QuadHit hit = HitTestQuad(View(), anchor.viewPoint, TheCropTool().Outline());
        // Without a handle there is no corner to work from, so tracking stops.
        if (!hit.onCorner) return nullptr;
        corner = hit.corner;
        cornerAtPress = TheCropTool().Outline().Corners()[corner];
        return this;
    }

    TImageTracker* TrackMove(const TrackingPoint& anchor, const TrackingPoint&, const TrackingPoint& point,
                             bool moved) override {
        TCropTool& tool = TheCropTool();
        // The pattern goes on marching while the button is held still.
        if (!moved) {
            tool.Idle().Step(std::nullopt);
            return this;
        }
        const VRect bounds = Document().GetImageBounds();
        VPoint delta = point.imagePoint - anchor.imagePoint;
        // Keeps the dragged corner within the image, in 1/32 pixel: from 3200, which is pixel 100,
        // in an image 200 high, delta.v may run from -3200 to 6400 - 3200 = 3200.
        delta.v = std::clamp(delta.v, bounds.top * kSubPixelsPerPixel - cornerAtPress.v,
                             bounds.bottom * kSubPixelsPerPixel - cornerAtPress.v);
        delta.h = std::clamp(delta.h, bounds.left * kSubPixelsPerPixel - cornerAtPress.h,
                             bounds.right * kSubPixelsPerPixel - cornerAtPress.h);
        // Starts again from the press, so a side shortened by the image's edge or the ratio grows
        // back when the pointer returns, and rounding does not add up.
        CropGeometry geometry = pressGeometry;
        AdjustGeometry(geometry, bounds, delta);
        const std::array<VPoint, 4> corners = ComputeCropCorners(true, bounds, geometry);
        // Stored after ComputeCropCorners has corrected it, so that the tool's geometry matches
        // the corners drawn next.
        current = tool.geometry = geometry;
        tool.Idle().Step(NewQuadSetCorners(tool.Outline(), CornersToSubPixels(corners)));
        return this;
    }

    TImageTracker* TrackRelease(const TrackingPoint&, const TrackingPoint&) override {
        if (hasMoved) TheCropTool().geometry = current;
        return nullptr;
    }

protected:
    // Gets a copy of the geometry at the press and the whole movement since, in 1/32 pixel. It may
    // leave the outline too large, too far turned or outside, as TrackMove passes the result
    // through ComputeCropCorners.
    virtual void AdjustGeometry(CropGeometry& geometry, const VRect& bounds, VPoint delta) = 0;

    CropGeometry pressGeometry;
    CropGeometry current;
    int corner = 0;
    VPoint cornerAtPress;  // 1/32 pixel
};

class TCropMoveTracker : public TCropCornerTracker {
    void AdjustGeometry(CropGeometry& geometry, const VRect&, VPoint delta) override {
        // A movement of 48 is 1.5 pixels. The image's edges are left to the fitting that follows.
        geometry.centreV += delta.v / 32.0;
        geometry.centreH += delta.h / 32.0;
    }
};

// Turns the outline about its centre, by as much as the handle turns about it.
class TCropTurnTracker : public TCropCornerTracker {
    TImageTracker* TrackPress(const TrackingPoint& anchor) override {
        if (!TCropCornerTracker::TrackPress(anchor)) return nullptr;
        // In 1/32 pixel, like the corner whose angle is measured about it.
        pivotV = pressGeometry.centreV * 32;
        pivotH = pressGeometry.centreH * 32;
        pressAngle = std::atan2(cornerAtPress.v - pivotV, cornerAtPress.h - pivotH);
        return this;
    }

    void AdjustGeometry(CropGeometry& geometry, const VRect&, VPoint delta) override {
        const double a = std::atan2(cornerAtPress.v + delta.v - pivotV, cornerAtPress.h + delta.h - pivotH);
        // The difference may jump by a full turn where atan2 wraps: from 170 to -170 degrees it is
        // -340, which ComputeCropCorners brings back to 20.
        geometry.angle = pressGeometry.angle + (a - pressAngle);
    }

    double pivotV = 0, pivotH = 0, pressAngle = 0;
};

// Moves the handle's corner, the opposite one staying put.
class TCropResizeTracker : public TCropCornerTracker {
    void AdjustGeometry(CropGeometry& geometry, const VRect& bounds, VPoint delta) override {
        // The corners run clockwise from 0, so flipping bit 1 gives the one across: 0 and 2, 1 and
        // 3.
        const int opposite = corner ^ 2;
        // Without fitting, since a shift into the image would be mistaken for a movement of the
        // opposite corner. The call also corrects the geometry, before the sides change.
        const VPoint before = ComputeCropCorners(false, bounds, geometry)[opposite];
        const double c = std::cos(geometry.angle), s = std::sin(geometry.angle);
        // The movement along the outline's own sides, du with the width and dw with the height; at
        // angle 0 they are delta.h / 32 and delta.v / 32.
        const double du = (delta.h * c + delta.v * s) / 32, dw = (delta.v * c - delta.h * s) / 32;
        // Corners 0 and 3 are on the left and 0 and 1 at the top, where moving right or down makes
        // the side shorter.
        geometry.width += corner == 0 || corner == 3 ? -du : du;
        geometry.height += corner == 0 || corner == 1 ? -dw : dw;
        // A corner dragged past the opposite one stops at no size instead of turning the outline
        // inside out.
        geometry.width = std::max(geometry.width, 0.0);
        geometry.height = std::max(geometry.height, 0.0);
        TCropTool& tool = TheCropTool();
        if (const double ratio = CropAspectRatio(tool.options, tool.documentResolution); ratio != 0) {
            // The side that is too long gives way, so the outline never grows past the drag: at a
            // ratio of 1.5, 300 by 150 becomes 225 by 150.
            if (ratio * geometry.height < geometry.width)
                geometry.width = ratio * geometry.height;
            else
                geometry.height = geometry.width / ratio;
        }
        // Measured when both sides are final, as it shows how far changing them about the centre
        // has moved the opposite corner; the centre is then moved back by as much.
        const VPoint after = ComputeCropCorners(false, bounds, geometry)[opposite];
        geometry.centreV += before.v - after.v;
        geometry.centreH += before.h - after.h;
    }
};

void TCropTool::MouseDownInImage(TImageView& imageView, VPoint, TToolboxEvent& event) {
    switch (state) {
        case CropState::none: {
            RejectSixteenBitImage(imageView, kStrCropImage);
            TImageDocument& document = imageView.Document();
            // With a selection the press just removes it, and drawing the outline takes another
            // one.
            if (document.HasSelection()) return PostImageCommand(NewDeselectCommand(imageView, true));
            // Needed before the ratio below, which may depend on it.
            documentResolution = {document.pageSetup.resolution, document.pageSetup.resolutionUnit};
            Owned<TCropTracker> tracker = New<TCropTracker>();
            // Shift and Alt shape it as they do the rectangular marquee.
            tracker->rules.mayConstrain = tracker->rules.mayCenter = true;
            tracker->rules.clipToImage = true;
            tracker->rules.fixedRatio = CropAspectRatio(options, documentResolution);
            tracker->InitMarqueeTracker(imageView, TrackingPointFromEvent(imageView, event));
            return imageView.PostCommand(std::move(tracker));
        }
        case CropState::inside: return Commit();
        case CropState::outside: return Cancel();
        case CropState::onHandle: {
            Owned<TCropCornerTracker> tracker;
            if (event.IsControlKeyDown())
                tracker = New<TCropMoveTracker>();
            else if (event.IsAltKeyDown() && imageView.Document().Depth() != 1)
                tracker = New<TCropTurnTracker>();
            else
                tracker = New<TCropResizeTracker>();
            tracker->InitCornerTracker(imageView, event);
            return imageView.PostCommand(std::move(tracker));
        }
    }
}

void TCropTool::Begin(TImageView& imageView, const VRect& rect) {
    CommitLastCommand();
    geometry = {double(rect.Width()), double(rect.Height()), 0, (rect.top + rect.bottom) / 2.0,
                (rect.left + rect.right) / 2.0};
    // The shape and the behaviours are made before a member of the crop's state is set, so a
    // failure here leaves no crop half begun; a guard dropped then is ignored by ViewClosing.
    Owned<TEffectCorners> shape = New<TEffectCorners>();
    shape->InitQuadShapeFromPixels(rect);

    Owned<TFilterClicksBehavior> filter = New<TFilterClicksBehavior>();
    filter->InitFilterClicksBehavior(imageView);
    Owned<TCropViewBehavior> guard = New<TCropViewBehavior>(*this);
    guard->InitModalViewBehavior(imageView);
    Owned<TCropIdleBehavior> crawl = New<TCropIdleBehavior>();

    printingWasEnabled = WithholdPrinting(imageView);

    view = &imageView;
    imageBounds = imageView.Document().GetImageBounds();
    imageDepth = imageView.Document().Depth();
    outline = std::move(shape);
    // Comes before InitCropIdle, which already sends the overlay changes to this shape. The tool
    // keeps the ownership.
    imageView.overlay->SetShape(outline.get());
    crawl->InitCropIdle(imageView, *outline);
    clickFilter = &Application().AddBehavior(std::move(filter));
    viewBehavior = &imageView.AddBehavior(std::move(guard));
    idle = &Application().AddBehavior(std::move(crawl));
    // Set last, since End does nothing while the state is none. The next ToolAtPoint replaces it
    // with the pointer's real place.
    state = CropState::onHandle;
}

void TCropTool::Commit() {
    if (state == CropState::none || EndIfImageChanged()) return;
    // Corners 0, 1 and 3 are the top left, top right and bottom left that a CropOutline wants;
    // they and the view's reference are taken now because End clears both sources.
    const QuadCorners corners = CornersToPixels(outline->Corners());
    const VPoint a = corners[0], b = corners[1], c = corners[3];
    TImageView& imageView = *view;
    const bool empty = b.h == a.h || c.v == a.v;
    const CropResult result = ComputeCropResult(geometry, options, documentResolution);
    // Cut to the largest side, the crop would have another shape than the outline: the outline stays up.
    if (result.tooLarge) RaiseFailure(kErrCropTooLarge, kStrCropImage);
    // The mode goes first, so that the command does not run under its outline and click filter. An
    // outline without area ends the crop too, but posts nothing.
    End();
    if (!empty && result.size.v > 0)
        PostImageCommand(MakeCropCommand(imageView, {a, b, c}, result.size, result.resolution));
}

bool TCropTool::EndIfImageChanged() {
    if (state == CropState::none || !view) return false;
    const TImageDocument& document = view->Document();
    const PageSetupRecord& setup = document.pageSetup;
    // A difference in one of these four is enough to end the crop.
    if (document.GetImageBounds() == imageBounds && document.Depth() == imageDepth &&
        setup.resolution == documentResolution.resolution && setup.resolutionUnit == documentResolution.unit)
        return false;
    End();
    return true;
}

void TCropTool::ViewClosing(const TCropViewBehavior& behavior) {
    // Passes over a behaviour that End has already let go, or one that never became the crop's.
    if (viewBehavior != &behavior) return;
    viewBehavior = nullptr;
    // Cleared before End, which then leaves the closing view alone and removes just what belongs
    // to the application.
    view = nullptr;
    End();
}

// The behaviours may be the ones whose handler called this: they go when the outermost entry guard exits.
void TCropTool::End() {
    if (state == CropState::none) return;
    // Set first, so that a call back into End from the steps below returns at once.
    state = CropState::none;
    if (TImageView* imageView = view.get()) {
        RestorePrinting(*imageView, printingWasEnabled);
        imageView->overlay->SetShape(nullptr);
        // The pointer is cleared before the removal, so that the behaviour's destructor, if it
        // runs inside the call, finds itself no longer the crop's.
        imageView->RemoveBehavior(std::exchange(viewBehavior, nullptr));
    }
    Application().RemoveBehavior(std::exchange(clickFilter, nullptr));
    Application().RemoveBehavior(std::exchange(idle, nullptr));
    // Goes after the overlay has dropped the shape and the idle behaviour has been removed, as
    // both work through a bare pointer to it.
    outline.reset();
    view = nullptr;
}

void TCropTool::DoOptions() {
    const ScopedDialog<> dialog(kViewCropOptions);
    auto& width = dialog.Item<TImageSizeUnit>("colU"_cc);
    auto& height = dialog.Item<TImageSizeUnit>("rowU"_cc);
    auto& resolution = dialog.Item<TImageResUnit>("resU"_cc);
    const auto show = [](TUnitsCluster& cluster, int unit, Fixed value) {
        cluster.SetUnit(unit);
        // An open value of 0 is not written, which leaves the field as the dialog made it.
        if (value != 0) cluster.SetFieldFixed(value);
    };
    show(width, options.widthUnit, options.width);
    show(height, options.heightUnit, options.height);
    show(resolution, options.resolutionUnit, options.resolution);
    PoseDialogOrFail(*dialog, poser);
    // Read after posing, so the old options stand if that fails. The order has to match the fields
    // of CropOptions, each value before its unit.
    options = {width.GetFieldFixed(),      width.GetUnit(),     height.GetFieldFixed(), height.GetUnit(),
               resolution.GetFieldFixed(), resolution.GetUnit()};
}

}  // namespace

TTool& CropTool() {
    return TheCropTool();
}

}  // namespace kv
