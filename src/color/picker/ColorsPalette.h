// The palette in which the foreground and background colours are mixed: with sliders, from swatches, or on
// the scratch pad. It works on the colour whose square is active.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "color/model/ActiveColors.h"
#include "framework/views/FloatPalette.h"

namespace kv {

class TColorListView;
class TFBSelector;
class TImageView;
class TScratchDocument;
class TSliderRow;

class TColorsPalette : public TFloatPalette {
public:
    TColorsPalette();
    ~TColorsPalette() override;

    void CompleteSetup() override;
    void SetShown(bool show, bool redraw) override;
    void IdleWork(IdlePhase phase) override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;
    Point GetContentSize() const override;
    int GetShrunkHeight() const override;

    // All but the window's own state. Reading, also without a stream, makes the scratch pad.
    void ReadPaletteState(TReadStream* stream);
    void WritePaletteState(TWriteStream& stream) const;

    ColorRole ActiveRole() const;
    // The sliders and the gamut warning show the preview, if there is one, in place of the active colour.
    void UpdateForActiveColor(const std::optional<ColorValue>& preview = {});
    // The current image, or the way colours look, has changed.
    void UpdateForDocument();

    // The user's choice of sliders. It is not shown while the image is grayscale or duotone.
    void SetPaletteModel(ColorSpace newModel);
    ColorSpace ShownModel() const { return IsGrayForced() ? kSpaceGray : userModel; }
    bool IsGrayForced() const;

    TColorListView& SwatchesView() const { return *swatchesView; }
    TImageView* ScratchView() const;
    // Of the square, the swatch or the pixel of the scratch pad under the pointer.
    std::optional<ColorValue> HoveredColor() const;

protected:
    void Destroy() override;

private:
    ColorValue ActiveColor() const { return GetForeOrBackColor(ActiveRole()); }
    void ShowSlidersOfModel();
    void ApplySliderChange(const TEventHandler* slider);
    void PickSwatch();
    void ShowColorNameInTitle();

    std::string ownTitle;
    ColorSpace userModel = kSpaceRGB;
    bool dynamicSliders = false;    // every ramp follows the colour
    bool updating = false;          // a slider is changing the colour, and must not be moved back by it
    std::vector<TSliderRow*> rows;  // those that are shown, by component
    TFBSelector* selector = nullptr;
    TColorListView* swatchesView = nullptr;
    Owned<TScratchDocument> scratchPad;
};

// Null before the unit has started and after it has ended.
TColorsPalette* ColorsPalette();
bool IsColorsPaletteShown();

}  // namespace kv
