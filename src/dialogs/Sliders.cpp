/*
 * Turns thumb positions into values and back, and keeps the linked text or field showing them.
 * ThumbMoved goes from position to value and SetThumbPosition from value to position; neither
 * writes the text or sends notices, which SetValue, FollowField and the track add. A slider must
 * be initialised with its track before its range or value is set, because placing a thumb needs
 * the track's length. TEditSlider ties one field, one track and one replaceable slider together.
 */
#include "dialogs/Sliders.h"

#include "dialogs/ViewClasses.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "resources/dialogs.h"

namespace kv {
namespace {

// Maps 0..from onto 0..to, to the nearest.
int Rescale(int value, int from, int to) {
    // Half the divisor is added to round, and the product is 64 bits wide so that it cannot
    // overflow. 33 of 160 onto 100 gives (3300 + 80) / 160 = 21. A scale of one value gives 0
    // instead of dividing by zero.
    return from <= 0 ? 0 : int((int64_t{value} * to + from / 2) / from);
}

}  // namespace

void TSlider::InitSlider(TSliderSet& owner, TView* text, Shade thumb) {
    InitEventHandler(&owner);
    track = &owner;
    linkedText = text;
    thumbShade = thumb;
    if (auto* const field = dynamic_cast<TFixedPoint*>(text)) field->LinkSlider(this);
}

std::string TSlider::FormatValue() const {
    return std::to_string(GetValue());
}

void TSlider::SetValue(int value) {
    if (track->dragged == this) return;
    SetThumbPosition(value);
    ShowValueText();
    RespondToNotice(kNoticeSliderSet, this, nullptr);
}

void TSlider::ShowValueText() {
    // While the slider follows its field, the text is what the user is typing and must not be
    // rewritten.
    if (followingField) return;
    auto* const text = dynamic_cast<TCtlMgr*>(linkedText.get());
    auto* const field = dynamic_cast<TFixedPoint*>(text);
    if (field && IsEnabled())
        field->SetText(DecimalToText(GetValue(), field->Decimals(), field->Style()));
    else if (text)
        text->SetText(IsEnabled() ? FormatValue() : "");
}

void TSlider::NotifyChanged() {
    RespondToNotice(kNoticeSliderChanged, this, nullptr);
}

void TSlider::FollowField(int value) {
    const ScopedValue following(followingField, true);
    SetThumbPosition(value);
    NotifyChanged();
    RespondToNotice(kNoticeSliderSet, this, nullptr);
}

void TSlider::EnableSlider(bool enable) {
    if (enable == IsEnabled()) return;
    // The state changes before ShowValueText, which empties the text of a disabled slider and
    // formats the value of an enabled one.
    SetEnabled(enable);
    if (linkedText) linkedText->SetEnabled(enable);
    ShowValueText();
    track->MarkStale();
}

void TSlider::SetTrackSetting(Shade shade) {
    track->lineShade = shade;
    track->MarkStale();
}

int TSlider::TrackLength() const {
    return track->TrackLength();
}

void TSlider::PlaceThumb(int newPosition) {
    newPosition = std::clamp(newPosition, 0, TrackLength() - 1);
    if (std::exchange(position, newPosition) != newPosition) track->MarkStale();
}

void TLinearSlider::ThumbMoved(int newPosition) {
    PlaceThumb(newPosition);
    // Uses the position after PlaceThumb has clamped it. On a scale of 0 to 100 and a track of
    // 201, position 101 gives (10100 + 100) / 200 = 51.
    value = std::clamp(minimum + Rescale(Position(), TrackLength() - 1, maximum - minimum), lowestAllowed,
                       highestAllowed);
}

void TLinearSlider::SetThumbPosition(int newValue) {
    // The value is stored exactly and only the thumb is rounded. On a scale of 0 to 1000 and a
    // track of 101, 503 puts the thumb at 50 but remains 503; dragging to 50 would give 500.
    value = std::clamp(newValue, lowestAllowed, highestAllowed);
    PlaceThumb(Rescale(std::clamp(value, minimum, maximum) - minimum, maximum - minimum, TrackLength() - 1));
}

std::string TLinearSlider::FormatValue() const {
    return DecimalToText(value, decimals, {.showPlus = showPlus}) + unitText;
}

void TLinearSlider::SetRange(int lowest, int highest) {
    minimum = lowest;
    maximum = std::max(lowest, highest);
    SetAllowedRange(minimum, maximum);
}

void TLinearSlider::SetAllowedRange(int lowest, int highest) {
    lowestAllowed = lowest;
    highestAllowed = std::max(lowest, highest);
    if (auto* const field = dynamic_cast<TFixedPoint*>(LinkedText())) field->SetLimits(lowest, highest);
    // Brings the present value into the new limits and places the thumb on the new scale. The text
    // is left to the caller.
    SetThumbPosition(value);
}

void TPercentSlider::InitPercentSlider(TSliderSet& owner, TView* text, int initialValue) {
    InitSlider(owner, text);
    unitText = GetIndexedString(kStrSliderPercent);
    SetRange(1, 100);
    // Follows SetRange, so that the initial value is clamped to 1 to 100 and placed on that scale.
    SetThumbPosition(initialValue);
    ShowValueText();
}

TLinearSlider& NewLinearSlider(TView& view, FourCC trackKey, FourCC textKey, const LinearScale& scale) {
    TView* const text = textKey == kBlankCode ? nullptr : &Item(view, textKey);
    Owned<TLinearSlider> slider = New<TLinearSlider>();
    slider->InitSlider(Item<TSliderSet>(view, trackKey), text, scale.thumb);
    slider->decimals = scale.decimals;
    slider->unitText = scale.unitText;
    // The field needs its decimals before ShowValueText formats the first value with them.
    if (auto* const field = dynamic_cast<TFixedPoint*>(text)) field->SetDecimals(scale.decimals);
    slider->SetRange(scale.minimum, scale.maximum);
    slider->SetThumbPosition(scale.value);
    slider->ShowValueText();
    return AddSliderToView(std::move(slider));
}

void TEditSlider::CompleteSetup() {
    TCluster::CompleteSetup();
    // The cluster must contain a field and a track. Both are found before SetSlider, which links
    // the new slider to them.
    field = ItemsOfClass<TFixedPoint>(*this).at(0);
    track = ItemsOfClass<TSliderSet>(*this).at(0);
    SetSlider(New<TLinearSlider>());
    SetRange(field->Minimum(), field->Maximum());
    slider->ShowValueText();
}

void TEditSlider::SetUp(int minimum, int maximum, bool required, bool showPlus) {
    field->SetRequired(required);
    field->SetShowPlus(showPlus);
    SetRange(minimum, maximum);
}

void TEditSlider::SetRange(int minimum, int maximum) {
    field->SetLimits(minimum, maximum);
    // A slider with a scale of its own keeps it; only the field's limits change.
    if (auto* const linear = dynamic_cast<TLinearSlider*>(slider.get())) linear->SetRange(minimum, maximum);
}

void TEditSlider::SetSlider(Owned<TSlider> newSlider) {
    ReleaseObject(slider);
    newSlider->InitSlider(*track, field);
    slider = &AddSliderToView(std::move(newSlider));
}

void TEditSlider::SetPosition(int position) {
    // Sends no notices, unlike SetValue.
    slider->ThumbMoved(position);
    slider->ShowValueText();
}

}  // namespace kv
