/*
 * Lays out a slider track, draws its thumbs and lets the mouse or the arrow keys move them. Both
 * ways of moving go through DragTo, which lets a subclass adjust the position, carries a joined
 * partner along and sends the change notices, and both end in FinishMove. Positions are pixels
 * along the track from 0 to TrackLength() - 1, and PointAt and PositionOfPoint convert between
 * them and the view. The thumb under the mouse is held in dragged, which also makes
 * TSlider::SetValue leave it alone.
 */
#include "dialogs/Sliders.h"
#include "dialogs/Tracking.h"
#include "framework/views/Window.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr uint32_t kRestTicks = 10;  // a sixth of a second
constexpr int kLineThickness = 4;
constexpr int kThumbDepth = 10;
constexpr int kThumbShoulder = 5;  // where its point ends
constexpr RGBColor kTrackColor = MakeRGBColor(208, 208, 208);

RGBColor ShadeColor(Shade shade) {
    switch (shade) {
        case Shade::white: return kWhiteColor;
        case Shade::gray: return MakeRGBColor(168, 168, 168);
        case Shade::black: break;
    }
    return kTextColor;
}

}  // namespace

void TSliderSet::AddSlider(Owned<TSlider> slider) {
    // Null entries go first, so that they do not pile up when sliders are replaced.
    std::erase(sliders, nullptr);
    sliders.push_back(std::move(slider));
    MarkStale();
}

int TSliderSet::TrackLength() const {
    // At least 1, so that position 0 exists and the clamps to TrackLength() - 1 keep a valid range
    // even in a tiny view.
    return std::max(Size()[vertical ? kVertical : kHorizontal] - 2 * kEndMargin, 1);
}

VPoint TSliderSet::PointOfPosition(int position) const {
    return PointAt(position, 0);
}

VPoint TSliderSet::PointAt(int position, int depth) const {
    const VRect extent = GetViewExtent();
    if (!vertical) return {extent.top + depth, extent.left + kEndMargin + position};
    // Upright tracks count upwards. With the bottom at 100, position 0 lies at 100 - 1 - 5 = 94
    // and position 10 at 84.
    return {extent.bottom - 1 - kEndMargin - position,
            flipped ? extent.left + depth : extent.right - 1 - depth};
}

int TSliderSet::PositionOfPoint(VPoint where) const {
    const VPoint offset = where - PointOfPosition(0);
    // A point beyond either end gives the end position, so a drag may leave the track.
    return std::clamp(vertical ? -offset.v : offset.h, 0, TrackLength() - 1);
}

void TSliderSet::PairSliders(TSlider& low, TSlider& high) {
    low.partner = &high;
    high.partner = &low;
    low.lowSide = true;
    high.lowSide = false;
    MarkStale();
}

bool TSliderSet::IsJoined(const TSlider& slider) const {
    // Compares values, not positions: two thumbs a pixel apart are joined if their scale rounds
    // both to the same value.
    return slider.partner && slider.partner->GetValue() == slider.GetValue();
}

void TSliderSet::Draw(const VRect&) {
    const bool operable = IsViewOperable(*this);
    if (hasLine) {
        // The line reaches one position past each end, and the added rectangle takes in the last
        // row and column.
        const VRect line = VRect::FromCorners(PointAt(-1, 1), PointAt(TrackLength(), kLineThickness));
        const RGBColor fill = !operable ? kFaceColor : lineShade ? ShadeColor(*lineShade) : kTrackColor;
        DrawRoundBox(line + VRect{0, 0, 1, 1}, kLineThickness / 2, fill, kShadowColor);
    }
    // Later thumbs cover earlier ones, which fits NearestSlider giving the later of two at the
    // same place.
    for (const TSlider* slider : Snapshot(sliders))
        if (operable && slider->IsEnabled()) DrawThumb(*slider);
}

void TSliderSet::DrawThumb(const TSlider& slider) {
    const int at = slider.position;
    const int tip = hasLine ? kLineThickness / 2 : 0;
    // The low half of a pair has no upper side and the high half no lower one. Both at 40, they
    // cover 35 to 40 and 40 to 45 and look like one whole thumb.
    const int below = slider.partner && !slider.lowSide ? 0 : kEndMargin;
    const int above = slider.partner && slider.lowSide ? 0 : kEndMargin;
    const VPoint corners[] = {PointAt(at, tip), PointAt(at + above, tip + kThumbShoulder),
                              PointAt(at + above, tip + kThumbDepth), PointAt(at - below, tip + kThumbDepth),
                              PointAt(at - below, tip + kThumbShoulder)};
    const std::vector<TSlider*> enabled = EnabledSliders();
    const bool keyed =
        HasFocus() && !dragged && keyThumb < std::ssize(enabled) && enabled[keyThumb] == &slider;
    DrawSmoothPolygon(corners, ShadeColor(slider.thumbShade),
                      dragged == &slider || keyed ? kAccentColor : kFrameColor);
}

std::vector<TSlider*> TSliderSet::EnabledSliders() const {
    std::vector<TSlider*> enabled;
    for (TSlider* slider : Snapshot(sliders))
        if (slider->IsEnabled()) enabled.push_back(slider);
    return enabled;
}

// Of two at the same distance the later one wins, except that a joined pair gives the half that was hit.
TSlider* TSliderSet::NearestSlider(int position) const {
    TSlider* nearest = nullptr;
    for (TSlider* slider : Snapshot(sliders)) {
        if (!slider->IsEnabled()) continue;
        if (!nearest || std::abs(slider->position - position) <= std::abs(nearest->position - position))
            nearest = slider;
    }
    // For a pair at 40, a press at 40 or below takes the low half and one at 41 or above the high
    // half.
    if (nearest && nearest->partner && nearest->partner->position == nearest->position &&
        nearest->lowSide != (position <= nearest->position))
        return nearest->partner;
    return nearest;
}

void TSliderSet::MoveAndNotify(TSlider& slider, int position) {
    // The value must change before the text and the notices, which read it.
    slider.ThumbMoved(position);
    slider.ShowValueText();
    slider.NotifyChanged();
    slider.RespondToNotice(kNoticeSliderSet, &slider, nullptr);
}

void TSliderSet::DragTo(TSlider& slider, int position, bool& apart) {
    // Both hooks may alter the position, so the test for no movement comes after them.
    PickThumb(slider, position);
    ConstrainThumb(slider, position);
    if (position == slider.position) return;
    if (TSlider* const partner = slider.partner) {
        // Once the thumb reaches or passes its partner, apart turns false and stays so for the
        // caller's whole drag. With the low thumb at 30 and its partner at 50, a drag to 55 takes
        // both to 55, and they then move together.
        apart = apart && (slider.lowSide ? position < partner->position : position > partner->position);
        if (!apart) {
            // The dragged thumb moves before the partner's notices go out, so that receivers do
            // not see the pair out of order.
            slider.ThumbMoved(position);
            MoveAndNotify(*partner, position);
        }
    }
    MoveAndNotify(slider, position);
}

void TSliderSet::MouseDownInView(VPoint where, TToolboxEvent&) {
    TSlider* const slider = NearestSlider(PositionOfPoint(where));
    if (!slider) return;
    DragThumb(*slider, where);
    FinishMove(*slider);
}

// As when a drag lets go.
void TSliderSet::FinishMove(TSlider& slider) {
    // The order is fixed: rested, changed and set come first, then the field's text is selected,
    // and released comes last.
    slider.RespondToNotice(kNoticeSliderRested, &slider, nullptr);
    slider.NotifyChanged();
    slider.RespondToNotice(kNoticeSliderSet, &slider, nullptr);
    // In a palette the keyboard stays with the image, and a track with the focus keeps it.
    auto* const field = dynamic_cast<TEditText*>(slider.LinkedText());
    if (field && !GetWindow()->floating && !HasFocus()) field->SelectAll();
    slider.RespondToNotice(kNoticeSliderReleased, &slider, nullptr);
}

bool TSliderSet::KeyPressed(TToolboxEvent& event) {
    const std::vector<TSlider*> enabled = EnabledSliders();
    if (enabled.empty()) return false;
    const int count = int(enabled.size());
    keyThumb = std::clamp(keyThumb, 0, count - 1);
    const int step = event.IsShiftKeyDown() ? 10 : 1;
    int along = 0, across = 0;
    switch (event.character) {
        case kLeftArrowKey: (vertical ? across : along) = vertical ? -1 : -step; break;
        case kRightArrowKey: (vertical ? across : along) = vertical ? 1 : step; break;
        case kUpArrowKey: (vertical ? along : across) = vertical ? step : -1; break;
        case kDownArrowKey: (vertical ? along : across) = vertical ? -step : 1; break;
        default: return false;
    }
    if (across != 0) {
        // Adding count keeps the remainder from going negative: of three thumbs, going back from 0
        // gives (0 - 1 + 3) % 3 = 2.
        keyThumb = (keyThumb + across + count) % count;
        MarkStale();
        return true;
    }
    TSlider& slider = *enabled[size_t(keyThumb)];
    // A pair that has already parted moves singly without Alt.
    bool apart = slider.partner && (event.IsAltKeyDown() || !IsJoined(slider));
    DragTo(slider, std::clamp(slider.position + along, 0, TrackLength() - 1), apart);
    FinishMove(slider);
    MarkStale();
    return true;
}

void TSliderSet::DragThumb(TSlider& slider, VPoint start) {
    const ScopedValue dragging(dragged, &slider);
    const OnExit redraw([&] { MarkStale(); });
    MarkStale();

    bool apart = slider.partner && (IsAltKeyDown() || !IsJoined(slider));
    // A thumb that is taken by its side does not jump under the pointer.
    const int miss = PositionOfPoint(start) - slider.position;
    // A press at 43 on a thumb at 40 keeps an offset of 3, so the thumb stays at 40 until the
    // pointer moves. A press at 60 is more than kEndMargin away, so the thumb jumps there.
    const VPoint grip = std::abs(miss) <= kEndMargin ? start - PointOfPosition(slider.position) : VPoint{};

    // No real position is -1, so the first pass always counts as a move and starts the rest timer.
    int lastPosition = -1;
    uint32_t restStart = 0;
    int restNotice = kNoticeSliderRested;
    FollowPointer(*this, start, [&](VPoint where) {
        const int position = PositionOfPoint(where - grip);
        // Compares where the pointer was, not where the thumb is, because a constraint may hold
        // the thumb elsewhere.
        if (std::exchange(lastPosition, position) != position) {
            DragTo(slider, position, apart);
            restStart = GetTicks();
            restNotice = kNoticeSliderRested;
        } else if (GetTicks() - restStart > kRestTicks) {
            // The first pause after a move sends kNoticeSliderRested; while the pointer stays,
            // kNoticeSliderResting follows each time more than kRestTicks have passed. The next
            // move starts over.
            slider.RespondToNotice(std::exchange(restNotice, kNoticeSliderResting), &slider, nullptr);
            restStart = GetTicks();
        }
    });
}

void TSliderSet::Destroy() {
    ReleaseListObjects(sliders);
    TBufferedControl::Destroy();
}

}  // namespace kv
