/*
 * Turns thumb positions under the Levels histogram into a gamma in hundredths and back, and keeps
 * the black and white thumbs apart. AddThumbs has to run first, because the other methods of the
 * set use the pointers it fills. UpdateInputLimits then passes each new black or white level on to
 * the gamma thumb, which keeps its value and moves.
 */
#include "adjust/levels/InputSliders.h"

#include <cmath>

#include "dialogs/ViewClasses.h"

namespace kv {
namespace {

constexpr int kMinInputGap = 2;

}  // namespace

void TGammaSlider::SetLimits(int newLeft, int newRight) {
    left = newLeft;
    right = std::max(newLeft, newRight);
    SetThumbPosition(gamma);
}

// The gamma is the power of two by which the range exceeds the distance from the left end. With
// limits 1 and 254, position 64 gives log2(253 / 63), or 201 hundredths before clamping.
void TGammaSlider::ThumbMoved(int newPosition) {
    PlaceThumb(std::clamp(newPosition, left, right));
    // Tested first, so that limits that coincide give the neutral gamma and never reach the
    // division below.
    if (std::abs(Position() - (left + right + 1) / 2) <= 1) {
        gamma = kNeutralGamma;
    } else if (Position() == left) {
        gamma = kMaxGamma;
    } else {
        const double exact = 100 * std::log2(double(right - left) / (Position() - left));
        gamma = std::clamp(int(std::lround(exact)), kMinGamma, kMaxGamma);
    }
}

void TGammaSlider::SetThumbPosition(int newGamma) {
    gamma = std::clamp(newGamma, kMinGamma, kMaxGamma);
    PlaceThumb(left + int(std::lround((right - left) / std::exp2(gamma / 100.0))));
}

void TLevelsSliderSet::AddThumbs(TView& dialog, FourCC blackField, FourCC gammaField, FourCC whiteField) {
    black =
        &NewLinearSlider(dialog, identifier, blackField, {.maximum = 255, .value = 0, .thumb = Shade::black});
    Owned<TGammaSlider> middle = New<TGammaSlider>();
    middle->InitSlider(*this, &Item(dialog, gammaField), Shade::gray);
    gamma = &AddSliderToView(std::move(middle));
    white = &NewLinearSlider(dialog, identifier, whiteField, {.maximum = 255, .value = 255});
}

void TLevelsSliderSet::UpdateInputLimits() {
    const int low = black->GetValue();
    const int high = white->GetValue();
    // Inputs one level apart would give a right limit below the left; SetLimits raises it to the
    // left one.
    gamma->SetLimits(low + 1, high - 1);
    // A file may hold inputs that are closer than the user can set them; they must not keep OK from working.
    static_cast<TFixedPoint*>(black->LinkedText())->SetLimits(0, std::max(low, high - kMinInputGap));
    static_cast<TFixedPoint*>(white->LinkedText())->SetLimits(std::min(high, low + kMinInputGap), 255);
}

void TLevelsSliderSet::ConstrainThumb(TSlider& slider, int& position) {
    if (&slider == black) position = std::min(position, white->Position() - kMinInputGap);
    if (&slider == white) position = std::max(position, black->Position() + kMinInputGap);
}

}  // namespace kv
