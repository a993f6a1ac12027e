/*
 * Checks the geometry of the crop tool without any view: how an outline is fitted into the image,
 * and what size and resolution follow from the options.
 */
#include "transform/CropTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kv {
namespace {

TEST(CropTool, TheTurnedOutlineShrinksToFitTheImage) {
    CropGeometry geometry{200, 100, 30 * std::numbers::pi / 180, 100, 75};
    const auto corners = ComputeCropCorners(true, {0, 0, 200, 150}, geometry);
    // The turned outline is 200 * 0.866 + 100 * 0.5 = 223.2 wide in an image of 150, so both sides
    // shrink by 1.488, to about 134.4 and 67.2. The geometry is changed in place.
    const double k = (200 * std::cos(std::numbers::pi / 6) + 100 * 0.5) / 150;
    EXPECT_NEAR(geometry.width, 200 / k, 1e-9);
    EXPECT_NEAR(geometry.height, 100 / k, 1e-9);
    for (const VPoint corner : corners) {
        EXPECT_GE(corner.h, 0);
        EXPECT_LE(corner.h, 150);
    }
    // The angle of 1.2 radians exceeds the limit of an eighth of a turn and is cut to it.
    CropGeometry steep{100, 50, 1.2, 100, 100};
    ComputeCropCorners(false, {0, 0, 1000, 1000}, steep);
    EXPECT_DOUBLE_EQ(steep.angle, std::numbers::pi / 4);
}

TEST(CropTool, OptionsFixTheSizeAndTheResolution) {
    const CropGeometry outline{800, 600};
    const CropResolution document{72 << 16, kPerInch};
    // A width without a resolution keeps the pixels: 800 over 4 gives 200. A width in pixels
    // scales them, 800 by 600 to 400 by 300, and leaves the resolution alone.
    const std::tuple<CropOptions, Point, Fixed> cases[] = {
        {{.width = 4 << 16, .widthUnit = 2}, {600, 800}, 200 << 16},
        {{.width = 400 << 16, .widthUnit = kCropPixels}, {300, 400}, 72 << 16},
        {{.resolution = 300 << 16}, {600, 800}, 300 << 16},
        {{}, {600, 800}, 72 << 16},
        {{.width = 2 << 16, .widthUnit = 2, .height = 1 << 16, .heightUnit = 2, .resolution = 100 << 16},
         {100, 200},
         100 << 16},
    };
    for (const auto& [options, size, resolution] : cases) {
        const CropResult result = ComputeCropResult(outline, options, document);
        EXPECT_EQ(result.size, size);
        EXPECT_EQ(result.resolution.resolution, resolution);
    }
    EXPECT_DOUBLE_EQ(
        CropAspectRatio({.width = 2 << 16, .widthUnit = 2, .height = 1 << 16, .heightUnit = 2}, document), 2);
    // One side alone fixes no ratio, which is reported as 0.
    EXPECT_EQ(CropAspectRatio({.width = 2 << 16}, document), 0);
}

}  // namespace
}  // namespace kv
