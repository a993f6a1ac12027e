// The colour picker shows the RGB or the HSB model as a cube: a strip runs along one component, the axis,
// and a square is the cross-section through the colour.
#pragma once

#include "dialogs/Ramps.h"

namespace kv {

constexpr int kNoticeCrossSectionMoved = 1661;
constexpr int kNoticeCrossSectionReleased = 1662;

// In the order of the picker's radio buttons.
enum PickerAxis { kAxisHue = 1, kAxisSaturation, kAxisBrightness, kAxisRed, kAxisGreen, kAxisBlue };

// Which components run to the right (x) and upwards (y) in the square, and upwards in the strip (z).
struct CubeAxes {
    ColorSpace model = kSpaceHSB;
    int x = 1;
    int y = 2;
    int z = 0;

    bool operator==(const CubeAxes&) const = default;
};
CubeAxes GetCubeAxes(PickerAxis axis);

// With one component of the model at a level of 0 to 255.
ColorValue WithCubeLevel(const ColorValue& color, ColorSpace model, int component, int level);

class TCubeRamp : public TColorRamp {
protected:
    // Has the ramp computed anew only if this differs from what it shows.
    void SetPlane(const CubeAxes& newAxes, const RampPixel& newBase);

    CubeAxes axes;
    RampPixel base{};  // the components that do not vary in it
};

// The strip.
class TCubeCore : public TCubeRamp {
public:
    void ShowColor(const CubeAxes& newAxes, const ColorValue& color);

private:
    void FillRamp(std::span<RampPixel> pixels, Point size) override;
};

// The square, with a ring around the colour.
class TCubeXSection : public TCubeRamp {
public:
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;

    void ShowColor(const CubeAxes& newAxes, const ColorValue& color);
    // The colour with the two components at which the ring stands.
    ColorValue ColorAtMarker(const ColorValue& color) const;

private:
    void FillRamp(std::span<RampPixel> pixels, Point size) override;
    VRect MarkerRect() const;
    void MoveMarker(Point to);

    Point marker;  // from the top left of the square
    bool markerIsWhite = false;
};

}  // namespace kv
