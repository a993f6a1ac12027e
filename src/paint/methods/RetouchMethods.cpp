#include "paint/methods/RetouchMethods.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/suites/PaintingSuite.h"
#include "paint/PaintingTools.h"
#include "paint/methods/BrushMethod.h"
#include "paint/stroke/PaintCommand.h"

namespace kv {
namespace {

// The kernels leave each result one pixel up and to the left. So the image is loaded, with its border, that
// much down and to the right of the tip, and the results land under the tip.
class TBlurMethod : public TComplexMethod {
public:
    using TComplexMethod::TComplexMethod;

    void ModifySource(const PlaneRefs& image, const VRect& piece) override {
        LoadSlices(firstWorkSlice, PlaceInSlice(piece) + kShift, image, piece);
    }

protected:
    virtual void FilterDab(const Rect& area, SliceEdges edges) {
        PaintingSuite::BlurSlices(firstWorkSlice, ChannelCount(), area, edges);
    }

private:
    static constexpr Point kShift{1, 1};

    Rect GetNeighbourhood() const override { return {0, 0, 2, 2}; }

    void PlaceDab(VPoint place, int pressure) override {
        SetUpDab(place, pressure);
        const VRect image = document.GetImageBounds();
        const VRect area = Overlap(dabRect - GetNeighbourhood(), image);
        if (strength == 0 || area.IsEmpty()) return;

        command->ModifyArea(area.Inset(-1));
        FilterDab(area - dabRect.TopLeft() + kShift, {.top = area.top == image.top,
                                                      .bottom = area.bottom == image.bottom,
                                                      .left = area.left == image.left,
                                                      .right = area.right == image.right});
        PaintDabWithin(area);
    }
};

class TSharpenMethod : public TBlurMethod {
public:
    using TBlurMethod::TBlurMethod;

private:
    void FilterDab(const Rect& area, SliceEdges edges) override {
        PaintingSuite::SharpenSlices(firstWorkSlice, ChannelCount(), area, edges);
    }
};

// Has two sets of work slices. One holds the pixels that the tip carries; the other takes in the image under
// the next dab, is mixed with them, and is carried on in its turn.
class TSmudgeMethod : public TComplexMethod {
public:
    TSmudgeMethod(const MethodSetup& setup, bool fingerOption)
        : TComplexMethod(setup), fingerOption(fingerOption) {}

    int GetDabStep() const override { return 32; }
    // A path is smudged without the paint, also when it goes on from a stroke that had it.
    void PrepareStroke(const TrackingPoint& press, StrokeStart start) override {
        fingerPainting = start == StrokeStart::press && fingerOption != press.modifiers.alt;
    }

    void SetUpChannels() override {
        TComplexMethod::SetUpChannels();
        if (spacing != 0) spacing = UnitsPerPixel();
        spareSlice = firstWorkSlice + ChannelCount();
        carriedArea = fingerPainting ? Rect::At({}, DabBounds().Size()) : Rect{};
        if (fingerPainting)
            ForEachChannelOf(channels, [&](int channel, int place) {
                PaintingSuite::FillSlice(firstSourceSlice + place, levels[channel]);
            });
    }

    void ModifySource(const PlaneRefs& image, const VRect& piece) override {
        LoadSlices(spareSlice, PlaceInSlice(piece), image, piece);
    }

private:
    bool UsesPressure() const override { return false; }
    int GetExtraSlices() const override { return 2 * ChannelCount(); }

    void PlaceDab(VPoint place, int pressure) override {
        SetUpDab(place, pressure);
        const int carriedShare =
            OpacityFromPercent(tool.GetPercent()) * (VariesPressure() ? pressure : 255) / 255;
        const Point origin = dabRect.TopLeft();
        const VRect inImage = document.ClipToImageBounds(dabRect);
        const VRect smeared = Overlap(carriedArea + origin, inImage);

        if (carriedShare != 255 || smeared != inImage) {
            command->ModifyArea(inImage);
            if (!smeared.IsEmpty())
                PaintingSuite::MixSliceIntoSlice(firstSourceSlice, spareSlice, ChannelCount(),
                                                 smeared - origin, carriedShare);
            std::swap(firstSourceSlice, spareSlice);
        }
        PaintDabWithin(smeared);
        carriedArea = inImage - origin;
    }

    const bool fingerOption;
    bool fingerPainting = false;
    int spareSlice = 0;  // the first of the set that is not carried
    Rect carriedArea;    // of the carried slices
};

class TToningMethod : public TBrushMethod {
public:
    using TBrushMethod::TBrushMethod;

private:
    // Not scaled to 255, so that a full exposure still builds up slowly.
    int GetStrength() const override { return tool.GetPercent(); }
};

}  // namespace

void RejectBitmapOrIndexed(const TImageView& view) {
    if (view.Document().Mode() == kModeBitmap) RaiseFailure(kErrBitmapImage);
    if (view.Document().Mode() == kModeIndexed && view.IsTargetChannel(0)) RaiseFailure(kErrIndexedImage);
}

Owned<TPaintMethod> NewBlurMethod(const MethodSetup& setup) {
    return New<TBlurMethod>(setup);
}

Owned<TPaintMethod> NewSharpenMethod(const MethodSetup& setup) {
    return New<TSharpenMethod>(setup);
}

Owned<TPaintMethod> NewSmudgeMethod(const MethodSetup& setup, bool fingerPainting) {
    return New<TSmudgeMethod>(setup, fingerPainting);
}

Owned<TPaintMethod> NewToningMethod(const MethodSetup& setup) {
    return New<TToningMethod>(setup);
}

}  // namespace kv
