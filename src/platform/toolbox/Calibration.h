// The calibration of the user's monitor, and the curves that correct the display for it. It is kept in the
// settings. Until it has been calibrated a monitor counts as having the default target gamma, so that pixel
// values are shown unchanged.
#pragma once

#include <array>
#include <cstdint>

#include "host/Types.h"

namespace kv {

constexpr int kDefaultTargetGamma = 220;  // hundredths; that of present-day screens

// 256 red levels, then 256 green, then 256 blue.
using CorrectionCurves = std::array<uint8_t, 768>;

struct Chromaticity {
    double x = 0;
    double y = 0;
};

// What the monitor set-up holds: the gamma in hundredths, the chromaticities in ten-thousandths.
struct MonitorValues {
    int gamma = kDefaultTargetGamma;
    int whiteX = 3127, whiteY = 3290;
    int redX = 6400, redY = 3300;
    int greenX = 3000, greenY = 6000;
    int blueX = 1500, blueY = 600;

    bool operator==(const MonitorValues&) const = default;
};

// Of the red, green and blue guns.
struct GunSettings {
    std::array<float, 3> gamma{2.2f, 2.2f, 2.2f};
    std::array<int, 3> whitePoint{255, 255, 255};
    std::array<int, 3> blackPoint{0, 0, 0};

    bool operator==(const GunSettings&) const = default;
};

// The calibration as the screen shows it and as the settings keep it. The two differ while a gamma that a
// monitor preset brought waits for the user's leave to be kept.
struct CalibrationSnapshot {
    struct Values {
        MonitorValues primaries;
        GunSettings guns;
        int gray = 0;

        bool operator==(const Values&) const = default;
    };
    Values shown;
    Values stored;

    bool operator==(const CalibrationSnapshot&) const = default;
};

// Reads the settings anew. Every other call does so first when nothing has been read.
void LoadMonitorCalibration();
void StoreMonitorCalibration();

CalibrationSnapshot TakeCalibrationSnapshot();
// Shows and keeps the calibration as it was; the caller rebuilds the screen's tables.
void RestoreCalibration(const CalibrationSnapshot& snapshot);

// The calibration's chromaticities with the default target gamma: the monitor set-up's defaults.
MonitorValues DefaultMonitorValues();

CorrectionCurves BuildCalibrationCurves(int targetGamma, const GunSettings& guns);
// The curves for the monitor set-up as it is. An update that the user has agreed to is stored first.
CorrectionCurves ApplyMonitorCalibration();
// Asks whether a changed monitor set-up shall become the stored calibration.
void ConfirmCalibrationUpdate();

int GetAverageGammaPercent();
// Gives all guns the gamma and redraws the images, unless they have it.
void SetGammaPercent(int percent);
void ClearGammaChangedFlag();
bool TakeGammaChangedFlag();

// The white that remains when the guns are turned down to their white points.
Chromaticity AdjustedWhiteChromaticity(Chromaticity white);

// ---- The calibration dialog

struct CalibrationDialogRecord {
    int gray = 0;  // the slider's place, -100 to 100
    GunSettings guns;
    CorrectionCurves previewCurves{};
};

enum class CalibrationStep { open = 1, updatePreview, applyPreview, accept, cancel };
void CalibrationDialogStep(CalibrationDialogRecord& record, CalibrationStep step);

// The gray to match against stripes of black and white, then a ramp of eleven steps.
std::array<host::COLORREF, 12> PrepareCalibrationPreviewColors(const CalibrationDialogRecord& record);

}  // namespace kv
