// The adjustments that send every channel through one table.
#pragma once

#include "adjust/AdjustCommand.h"
#include "adjust/Histogram.h"
#include "adjust/LevelTables.h"

namespace kv {

class TInvertCommand : public TAdjustCommand {
public:
    void MapChannel(int channel, ConstBlock source, Block destination) const override;
};

// For an image of 1 bit, all of which it inverts.
Owned<TImageCommand> MakeInvertBitmapCommand(TImageView& view);
// For an image of 8 bits without a selection, which it inverts where it lies; null for any other.
Owned<TImageCommand> MakeInvertInPlaceCommand(TImageView& view);

// Just the three channels of a Lab image are edited, so that a change of tone concerns only the first.
bool TargetsLabComposite(const TImageView& view);

// The levels that a change of tone would act on. Of a colour image that is its luminosity if that is
// preferred, and else the sum of its channels.
LevelCounts CountTones(TImageView& view, bool preferLuminosity);

class TOneMapCommand : public TAdjustCommand {
public:
    void MapChannel(int channel, ConstBlock source, Block destination) const override;

protected:
    LookUpTable map = kIdentityLevels;
};

// Leaves a and b alone when TargetsLabComposite holds.
class TLightnessMapCommand : public TOneMapCommand {
public:
    void MapChannel(int channel, ConstBlock source, Block destination) const override;

private:
    void SetUpArea() override;

    bool lightnessOnly = false;
};

struct BrightnessValues {
    int meanLevel = 128;  // the contrast pivots on it
    int brightness = 0;   // these two from -100 to 100
    int contrast = 0;

    bool operator==(const BrightnessValues&) const = default;
};

// Rounded; middle gray when nothing was counted.
int MeanLevel(const LevelCounts& counts);
LookUpTable BuildBrightnessMap(const BrightnessValues& values);

class TBrightnessCommand : public TLightnessMapCommand {
public:
    void SetValues(const BrightnessValues& newValues) { ChangeSetting(values, newValues); }
    void BuildMaps(bool forScreen) override;

private:
    Owned<TPreviewCommand> NewSameCommand() override { return NewSame<TBrightnessCommand>(); }

    BrightnessValues values;
};

// Takes each level to the middle of its share of the pixels. Empty unless two levels are in use.
std::optional<LookUpTable> BuildEqualizingMap(const LevelCounts& counts);

class TEqualizeCommand : public TLightnessMapCommand {
public:
    TEqualizeCommand(const LookUpTable& equalizing, bool wholeImage) : wholeImage(wholeImage) {
        map = equalizing;
    }

private:
    bool IgnoresSelection() const override { return wholeImage; }

    bool wholeImage;
};

// Colours become black or white by their luminosity.
class TThresholdCommand : public TOneMapCommand {
public:
    // The lowest level that becomes white.
    void SetLevel(int newLevel) { ChangeSetting(level, newLevel); }

    void BuildMaps(bool forScreen) override;
    void MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const override;
    void MapCMYK(const ConstPlanes<4>& source, const Planes<4>& destination) const override;
    void MapOtherThreeChannel(const ConstPlanes<3>& source, const Planes<3>& destination) const override;

private:
    Owned<TPreviewCommand> NewSameCommand() override { return NewSame<TThresholdCommand>(); }

    int level = 128;
};

class TPosterizeCommand : public TOneMapCommand {
public:
    static constexpr int kFewestLevels = 2;
    static constexpr int kMostLevels = 255;
    static constexpr int kAllLevels = 256;

    // A count that could not be typed into the dialog, as a half-typed one, changes nothing.
    void SetLevels(int count) {
        ChangeSetting(levels, count < kFewestLevels || count > kMostLevels ? kAllLevels : count);
    }
    void BuildMaps(bool forScreen) override;

private:
    Owned<TPreviewCommand> NewSameCommand() override { return NewSame<TPosterizeCommand>(); }

    int levels = kAllLevels;
};

}  // namespace kv
