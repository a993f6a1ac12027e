// The track under the histogram of the Levels dialog. Its positions are levels.
#pragma once

#include "adjust/LevelTables.h"
#include "dialogs/Sliders.h"

namespace kv {

// Stands on the input level that becomes the middle gray. Its value is the gamma, in hundredths.
class TGammaSlider : public TSlider {
public:
    // The gamma stays, and the thumb moves.
    void SetLimits(int newLeft, int newRight);

    void ThumbMoved(int newPosition) override;
    void SetThumbPosition(int newGamma) override;
    int GetValue() const override { return gamma; }

private:
    int left = 1;
    int right = 254;
    int gamma = kNeutralGamma;
};

// Keeps the black and the white thumb two levels apart, with the gamma between them.
class TLevelsSliderSet : public TSliderSet {
public:
    // The fields are those of the dialog.
    void AddThumbs(TView& dialog, FourCC blackField, FourCC gammaField, FourCC whiteField);
    // After the black or the white thumb has moved.
    void UpdateInputLimits();

    void ConstrainThumb(TSlider& slider, int& position) override;

    TSlider* black = nullptr;
    TGammaSlider* gamma = nullptr;
    TSlider* white = nullptr;
};

}  // namespace kv
