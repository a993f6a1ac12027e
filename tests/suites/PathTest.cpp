#include <gtest/gtest.h>

#include <numeric>

#include "engine/geometry/SubPixel.h"
#include "engine/geometry/Transform.h"
#include "engine/suites/PathSuite.h"
#include "suites/Picture.h"
#include "support/Failures.h"

namespace kv {
namespace {

using namespace PathSuite;

std::vector<VPoint> Outline(std::vector<Point> pixels) {
    pixels.push_back(pixels.front());
    std::ranges::transform(pixels, pixels.begin(), PixelToSubPixel);
    return pixels;
}

Picture Fill(const std::vector<std::vector<VPoint>>& outlines, const Rect& area, Point factor, bool winding) {
    EdgeTable edges;
    InitEdgeTable(edges, area, factor);
    for (const auto& outline : outlines) AddPolylineEdges(edges, outline, true);
    FinishEdgeTable(edges, winding);
    Picture counts(Bytes(area.Area()), area.Width());
    RenderEdgeCoverage(edges, counts, area.TopLeft());
    return counts;
}

TEST(Path, OverlapsFollowTheFillRule) {
    const auto first = Outline({{0, 0}, {0, 2}, {1, 2}, {1, 0}}),
               second = Outline({{0, 1}, {0, 3}, {1, 3}, {1, 1}});
    EXPECT_EQ(Fill({first, second}, {0, 0, 1, 4}, {1, 1}, true).bytes, (Bytes{1, 1, 1, 0}));
    EXPECT_EQ(Fill({first, second}, {0, 0, 1, 4}, {5, 11}, false).bytes, (Bytes{55, 0, 55, 0}));
}

TEST(Path, APolygonHasItsAreaAndFillsTheSameThroughAnyWindow) {
    const auto triangle = Outline({{-7, 3}, {20, 45}, {33, -9}});
    const Rect all{-10, -10, 40, 50};
    const Picture whole = Fill({triangle}, all, {5, 11}, false);
    EXPECT_NEAR(std::accumulate(whole.bytes.begin(), whole.bytes.end(), 0) / 55.0, 1002, 2);
    for (const Rect& window : {Rect{0, 0, 12, 15}, Rect{15, 20, 30, 40}, Rect{22, -3, 36, 9}}) {
        EXPECT_EQ(Fill({triangle}, window, {5, 11}, false).bytes, ByRule(window.Size(), [&](int v, int h) {
                      return whole(v + window.top - all.top, h + window.left - all.left);
                  }));
    }

    EdgeTable edges;
    InitEdgeTable(edges, all, {1, 1});
    AddPolylineEdges(edges, triangle, false);
    FinishEdgeTable(edges, false);
    const host::Region region = EdgeTableToRegion(edges, all);
    EXPECT_EQ(Fill({triangle}, all, {1, 1}, false).bytes, ByRule(all.Size(), [&](int v, int h) {
                  return region.Contains({h + all.left, v + all.top});
              }));
}

TEST(Path, ALineSetsOnePixelForEachStepOfItsLongerSideEitherWayRound) {
    VRect area{0, 0, 20, 40};
    AlignPortRect(area);
    std::vector<VPoint> line{PixelToSubPixel({2, -50}), PixelToSubPixel({17, 30})};
    Bytes drawn[2];
    for (Bytes& memory : drawn) {
        memory.resize(PortBufferSize({20, 40}));
        const MaskPort port = OpenPort(area, {1, 1}, memory.data());
        DrawPolyline(port, {0, 0, 20, 40}, line, false);
        for (int h = -2; h < 33; ++h) {
            int set = 0;
            for (int v = area.top; v < area.bottom; ++v)
                set += TestBit(port.bits.Row(v - area.top), h - area.left);
            EXPECT_EQ(set, h >= 0 && h < 30) << h;
        }
        std::ranges::reverse(line);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

double DistanceToCurve(const Cubic& curve, VPoint point) {
    return PointToRealPoint(SplitCubicAt(curve, NearestPointOnCurve(curve, point))[0][3] - point).Length();
}

TEST(Path, FlatteningStaysOnTheCurve) {
    const Cubic wave{VPoint{0, 0}, {9000, 2000}, {-9000, 4000}, {0, 6000}};
    EXPECT_EQ(SplitCurvesAtVerticalExtrema({wave}).size(), 3u);
    const std::vector<VPoint> points = FlattenCurveSegment(wave, {-500, -500, 500, 500});
    EXPECT_EQ(points.back(), wave[3]);
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(DistanceToCurve(wave, ScalePoint(points[i - 1] + points[i], -2)), kSubPixelsPerPixel);
}

std::vector<Cubic> Fit(const std::vector<VPoint>& polygon, int tolerance) {
    std::vector<Cubic> curves;
    EXPECT_EQ(FitCurves(polygon, tolerance * kFixedOne,
                        [&](const FittedSegment& segment) {
                            curves.push_back({polygon[segment.firstIndex], segment.firstHandle,
                                              segment.secondHandle, segment.end});
                        }),
              kNoError);
    return curves;
}

TEST(Path, ACircleIsFittedWithinTheToleranceByFewSegments) {
    std::vector<VPoint> circle;
    for (int step = 0; step < 600; ++step)
        circle.push_back(
            RealPointToVPoint(RealPoint{std::sin(step * M_PI / 300), std::cos(step * M_PI / 300)} * 3200));
    const std::vector<Cubic> curves = Fit(circle, 32);
    EXPECT_LE(curves.size(), 6u);
    for (VPoint point : circle) {
        double nearest = 1e9;
        for (const Cubic& curve : curves) nearest = std::min(nearest, DistanceToCurve(curve, point));
        EXPECT_LT(nearest, 32);
    }
    EXPECT_EQ(Fit({{0, 0}, {0, 3200}, {3200, 3200}, {3200, 0}}, 32).size(), 4u);
    EXPECT_EQ(FitCurves(circle, kFixedOne, [](const FittedSegment&) { RaiseSilentFailure(); }),
              kErrUserCancelled);
}

TEST(Geometry, DraggingASegmentPutsItsMiddleThatFarFromTheChord) {
    Cubic curve{VPoint{0, 0}, {-40000, 20000}, {-40000, 180000}, {0, 200000}};
    DragCurveSegment(curve, {-60000, 0});
    const VPoint middle = SplitCubicAt(curve, kFractOne / 2)[0][3];
    EXPECT_NEAR(middle.v, -60000, 20);
    EXPECT_NEAR(middle.h, 100000, 20);
}

TEST(Geometry, ScalingAndTransformsRoundEachTheirOwnWay) {
    EXPECT_EQ(SubPixelRectToPixels({1, -33, 63, 64}), (VRect{0, -2, 2, 2}));
    EXPECT_EQ(ScalePoint({7, -7}, -2), (VPoint{3, -3}));
    EXPECT_EQ(ScaleRect({-7, 7, -7, 7}, -2), (VRect{-4, 3, -3, 4}));
    EXPECT_EQ(RealPointToVPoint({-2.5, 2.5}), (VPoint{-3, 3}));
    EXPECT_EQ(TransformRealPoint(MakeRectMapping({1, 2, 3, 6}, {10, 10, 20, 20}), {2, 3}),
              (RealPoint{15, 12.5}));
    EXPECT_EQ(FailureOf([] { MakeRectMapping({}, {0, 0, 1, 1}); }), kErrCannotTransform);
    EXPECT_EQ(ClipSegmentToVRect({0, 0, 10, 100}, {6, 53}, {4, 50}), (VPoint{10, 59}));
}

}  // namespace
}  // namespace kv
