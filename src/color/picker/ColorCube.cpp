/*
 * Draws the strip and the square of the colour cube and converts between colours and levels of 0
 * to 255. ShowColor picks the components that stay fixed and hands them to SetPlane; FillRamp then
 * varies the remaining ones over the pixels. A press in the square moves the ring and sends a
 * notice, and the receiver gets the new colour from ColorAtMarker.
 */
#include "color/picker/ColorCube.h"

#include "color/picker/ColorComponents.h"
#include "dialogs/Tracking.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr int kTopLevel = 255;
constexpr int kMarkerRadius = 5;
constexpr int kDarkGray = 128;            // below it the ring is white
constexpr uint8_t kLeastBrightness = 85;  // at which a strip of saturations can still be read

// Indexed by the axis less one, as model, x, y, z. The last number is the component that the axis
// names.
constexpr CubeAxes kCubeAxes[] = {{kSpaceHSB, 1, 2, 0}, {kSpaceHSB, 0, 2, 1}, {kSpaceHSB, 0, 1, 2},
                                  {kSpaceRGB, 2, 1, 0}, {kSpaceRGB, 2, 0, 1}, {kSpaceRGB, 0, 1, 2}};

}  // namespace

CubeAxes GetCubeAxes(PickerAxis axis) {
    return kCubeAxes[axis - kAxisHue];
}

ColorValue WithCubeLevel(const ColorValue& color, ColorSpace model, int component, int level) {
    if (model == kSpaceRGB) return WithWholeValue(color, model, component, level);
    ColorTriple hsb = GetColorValueHSB(color);
    // Widens 8 bits to 16 so that both ends are reached: 255 becomes 65535, 128 becomes 32896.
    hsb[component] = level * 257;
    ColorValue result;
    SetColorValueHSB(result, hsb);
    return result;
}

void TCubeRamp::SetPlane(const CubeAxes& newAxes, const RampPixel& newBase) {
    const ImageMode mode = newAxes.model == kSpaceHSB ? kModeHSB : kModeRGB;
    // The mode is compared too, because the default members already equal the square's plane for
    // hue 0; a first call with that plane would otherwise return before the mode is set.
    if (axes == newAxes && base == newBase && DrawingMode() == mode) return;
    axes = newAxes;
    base = newBase;
    SetDrawingMode(mode);
}

void TCubeCore::ShowColor(const CubeAxes& newAxes, const ColorValue& color) {
    RampPixel levels = GetLevels(color, newAxes.model);
    // The strip itself runs through z, so a change of z alone gives the same base and no new ramp.
    levels[newAxes.z] = 0;
    if (newAxes == GetCubeAxes(kAxisHue)) levels[newAxes.x] = levels[newAxes.y] = kTopLevel;
    // Here y is the brightness: 40 is raised to 85, while 200 stays.
    if (newAxes == GetCubeAxes(kAxisSaturation))
        levels[newAxes.y] = std::max(levels[newAxes.y], kLeastBrightness);
    SetPlane(newAxes, levels);
}

void TCubeCore::FillRamp(std::span<RampPixel> pixels, Point size) {
    RampPixel pixel = base;
    for (int row = 0; row < size.v; ++row) {
        pixel[axes.z] = uint8_t(kTopLevel - row);
        std::ranges::fill(pixels.subspan(row * size.h, size.h), pixel);
    }
}

void TCubeXSection::ShowColor(const CubeAxes& newAxes, const ColorValue& color) {
    const RampPixel levels = GetLevels(color, newAxes.model);
    RampPixel plane{};
    plane[newAxes.z] = levels[newAxes.z];
    SetPlane(newAxes, plane);
    markerIsWhite = GetColorValueGrayByte(color) < kDarkGray;
    // Rows count downwards while y grows upwards, so x 30 and y 200 put the ring at h 30, v 55.
    // SetPlane has to come first, since axes is read here.
    MoveMarker({kTopLevel - levels[axes.y], levels[axes.x]});
}

ColorValue TCubeXSection::ColorAtMarker(const ColorValue& color) const {
    return WithCubeLevel(WithCubeLevel(color, axes.model, axes.x, marker.h), axes.model, axes.y,
                         kTopLevel - marker.v);
}

void TCubeXSection::FillRamp(std::span<RampPixel> pixels, Point size) {
    RampPixel pixel = base;
    auto next = pixels.begin();
    for (int row = 0; row < size.v; ++row) {
        pixel[axes.y] = uint8_t(kTopLevel - row);
        for (int column = 0; column < size.h; ++column) {
            pixel[axes.x] = uint8_t(column);
            *next++ = pixel;
        }
    }
}

VRect TCubeXSection::MarkerRect() const {
    // One pixel grown by 6 on each side, which leaves a pixel around the ring's radius.
    return VRect::At(RampRect().TopLeft() + marker, {1, 1}).Inset(-kMarkerRadius - 1);
}

void TCubeXSection::MoveMarker(Point to) {
    InvalidateViewRect(MarkerRect());
    marker = to;
    InvalidateViewRect(MarkerRect());
}

void TCubeXSection::Draw(const VRect& area) {
    TCubeRamp::Draw(area);
    DrawIcon(markerIsWhite ? "color/icons/ring-white.svg" : "color/icons/ring-black.svg", MarkerRect());
}

void TCubeXSection::MouseDownInView(VPoint where, TToolboxEvent& event) {
    std::optional<Point> last;
    FollowPointer(*this, where, [&](VPoint point) {
        point -= RampRect().TopLeft();
        point = {std::clamp(point.v, 0, kTopLevel), std::clamp(point.h, 0, kTopLevel)};
        // Starts empty, so the press itself is reported even where the ring already stands; after
        // that a repeated point is dropped. Points outside are clamped first, so dragging further
        // out past an edge sends nothing new.
        if (std::exchange(last, point) == point) return;
        // The ring moves before the notice goes out, because the receiver reads the colour from
        // its position.
        MoveMarker(point);
        DeliverNotice(kNoticeCrossSectionMoved, this, &event);
    });
    DeliverNotice(kNoticeCrossSectionReleased, this, &event);
}

}  // namespace kv
