// The general preferences: one record that all of the program consults. The unit that stores it and the
// dialogs that edit it are in dialogs/UPreferences.h.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

enum ColorPickerChoice { kSystemPicker = 1, kOwnPicker = 2 };
enum Interpolation { kNearestNeighbor, kBilinear, kBicubic };
enum RulerUnit { kRulerPixels, kRulerInches, kRulerCentimeters, kRulerPoints, kRulerPicas };

struct GeneralPreferences {
    int colorPicker = kOwnPicker;
    int interpolation = kBicubic;
    int sampleMargin = 0;  // pixels around the pointer that count when a colour is sampled: 0 to 2
    bool channelsInColor = false;
    bool fastComposites = true;  // of CMYK images; false for the smoother ones
    bool useSystemPalette = false;
    bool diffusionDither = false;
    bool useVideoTable = true;  // for the previews of adjustments
    bool beepWhenDone = false;
    bool rememberLocations = true;
    bool reservedFlags[2] = {true, true};
    bool antiAliasPostScript = true;
    int rulerUnits = kRulerInches;
    bool traditionalPoints = false;  // 72.27 to the inch
    bool shortBookNames = true;
    int32_t columnWidth = 0x28000;  // inches, 16.16
    int columnWidthUnit = kRulerPicas;
    int32_t gutter = 0x2AAA;  // inches, 16.16
    int gutterUnit = kRulerPicas;
    std::string primaryScratch;    // a volume's name; empty for the default one
    std::string secondaryScratch;  // empty for none

    bool operator==(const GeneralPreferences&) const = default;
};

// A change that shows in the open images goes through ApplyPreferencesChange.
inline GeneralPreferences& Preferences() {
    static GeneralPreferences preferences;
    return preferences;
}

inline int RulerUnits() {
    return Preferences().rulerUnits;
}

inline double PointsPerInch() {
    return Preferences().traditionalPoints ? 72.27 : 72.0;
}

// Whether dialogs and palettes take their stored places: the user wants it, and the screen has the size it
// had when they were stored.
inline constinit bool keepPositions = false;

}  // namespace kv
