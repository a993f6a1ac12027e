// Stand-ins for the parts of the program that are still to come. Each does nothing or raises the
// not-implemented failure, and the menu item or tool that would reach it is grayed.

#include "color/model/ByteRange.h"
#include "color/model/Duotone.h"
#include "dialogs/Upcalls.h"
#include "document/ChannelRecord.h"
#include "document/ImageCommand.h"
#include "document/ImageFormat.h"
#include "document/Upcalls.h"
#include "engine/Upcalls.h"
#include "framework/core/Streams.h"
#include "framework/views/View.h"
#include "platform/base/Failure.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/ColorModels.h"
#include "platform/toolbox/Upcalls.h"

namespace kv {

// Formats

std::vector<Extension> ExtensionPlugIns() {
    return {};
}

StripResult DecodeTIFFStrip(ByteSpan, std::span<uint8_t>, const StripCoding&) {
    return StripResult::kNotSupported;
}

bool DecodeModifiedHuffmanRows(ByteSpan, Block) {
    return false;
}

TImageFormat* GetFormat(int) {
    return nullptr;
}

std::string GetFormatName(int) {
    return {};
}

int FindFormatByName(std::string_view) {
    return kNoFormat;
}

void ReadDocumentWithFormat(TImageFormat& format, TImageDocument& document, TFile& file) {
    format.ReadImage(document, *MakeFileReadStream(file));
}

void MeasureDocumentWrite(TImageFormat& format, TImageDocument& document) {
    format.MeasureWrite(document);
}

void WriteDocumentWithFormat(TImageFormat& format, TImageDocument& document, TFile& file) {
    const Owned<TWriteStream> stream = MakeFileWriteStream(file);
    format.WriteImage(document, *stream);
    stream->Flush();
}

std::optional<ClipboardImageInfo> GetClipboardImageInfo() {
    return std::nullopt;
}

Owned<TView> NewClipboardView() {
    return nullptr;
}

void EnsureClipboardManager() {}

int FindFormatForFile(FourCC, FourCC, const std::string&) {
    return -1;
}

std::vector<ImageFormatEntry> ListImageFormats(TDocument*) {
    return {};
}

bool& EmbedProfileTags() {
    static bool embed = false;
    return embed;
}

// Painting

void RebuildFontMenu() {}

ToolPurpose ChooseActingTool(const ModifierState&) {
    return ToolPurpose::editing;
}

Owned<TImageCommand> MakeClearCommand(TImageView&) {
    RaiseNotImplemented();
}

ToolHintSource CurrentToolHintSource() {
    return {};
}

// Selections and paths

ChannelRecord& SelectionChannelOptionsRecord() {
    static ChannelRecord record;
    return record;
}

Owned<TPathList> NewPathList() {
    return nullptr;
}

bool HasPathsPalette() {
    return false;
}

void TogglePathsPalette() {}

// Adjustments and filters

// Colour

void MonitorAfterLoad() {}

bool PickPatchColor(int, ColorValue&, bool) {
    RaiseNotImplemented();
}

ColorValue ForegroundColor() {
    return RGBColorValue(0, 0, 0);
}

ColorValue BackgroundColor() {
    return RGBColorValue(255, 255, 255);
}

void ConvertHSBImageToRGB(TImageDocument&) {
    RaiseNotImplemented();
}

// Until there is a colour model, inks are the opposites of the guns and Lab has only its lightness.
ColorBytes GetColorValueRGBBytes(const ColorValue& color) {
    const auto high = [&](int index) { return uint8_t(uint16_t(color.components[index]) >> 8); };
    if (color.space == kSpaceRGB) return {high(0), high(1), high(2)};
    if (color.space == kSpaceCMYK)
        return {uint8_t(high(0) * high(3) / 255), uint8_t(high(1) * high(3) / 255),
                uint8_t(high(2) * high(3) / 255)};
    const uint8_t gray =
        ScaleHundredthsToByte(color.space == kSpaceLab ? 10000 - color.components[0] : color.components[0]);
    return {gray, gray, gray};
}

RGBColor GetColorValueScreenRGB16(const ColorValue& color) {
    const ColorBytes rgb = GetColorValueRGBBytes(color);
    return {uint16_t(rgb[0] * 257), uint16_t(rgb[1] * 257), uint16_t(rgb[2] * 257)};
}

ColorTriple GetColorValueHSB(const ColorValue& color) {
    const HSBColor hsb = RGBToHSB(GetColorValueScreenRGB16(color));
    return {hsb.hue, hsb.saturation, hsb.brightness};
}

ColorTriple GetColorValueHSBWhole(const ColorValue& color) {
    const ColorTriple hsb = GetColorValueHSB(color);
    return {(hsb[0] * 360 + 32768) / 65536 % 360, hsb[1] * 100 / 65535, hsb[2] * 100 / 65535};
}

uint8_t GetColorValueGrayByte(const ColorValue& color) {
    const ColorBytes rgb = GetColorValueRGBBytes(color);
    return RGBLuminance(rgb[0], rgb[1], rgb[2]);
}

int GetColorValueGrayHundredths(const ColorValue& color) {
    return ScaleByteToHundredths(GetColorValueGrayByte(color));
}

InkAmounts<uint8_t> GetColorValueCMYKBytes(const ColorValue& color) {
    const ColorBytes rgb = GetColorValueRGBBytes(color);
    return {{rgb[0], rgb[1], rgb[2], 255}};
}

InkAmounts<int> GetColorValueCMYKHundredths(const ColorValue& color) {
    const ColorBytes rgb = GetColorValueRGBBytes(color);
    return {{ScaleByteToHundredths(rgb[0]), ScaleByteToHundredths(rgb[1]), ScaleByteToHundredths(rgb[2]), 0}};
}

ColorBytes GetColorValueLabBytes(const ColorValue& color) {
    return {GetColorValueGrayByte(color), 128, 128};
}

ColorTriple GetColorValueLabWhole(const ColorValue& color) {
    return {100 - GetColorValueGrayPercent(color), 0, 0};
}

std::string GetColorValueName(const ColorValue&) {
    return {};
}

ErrorCode CheckColorValue(const ColorValue&) {
    return kNoError;
}

DisplayColorTable BuildDuotoneDisplayTables(const DuotoneRecord&) {
    const LookUpTable grays = BuildByteRangeMap({}, {});
    return {grays, grays, grays};
}

bool InksAllowFastComposites() {
    return true;
}

MonitorValues GetMonitorValues() {
    return DefaultMonitorValues();
}

void RebuildScreenTablesAndRedraw() {}

// Transforms

void EndEffectMode() {}

// Printing

bool IsPrintDocumentOpen() {
    return false;
}

LookUpTable BuildTransferTable(const TransferRecord&) {
    return BuildByteRangeMap({}, {});
}

void InitPageSetupRecord(PageSetupRecord&) {}

void AttachImagePrintHandler(TImageView&) {}

bool PollPrintingAbort() {
    return false;
}

}  // namespace kv
