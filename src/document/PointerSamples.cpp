/*
 * Turns mouse and pen input into tracking points for a view, either straight from the live pointer
 * or smoothed from a queue of recorded samples. A mouse-down record resets the one shared stroke,
 * so it has to pass through TrackingPointFromRecord before the first NextDragSample. Each smoothed
 * call then pulls raw samples, moves the pen after them and converts the place where the pen
 * stands, until the button is up and the samples from before the release are used up.
 */
#include "document/PointerSamples.h"

#include "document/ImageView.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/PressureSuite.h"
#include "host/Messages.h"
#include "platform/shell/PointerRing.h"
#include "platform/toolbox/Input.h"

namespace kv {
namespace {

constexpr int kFine = 256;                     // parts of a pixel, while smoothing
constexpr int kLeastSmoothedMove = 2 * kFine;  // samples are taken until the pen has come this far

struct RawSample {
    Point position;
    int pressure = 255;
    bool isLatest = true;
};

// Of the stroke that is being drawn.
struct Stroke {
    SmoothedPen pen;
    RawSample last;
    bool samplesFlowing = false;
    std::optional<uint32_t> releaseTime;
};
constinit Stroke stroke;

int CityBlockLength(VPoint offset) {
    return std::abs(offset.v) + std::abs(offset.h);
}

int CurvedPressure(int raw) {
    return PressureSuite::MapPressure(raw == kNoPressure ? PressureSuite::CurrentPressure() : raw);
}

RawSample LiveSample() {
    return {FromHost(host::GetCursorPos()), CurvedPressure(CurrentPenPressure())};
}

TrackingPoint PointOnScreen(TImageView& view, Point where, int pressure, bool isLatest) {
    TrackingPoint point{where, view.ScreenToLocal(where), {}, {}, pressure, isLatest, &view};
    point.UpdateImagePoint();
    return point;
}

// Samples older than the press are dropped. The signed difference keeps the order right when the
// tick counter wraps: a sample at 0xFFFFFFF0 against a press at 5 gives -21, so it is older.
void StartStroke(Point where, uint32_t time) {
    DrainPenDriverEvents();
    PointerEventRing& ring = PointerRing();
    while (ring.Count() > 0 && int32_t(ring[0].time - time) < 0) ring.Discard(1);

    const bool flowing = ring.Count() > 0;
    const int pressure = CurvedPressure(flowing ? ring[0].pressure : CurrentPenPressure());
    stroke = {{ScalePoint(where, kFine), pressure}, {where, pressure}, flowing, std::nullopt};
}

std::optional<RawSample> TakeRingSample() {
    PointerEventRing& ring = PointerRing();
    if (ring.Count() <= 1) DrainPenDriverEvents();

    if (ring.Count() > 0 && !(stroke.releaseTime && int32_t(ring[0].time - *stroke.releaseTime) > 0)) {
        const PointerSample sample = ring.Take();
        return stroke.last = {sample.position, CurvedPressure(sample.pressure),
                              !stroke.releaseTime && ring.Count() == 0};
    }
    if (stroke.releaseTime) return std::nullopt;
    // With nothing left in the ring, a stroke that began without recorded samples reads the live
    // pointer. Any other repeats its last sample, so the smoothed pen goes on closing in on a
    // pointer at rest.
    if (!stroke.samplesFlowing) stroke.last = LiveSample();
    stroke.last.isLatest = true;
    return stroke.last;
}

std::optional<TrackingPoint> NextSmoothedPoint(TImageView& view) {
    if (!stroke.releaseTime && !IsMouseButtonStillDown()) {
        ToolboxEventRecord release;
        stroke.releaseTime = PeekMouseEvent(kMouseUpMask, release) ? release.time : GetTicks();
    }
    std::optional<RawSample> raw = TakeRingSample();
    if (!raw) return std::nullopt;

    const VPoint start = stroke.pen.position;
    // raw can end up empty here when the samples run out after the release. The point is still
    // made, from stroke.pen and stroke.last, and the next call ends the drag.
    do {
        stroke.pen.MoveToward(raw->position, raw->pressure);
    } while (CityBlockLength(stroke.pen.position - start) < kLeastSmoothedMove && !raw->isLatest &&
             (raw = TakeRingSample()));

    // Halves go to the lower pixel on both sides of zero: 128 gives 0 and -128 gives -1.
    const auto nearest = [](int fine) { return (fine + (fine >= 0 ? 127 : -128)) / kFine; };
    const VPoint fine = stroke.pen.position;
    TrackingPoint point =
        PointOnScreen(view, {nearest(fine.v), nearest(fine.h)}, stroke.pen.pressure, stroke.last.isLatest);
    // Starts from the fine position, so the image point keeps the fraction that the rounded screen
    // point has lost.
    const VPoint fineInView = fine + ScalePoint(point.viewPoint - point.screenPoint, kFine);
    point.imagePoint = ScalePoint(ScalePoint(fineInView, -view.Magnification()), -kFine / kSubPixelsPerPixel);
    return point;
}

}  // namespace

void SmoothedPen::MoveToward(Point screenPoint, int rawPressure) {
    const VPoint gap = ScalePoint(screenPoint, kFine) - position;
    // A gap of 2 pixels is 512, which gives weight 32, or 1/8 of the way. From 8 pixels on the
    // weight stays at 128, or half.
    const int weight = std::clamp(CityBlockLength(gap) / 16, 8, 128);
    // Away from zero, so that the pen arrives in the end.
    const auto share = [weight](int whole) { return (whole * weight + (whole >= 0 ? 255 : -255)) / 256; };
    position += {share(gap.v), share(gap.h)};
    pressure += share(rawPressure - pressure);
}

TrackingPoint TrackingPointFromRecord(TImageView& view, const ToolboxEventRecord& record,
                                      const ModifierState& modifiers) {
    if (record.kind == kMouseDownEvent) StartStroke(record.where, record.time);
    TrackingPoint point = PointOnScreen(view, record.where, stroke.pen.pressure, false);
    point.modifiers = modifiers;
    return point;
}

TrackingPoint TrackingPointFromEvent(TImageView& view, const TToolboxEvent& event) {
    return TrackingPointFromRecord(view, event.record, ModifierStateFromEvent(event));
}

TrackingPoint HoverSample(TImageView& view) {
    TrackingPoint point = PointOnScreen(view, LiveSample().position, kHoverPressure, true);
    point.modifiers = ReadModifierState();
    return point;
}

std::optional<TrackingPoint> NextDragSample(TImageView& view, bool useRing) {
    std::optional<TrackingPoint> point;
    if (useRing) {
        point = NextSmoothedPoint(view);
    } else if (IsMouseButtonStillDown()) {
        const RawSample sample = LiveSample();
        // Kept so that a point made from a later record carries the last pressure read.
        stroke.pen.pressure = sample.pressure;
        point = PointOnScreen(view, sample.position, sample.pressure, true);
    }
    if (point) point->modifiers = ReadModifierState();
    return point;
}

}  // namespace kv
