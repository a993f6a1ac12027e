// What the items of a dialog tell it, through RespondToNotice. The source is the item.
#pragma once

namespace kv {

constexpr int kNoticeButton = 3;
constexpr int kNoticeCheckBox = 4;
constexpr int kNoticeIcon = 7;
constexpr int kNoticePicture = 10;
constexpr int kNoticePopup = 11;
constexpr int kNoticeRadio = 12;
constexpr int kNoticeControlHit = 20;

constexpr int kNoticeTextEdited = 999;
constexpr int kNoticeNumberChanged = 1001;  // follows kNoticeTextEdited when the new text is acceptable
constexpr int kNoticeUnitChanged = 1002;
constexpr int kNoticeDialMoved = 1003;
constexpr int kNoticeColorChanged = 1004;
constexpr int kNoticeRampPressed = 1005;
constexpr int kNoticeDialReleased = 1006;

// The source of these is the TSlider, not its track. The end of a drag sends Rested, Changed, Set, Released.
constexpr int kNoticeSliderChanged = 2000;  // by the user: with the thumb, or in the linked field
constexpr int kNoticeSliderSet = 2001;      // by the user or by SetValue
constexpr int kNoticeSliderRested = 2003;   // the dragged thumb has stood still for a moment
constexpr int kNoticeSliderResting = 2004;  // and for each further moment
constexpr int kNoticeSliderReleased = 2005;

}  // namespace kv
