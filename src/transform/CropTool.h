// The crop tool's outline: where its corners lie, and what size and resolution the crop gives.
#pragma once

#include <array>

#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"
#include "transform/CropCommand.h"

namespace kv {

struct CropGeometry {
    double width = 0;   // pixels, along the top edge
    double height = 0;  // along the left edge
    double angle = 0;   // radians, clockwise on the screen, within 45 degrees either way
    double centreV = 0;
    double centreH = 0;
};

// Units as the dialog shows them: 1 pixels, 2 inches, 3 centimetres, 4 points, 5 picas, 6 columns.
constexpr int kCropPixels = 1;

// A value of 0 leaves the dimension free. Widths and heights are pixels in pixels, otherwise inches.
struct CropOptions {
    Fixed width = 0;
    int widthUnit = 2;
    Fixed height = 0;
    int heightUnit = 2;
    Fixed resolution = 0;  // pixels per inch
    int resolutionUnit = kPerInch;
};

// Corners in whole pixels, clockwise from the top-left. The geometry is brought within the image: the angle
// within 45 degrees, the size so that the turned outline fits, and with `fit` the place too.
std::array<VPoint, 4> ComputeCropCorners(bool fit, const VRect& bounds, CropGeometry& geometry);

// Of width to height, in pixels; 0 when the options fix not both.
double CropAspectRatio(const CropOptions& options, const CropResolution& document);

struct CropResult {
    Point size;  // rows, columns; zeros for an outline with no area
    CropResolution resolution;
    // The options ask for more pixels on a side than an image may have; the size holds the most.
    bool tooLarge = false;
};
CropResult ComputeCropResult(const CropGeometry& geometry, const CropOptions& options,
                             const CropResolution& document);

}  // namespace kv
