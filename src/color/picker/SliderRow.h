// One component of the colour in the colours palette.
#pragma once

#include "color/model/DisplayColorTable.h"
#include "dialogs/Ramps.h"
#include "dialogs/Sliders.h"

namespace kv {

class TPaletteRamp : public TBandRamp {
public:
    // For a ramp of grays: shows them in the colours of a duotone.
    void SetGrayRampTables(const DisplayColorTable& table);
    void ClearGrayRampTables() { tables.reset(); }

private:
    void FillRamp(std::span<RampPixel> pixels, Point size) override;

    std::optional<DisplayColorTable> tables;
};

// Holds a letter, a ramp over a track, a number field and a unit. A press on the ramp or around the track
// drags the thumb.
class TSliderRow : public TCluster {
public:
    void CompleteSetup() override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    // `withColor`: the ramp shows what moving the thumb would make of the present colour.
    void ShowComponent(ColorSpace model, int component, bool withColor);
    // A row that the model has no component for: grayed, without letter, ramp or value.
    void ShowUnused();

    TPaletteRamp& Ramp() const { return *ramp; }
    TLinearSlider& Slider() const { return *slider; }

private:
    TPaletteRamp* ramp = nullptr;
    TLinearSlider* slider = nullptr;
};

}  // namespace kv
