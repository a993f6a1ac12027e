// What a document tells about its channels and their levels.
#include "document/ImageDocument.h"
#include "document/Upcalls.h"
#include "platform/base/Resources.h"
#include "resources/document.h"

namespace kv {
namespace {

// Steps along one string list, so a caller relies on the names being stored there in channel
// order.
constexpr IndexedString After(IndexedString first, int steps) {
    return {first.list, first.index + steps};
}

// The special codes are matched first because they name whole images or roles and need no place in
// the mode. What is left must be a colour channel of the mode. For anything else, such as an alpha
// channel, the result is empty and StandardChannelName makes up a numbered name.
std::optional<IndexedString> StandardNameOf(ImageMode mode, int code, int inkCount) {
    switch (code) {
        case kChannelRGB: return kStrRGBChannels;
        case kChannelCMYK: return kStrCMYKChannels;
        case kChannelLab: return kStrLabChannels;
        case kGrayValueCode: return kStrGrayValue;
        case kNewChannelCode: return kStrNewChannel;
    }
    if (code < 0 || code >= ColorChannelCount(mode)) return std::nullopt;
    switch (mode) {
        case kModeGrayscale: return kStrBlackChannel;
        case kModeIndexed: return kStrIndexChannel;
        case kModeRGB: return After(kStrRedChannel, code);
        // Codes 0 to 2 step on from cyan, while 3 borrows the name that grayscale uses.
        case kModeCMYK: return code == 3 ? kStrBlackChannel : After(kStrCyanChannel, code);
        // The name goes by the number of inks and not by the code: one ink gives the first name,
        // four inks the one three places on.
        case kModeDuotone: return After(kStrMonotoneChannel, inkCount - 1);
        case kModeLab: return After(kStrLightnessChannel, code);
        default: return std::nullopt;
    }
}

}  // namespace

std::string StandardChannelName(ImageMode mode, int code, int inkCount) {
    if (const auto name = StandardNameOf(mode, code, inkCount)) return GetIndexedString(*name);
    // Codes count from 0 and names from 1, so code 4 is shown with a 5.
    return GetIndexedString(kStrNumberedChannel) + std::to_string(code + 1);
}

std::string TImageDocument::GetStandardChannelName(int code) const {
    return StandardChannelName(mode, code, duotone.inkCount);
}

std::string TImageDocument::GetChannelName(int code) const {
    if (IsAlphaChannel(code) && !channelRecords[code].name.empty()) return channelRecords[code].name;
    return GetStandardChannelName(code);
}

ChannelKind TImageDocument::GetChannelColorKind(int channel) const {
    return IsAlphaChannel(channel) ? channelRecords[channel].kind : kColorMarksMasked;
}

VRect TImageDocument::TileRectAtImagePoint(VPoint point) const {
    return layer->planes[0]->TileRectOfPoint(point);
}

int64_t TImageDocument::GetImageByteSize() const {
    const int64_t width = layer->bounds.Width();
    // One-bit rows are padded to whole 16-bit words: a width of 17 gives (17 + 15) / 16 * 2 = 4
    // bytes. The 64-bit width keeps the products from overflowing an int.
    const int64_t rowBytes = depth == 1 ? (width + 15) / 16 * 2 : width * depth / 8;
    return rowBytes * layer->bounds.Height() * channelCount;
}

uint8_t TImageDocument::NearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue) const {
    const auto distance = [&](int index) {
        return std::abs(colorTable.red[index] - red) + std::abs(colorTable.green[index] - green) +
               std::abs(colorTable.blue[index] - blue);
    };
    // The comparison is strict, so of several entries equally near the lowest index wins.
    int nearest = 0;
    for (int index = 1; index < 256; ++index)
        if (distance(index) < distance(nearest)) nearest = index;
    return uint8_t(nearest);
}

// An alpha channel whose kind marks what is selected has 0 here, but only if the caller asks for
// the kind to count. In Lab, 128 is the neutral level of the two colour channels.
uint8_t TImageDocument::GetWhiteLevel(int channel, bool useKind) const {
    if (IsAlphaChannel(channel))
        return useKind && GetChannelColorKind(channel) == kColorMarksSelected ? 0 : 255;
    switch (mode) {
        case kModeBitmap: return 0;
        case kModeIndexed: return NearestPaletteIndex(255, 255, 255);
        case kModeCMYK: return ScaleHundredthsToByte(0, byteRange);
        case kModeLab: return channel == 0 ? 255 : 128;
        default: return 255;
    }
}

// Tells what level a paint colour has in one channel, which depends on how many colour channels
// are painted together: with several, each takes its own component, while one alone takes a gray
// made from the colour.
uint8_t TImageDocument::PaintColorLevel(bool foreground, ChannelSet target, int channel) const {
    const ColorValue color = foreground ? ForegroundColor() : BackgroundColor();
    // Bitmap levels run the other way, as in GetWhiteLevel: a gray of 128 or more gives 0, and 127
    // gives 255.
    if (mode == kModeBitmap) return GetColorValueGrayByte(color) >= 128 ? 0 : 255;
    if (IsAlphaChannel(channel))
        return channel == FirstChannelInSet(target) ? GetColorValueGrayByte(color)
                                                    : GetWhiteLevel(channel, foreground);

    // Alpha channels in the target are left out of the count, so red with one alpha channel still
    // counts as a single colour channel.
    const int colorChannels = CountChannelsInSet(target & CompositeChannelSet(mode));
    if (mode == kModeCMYK) {
        const int ink = colorChannels > 1 ? GetColorValueCMYKHundredths(color).inks[channel]
                                          : GetColorValueGrayHundredths(color);
        return ScaleHundredthsToByte(ink, byteRange);
    }
    if (mode == kModeLab && colorChannels > 1) return GetColorValueLabBytes(color)[channel];
    if (mode == kModeIndexed || (mode == kModeRGB && colorChannels > 0)) {
        const ColorBytes rgb = GetColorValueRGBBytes(color);
        if (mode == kModeIndexed) return NearestPaletteIndex(rgb[0], rgb[1], rgb[2]);
        return colorChannels > 1 ? rgb[channel] : RGBLuminance(rgb[0], rgb[1], rgb[2]);
    }
    // Reached by a lone Lab channel too, which takes the gray as it is.
    return GetColorValueGrayByte(color);
}

void TImageDocument::UpdateDuotoneColorTable() {
    if (mode == kModeDuotone) colorTable = BuildDuotoneDisplayTables(duotone);
}

}  // namespace kv
