// Gathers what the info palette shows of a point and of a drag.
#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/Upcalls.h"
#include "document/info/InfoPalette.h"
#include "engine/geometry/SubPixel.h"

namespace kv {
namespace {

// Counts the live SuspendInfoUpdates objects, so suspensions can nest: with two of them alive,
// destroying one leaves 1 and reports stay off until the other goes too.
constinit int suspensions = 0;

// Asked before a record is built, so a hidden palette costs no sampling of the image. A report
// that is turned away is dropped, not kept for later.
bool TakesReports() {
    return suspensions == 0 && InfoPaletteShown();
}

// Sizes and offsets go through here as well as points, so that all measures of a record end up in
// 1/32 pixel.
VPoint ToImageFine(const TImageView& view, VPoint point, InfoSpace space) {
    return space == InfoSpace::imageFine ? point : ViewPointToImageFine(view, point);
}

ReadoutMode ModeOfColor(const ColorValue& color) {
    // These spaces are caught before the cast below, which works only for spaces whose number is
    // also that of a ReadoutMode.
    if (IsBookColorSpace(color) || color.space == kSpaceCMYKPercent) return kReadoutCMYK;
    return IsColorValueUndefined(color) ? kReadoutRGB : ReadoutMode(color.space);
}

// The mode in which the view's samples come: one channel of an RGB image comes as the equal red, green and
// blue of its level.
ReadoutMode ModeOfView(const TImageView& view) {
    const ImageMode mode = view.Document().Mode();
    // Comes before the colour test, so an RGB image with at least one of its composite channels
    // targeted reads as RGB whatever TargetHasColor says.
    if (mode == kModeRGB && (view.TargetChannels() & CompositeChannelSet(mode))) return kReadoutRGB;
    if (!view.TargetHasColor()) return kReadoutGray;
    switch (mode) {
        case kModeCMYK: return kReadoutCMYK;
        case kModeLab: return kReadoutLab;
        case kModeDuotone: return kReadoutInks;
        default: return kReadoutRGB;
    }
}

// A duotone's sample is the gray level from which its inks print.
InfoColor ColorInView(const TImageView& view, const ColorValue& sample) {
    // The ink levels start at zero and stay so unless the view reads as a duotone.
    InfoColor color{sample};
    if (ModeOfView(view) != kReadoutInks) return color;
    const DuotoneRecord& duotone = view.Document().duotone;
    // The inkLevels array has four places, so the loop relies on inkCount being 4 or less. Each
    // ink's curve becomes a table, in which the sample's gray byte is looked up.
    for (int ink = 0; ink < duotone.inkCount; ++ink)
        color.inkLevels[ink] = BuildTransferTable(duotone.inks[ink].curve)[GetColorValueGrayByte(sample)];
    return color;
}

InfoRecord RecordOfView(const TImageView& view) {
    const TImageDocument& image = view.Document();
    InfoRecord record;
    record.actualMode = ModeOfView(view);
    record.composite = view.TargetHasColor() || image.GetCompositeChannelCode() == 0;
    if (record.actualMode == kReadoutInks) record.inkCount = image.duotone.inkCount;
    // Both resolutions start out as the image's; ShowCropInfo alone sets sizeResolution apart.
    record.resolution = record.sizeResolution = image.pageSetup.resolution;
    return record;
}

InfoRecord RecordOfPoint(TImageView& view, VPoint point, InfoSpace space) {
    InfoRecord record = RecordOfView(view);
    // Decimals make sense only above a magnification of 1; at 1 or below, a screen pixel covers at
    // least a whole image pixel.
    record.finePixels =
        space == InfoSpace::imageFine && view.Magnification() > 1 && CurrentToolUsesSubPixels();
    // Kept unrounded for the position, while the colour is looked up by whole screen pixel. At
    // magnification 2, a fine point of 48 (1.5 pixels) scales to 96, which lies in screen pixel 3.
    const VPoint fine = ToImageFine(view, point, space);
    // The screen pixel that holds the point, also one inside it, such as the middle the line tool reports.
    const VPoint inView =
        space == InfoSpace::viewPixels ? point : SubPixelToPixelFloor(ScalePoint(fine, view.Magnification()));

    // Without a sample at that place the record has neither position nor colour, though the
    // caller's measures are still added.
    if (const std::optional<Sample<ColorValue>> sample = view.ColorUnderViewPoint(inView)) {
        // The origin is in whole pixels and is converted before the subtraction: with the origin
        // at 10, which is 320, a fine point of 336 gives 16, half a pixel past it.
        if (&view != ScratchPadView()) record.position = fine - PixelToSubPixel(view.Document().rulerOrigin);
        record.color = ColorInView(view, sample->value);
        if (sample->adjusted) record.adjustedColor = ColorInView(view, *sample->adjusted);
    }
    return record;
}

void AddSelectionSize(InfoRecord& record, const TImageView& view) {
    const VRect selected = view.Document().GetSelectionArea().bounds;
    // Only the current view reports its selection, and the size is that of the selection's
    // bounding rectangle.
    if (view.IsCurrent() && !selected.IsEmpty()) record.size = PixelToSubPixel(selected.Size());
}

// The scratch pad has colours, but nothing to measure.
template <class Measure>
void Report(TImageView& view, VPoint point, InfoSpace space, Measure measure) {
    if (!TakesReports()) return;
    InfoRecord record = RecordOfPoint(view, point, space);
    // Runs once colour and position are in the record, so a measure can add to them or replace a
    // default. It is called before Report returns, which lets the lambdas capture their arguments
    // by reference.
    if (&view != ScratchPadView()) measure(record);
    ShowInfoRecord(record);
}

}  // namespace

SuspendInfoUpdates::SuspendInfoUpdates() {
    ++suspensions;
}

SuspendInfoUpdates::~SuspendInfoUpdates() {
    --suspensions;
}

void ShowNoPointInfo() {
    if (!TakesReports()) return;
    InfoRecord record;
    if (const TImageView* view = CurrentImageView()) {
        record = RecordOfView(*view);
        AddSelectionSize(record, *view);
    }
    // The second source is tried only if the first has no colour. Either one replaces the mode
    // taken from the view, since the swatch need not share the image's colour space.
    if (ColorValue swatch; GetPaletteColorUnderMouse(swatch) || SampleColorsPalette(swatch)) {
        record.color = InfoColor{swatch};
        record.actualMode = ModeOfColor(swatch);
        // A swatch is a whole colour, even when the view has a single channel targeted.
        record.composite = true;
    }
    ShowInfoRecord(record);
}

void ShowCursorInfo(TImageView& view, VPoint point, InfoSpace space) {
    Report(view, point, space, [&](InfoRecord& record) { AddSelectionSize(record, view); });
}

void ShowRectInfo(TImageView& view, VPoint point, VPoint anchor, VPoint size, InfoSpace space) {
    Report(view, point, space, [&](InfoRecord& record) {
        // The anchor is rounded down to a whole pixel before the origin is taken off, so a fine
        // anchor of 50 is shown as 32, one pixel. The size keeps its fraction.
        const VPoint pixel = SubPixelToPixelFloor(ToImageFine(view, anchor, space));
        record.anchor = PixelToSubPixel(pixel - view.Document().rulerOrigin);
        record.size = ToImageFine(view, size, space);
    });
}

void ShowDragInfo(TImageView& view, VPoint point, VPoint offset, InfoSpace space) {
    Report(view, point, space, [&](InfoRecord& record) { record.offset = ToImageFine(view, offset, space); });
}

void ShowCropInfo(TImageView& view, VPoint point, VPoint size, Fixed sizeResolution, int angle,
                  InfoSpace space) {
    Report(view, point, space, [&](InfoRecord& record) {
        record.size = ToImageFine(view, size, space);
        // Zero or less keeps the image's own resolution for the size.
        if (sizeResolution > 0) record.sizeResolution = sizeResolution;
        record.angle = angle;
    });
}

void ShowAngleInfo(TImageView& view, VPoint point, int angle, InfoSpace space) {
    Report(view, point, space, [&](InfoRecord& record) { record.angle = angle; });
}

void ShowScaleInfo(TImageView& view, VPoint point, VPoint size, VPoint percentages, InfoSpace space) {
    Report(view, point, space, [&](InfoRecord& record) {
        record.size = ToImageFine(view, size, space);
        // Passed on in tenths, so 1255 stands for 125.5 percent.
        record.percentages = percentages;
    });
}

}  // namespace kv
