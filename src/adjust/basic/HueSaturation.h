// Hue/Saturation: its settings, their file, and its command.
#pragma once

#include "adjust/AdjustCommand.h"
#include "engine/suites/ConversionSuite.h"

namespace kv {

class TReadStream;
class TWriteStream;

// Range 0 is the master. Then come red, yellow, green, cyan, blue and magenta; in Lab just yellow, green,
// blue and magenta.
constexpr int kMasterRange = 0;
constexpr int kColorRanges = 6;
constexpr int kLabColorRanges = 4;

struct HueSaturationValues {
    static constexpr int kLimit = 100;

    int hue = 0;
    int saturation = 0;
    int lightness = 0;

    bool operator==(const HueSaturationValues&) const = default;
};

// All values run from -100 to 100, as their sliders do, except that the command takes the hue of `colorized`
// in degrees and its saturation in percent.
struct HueSaturationSettings {
    bool colorize = false;
    HueSaturationValues colorized{.saturation = 100};
    std::array<HueSaturationValues, 1 + kColorRanges> ranges;

    bool operator==(const HueSaturationSettings&) const = default;
};

// A file holds only the half that is in use. Reading leaves the other half as it is, and after a failure all.
void ReadHueSaturationFile(TReadStream& stream, HueSaturationSettings& settings);
void WriteHueSaturationFile(TWriteStream& stream, const HueSaturationSettings& settings);

class THueSaturationCommand : public TAdjustCommand {
public:
    void SetValues(const HueSaturationSettings& values) { ChangeSetting(settings, values); }

    void BuildMaps(bool forScreen) override;
    void MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const override;
    void MapCMYK(const ConstPlanes<4>& source, const Planes<4>& destination) const override;
    void MapOtherThreeChannel(const ConstPlanes<3>& source, const Planes<3>& destination) const override;

private:
    Owned<TPreviewCommand> NewSameCommand() override { return NewSame<THueSaturationCommand>(); }

    HueSaturationSettings settings;
    std::array<LookUpTable, 4> colorizeMaps{};  // by channel, from the lightness
    HueTablesRGB rgbTables;
    HueTablesLab labTables;
};

}  // namespace kv
