// Sliders. A TSliderSet is a track in a window; each thumb on it is a TSlider, which turns its position into
// a value and shows that in a linked text or field.
#pragma once

#include "dialogs/Fields.h"
#include "framework/core/List.h"

namespace kv {

class TSliderSet;

enum class Shade { white, gray, black };

// The value of a plain slider is its position. A subclass with a scale of its own overrides ThumbMoved,
// SetThumbPosition and GetValue.
class TSlider : public TEventHandler {
public:
    // The text is a TStaticText, a TFixedPoint or null.
    void InitSlider(TSliderSet& track, TView* linkedText, Shade thumb = Shade::white);

    // The user took the thumb there. Positions run from 0, at the left or the bottom, to TrackLength() - 1.
    virtual void ThumbMoved(int newPosition) { PlaceThumb(newPosition); }
    // Takes a value, and places the thumb for it.
    virtual void SetThumbPosition(int value) { PlaceThumb(value); }
    virtual int GetValue() const { return position; }
    virtual std::string FormatValue() const;

    // SetThumbPosition, ShowValueText and kNoticeSliderSet. Ignored while the user drags this thumb.
    void SetValue(int value);
    void ShowValueText();
    void NotifyChanged();
    // The user typed this value into the linked field.
    void FollowField(int value);

    // A disabled slider has no thumb and an empty text.
    void EnableSlider(bool enable);
    // The shade of the track's line.
    void SetTrackSetting(Shade shade);

    int Position() const { return position; }
    int TrackLength() const;
    TSliderSet& Track() const { return *track; }
    TView* LinkedText() const { return linkedText; }

protected:
    void PlaceThumb(int newPosition);

private:
    friend class TSliderSet;

    TSliderSet* track = nullptr;
    Ref<TView> linkedText;
    TSlider* partner = nullptr;
    Shade thumbShade = Shade::white;
    int position = 0;
    bool lowSide = false;  // of its pair
    bool followingField = false;
};

class TLinearSlider : public TSlider {
public:
    void ThumbMoved(int newPosition) override;
    void SetThumbPosition(int newValue) override;
    int GetValue() const override { return value; }
    std::string FormatValue() const override;

    // The values at the two ends of the track, which are then also the allowed ones.
    void SetRange(int lowest, int highest);
    // Values beyond the scale can be typed or set; the thumb then stays at the end.
    void SetAllowedRange(int lowest, int highest);

    // How a linked static text shows the value. A field has its own style.
    std::string unitText;
    int decimals = 0;
    bool showPlus = false;

private:
    int minimum = 0;
    int maximum = 100;
    int lowestAllowed = 0;
    int highestAllowed = 100;
    int value = 0;
};

// 1 to 100 percent.
class TPercentSlider : public TLinearSlider {
public:
    void InitPercentSlider(TSliderSet& track, TView* linkedText, int initialValue);
};

class TSliderSet : public TBufferedControl {
public:
    static constexpr int kEndMargin = 5;  // the half of a thumb that stands out at each end
    static constexpr int kBareThickness = 11;
    static constexpr int kThickness = 13;

    void Draw(const VRect& area) override;
    // Drags the nearest thumb, and answers when the button is up.
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;
    // While a track that takes the keys has the focus, the arrows along it move the thumb drawn as chosen,
    // ten positions with Shift and a joined pair together unless Alt parts it, as a drag does; the arrows
    // across it choose the next or the previous thumb.
    bool TakesKeyboard() const override { return takesKeys; }
    bool KeyPressed(TToolboxEvent& event) override;

    // Each may change the position to which the user is taking a thumb.
    virtual void PickThumb(TSlider& /*slider*/, int& /*position*/) {}
    virtual void ConstrainThumb(TSlider& /*slider*/, int& /*position*/) {}

    void AddSlider(Owned<TSlider> slider);
    const TOwningList<TSlider>& Sliders() const { return sliders; }
    int TrackLength() const;
    // Where a position lies in the view.
    VPoint PointOfPosition(int position) const;

    // Makes two thumbs the halves of one. They move together until a drag with Alt parts them, and join
    // again when they meet.
    void PairSliders(TSlider& low, TSlider& high);
    bool IsJoined(const TSlider& slider) const;

    bool vertical = false;
    bool flipped = false;
    bool hasLine = true;
    bool takesKeys = false;  // for a track whose values have no field

protected:
    void Destroy() override;

private:
    friend class TSlider;

    // The depth runs from the edge that the thumbs point at.
    VPoint PointAt(int position, int depth) const;
    int PositionOfPoint(VPoint where) const;
    TSlider* NearestSlider(int position) const;
    void DragThumb(TSlider& slider, VPoint start);
    void MoveAndNotify(TSlider& slider, int position);
    void DragTo(TSlider& slider, int position, bool& apart);
    void DrawThumb(const TSlider& slider);
    void FinishMove(TSlider& slider);
    std::vector<TSlider*> EnabledSliders() const;

    TOwningList<TSlider> sliders;
    TSlider* dragged = nullptr;
    int keyThumb = 0;  // of the enabled ones, the one that the keys move
    std::optional<Shade> lineShade;
};

// Gives a slider to the track for which it was initialised.
template <class T>
T& AddSliderToView(Owned<T> slider) {
    T& added = *slider;
    added.Track().AddSlider(std::move(slider));
    return added;
}

struct LinearScale {
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    Shade thumb = Shade::white;
    int decimals = 0;
    std::string unitText = {};
};

// Adds a thumb to a track in the view. With kBlankCode it has no linked text; a linked field takes the
// scale as its limits.
TLinearSlider& NewLinearSlider(TView& view, FourCC trackKey, FourCC textKey, const LinearScale& scale);

// A number field and a one-thumb slider that follow each other.
class TEditSlider : public TCluster {
public:
    void CompleteSetup() override;

    // Needless when the description gives the range.
    void SetUp(int minimum, int maximum, bool required = true, bool showPlus = false);
    void SetRange(int minimum, int maximum);
    // Puts a slider with a scale of its own in place of the linear one. It initialises the slider.
    void SetSlider(Owned<TSlider> newSlider);

    void SetValue(int value) { slider->SetValue(value); }
    int GetValue() const { return slider->GetValue(); }
    void SetPosition(int position);
    int GetPosition() const { return slider->Position(); }

    TFixedPoint& Field() const { return *field; }
    // The source of the slider notices.
    TSlider& Slider() const { return *slider; }

private:
    TFixedPoint* field = nullptr;
    TSliderSet* track = nullptr;
    Ref<TSlider> slider;
};

}  // namespace kv
