/*
 * Checks the tiled Gaussian blur pixel for pixel against slow, plain versions of the same
 * arithmetic. The comparing tests blur a noise source, then take the source again with a margin as
 * wide as the blur's reach, its outside pixels already filled in. Blur runs that through Convolve
 * or Box, where each pass trims its own reach, until just the wanted area is left. Levels are
 * rounded after each pass, so the expected order of passes is given by hand as a Form.
 */
#include "engine/GaussianBlur.h"

#include <gtest/gtest.h>

#include "engine/ArrayOperations.h"
#include "support/PlainImage.h"
#include "support/TileStore.h"

namespace kv {
namespace {

// The means of a window that reaches so far, rounded to the nearest level, for the pixels whose window lies
// inside the image.
PlainImage Box(const PlainImage& image, Point reach) {
    // One row and one column more than the image, left at zero, so that windows touching the top
    // or left edge need no special case.
    const int width = image.bounds.Width() + 1, count = (2 * reach.v + 1) * (2 * reach.h + 1);
    std::vector<int> totals((image.bounds.Height() + 1) * width);  // of all that lies above and to the left
    const auto total = [&](int v, int h) -> int& {
        return totals[(v - image.bounds.top) * width + h - image.bounds.left];
    };
    for (int v = image.bounds.top; v < image.bounds.bottom; ++v)
        for (int h = image.bounds.left; h < image.bounds.right; ++h)
            total(v + 1, h + 1) = image({v, h}) + total(v, h + 1) - total(v, h) + total(v + 1, h);
    return {image.bounds.Inset(reach), [&](Point p) {
                const Rect r = Rect::At(p, {1, 1}).Inset(-reach);
                // The part above and to the left of the window is taken off twice, so it is added
                // back once.
                const int sum = total(r.bottom, r.right) - total(r.top, r.right) - total(r.bottom, r.left) +
                                total(r.top, r.left);
                // With a reach of 1 each way count is 9: a sum of 40 gives 44 / 9 = 4, and 41
                // gives 45 / 9 = 5.
                return (sum + count / 2) / count;
            }};
}

PlainImage Convolve(const PlainImage& image, const std::vector<int>& weights, Point step) {
    const int half = int(weights.size() / 2);
    return {image.bounds.Inset(Point{half * step.v, half * step.h}), [&](Point p) {
                // With weights that add up to 255 a flat area keeps its level: 200 gives (51000 +
                // 128) / 255 = 200.
                int sum = 128;
                for (int i = -half; i <= half; ++i)
                    sum += weights[half + i] * image(p + Point{i * step.v, i * step.h});
                return sum / 255;
            }};
}

// squares averages over both directions at once and rounds once per box; the last two run all the
// boxes along one direction before the other, rounding after each.
enum class Form { convolved, squares, rowsFirst, columnsFirst };

PlainImage Blur(PlainImage image, Fixed radius, bool threeBoxes, Form form) {
    if (form == Form::convolved)
        return Convolve(Convolve(image, BuildGaussianKernel(radius), {0, 1}), BuildGaussianKernel(radius),
                        {1, 0});
    const std::vector<int> boxes = FilterSuite::PlanBoxPasses(radius, threeBoxes).radii;
    if (form == Form::squares) {
        for (const int box : boxes) image = Box(image, {box, box});
        return image;
    }
    // Goes round twice: rows is true first for rowsFirst, and false first for columnsFirst.
    for (const bool rows : {form == Form::rowsFirst, form != Form::rowsFirst})
        for (const int box : boxes) image = Box(image, rows ? Point{0, box} : Point{box, 0});
    return image;
}

TEST(GaussianBlur, KernelsAndReaches) {
    EXPECT_EQ(BuildGaussianKernel(FIXDIV(1, 10)), std::vector{255});
    // Seven weights extend three pixels to each side of the middle one, which is the reach
    // expected below.
    EXPECT_EQ(BuildGaussianKernel(kFixedOne), (std::vector{2, 18, 59, 97, 59, 18, 2}));
    EXPECT_EQ(GaussianBlurReach(kFixedOne, true), 3);
    EXPECT_EQ(GaussianBlurReach(10 * kFixedOne, false), 38);
    EXPECT_EQ(GaussianBlurReach(0, false), 0);
}

TEST(GaussianBlur, MatchesPlainCodeWithAnyTilesAndWorkers) {
    const Rect bounds{-4, 10, 296, 710}, wide{100, 10, 140, 710}, tall{-4, 300, 296, 330},
        beyond = bounds.Inset(-9);
    // So far beyond that some blocks of a first pass read none of the source.
    const Rect farBeyond = bounds.Inset(-300);
    const struct {
        int tenths;
        bool threeBoxes;
        Rect area;
        int edges;
        // The passes expected for this radius and area; another order can round some pixels
        // differently and fail the comparison.
        Form form;
    } cases[] = {
        {1, false, bounds, kRepeatEdges, Form::convolved},   {20, false, beyond, 0, Form::convolved},
        {21, false, bounds, kRepeatEdges, Form::squares},    {100, true, beyond, 0, Form::squares},
        {200, false, tall, kRepeatEdges, Form::rowsFirst},   {200, false, wide, 255, Form::columnsFirst},
        {750, false, bounds, kRepeatEdges, Form::rowsFirst}, {750, false, wide, 0, Form::columnsFirst},
        {1000, true, farBeyond, 0, Form::rowsFirst},
    };
    for (const auto& [budget, workers] : {std::pair(1 << 20, 8), std::pair(64 << 20, 1)}) {
        // Declared before the arrays, so it is destroyed after them.
        const TestTileStore store(budget, workers);
        const Owned<TVMArray> source = NewNoiseArray(bounds, 8, 1);
        FillArrayRect(*source, {50, 200, 200, 400}, 250);
        for (const auto& [tenths, threeBoxes, area, edges, form] : cases) {
            const Fixed radius = FIXDIV(tenths, 10);
            const Owned<TVMArray> result = NewVMArray(area, 8);
            GaussianBlur(*source, *result, area, radius, threeBoxes, edges);
            // The edge rule is applied here, once, so the plain passes never need a pixel outside
            // their image.
            const PlainImage around =
                PlainImage::Of(*source, area.Inset(-GaussianBlurReach(radius, threeBoxes)), edges);
            EXPECT_EQ(PlainImage::Of(*result), Blur(around, radius, threeBoxes, form)) << tenths << " tenths";
        }
    }
}

// The widest image: no band of it may be too narrow to hold a row, nor be left out.
TEST(GaussianBlur, TheWidestImageIsBlurredWhole) {
    const TestTileStore store(1 << 20, 4);
    const Rect bounds{0, 0, 24, 30000};
    const Owned<TVMArray> source = NewNoiseArray(bounds, 8, 2);
    // One radius for each kind of blur: 1.5 is checked against the kernel, 60 against the boxes.
    for (const auto& [tenths, form] : {std::pair(15, Form::convolved), std::pair(600, Form::rowsFirst)}) {
        const Fixed radius = FIXDIV(tenths, 10);
        const Owned<TVMArray> result = NewVMArray(bounds, 8);
        GaussianBlur(*source, *result, bounds, radius, false, kRepeatEdges);
        const PlainImage around =
            PlainImage::Of(*source, bounds.Inset(-GaussianBlurReach(radius, false)), kRepeatEdges);
        EXPECT_EQ(PlainImage::Of(*result), Blur(around, radius, false, form)) << tenths << " tenths";
    }
}

}  // namespace
}  // namespace kv
