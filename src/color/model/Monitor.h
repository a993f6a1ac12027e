// The description of the user's monitor, and the tables of the colour model that follow from it.
#pragma once

#include <string>

#include "color/model/ColorModel.h"
#include "color/model/DisplayColorTable.h"
#include "platform/base/Fixed.h"
#include "platform/toolbox/Calibration.h"

namespace kv {

enum class AmbientLight { high = 1, medium, low };

struct MonitorSettings {
    bool isDefault = true;  // follows the default monitor when that changes
    std::string name;
    MonitorValues values;
    AmbientLight ambient = AmbientLight::medium;
};

constexpr int kMinMonitorGamma = 75;
constexpr int kMaxMonitorGamma = 300;
constexpr int kChromaticityOne = 10000;

constexpr bool IsChromaticityInRange(int x, int y) {
    return x >= 0 && x <= kChromaticityOne && y >= 1 && y <= kChromaticityOne;
}

const MonitorSettings& CurrentMonitorSettings();
MonitorValues GetMonitorValues();
bool SameMonitorSettings(const MonitorSettings& a, const MonitorSettings& b);
// Each value by itself.
ErrorCode ValidateMonitorValues(const MonitorValues& values);
// Whether the values together describe a monitor that could exist.
bool TryMonitorValues(const MonitorValues& values);

// Makes the settings current and rebuilds MonitorTables. The tables of the inks are then out of date.
void ApplyMonitorSettings(const MonitorSettings& settings);

struct MonitorMatrices {
    Matrix3 forwardReal{};  // from linear RGB to the model
    Matrix3 inverseReal{};
    std::array<int32_t, 9> forward{};  // 2.14, row by row; each row adds up to exactly 1
    std::array<int32_t, 9> inverse{};  // 4.12, likewise
    // X, Y and Z of white (with Y = 1), of red, of green and of blue.
    std::array<Fixed, 12> colorantTable{};
};

struct ColorModelTables : MonitorMatrices {
    GammaTables gammaTables;
    double gamma = 1;
    Fixed fixedGamma = 0;

    // A bright room flattens the picture. The tables hold 2.14 factors by luminance.
    double ambientExponent = 1;
    Table12<int32_t> ambientScale{};
    Table12<int32_t> ambientUnscale{};
};

const ColorModelTables& MonitorTables();

// What the room's light does to a colour of that luminance, from 0 to 1, and what undoes it.
double AmbientFactor(double luminance, double exponent);
double InverseAmbientFactor(double luminance, double exponent);

// From the levels of an image to those sent to the screen, and back.
const DisplayColorTable& ScreenTables();
const DisplayColorTable& InverseScreenTables();
void RebuildScreenTables();

// The monitor as plug-ins are told of it.
struct PlugInMonitorRecord {
    Fixed gamma = 0;
    Fixed redX = 0, redY = 0;
    Fixed greenX = 0, greenY = 0;
    Fixed blueX = 0, blueY = 0;
    Fixed whiteX = 0, whiteY = 0;
    Fixed ambient = 0;  // from 0 in a bright room to 1 in a dark one
};
void FillPlugInMonitorRecord(PlugInMonitorRecord& record);

}  // namespace kv
