// The outlines that a view shows over its image while a tool tracks a shape.
#include <cmath>
#include <random>

#include "document/ImageView.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/PathSuite.h"
#include "platform/base/ScopeGuard.h"
#include "select/Overlay.h"
#include "select/Shapes.h"
#include "support/TestImages.h"

namespace kv {
namespace {

int64_t pointsDrawn = 0;

void CountingPolyline(const MaskPort& port, const VRect& clip, std::span<const VPoint> points, bool scaled) {
    pointsDrawn += int64_t(points.size());
    PathSuite::builtin::DrawPolyline(port, clip, points, scaled);
}

// In 1/32 pixel: round and round outward, as a hand drags a lasso, with the jitter of a hand.
std::vector<VPoint> Spiral(int count, VPoint center, unsigned seed = 3) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> jitter(-40, 40);
    std::vector<VPoint> points;
    for (int i = 0; i < count; ++i) {
        const double angle = i * 0.05, radius = 32 * (10 + i * 0.04);
        points.push_back({center.v + int(radius * std::sin(angle)) + jitter(random),
                          center.h + int(radius * std::cos(angle)) + jitter(random)});
    }
    return points;
}

// In 1/32 pixel: to and fro across the image in waves, row after row, as a lasso goes round something
// intricate.
std::vector<VPoint> Meander(int count) {
    std::vector<VPoint> points;
    for (int i = 0; i < count; ++i) {
        const int row = i / 300, along = i % 300, h = row % 2 ? 349 - along : 50 + along;
        points.push_back({32 * (20 + 16 * row) + int(100 * std::sin(along * 0.3)), 32 * h + 5 * (i % 3)});
    }
    return points;
}

struct Port {
    Port(const VRect& area, Point scale) : memory(size_t(PathSuite::PortBufferSize(area.Size()))) {
        VRect aligned = area;
        PathSuite::AlignPortRect(aligned);
        port = PathSuite::OpenPort(aligned, scale, memory.data());
    }

    Bytes memory;
    MaskPort port;
};

// Drawn in any part of the view, the outline has the pixels there of the whole line through its points.
TEST(Outline, APolygonDrawsInAnAreaWhatItsWholeLineHasThere) {
    for (const Point scale : {Point{1, 1}, Point{3, 3}, Point{-2, -2}}) {
        Owned<TSimplePolygon> polygon = New<TSimplePolygon>();
        std::vector<VPoint> points = Spiral(3000, {32 * 200, 32 * 200});
        // Steps along the diagonals, and steps of nothing, leave the way of a chain open.
        for (int i = 0; i < 40; ++i) points.push_back(points.back() + VPoint{i % 3 ? 32 : 0, i % 3 ? 32 : 0});
        for (size_t i = 0; i < points.size(); ++i) {
            polygon->AppendPoint(points[i]);
            if (i % 7 == 0) polygon->SetLastPoint(points[i] + VPoint{-50, 70});  // a rubber band
            if (i % 7 == 0) polygon->SetLastPoint(points[i]);
        }
        polygon->Close();
        const VRect whole = SubPixelRectToPixels(ScaleRectBy(polygon->GetBounds(), scale)).Inset(-4);
        const VPoint size = whole.Size();
        for (const VRect area :
             {whole, VRect::At(whole.TopLeft() + ScalePoint(size, -3), ScalePoint(size, -5)),
              VRect::At(whole.TopLeft() + ScalePoint(size, -2), {7, 300})}) {
            Port part(area, scale), all(area, scale);
            polygon->DrawInView(part.port, area);
            PathSuite::builtin::DrawPolyline(all.port, area, polygon->Points(), true);
            EXPECT_EQ(part.memory, all.memory) << scale.v << " " << area.top << " " << area.left;
            EXPECT_NE(std::ranges::count(all.memory, 0), int64_t(all.memory.size()));
        }
    }
}

// At a zoom that divides, a step flatter than a diagonal may come out steeper, so that the scaled line turns
// at other points than the points themselves do: the parts are split where the scaled line turns.
TEST(Outline, APolygonDrawsInAnAreaWhatItsWholeLineHasThereAlsoAtAQuarter) {
    const Point scale{-4, -4};
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(5, 100), wobble(-1, 1), coordinate(0, 1 << 20);
    for (int shape = 0; shape < 30; ++shape) {
        // In 1/32 pixel: zigzags near the diagonals, a little flatter or steeper at each step.
        Owned<TSimplePolygon> polygon = New<TSimplePolygon>();
        VPoint at{32 * 300, 32 * 300};
        for (int i = 0; i < 2000; ++i) {
            const int step = length(random);
            at = at + VPoint{(i / 50) % 2 ? step : -step, ((i / 70) % 2 ? step : -step) + wobble(random)};
            polygon->AppendPoint(at);
        }
        polygon->Close();
        const VRect whole = SubPixelRectToPixels(ScaleRectBy(polygon->GetBounds(), scale));
        for (int i = 0; i < 30; ++i) {
            const VRect area = VRect::At({whole.top + coordinate(random) % whole.Height(),
                                          whole.left + coordinate(random) % whole.Width()},
                                         {5, 40});
            Port part(area, scale), all(area, scale);
            polygon->DrawInView(part.port, area);
            PathSuite::builtin::DrawPolyline(all.port, area, polygon->Points(), true);
            EXPECT_EQ(part.memory, all.memory) << shape << " " << area.top << " " << area.left;
        }
    }
}

// The outline changes only near the point that the mouse adds, so only the parts of it that pass there are
// drawn anew, however long the lasso has grown.
TEST_F(ImageTest, ALassoDrawsWhereItGrowsAndNotItsWholeOutline) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {400, 400}, {255}));
    const auto own = PathSuite::DrawPolyline.Current();
    PathSuite::DrawPolyline.Replace(CountingPolyline);
    const OnExit restore([own] { PathSuite::DrawPolyline.Replace(own); });

    Owned<TSimplePolygon> polygon = New<TSimplePolygon>();
    const std::vector<VPoint> points = Meander(4200);
    polygon->AppendPoint(points.front());
    view.overlay->SetShape(polygon.get());
    const OnExit remove([&] { view.overlay->SetShape(nullptr); });
    std::vector<int64_t> drawnPerPoint;
    for (size_t i = 1; i < points.size(); ++i) {
        if (i % 1000 == 0) pointsDrawn = 0;
        view.overlay->ShapeChanged(NewSimplePolygonAppendPoints(*polygon, std::span(points).subspan(i, 1)));
        if (i > 1000 && i % 1000 == 199) drawnPerPoint.push_back(pointsDrawn / 200);
    }
    ASSERT_EQ(drawnPerPoint.size(), 4u);
    EXPECT_LT(drawnPerPoint.front(), 200);
    EXPECT_LT(drawnPerPoint.back(), 2 * drawnPerPoint.front())
        << drawnPerPoint.front() << " " << drawnPerPoint[1] << " " << drawnPerPoint[2];
}

}  // namespace
}  // namespace kv
