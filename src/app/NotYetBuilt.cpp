// Stand-ins for the parts of the program that are still to come. Each does nothing or raises the
// not-implemented failure, and the menu item or tool that would reach it is grayed.

#include "color/model/ByteRange.h"
#include "color/model/Duotone.h"
#include "color/picker/PickColor.h"
#include "color/picker/Upcalls.h"
#include "dialogs/Upcalls.h"
#include "document/ChannelRecord.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageFormat.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/Upcalls.h"
#include "engine/Upcalls.h"
#include "framework/core/Module.h"
#include "framework/core/Streams.h"
#include "framework/views/View.h"
#include "platform/base/Failure.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/ColorModels.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Upcalls.h"
#include "select/PathCommands.h"

namespace kv {

// Formats

[[gnu::weak]] DuotoneRecord ReadDuotoneRecord(TReadStream&, bool) {
    RaiseNotImplemented();
}

[[gnu::weak]] void WriteDuotoneRecord(TWriteStream&, bool, const DuotoneRecord&) {
    RaiseNotImplemented();
}

void CutSelection(TImageView&) {
    RaiseNotImplemented();
}

void CopySelection(TImageView&) {
    RaiseNotImplemented();
}

void PasteClipboard(TImageView&, PasteKind, bool) {
    RaiseNotImplemented();
}

std::vector<Extension> ExtensionPlugIns() {
    return {};
}

std::optional<ClipboardImageInfo> GetClipboardImageInfo() {
    return std::nullopt;
}

Owned<TView> NewClipboardView() {
    return nullptr;
}

void EnsureClipboardManager() {}

// Painting

void PointToolAt(TImageView&, VPoint) {
    SetCursorById(kArrowCursor);
}

void ShowToolPointInfo(TImageView& view, VPoint point) {
    ShowCursorInfo(view, point);
}

void PressPointingTool(TImageView&, VPoint, TToolboxEvent&) {}

void ShowQuickMaskState() {}

void ShowScreenModeButtons() {}

void SyncBrushesPalette() {}

void NudgeSelection(TImageView&, TToolboxEvent&) {}

bool CurrentToolUsesSubPixels() {
    return false;
}

void ClearKeepingSelection(TImageView&) {
    RaiseNotImplemented();
}

void FillWithForeground(TImageView&) {
    RaiseNotImplemented();
}

void FillDialog(TImageView&) {
    RaiseNotImplemented();
}

void StrokeDialog(TImageView&) {
    RaiseNotImplemented();
}

void DefinePattern(TImageView&) {
    RaiseNotImplemented();
}

void DefineBuffer(TImageView&) {
    RaiseNotImplemented();
}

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

Owned<TOverlay> NewOverlay(TImageView&) {
    return nullptr;
}

void SetOverlayPath(TImageView&, TPath*) {}

void RefreshOverlay(TImageView&) {}

void DrawOverlay(TImageView&, const VRect&) {}

void DrawOverlayAlongEdges(TImageView&, const VRect&) {}

void DrawOverlayOverOutline(TImageView&, const VRect&, const PixelMap&) {}

void RefreshPathsPalette() {}

void ConfirmDiscardWorkPath(TImageView&) {}

Owned<TPath> NewWorkPath() {
    return nullptr;
}

bool HoldsSubPaths(const TPath&) {
    return false;
}

bool IsPathsPaletteShown() {
    return false;
}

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

bool SendSampleToFeedbackDialog(const ColorValue&) {
    return false;
}

void SendPointSampleToFeedbackDialog(TonePoint, const ColorValue&) {}

// Colour

TImageView* ScratchPadView() {
    return nullptr;
}

bool SampleColorsPalette(ColorValue&) {
    return false;
}

bool PickColor(std::string_view, ColorValue&, PickOptions) {
    RaiseNotImplemented();
}

bool PickPatchColor(int, ColorValue&, bool) {
    RaiseNotImplemented();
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

std::array<ColorValue, 256> ComputeDuotoneColors(const DuotoneRecord&) {
    RaiseNotImplemented();
}

DisplayColorTable BuildDuotoneDisplayTables(const DuotoneRecord&) {
    const LookUpTable grays = BuildByteRangeMap({}, {});
    return {grays, grays, grays};
}

// Transforms

Owned<TImageCommand> NewTransformPathListCommand(int, TImageView&, const AffineTransform&, const VRect&) {
    return nullptr;
}

void EndEffectMode() {}

// Printing

ProcessScreens ComputeAutoScreens(const ScreenRequest&) {
    RaiseNotImplemented();
}

// Centred on letter paper.
PageLayout GetPageLayout(TImageView& view) {
    const Rect paper{0, 0, 792, 612};
    const double scale = 72 / FIX2X(view.Document().pageSetup.resolution);
    const Rect bounds = view.Document().GetImageBounds();
    const Point half{int(bounds.Height() * scale / 2), int(bounds.Width() * scale / 2)};
    return {paper, paper.Inset(18), Rect{396, 306, 396, 306}.Inset(-half)};
}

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
