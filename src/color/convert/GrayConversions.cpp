// To grayscale: from a bitmap, from colour, or by keeping one channel.
#include "color/convert/Conversions.h"
#include "color/convert/ConvertImageMode.h"
#include "color/model/BitmapKernels.h"
#include "dialogs/Dialogs.h"
#include "engine/ForkJoin.h"
#include "engine/suites/ConversionSuite.h"
#include "resources/color.h"

namespace kv {
namespace {

// Each gray pixel stands for a square of bits.
class TBitmapToGray : public TConvertImageMode {
public:
    explicit TBitmapToGray(int ratio) : ratio(ratio) {}

private:
    // Depth and bounds must be set before MakePlanes, which builds the plane from them. The
    // division cuts off the remainder: 1001 columns at a ratio of 4 give 250, and the last column
    // is dropped.
    void ComputeNewState() override {
        other.depth = 8;
        other.bounds = {0, 0, other.bounds.bottom / ratio, other.bounds.right / ratio};
        MakePlanes(1);
    }

    void ConvertPlanes() override { ConvertBitmapToGray(OldPlane(0), NewPlane(0), ratio); }

    // Bits beyond the last whole square are dropped: the paths shrink by the ratio, as the squares do.
    AffineTransform OldToNew(const VRect&) const override { return MakeScaling(1.0 / ratio, 1.0 / ratio); }

    int ratio;
};

class TColorToGray : public TConvertImageMode {
    bool IsGrayAlready() const {
        return Document().Mode() == kModeDuotone || Document().Mode() == kModeMultichannel;
    }

    // Has to agree with the switch in ConvertPlanes. A duotone or multichannel image reaches its
    // default, where channel 0 itself takes place 0; a plane made here would push it to place 1.
    void ComputeNewState() override {
        if (!IsGrayAlready()) MakePlanes(1);
    }

    void ConvertPlanes() override {
        const TImageDocument& document = Document();
        switch (document.Mode()) {
            case kModeIndexed: ConvertIndexedToGray(OldPlane(0), NewPlane(0), document.colorTable); break;
            case kModeRGB: ConvertRGBToGray(OldPlanes<3>(), NewPlane(0)); break;
            case kModeLab: ConvertLabToGray(OldPlane(0), NewPlane(0)); break;
            case kModeCMYK: ConvertCMYKToGray(OldPlanes<4>(), NewPlane(0), document.byteRange); break;
            default: KeepChannel(0, false); break;
        }
        // Starts at 1 or later, so that channel 0, already converted or kept, is not kept again
        // should the mode count no colour channels.
        KeepChannelsFrom(std::max(document.GetColorChannelCount(), 1));
    }
};

class TChannelToGray : public TConvertImageMode {
    // Everything is settled here, as no pixels have to be computed. With five channels, channel 1
    // targeted and the selection being edited, 1 goes to place 0 and 4 to place 1; the others are
    // left out.
    void ComputeNewState() override {
        KeepChannel(FirstChannelInSet(View().TargetChannels()), false);
        if (Document().editingSelection) KeepChannel(Document().ChannelCount() - 1);
    }
};

int AskSizeRatio(const VRect& bounds) {
    ConversionSettings& settings = RememberedConversions();
    const ScopedDialog<> dialog(kViewGrayscaleSize);
    auto& ratio = dialog.Item<TFixedPoint>("size"_cc);
    // The ratio may not exceed either side of the image, so each division in TBitmapToGray gives
    // at least 1. An image 200 columns wide and 10 rows high allows no more than 10.
    ratio.SetLimits(1, std::min({ConversionOptions::kMaxSizeRatio, bounds.Width(), bounds.Height()}));
    ratio.SetValue(settings.options.sizeRatio);
    PoseDialogOrFail(*dialog, settings.grayscalePoser);
    return settings.options.sizeRatio = ratio.GetValue();
}

}  // namespace

Owned<TImageCommand> MakeConvertGrayCommand(TImageView& view) {
    const TImageDocument& document = view.Document();
    if (document.Mode() == kModeBitmap)
        return NewConversion<TBitmapToGray>(kModeGrayscale, view, AskSizeRatio(document.GetImageBounds()));

    // A single target that is already the whole composite goes on to the colour conversion below;
    // otherwise the targeted channel alone becomes the gray image.
    if (document.ChannelCount() > 1 && view.IsSingleTarget() &&
        view.TargetChannels() != CompositeChannelSet(document.Mode())) {
        ConfirmConversion(document.ChannelCount() == 2 ? kAlertDiscardOtherChannel
                                                       : kAlertDiscardOtherChannels);
        return NewConversion<TChannelToGray>(kModeGrayscale, view);
    }
    if (document.Mode() != kModeMultichannel)
        ConfirmConversion(document.Mode() == kModeDuotone ? kAlertDiscardInks : kAlertDiscardColor);
    return NewConversion<TColorToGray>(kModeGrayscale, view);
}

}  // namespace kv
