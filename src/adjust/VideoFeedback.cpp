/*
 * Previews an adjustment by changing the 256 entries of the screen's video table and not the
 * image's pixels. Start chooses the colour space to work in and begins the table, and the
 * constructor records each entry's colour as components of that space. Show has the command build
 * its screen maps, sends the recorded components through them and loads the result as the new
 * table. Since it begins from the recorded entries each time, successive calls don't add up. The
 * destructor gives the screen its table back.
 */
#include "adjust/VideoFeedback.h"

#include "adjust/AdjustCommand.h"
#include "color/model/InkModel.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"

namespace kv {
namespace {

// Tries a whole colour space first and a single gray channel second, and gives nothing when no
// target channel can be shown.
std::optional<VideoFeedback::Space> ChooseFeedbackSpace(const TImageView& view) {
    const ImageMode mode = view.Document().Mode();
    const ChannelSet target = view.TargetChannels();
    const ChannelSet visible = view.VisibleChannels();
    const ChannelSet colors = ChannelSetUpTo(ColorChannelCount(mode));
    // Indexed pixels only number colours, so the adjustment is shown on the colours themselves, as
    // RGB.
    if (mode == kModeIndexed && (target & visible & colors)) return VideoFeedback::Space{kModeRGB};

    const int colorsShown = CountChannelsInSet(visible & colors);
    if (ColorChannelCount(mode) > 1 && (target & colors) &&
        (colorsShown > 1 || (colorsShown == 1 && Preferences().channelsInColor)))
        return VideoFeedback::Space{mode};

    // A channel seen alone may be any channel, but among several only a colour channel counts. For
    // example, CMYK with only channel 2 visible and targeted, and channels not shown in colour,
    // becomes grayscale through the map of channel 2.
    const ChannelSet grays = target & visible & (CountChannelsInSet(visible) == 1 ? kAllChannels : colors);
    if (!grays) return std::nullopt;
    return VideoFeedback::Space{kModeGrayscale, FirstChannelInSet(grays)};
}

// The rows refer to the tables' own memory and don't copy it: MapComponents writes its result
// through them. The tables must therefore outlive the rows.
template <size_t count, class BlockType, class Tables>
std::array<BlockType, count> RowsOf(Tables& tables) {
    std::array<BlockType, count> rows;
    for (size_t row = 0; row < count; ++row) rows[row] = PackedBlock(tables[row].data(), {1, 256});
    return rows;
}

}  // namespace

// The video table is begun only once a space has been found, and a method of none means no
// feedback.
std::unique_ptr<VideoFeedback> VideoFeedback::Start(const TImageView& view) {
    const std::optional<Space> space = ChooseFeedbackSpace(view);
    const VideoMethod method = space ? VideoSuite::BeginVideoTable() : VideoMethod::none;
    return method == VideoMethod::none ? nullptr : std::make_unique<VideoFeedback>(view, *space, method);
}

// Keeps a reference to the view, which must outlive this object.
VideoFeedback::VideoFeedback(const TImageView& view, Space space, VideoMethod method)
    : view(view), space(space), method(method) {
    VideoTables tables;
    VideoSuite::GetVideoTables8(tables);
    for (int entry = 0; entry < 256; ++entry)
        RecordEntry(entry, {tables[0][entry], tables[1][entry], tables[2][entry]});
}

// A destructor must not let an exception out, so the work is done inside CatchFailure.
VideoFeedback::~VideoFeedback() {
    // The screen keeps the colours that were drawn through the loaded palette, and not their entries: what a
    // window drew meanwhile would go on showing the adjustment.
    CatchFailure([&] {
        VideoSuite::ApplyVideoTable();
        if (method == VideoMethod::systemPalette) RedrawAllWindows();
    });
}

// Inks are scaled by the document's own byte range, so that the command's maps meet the same
// levels as in its pixels. For grayscale each gun is converted to a gray by itself, and the fourth
// component stays 0 outside CMYK.
void VideoFeedback::RecordEntry(int entry, const std::array<uint8_t, 3>& shown) {
    ColorValue color;
    SetColorValueScreenRGB16(color, MakeRGBColor(shown[0], shown[1], shown[2]));
    if (space.mode == kModeCMYK) {
        const auto inks = GetColorValueCMYKHundredths(color).inks;
        for (int ink = 0; ink < 4; ++ink)
            entryComponents[ink][entry] = ScaleHundredthsToByte(inks[ink], view.Document().byteRange);
        return;
    }
    const ColorBytes bytes =
        space.mode == kModeLab ? GetColorValueLabBytes(color) : GetColorValueRGBBytes(color);
    for (int index = 0; index < 3; ++index)
        entryComponents[index][entry] =
            space.mode == kModeGrayscale ? ScreenToGrayTable()[bytes[index]] : bytes[index];
}

VideoFeedback::Components VideoFeedback::MapComponents(const TAdjustCommand& command) const {
    // Starting from a copy means that components which no map touches keep their recorded values.
    Components mapped = entryComponents;
    const auto from = RowsOf<4, ConstBlock>(entryComponents);
    const auto to = RowsOf<4, Block>(mapped);
    if (space.mode == kModeGrayscale) {
        for (int gun = 0; gun < 3; ++gun) command.MapChannel(space.channel, from[gun], to[gun]);
        return mapped;
    }

    const bool indexed = command.Mode() == kModeIndexed;
    // With the composite targeted the channels are mapped jointly, otherwise one by one in the
    // loop below.
    const bool together = indexed || view.IsTargetChannel(CompositeChannelCode(space.mode));
    if (together && space.mode == kModeCMYK)
        command.MapCMYK(from, to);
    else if (together && space.mode == kModeLab)
        command.MapOtherThreeChannel({from[0], from[1], from[2]}, {to[0], to[1], to[2]});
    else if (together)
        command.MapRGB({from[0], from[1], from[2]}, {to[0], to[1], to[2]});

    // The joint maps change hidden channels too, so these get their recorded values back. An
    // indexed image skips this, because its view's channels are not the red, green and blue that
    // were mapped.
    for (int channel = 0; !indexed && channel < ColorChannelCount(space.mode); ++channel) {
        if (!view.IsVisibleChannel(channel))
            mapped[channel] = entryComponents[channel];
        else if (!together && view.IsTargetChannel(channel))
            command.MapChannel(channel, from[channel], to[channel]);
    }
    return mapped;
}

// Undoes the conversion of RecordEntry for one entry, with the same byte range and the matching
// gray table.
RGBColor VideoFeedback::ScreenColorOfEntry(const Components& components, int entry) const {
    const auto level = [&](int index) { return components[index][entry]; };
    const auto gray = [&](int index) { return GrayToScreenTable()[level(index)]; };
    const auto ink = [&](int index) {
        return ScaleByteToHundredths(level(index), view.Document().byteRange);
    };
    ColorValue color;
    switch (space.mode) {
        case kModeGrayscale: color = RGBColorValue(gray(0), gray(1), gray(2)); break;
        case kModeCMYK: SetColorValueCMYKHundredths(color, {ink(0), ink(1), ink(2), ink(3)}); break;
        case kModeLab: SetColorValueLabBytes(color, level(0), level(1), level(2)); break;
        default: color = RGBColorValue(level(0), level(1), level(2));
    }
    return GetColorValueScreenRGB16(color);
}

bool VideoFeedback::Show(TAdjustCommand& command) const {
    // The maps have to be built before the components are mapped, as the command's Map methods
    // read them.
    command.BuildMaps(true);
    const Components mapped = MapComponents(command);
    VideoTables tables;
    for (int entry = 0; entry < 256; ++entry) {
        const RGBColor color = ScreenColorOfEntry(mapped, entry);
        // The table takes bytes, so the high byte of each 16-bit level is kept: 0xABCD becomes
        // 0xAB.
        tables[0][entry] = uint8_t(color.red >> 8);
        tables[1][entry] = uint8_t(color.green >> 8);
        tables[2][entry] = uint8_t(color.blue >> 8);
    }
    return VideoSuite::SetVideoTables8(tables);
}

}  // namespace kv
