// The methods that paint with a tip from the brushes palette.
//
// Dabs are placed in brush units: quarter pixels for a small soft tip, and whole pixels otherwise.
#pragma once

#include <optional>

#include "paint/brushes/Brush.h"
#include "paint/stroke/PaintMethod.h"

namespace kv {

// By itself, the paintbrush and the airbrush.
class TBrushMethod : public TPaintMethod {
public:
    explicit TBrushMethod(const MethodSetup& setup);

    bool HasBrush() const override { return dabStep != 0; }
    int GetDabStep() const override { return dabStep * 8; }
    void SetUpChannels() override;
    int64_t GetFlushArea() const override;
    int64_t GetUpdateArea() const override;

    void DabAtPoint(VPoint point, int pressure, bool scatter) override;
    void StepAlongPath(VPoint point, int pressure) override;
    void PaintDabRows(TVMArray& coverage, const VRect& piece) override;
    void ApplyDab(const PlaneRefs& planes, const VRect& piece) override;

protected:
    using Levels = std::array<int, kMaxChannels>;

    // Slices for a subclass's own use, from firstWorkSlice on, and the room it wants in every slice.
    virtual int GetExtraSlices() const { return 0; }
    virtual Rect GetNeighbourhood() const { return {}; }
    virtual void PlaceDab(VPoint place, int pressure);

    // Makes the dab at this place the present one.
    void SetUpDab(VPoint place, int pressure);
    void PaintDabWithin(const VRect& area);
    // The paint becomes share / 255 of the first, and the rest of the second.
    void MixLevels(const Levels& first, const Levels& second, int share);
    int UnitsPerPixel() const { return subPixel ? 4 : 1; }
    VPoint PixelOf(VPoint place) const { return subPixel ? VPoint{place.v >> 2, place.h >> 2} : place; }
    Point PlaceInSlice(const VRect& piece) const { return piece.TopLeft() - dabRect.TopLeft(); }
    const Rect& DabBounds() const { return dab->Bounds(); }

    int spacing = 0;  // brush units
    int firstWorkSlice = 0;

    // The present dab
    VRect dabRect;
    int slice = 0;
    int threshold = 1;    // the least weight of the tip that paints, where paint is all or nothing
    int strength = 255;   // how far toward the paint each dab takes a pixel
    int maskValue = 255;  // and how far all of them together
    Levels levels{};

private:
    VPoint ToBrushUnits(VPoint point) const;
    bool ChangesColor() const { return VariesColor() || GetFade() < 0; }
    // Counts the dab, and answers what is left of the value.
    int Faded(int value);
    int DabOverlap() const;

    const Ref<TBrush> brush;
    const bool soft;
    const bool subPixel;
    const int dabStep;
    const int jitter;
    std::optional<Dab> dab;

    Levels paintLevels{};
    Levels backgroundLevels{};
    int fadeCounter = 0;

    VPoint lastPoint;
    int lastPressure = kFullPressure;
    int carriedDistance = 1;  // to the next dab, on the scale of the last step
    int lastStep = 1;
};

// Paints pixels that its subclass has put into the work slices, one slice for each target channel.
class TComplexMethod : public TBrushMethod {
public:
    using TBrushMethod::TBrushMethod;

    bool PaintsSolid() const override { return false; }
    void SetUpChannels() override;
    void ApplyDab(const PlaneRefs& planes, const VRect& piece) override;

protected:
    int GetExtraSlices() const override { return ChannelCount(); }
    int ChannelCount() const { return CountChannelsInSet(channels); }
    void LoadSlices(int firstSlice, Point at, const PlaneRefs& image, const VRect& piece);

    int firstSourceSlice = 0;
};

// With auto-erase, a stroke that starts on the foreground colour paints the background colour.
Owned<TPaintMethod> NewPencilMethod(const MethodSetup& setup, bool autoErase);

}  // namespace kv
