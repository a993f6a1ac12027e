/*
 * Draws outlines into the bits of a view port and fills shapes into masks. A polygon does both
 * through two virtual calls that supply its points, one for the port and one for an edge table
 * that is scanned for coverage. A simple polygon also keeps runs of its points with their bounds,
 * traced as points arrive and traced anew when the scale changes, so that drawing can skip what
 * lies outside the clip. The functions at the end pair an edit with the bounds it changes, and the
 * shape stays as it was until the edit is applied.
 */
#include "select/Shapes.h"

#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PathSuite.h"
#include "engine/suites/SelectionSuite.h"

namespace kv {
namespace {

constexpr Point kMaxSamples{5, 11};  // of a pixel
constexpr int kMaxSamplesAcross = 32767;
constexpr std::array<uint8_t, 8> kDots{0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
constexpr size_t kRunPoints = 32;  // at least, before a run of chains ends

// The bounds start with no size at the first point, so an empty list is allowed and gives just
// that position.
VRect BoundsOfPoints(VPoint first, std::span<const VPoint> others) {
    VRect bounds = VRect::At(first, {});
    for (const VPoint point : others) bounds = ExtendRectToPoint(bounds, point);
    return bounds;
}

// The count is cut to what there is, since taking more points than a span holds is undefined.
std::span<const VPoint> LastPoints(const TSimplePolygon& polygon, size_t count) {
    return polygon.Points().last(std::min(count, polygon.Points().size()));
}

}  // namespace

VRect TShape::GetPixelBounds() const {
    return SubPixelRectToPixels(GetBounds());
}

VRect TShape::GetScaledPixelBounds(int magnification) const {
    // Scaling comes before the rounding to pixels: an edge at 16/32 of a pixel lies at view pixel
    // 2 when magnified 4 times, not at 4.
    return OutsetBounds(SubPixelRectToPixels(ScaleRect(GetBounds(), magnification)));
}

void TRectangle::DrawInView(const MaskPort& port, const VRect& area) const {
    const VPoint corners[] = {
        rect.TopLeft(), {rect.top, rect.right}, rect.BottomRight(), {rect.bottom, rect.left}, rect.TopLeft()};
    PathSuite::DrawPolyline(port, area, corners, true);
    // The line is set solid first and thinned afterwards, because an AND can only clear bits.
    PathSuite::AndPatternIntoPort(
        port, Overlap(SubPixelRectToPixels(ScaleRectBy(rect, port.scale)).Inset(-1), area), kDots);
}

void TRectangle::FillMask(TVMArray& mask, bool) const {
    FillArrayRect(mask, GetPixelBounds(), 255);
}

VRect TEllipse::GetBounds() const {
    return PixelRectToSubPixel(box);
}

void TEllipse::FillMask(TVMArray& mask, bool) const {
    ForEachTile(box, {Overwriting(mask)}, [&](const TileJob& job) {
        // Each tile is told its offset within the box, so tiles can be computed in any order and
        // still join up.
        SelectionSuite::EllipseMask(job[0], box.Size(), job.area.TopLeft() - box.TopLeft());
    });
}

void TPolygon::DrawInView(const MaskPort& port, const VRect& area) const {
    DrawOutline(port, Overlap(area, port.Bounds()));
}

EdgeTable TPolygon::Scan(const VRect& area, Point samples) const {
    EdgeTable edges;
    PathSuite::InitEdgeTable(edges, area, samples);
    DrawOutlineScaled(edges);
    PathSuite::FinishEdgeTable(edges, fillRule == FillRule::winding);
    return edges;
}

void TPolygon::FillMask(TVMArray& mask, bool antiAlias) const {
    const VRect area = Overlap(GetPixelBounds(), mask.Bounds());
    if (area.IsEmpty()) return;
    // Wide areas get fewer samples across, to keep width times samples within the limit: 2978
    // pixels still get 11, 4000 get 32767 / 4000 = 8, and beyond 32767 the clamp holds it at 1.
    const Point samples =
        antiAlias ? Point{kMaxSamples.v, std::clamp(kMaxSamplesAcross / area.Width(), 1, kMaxSamples.h)}
                  : Point{1, 1};
    const LookUpTable coverage = MakeCoverageTable(samples);
    // Each band scans the outline into an edge table of its own, so the workers share only the
    // points, which must not change meanwhile.
    ForEachArea(BandPieces(mask, area), {Overwriting(mask)}, [&](AreaJob& job) {
        const Block band = job.NewBlock(job.area.Size());
        MemorySuite::FillBlock(band, 0);
        PathSuite::RenderEdgeCoverage(Scan(job.area, samples), band, job.area.TopLeft());
        MemorySuite::MapBlock(band, band, coverage);
        job.Store(0, band);
    });
}

void TSimplePolygon::AppendPoint(VPoint point) {
    points.push_back(point);
    TracePoint(points.size() - 1);
}

// The last step may have ended the run before, or may no longer end a chain, so the open run is traced again.
void TSimplePolygon::SetLastPoint(VPoint point) {
    points.back() = point;
    // A run that starts at the last point but one holds nothing but the step being replaced. With
    // 40 points a run from 38 goes, and one from 37 stays. The first run is kept even then, as the
    // tracing below needs one to extend.
    if (runs.size() > 1 && runs.back().first + 2 >= points.size()) runs.pop_back();
    const size_t first = runs.back().first;
    runs.back().bounds = VRect::At(points[first], {});
    splitter = {};
    for (size_t index = first + 1; index < points.size(); ++index) TracePoint(index);
}

void TSimplePolygon::TracePoint(size_t index) const {
    const VPoint point = points[index];
    if (index == 0) {
        runs = {{0, VRect::At(point, {})}};
        splitter = {};
        return;
    }
    // Both ends are scaled before subtracting, so the step is the one between the points as they
    // are drawn, rounding included.
    const VPoint step = ScalePointBy(point, runScale) - ScalePointBy(points[index - 1], runScale);
    // The splitter has to see every step, so it is asked before the length is tested. From a run
    // at point 0, the earliest new one starts at point 32, when point 33 is traced; point 32 then
    // belongs to both.
    if (splitter.BeginsChain(step) && index - 1 - runs.back().first >= kRunPoints)
        runs.push_back({index - 1, VRect::At(points[index - 1], {})});
    runs.back().bounds = ExtendRectToPoint(runs.back().bounds, point);
}

void TSimplePolygon::Close() {
    if (std::exchange(closed, true)) return;
    // One point becomes three and two become three, while five become six, as the first is
    // repeated at least once.
    do AppendPoint(points.front());
    while (points.size() < 3);
}

VRect TSimplePolygon::GetBounds() const {
    return points.empty() ? VRect{} : BoundsOfPoints(points.front(), points);
}

// A run draws nothing farther than a pixel beyond its points, and the line takes the clip's bottom row and
// right column too; these margins are wider. Runs next to each other are drawn together.
void TSimplePolygon::DrawOutline(const MaskPort& port, const VRect& clip) const {
    // Point 0 resets the runs and the splitter, so this loop rebuilds them for the new scale.
    if (std::exchange(runScale, port.scale) != port.scale)
        for (size_t index = 0; index < points.size(); ++index) TracePoint(index);
    const VRect reach = clip.Inset(-2);
    const auto meets = [&](const Run& run) {
        return !Overlap(SubPixelRectToPixels(ScaleRectBy(run.bounds, port.scale)).Inset(-2), reach).IsEmpty();
    };
    for (size_t run = 0; run < runs.size(); ++run) {
        if (!meets(runs[run])) continue;
        const size_t first = runs[run].first;
        while (run + 1 < runs.size() && meets(runs[run + 1])) ++run;
        // The end takes in the point shared with the next run, or the step up to it would be
        // missing. With runs from 0, 32 and 70, drawing the first two passes points 0 to 70.
        const size_t end = run + 1 < runs.size() ? runs[run + 1].first + 1 : points.size();
        PathSuite::DrawPolyline(port, clip, std::span(points).subspan(first, end - first), true);
    }
}

void TSimplePolygon::DrawOutlineScaled(EdgeTable& edges) const {
    PathSuite::AddPolylineEdges(edges, points, true);
}

CShapeChange NewRectangleSetRect(TRectangle& target, const VRect& rect) {
    // The old bounds count too, because the old outline has to disappear. The target is held by
    // reference and must outlive the change.
    return {&target, ComputeRectUnion(target.GetBounds(), rect), [&target, rect] { target.SetRect(rect); }};
}

CShapeChange NewSimplePolygonAppendPoints(TSimplePolygon& target, std::span<const VPoint> points) {
    // The line from the present last point to the first new one is drawn as well, so its bounds
    // are included.
    const VRect joint = BoundsOfPoints(points.front(), LastPoints(target, 1));
    return {&target, ComputeRectUnion(joint, BoundsOfPoints(points.front(), points)), [&target, points] {
                for (const VPoint point : points) target.AppendPoint(point);
            }};
}

CShapeChange NewSimplePolygonChangeLastPoint(TSimplePolygon& target, VPoint point) {
    // The last two points and the new one span both the step that goes and the step that replaces
    // it.
    return {&target, BoundsOfPoints(point, LastPoints(target, 2)),
            [&target, point] { target.SetLastPoint(point); }};
}

}  // namespace kv
