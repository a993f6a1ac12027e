/*
 * Computes the rectangle that a marquee drag describes and draws it as a moving outline.
 * ComputeMarqueeRect does the geometry from the rules, the two points and the modifier keys, and
 * the tracker feeds it the mouse points mapped to the image. The tracker remembers the scaled
 * rectangle and the pattern's phase, because the outline is taken away by drawing the same thing
 * again. Dialog and settings functions carry the style, aspect and fixed size to and from the
 * options.
 */
#include "select/Marquee.h"

#include <cmath>

#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageUpdates.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "engine/geometry/SubPixel.h"
#include "framework/core/Streams.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr int kMaxAspect = 999999;
constexpr int kMaxFixedSize = 30000;
constexpr double kMaxSide = 1 << 22;  // an extreme ratio must still fit a view's coordinates
// The range of 16-bit coordinates.
constexpr VRect kOvalLimits{-32768, -32768, 32767, 32767};

constexpr FourCC kStyleKey = "mode"_cc;
constexpr FourCC kAspectKeys[] = {"aspV"_cc, "aspH"_cc};  // by axis
constexpr FourCC kSizeKeys[] = {"fixV"_cc, "fixH"_cc};

// Typing into a field chooses the style that it belongs to.
class TMarqueeDialog : public TKVDialog {
public:
    // The index of a radio button is the number of its MarqueeStyle, here as in the two functions
    // that set and get the fields, so buttons and enum must keep the same order.
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        if (notice != kNoticeTextEdited) return;
        for (const Axis axis : kBothAxes) {
            if (source == &GetItem(kAspectKeys[axis]))
                SelectRadioByIndex(GetItem(kStyleKey), int(MarqueeStyle::constrainedAspect));
            if (source == &GetItem(kSizeKeys[axis]))
                SelectRadioByIndex(GetItem(kStyleKey), int(MarqueeStyle::fixedSize));
        }
    }
};

// This depends on the order of the enum: the styles after constrainedAspect take their size from
// elsewhere than the drag.
bool IsDraggedOut(MarqueeStyle style) {
    return style <= MarqueeStyle::constrainedAspect;
}

// Moves the value toward the centre until its mirror image is within the limits too.
int ClampAround(int low, int value, int center, int high) {
    const int reach = std::min(center - low, high - center);
    return std::clamp(value, center - reach, center + reach);
}

// A ratio of 0 leaves the shape free. The rules' own ratio goes before the style's, and shift
// makes a square only when neither applies.
double WidthToHeight(const MarqueeRules& rules, const ModifierState& keys) {
    if (rules.fixedRatio != 0) return rules.fixedRatio;
    if (rules.options.style == MarqueeStyle::constrainedAspect)
        return double(rules.options.aspect.h) / rules.options.aspect.v;
    return rules.mayConstrain && keys.shift ? 1 : 0;
}

// A rectangle held to a ratio shrinks to the room that it has, when it has a limit: the pixels from the
// anchor to the image's edge on the side of the point, or to the nearer edge when it is centred.
VRect DraggedRect(const MarqueeRules& rules, VPoint anchor, VPoint point, double ratio, bool centered,
                  VPoint room) {
    // Both end pixels count, so 10 to 14 is 5 long. When centred this is the length from the
    // centre outward, and 5 becomes 9 in all, which is why the cap is halved.
    VPoint size{std::abs(point.v - anchor.v) + 1, std::abs(point.h - anchor.h) + 1};
    if (rules.sizeCap != Point{})
        for (const Axis axis : kBothAxes)
            size[axis] = std::min(size[axis], rules.sizeCap[axis] / (centered ? 2 : 1));
    const auto side = [](double length) { return int(std::clamp(length + 0.5, 1.0, kMaxSide)); };
    // The side that is longer for the ratio decides, so the rectangle covers the drag. At a ratio
    // of 2, a drag 10 wide and 3 high becomes 10 by 5, and one 4 wide and 3 high becomes 6 by 3.
    if (ratio != 0 && size.h >= size.v * ratio)
        size.v = side(size.h / ratio);
    else if (ratio != 0)
        size.h = side(size.v * ratio);
    if (ratio != 0 && room != VPoint{}) {
        // Both sides shrink by one scale to keep the ratio: 10 by 5 with room for 6 across becomes
        // 6 by 3. The minimum with the room stops rounding from going past the edge.
        const double scale = std::min({1.0, double(room.v) / size.v, double(room.h) / size.h});
        size = {std::min(room.v, side(size.v * scale)), std::min(room.h, side(size.h * scale))};
    }

    if (centered) return VRect::At(anchor, {1, 1}).Inset(VPoint{1, 1} - size);
    // Dragging backward keeps the anchor as the last pixel: from 10 with a size of 5 the rectangle
    // covers 6 to 10.
    for (const Axis axis : kBothAxes)
        if (point[axis] < anchor[axis]) anchor[axis] -= size[axis] - 1;
    return VRect::At(anchor, size);
}

// In an image from 0 to 100, a rectangle from 90 to 120 moves to 70 to 100. One larger than the
// image is aligned with its start and then cut by the overlap.
VRect PushedInside(VRect rect, const VRect& image) {
    VPoint push;
    for (const Axis axis : kBothAxes) {
        const int before = image.TopLeft()[axis] - rect.TopLeft()[axis];
        push[axis] = before > 0 ? before : std::min(0, image.BottomRight()[axis] - rect.BottomRight()[axis]);
    }
    return Overlap(rect + push, image);
}

}  // namespace

// The current values serve as the defaults. Aspects start at 1, which keeps WidthToHeight from
// dividing by 0.
void DeclareMarqueeOptions(SettingsFields& fields, MarqueeOptions& options, MarqueeStyle lastStyle) {
    fields.Byte(options.style, int(MarqueeStyle::normal), int(lastStyle), options.style);
    for (const Axis axis : {kHorizontal, kVertical})
        fields.Long(options.aspect[axis], 1, kMaxAspect, options.aspect[axis]);
    for (const Axis axis : kBothAxes)
        fields.Short(options.fixedSize[axis], 1, kMaxFixedSize, options.fixedSize[axis]);
}

void RegisterMarqueeDialog() {
    RegisterViewClass<TMarqueeDialog>("TMarqueeDialog");
}

void SetMarqueeDialogFields(const MarqueeOptions& options, TKVDialog& dialog) {
    for (const Axis axis : kBothAxes) {
        Item<TFixedPoint>(dialog, kAspectKeys[axis]).SetValue(options.aspect[axis]);
        Item<TFixedPoint>(dialog, kSizeKeys[axis]).SetValue(options.fixedSize[axis]);
    }
    SelectRadioByIndex(dialog.GetItem(kStyleKey), int(options.style));
}

MarqueeOptions GetMarqueeDialogFields(TKVDialog& dialog) {
    MarqueeOptions options;
    options.style = MarqueeStyle(GetSelectedRadioIndex(dialog.GetItem(kStyleKey)));
    for (const Axis axis : kBothAxes) {
        options.aspect[axis] = Item<TFixedPoint>(dialog, kAspectKeys[axis]).GetValue();
        options.fixedSize[axis] = Item<TFixedPoint>(dialog, kSizeKeys[axis]).GetValue();
    }
    return options;
}

VRect ComputeMarqueeRect(const MarqueeRules& rules, const VRect& image, VPoint anchor, VPoint point,
                         const ModifierState& keys) {
    const MarqueeOptions& options = rules.options;
    const bool centered = rules.mayCenter && keys.alt;
    VPoint room;
    if (rules.clipToImage) {
        for (const Axis axis : kBothAxes) {
            const int first = image.TopLeft()[axis], last = image.BottomRight()[axis] - 1;
            // The anchor is clamped before the point, because ClampAround needs a centre within
            // the limits.
            anchor[axis] = std::clamp(anchor[axis], first, last);
            point[axis] = centered && IsDraggedOut(options.style)
                              ? ClampAround(first, point[axis], anchor[axis], last)
                              : std::clamp(point[axis], first, last);
            // The room includes the anchor's own pixel. With an anchor at 10 in an image from 0 to
            // 100 it is 11 when centred or dragged backward, and 90 when dragged forward. Without
            // clipping it stays 0, which DraggedRect takes as no limit.
            if (centered)
                room[axis] = std::min(anchor[axis] - first, last - anchor[axis]) + 1;
            else
                room[axis] = point[axis] < anchor[axis] ? anchor[axis] - first + 1 : last - anchor[axis] + 1;
        }
    }
    switch (options.style) {
        case MarqueeStyle::singleRow: return {point.v, image.left, point.v + 1, image.right};
        case MarqueeStyle::singleColumn: return {image.top, point.h, image.bottom, point.h + 1};
        case MarqueeStyle::fixedSize: {
            // A fixed size follows the point and ignores the anchor, so dragging moves the
            // rectangle.
            const VRect rect =
                VRect::At(centered ? point - ScalePoint(options.fixedSize, -2) : point, options.fixedSize);
            return rules.clipToImage ? PushedInside(rect, image) : rect;
        }
        default: return DraggedRect(rules, anchor, point, WidthToHeight(rules, keys), centered, room);
    }
}

void TMarqueeTracker::InitMarqueeTracker(TImageView& view, const TrackingPoint& press) {
    InitImageTracker(view, press, false);
    // These styles have their full size from the start, so no distance has to be dragged first.
    if (!IsDraggedOut(rules.options.style)) hysteresis = {};
}

VRect TMarqueeTracker::ComputeMarquee(const TrackingPoint& anchor, const TrackingPoint& point) const {
    if (!hasMoved) return {};
    return ComputeMarqueeRect(rules, Document().GetImageBounds(),
                              View().MapViewPointToImage(anchor.viewPoint),
                              View().MapViewPointToImage(point.viewPoint), point.modifiers);
}

void TMarqueeTracker::BeginFeedback(const TrackingPoint&) {
    nextPhaseTime = GetTicks() + kOutlineStepTicks;
}

void TMarqueeTracker::ShowFeedback(const TrackingPoint& anchor, const TrackingPoint& point) {
    // The phase may advance only before the outline is drawn. HideFeedback repeats the drawing
    // with the stored rectangle and phase, and with any other it would leave traces.
    AdvanceMarqueePhase();
    const VRect marquee = ComputeMarquee(anchor, point);
    shownRect = ScaleRect(marquee, View().Magnification());
    DrawMarqueeWithPattern(MarchingPattern(phase));
    if (hasMoved && point.isLatest)
        ShowRectInfo(View(), point.imagePoint, anchor.imagePoint, PixelToSubPixel(marquee.Size()),
                     InfoSpace::imageFine);
}

void TMarqueeTracker::HideFeedback(const TrackingPoint&, const TrackingPoint&) {
    DrawMarqueeWithPattern(MarchingPattern(phase));
}

void TMarqueeTracker::IdleFeedback(const TrackingPoint&, const TrackingPoint&) {
    // The outline is already on the screen, so the step pattern changes it from the last phase to
    // this one without hiding it.
    if (AdvanceMarqueePhase()) DrawMarqueeWithPattern(MarchingStepPattern(phase));
}

bool TMarqueeTracker::AdvanceMarqueePhase() {
    const uint32_t now = GetTicks();
    // The signed difference stays right when the tick counter wraps: from 0xFFFFFFFE to 5 is 7
    // ticks, so the step is due.
    if (int32_t(now - nextPhaseTime) < 0) return false;
    nextPhaseTime = now + kOutlineStepTicks;
    phase = (phase + 1) % kOutlinePhases;
    return true;
}

void TMarqueeTracker::DrawMarqueeWithPattern(const Pattern& pattern) const {
    if (Overlap(shownRect, View().GetVisibleRect()).IsEmpty()) return;
    const PerScreenDrawing inverting;
    SetPenPattern(pattern);
    DrawMarquee(shownRect);
}

void TRectangleTracker::DrawMarquee(const VRect& rect) const {
    // A marquee up to two pixels wide or high has no inside, so its frame is the whole rectangle.
    const Region inside = rect.Inset(1).IsEmpty() ? Region() : Region(rect.Inset(1));
    for (const VRect& side : ((Region(rect) - inside) & View().GetVisibleRect()).Rects()) {
        // The two columns of a narrow marquee come as one rectangle.
        const int lines = side.Height() > 1 ? side.Width() : 1;
        for (int line = 0; line < lines; ++line) {
            MovePenTo(side.TopLeft() + VPoint{0, line});
            DrawLineTo(side.BottomRight() - VPoint{1, lines - line});
        }
    }
}

void TEllipseTracker::DrawMarquee(const VRect& rect) const {
    // An oval that goes beyond the limits, measured from the visible corner, is not drawn at all.
    if (kOvalLimits.Contains(rect - View().GetVisibleRect().TopLeft())) OutlineOval(rect);
}

}  // namespace kv
