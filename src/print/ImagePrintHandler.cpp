/*
 * Turns an image view and the current print options into a list of plates, one to a page, and
 * draws the plate of the page at hand. The list is worked out anew for the page count and for each
 * page, so options, visible channels and mode have to stay as they are while a job runs. A
 * composite that is to print as gray or CMYK is first converted into a temporary document, which
 * then takes the image's place with the page writers.
 */
#include "print/ImagePrintHandler.h"

#include "color/model/ConversionKernels.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "engine/Buffer.h"
#include "engine/VMemory.h"
#include "framework/core/Progress.h"
#include "framework/printing/PrinterDevice.h"
#include "platform/base/Alerts.h"
#include "platform/base/Resources.h"
#include "print/PlateSettings.h"
#include "print/PrintDialogs.h"
#include "resources/document.h"
#include "resources/print.h"

namespace kv {
namespace {

void ConvertComposite(const TImageDocument& image, const TImageDocument& result) {
    // The kernels take 8 bits.
    ChannelPlanes reduced;
    SourcePlanes<3> source{};
    for (int channel = 0; channel < image.GetColorChannelCount(); ++channel) {
        source[channel] = image.GetDocumentPlane(channel);
        if (image.Depth() == 8) continue;
        // The planes in reduced own the copies and source only points at them, so reduced has to
        // live until the kernels below are done.
        reduced[channel] = NewVMArray(image.GetImageBounds(), 8);
        CopyVMArray(*reduced[channel], false, *source[channel]);
        source[channel] = reduced[channel].get();
    }

    const auto plane = [&](int channel) { return result.GetDocumentPlane(channel); };
    const bool gray = result.Mode() == kModeGrayscale;
    const ResultPlanes<4> inks{plane(0), plane(1), plane(2), plane(3)};
    // The last branch takes whatever is neither indexed nor Lab as RGB, which holds because
    // CanConvertComposite lets only those three modes through.
    if (image.Mode() == kModeIndexed)
        gray ? ConvertIndexedToGray(*source[0], *plane(0), image.colorTable)
             : ConvertIndexedToCMYK(*source[0], inks, image.colorTable, kDefaultByteRange);
    else if (image.Mode() == kModeLab)
        gray ? ConvertLabToGray(*source[0], *plane(0)) : ConvertLabToCMYK(source, inks, kDefaultByteRange);
    else
        gray ? ConvertRGBToGray(source, *plane(0)) : ConvertRGBToCMYK(source, inks, kDefaultByteRange);
}

// A gray one prints with the screen and the transfer function of black.
Owned<TImageDocument> MakeConvertedComposite(const TImageDocument& image, ImageMode mode) {
    Owned<TImageDocument> converted = MakeImageDocument();
    converted->DescribeImage({.mode = mode, .depth = 8, .channelCount = ColorChannelCount(mode)},
                             image.GetImageBounds());
    // The page writers read marks, caption, background and screens from the document they are
    // given, so the new one needs the whole page set-up.
    converted->pageSetup = image.pageSetup;
    // For the modes converted here the composite resolves to the black ink, index 3 of the colour
    // sets. Only a gray result reads these two fields; a CMYK one goes by the colour sets copied
    // above.
    converted->pageSetup.grayScreens = ScreenOfPlate(image, image.GetCompositeChannelCode());
    converted->pageSetup.grayTransfer = TransferOfPlate(image, image.GetCompositeChannelCode());
    converted->MakeDescribedPlanes();
    const ProgressPart converting(0.5);
    const ScopedPort keepPrinterPort;
    ConvertComposite(image, *converted);
    return converted;
}

}  // namespace

TImageDocument& TImagePrintHandler::Image() const {
    return static_cast<TImageView*>(View())->Document();
}

ChannelSet TImagePrintHandler::GetPrintedChannelSet() const {
    // With no channel visible the set would be empty and the job would have no page, so the
    // composite's channels print instead.
    const ChannelSet visible = static_cast<TImageView*>(View())->VisibleChannels();
    return visible != 0 ? visible : CompositeChannelSet(Image().Mode());
}

bool TImagePrintHandler::PrintsComposite() const {
    return ChannelSetHolds(Image().GetCompositeChannelCode(), GetPrintedChannelSet());
}

bool TImagePrintHandler::HasPrintableSelection() const {
    return !Image().GetSelectionArea().bounds.IsEmpty();
}

bool TImagePrintHandler::PrintsSelection() const {
    return CurrentPrintOptions().selectionOnly && HasPrintableSelection();
}

bool TImagePrintHandler::CanPrintSeparations() const {
    return (Image().Mode() == kModeDuotone || Image().Mode() == kModeCMYK) && PrintsComposite();
}

bool TImagePrintHandler::CanConvertComposite() const {
    const ImageMode mode = Image().Mode();
    return (mode == kModeIndexed || mode == kModeRGB || mode == kModeLab) && PrintsComposite();
}

VRect TImagePrintHandler::PrintedArea() const {
    return PrintsSelection() ? Image().GetSelectionArea().bounds : Image().GetImageBounds();
}

// With separations on, a duotone of 2 inks gives {0, 1} and {0, 2}, and a CMYK image gives its
// channels 0 to 3 one by one. With them off, an RGB image whose extra channel 3 is visible gives
// the composite and then {3}.
std::vector<Plate> TImagePrintHandler::Plates() const {
    const TImageDocument& image = Image();
    const bool separate = CurrentPrintOptions().printSeparations && CanPrintSeparations();
    std::vector<Plate> plates;
    if (separate && image.Mode() == kModeDuotone)
        for (int ink = 1; ink <= image.duotone.inkCount; ++ink) plates.push_back({0, ink});
    else if (!separate && PrintsComposite())
        plates.push_back({image.GetCompositeChannelCode()});

    // Once the composite or its inks are in the list, its channels are taken out here, or they
    // would print a second time.
    const ChannelSet single =
        GetPrintedChannelSet() & ~(plates.empty() ? 0 : CompositeChannelSet(image.Mode()));
    for (int channel = 0; channel < image.ChannelCount(); ++channel)
        if (ChannelSetHolds(channel, single)) plates.push_back({channel});
    return plates;
}

bool TImagePrintHandler::CheckPrintableArea() const {
    const Rect image = ComputePrintedImageRect(record, PrintedArea().Size(), Image().pageSetup.resolution);
    return record.page.Contains(image) ||
           RunAlert(PrintsSelection() ? kAlertSelectionTooLarge : kAlertImageTooLarge) == kAlertOK;
}

bool TImagePrintHandler::CheckScreenResolution() const {
    const TImageDocument& image = Image();
    const GrayScreenSet set = ScreenOfPlate(image, image.GetCompositeChannelCode());
    if (!IsPostScriptPrinter() || image.Mode() == kModeBitmap || set.usePrinterDefault) return true;
    // Up to 2.5 pixels for each line of the screen pass without a question: 60 lines allow 150
    // pixels an inch, and fewer than 50 count as 50 and allow 125. The product is formed in 64
    // bits, as five times a large Fixed can overflow 32.
    const int64_t frequency = std::max(set.screen.frequency, 50 * kFixedOne);
    return image.pageSetup.resolution <= frequency * 5 / 2 || RunAlert(kAlertResolutionTooHigh) == kAlertOK;
}

bool TImagePrintHandler::PoseJobDialog() {
    return CheckPrintableArea() && CheckScreenResolution() && RunPrintOptionsDialog(*this);
}

bool TImagePrintHandler::PerformPrintCommand(int command) {
    // The job takes the chosen printer, which its record may not have yet.
    VMReservation bands;
    // The reservation is a local of this method, so it lasts until the job below is over.
    if (!ChosenPrinter().printer.IsPostScript()) bands.Resize(FreeVMMemory() / 2);
    return TStdPrintHandler::PerformPrintCommand(command);
}

bool TImagePrintHandler::RunPageSetup() {
    return RunPageSetupDialog(*this);
}

void TImagePrintHandler::DrawViewOnPage() {
    const PrintOptions& options = CurrentPrintOptions();
    const TImageDocument& image = Image();
    // Pages count from 1, plates from 0.
    Plate plate = Plates()[currentPage - 1];
    if (const std::string name = NameOfPlate(image, plate); !name.empty())
        ShowPrintingPageNumber(GetJobTitle() + GetIndexedString(kStrTitleOpening) + name +
                               GetIndexedString(kStrTitleClosing));

    // PrintedPage keeps only a reference to its document, so this owner is declared outside the
    // block and outlives the page.
    Owned<TImageDocument> converted;
    if ((options.compositeAsGray || options.compositeAsCMYK) && CanConvertComposite() &&
        plate.channel == image.GetCompositeChannelCode()) {
        converted = MakeConvertedComposite(image, options.compositeAsGray ? kModeGrayscale : kModeCMYK);
        // The plate has to name the composite of the new mode, as the code of the old mode does
        // not apply there.
        plate.channel = converted->GetCompositeChannelCode();
    }

    const PrintedPage page{record, converted ? *converted : image, plate,
                           ComputeMarkLayout(record, PrintedArea(), image.pageSetup.resolution),
                           GetJobTitle()};
    IsPostScriptPrinter() ? PrintPostScriptPage(page, options.binaryData) : PrintRasterPage(page);
}

void AttachImagePrintHandler(TImageView& view) {
    Owned<TImagePrintHandler> handler = New<TImagePrintHandler>();
    handler->InitPrintHandler(view);
    view.AttachPrintHandler(std::move(handler));
}

PageLayout GetPageLayout(TImageView& view) {
    PrintRecord printer;
    FillPrintRecord(printer);
    const TImageDocument& image = view.Document();
    // Device units become points by integer division, which drops any fraction: at 300 units an
    // inch, 2550 become 612.
    const auto inPoints = [&](const Rect& r) {
        const auto [down, across] = printer.resolution;
        return Rect{r.top * 72 / down, r.left * 72 / across, r.bottom * 72 / down, r.right * 72 / across};
    };
    return {inPoints(printer.paper), inPoints(printer.page),
            inPoints(
                ComputePrintedImageRect(printer, image.GetImageBounds().Size(), image.pageSetup.resolution))};
}

}  // namespace kv
