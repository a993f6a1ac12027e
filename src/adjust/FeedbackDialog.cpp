/*
 * Keeps the sampled colour and the screen's video table in step with the settings of an adjustment
 * dialog. A change of values stores them in the command, shows them through the table unless the
 * preview is on, rebuilds the maps for pixels, and sends the sample through those maps. The table
 * is held only through video, so resetting that pointer is how each event gives it up. Samples
 * from outside reach the dialog that was opened last.
 */
#include "adjust/FeedbackDialog.h"

#include "adjust/VideoFeedback.h"
#include "color/model/ActiveColors.h"
#include "color/picker/Upcalls.h"
#include "document/ImageDocument.h"
#include "framework/application/Preferences.h"

namespace kv {
namespace {

Ref<TFeedbackDialog>& OpenFeedbackDialog() {
    static Ref<TFeedbackDialog> dialog;
    return dialog;
}

// Calls map(source, destination) with the levels as planes of one pixel.
template <size_t count, class Map>
Levels<count> MapOnePixel(const Levels<count>& levels, Map map) {
    // The sample runs through the same block code as the image, so the two cannot disagree. The
    // result needs its own array, because the mapping functions expect different blocks for source
    // and destination.
    Levels<count> mapped{};
    ConstPlanes<count> source;
    Planes<count> destination;
    for (size_t channel = 0; channel < count; ++channel) {
        source[channel] = PackedBlock(&levels[channel], {1, 1});
        destination[channel] = PackedBlock(&mapped[channel], {1, 1});
    }
    map(source, destination);
    return mapped;
}

}  // namespace

TFeedbackDialog::TFeedbackDialog() = default;
TFeedbackDialog::~TFeedbackDialog() = default;

TAdjustCommand& TFeedbackDialog::FeedbackCommand() const {
    // The cast is unchecked: the dialog must have a command, and it must be a TAdjustCommand.
    return static_cast<TAdjustCommand&>(Command());
}

void TFeedbackDialog::SetPreviewTarget(TImageView& view) {
    TPreviewDialog::SetPreviewTarget(view);
    imageMode = view.Document().Mode();
    inkRange = view.Document().byteRange;
    grayChannel = std::min(FirstChannelInSet(view.TargetChannels()), kMaxChannels - 1);
}

void TFeedbackDialog::Open() {
    // Set before the base opens the dialog, so a sample that arrives meanwhile already finds it.
    OpenFeedbackDialog() = this;
    TPreviewDialog::Open();
}

void TFeedbackDialog::Activate(bool activate) {
    if (activate) {
        UpdateVideoFeedback();
    } else {
        // The table goes first, because ShowsOneColor depends on it and decides how the sample is
        // drawn.
        video.reset();
        ShowColorFeedback();
    }
    TPreviewDialog::Activate(activate);
}

void TFeedbackDialog::SetPlacement() {
    video.reset();
    TPreviewDialog::SetPlacement();
    UpdateVideoFeedback();
}

void TFeedbackDialog::Destroy() {
    video.reset();
    TPreviewDialog::Destroy();
}

void TFeedbackDialog::ValuesChanged() {
    TPreviewDialog::ValuesChanged();
    UpdateVideoFeedback();
}

void TFeedbackDialog::TurnPreviewOn() {
    // The table must be given up before the pixels change, or the image would show the adjustment
    // twice, once in its pixels and once through the table.
    video.reset();
    TPreviewDialog::TurnPreviewOn();
    ShowColorFeedback();
}

void TFeedbackDialog::TurnPreviewOff() {
    // The base goes first: UpdateVideoFeedback starts the table only once IsPreviewOn is false.
    TPreviewDialog::TurnPreviewOff();
    UpdateVideoFeedback();
}

void TFeedbackDialog::UpdateVideoFeedback() {
    if (!HasCommand()) return;
    TAdjustCommand& adjustment = FeedbackCommand();
    StoreValues(adjustment, false);

    const bool wanted = Preferences().useVideoTable && !IsPreviewOn();
    // A table that the screen refuses gets one fresh start.
    for (int attempt = 0; wanted && attempt < 2; ++attempt) {
        // A running table that refuses the maps is dropped, and the second attempt starts a new
        // one. If that refuses too, video stays empty and the dialog works without it. A failed
        // start ends the loop at once.
        if (!video) video = VideoFeedback::Start(TargetView());
        if (!video || video->Show(adjustment)) break;
        video.reset();
    }
    // Pixels may be computed at any time, and never with the maps for the screen.
    adjustment.BuildMaps(false);
    // This has to follow BuildMaps(false), since the sample is mapped with whichever maps were
    // built last.
    ShowColorFeedback();
}

bool TFeedbackDialog::ShowsOneColor() const {
    return !video || video->Method() != VideoMethod::systemPalette;
}

void TFeedbackDialog::SetSampleColor(const ColorValue& color) {
    // The colour is kept as it was before the adjustment, so each change of the settings maps it
    // afresh instead of mapping an earlier result again.
    sample = color;
    ShowColorFeedback();
}

void TFeedbackDialog::ShowColorFeedback() {
    if (!sample || !HasCommand()) return;
    const ColorValue after = MapColorThroughCommand(*sample);
    // While the system palette is changed, colours on the palettes change with it, so the original
    // is passed along with the mapped colour.
    if (ShowsOneColor())
        SetActiveColor(ActiveColorRole(), after, Redraw::now);
    else
        SetColorWithPreview(ActiveColorRole(), after, *sample);
}

ColorValue TFeedbackDialog::MapColorThroughCommand(const ColorValue& color) const {
    const TAdjustCommand& adjustment = FeedbackCommand();
    ColorValue mapped = color;
    if (color.space == kSpaceRGB) {
        const auto rgb =
            MapOnePixel(GetColorValueRGBBytes(color), std::bind_front(&TAdjustCommand::MapRGB, &adjustment));
        SetColorValueRGBBytes(mapped, rgb[0], rgb[1], rgb[2]);
    } else if (color.space == kSpaceCMYK || color.space == kSpaceCMYKPercent) {
        std::array<int, 4> inks;
        // The same range leads from inks to levels and back, so a level that the maps leave alone
        // returns to its ink, but for rounding.
        std::ranges::transform(
            MapOnePixel(InkLevelsOf(color), std::bind_front(&TAdjustCommand::MapCMYK, &adjustment)),
            inks.begin(), [&](int level) { return ScaleByteToHundredths(level, inkRange); });
        SetColorValueCMYKHundredths(mapped, inks);
    } else if (color.space == kSpaceLab) {
        const auto lab = MapOnePixel(GetColorValueLabBytes(color),
                                     std::bind_front(&TAdjustCommand::MapOtherThreeChannel, &adjustment));
        SetColorValueLabBytes(mapped, lab[0], lab[1], lab[2]);
    } else if (color.space == kSpaceGray) {
        // Of one ink of a CMYK image, a sample holds that ink as a gray.
        const bool ink = imageMode == kModeCMYK && grayChannel < ColorChannelCount(kModeCMYK);
        // An ink has to pass through the image's ink range to become the level its pixel holds; a
        // true gray converts directly. The way back below makes the same choice.
        const auto gray = MapOnePixel(
            Levels<1>{ink ? ScaleHundredthsToByte(GetColorValueGrayHundredths(color), inkRange)
                          : GetColorValueGrayByte(color)},
            [&](const auto& from, const auto& to) { adjustment.MapChannel(grayChannel, from[0], to[0]); });
        if (ink)
            SetColorValueGrayHundredths(mapped, ScaleByteToHundredths(gray[0], inkRange));
        else
            SetColorValueGrayByte(mapped, gray[0]);
    }
    return mapped;
}

std::array<uint8_t, 4> TFeedbackDialog::InkLevelsOf(const ColorValue& color) const {
    std::array<uint8_t, 4> levels;
    std::ranges::transform(GetColorValueCMYKHundredths(color).inks, levels.begin(),
                           [&](int ink) { return ScaleHundredthsToByte(ink, inkRange); });
    return levels;
}

bool SendSampleToFeedbackDialog(const ColorValue& color) {
    TFeedbackDialog* const dialog = OpenFeedbackDialog();
    if (dialog) dialog->SetSampleColor(color);
    // The result tells the caller whether a dialog took the colour, not whether anything changed.
    return dialog != nullptr;
}

void SendPointSampleToFeedbackDialog(TonePoint point, const ColorValue& color) {
    TFeedbackDialog* const dialog = OpenFeedbackDialog();
    if (!dialog) return;
    // The base class ignores both kinds of point; a dialog that has such points overrides these
    // methods.
    if (point == TonePoint::gray)
        dialog->SetGrayPointFromSample(color);
    else
        dialog->SetEndPointFromSample(point == TonePoint::black, color);
}

}  // namespace kv
