// The tools palette: a button for each tool, the two colours, and the buttons for the mask and screen modes.
#pragma once

#include <optional>

#include "color/model/ColorValue.h"
#include "framework/views/FloatPalette.h"

namespace kv {

class TToolSlot;

class TToolsPalette : public TFloatPalette {
public:
    void CompleteSetup() override;

    // Null for a tool that has its button elsewhere.
    TToolSlot* SlotOfTool(int number);

    void RefreshMaskMode();
    void RefreshScreenMode();
    std::optional<ColorValue> ColorUnderMouse();
};

void RegisterToolsPaletteClasses();

// Null before the unit has started, and after it has ended.
TToolsPalette* ToolsPalette();

}  // namespace kv
