// To bitmap: one 8-bit channel becomes bits at a chosen output resolution.
#include <cmath>
#include <string>
#include <utility>

#include "color/convert/Conversions.h"
#include "color/convert/ConvertImageMode.h"
#include "color/convert/Upcalls.h"
#include "color/model/BitmapKernels.h"
#include "dialogs/Dialogs.h"
#include "engine/ArrayOperations.h"
#include "framework/core/Progress.h"
#include "platform/base/Alerts.h"
#include "print/Screens.h"
#include "resources/color.h"

namespace kv {
namespace {

// Turns one gray channel into a 1-bit image, resampled to the resolution asked for. The command
// maker confirms the loss of other channels, asks for the options, refuses a result that is too
// large, gets the halftone screen if needed and only then builds the command. The command first
// works out the new size and makes the plane, then fills it, in that order. The choices persist in
// the remembered conversion options, while the command works from its own copy of the request.
struct BitmapRequest {
    int method = ConversionOptions::kDiffusionDither;
    Fixed resolution = 0;  // pixels per inch
    ResolutionUnit unit = kPerInch;
    ScreenRecord screen;
};

// The side at the new resolution, or 0 when it would be too long.
int NewSide(int side, Fixed from, Fixed to) {
    // The product is taken in double, as it could overflow an integer, and is compared before the
    // cast. A side of 1000 going from 72 to 300 becomes 4167. A tiny side is raised to 1, because
    // 0 is kept for too long.
    const double length = std::round(double(side) * double(to) / double(from));
    return length > kMaxImageSide ? 0 : std::max(int(length), 1);
}

// One side that is too long is enough to make the whole rectangle empty, which is what callers
// test. The result starts at 0, 0.
VRect NewBounds(const VRect& bounds, Fixed from, Fixed to) {
    return {0, 0, NewSide(bounds.Height(), from, to), NewSide(bounds.Width(), from, to)};
}

class TConvertBitmap : public TConvertImageMode {
public:
    explicit TConvertBitmap(const BitmapRequest& request) : request(request) {}

private:
    void ComputeNewState() override {
        source = FirstChannelInSet(View().TargetChannels());
        other.depth = 1;
        // Needs the old resolution, so it must come before that field is overwritten below.
        other.bounds = NewBounds(other.bounds, other.resolution, request.resolution);
        if (other.bounds.IsEmpty()) RaiseFailure(kErrGeneral);  // the maker refuses these
        other.resolution = request.resolution;
        other.resolutionUnit = request.unit;
        MakePlanes(1);
    }

    void ConvertPlanes() override {
        const TVMArray& gray = OldPlane(source);
        const VRect oldBounds = Document().GetImageBounds();
        // At an unchanged size a plain threshold needs neither resampling nor a cell, so copying
        // into the 1-bit plane is enough.
        if (other.bounds == oldBounds && request.method == ConversionOptions::kThreshold)
            return CopyVMArray(NewPlane(0), false, gray);
        // Stays null for the methods that use no threshold cell, and is passed on as such.
        Owned<TVMArray> cell;
        if (request.method == ConversionOptions::kHalftoneScreen ||
            request.method == ConversionOptions::kCustomPattern) {
            // Progress is suspended only while the cell is built; the suspension ends with this
            // block, before the conversion itself.
            const ProgressSuspension quiet;
            if (request.method == ConversionOptions::kHalftoneScreen) {
                cell = MakeBitmapScreen(request.screen, request.resolution);
            } else {
                const TVMArray* pattern = PatternGrayLevels();
                if (!pattern) RaiseFailure(kErrGeneral);
                cell = MakePatternThresholdCell(*pattern);
            }
        }
        ConvertToBitmap(gray, NewPlane(0), oldBounds, request.method, cell.get());
    }

    BitmapRequest request;
    // Set when the new state is computed and read when the planes are converted.
    int source = 0;
};

BitmapRequest AskBitmapOptions(const TImageDocument& document) {
    ConversionSettings& settings = RememberedConversions();
    ConversionOptions& options = settings.options;
    const Fixed inputResolution = document.pageSetup.resolution;
    const ResolutionUnit inputUnit = document.pageSetup.resolutionUnit;
    const bool hasPattern = PatternGrayLevels() != nullptr;

    const ScopedDialog<> dialog(kViewBitmap);
    dialog.Item<TStaticText>("ires"_cc).SetText(FormatLengthWithUnit(inputResolution, inputUnit));
    auto& output = dialog.Item<TImageResUnit>("outp"_cc);
    // A stored resolution of 0 means that the document's own is to be proposed.
    const bool stored = options.bitmapResolution != 0;
    output.SetUnit(stored ? options.bitmapResolutionUnit : inputUnit);
    output.SetFieldFixed(stored ? options.bitmapResolution : inputResolution);
    // A file may give the document a resolution beyond the field's limits, which then shows the nearest of
    // them: left so, the field keeps the document's own.
    const std::pair<int, std::string> shownInput{output.GetUnit(), output.Field().GetText()};
    auto& method = dialog.Item<TRadioCluster>("meth"_cc);
    // The remembered method may be a pattern that is no longer there, in which case the dialog
    // starts on diffusion dither.
    const bool patternLost = options.bitmapMethod == options.kCustomPattern && !hasPattern;
    SelectRadioByIndex(method, patternLost ? int(options.kDiffusionDither) : options.bitmapMethod);
    dialog.Item<TView>("cust"_cc).SetEnabled(hasPattern);

    // The remembered options are written only after this returns, so a failure raised here leaves
    // them as they were.
    PoseDialogOrFail(*dialog, settings.bitmapPoser);

    BitmapRequest request{.method = GetSelectedRadioIndex(method)};
    const bool leftAlone = !stored && std::pair(output.GetUnit(), output.Field().GetText()) == shownInput;
    request.resolution = leftAlone ? inputResolution : output.GetFieldFixed();
    request.unit = ResolutionUnit(output.GetUnit());
    // A zero can't serve as a resolution, so it is read as the document's own, unit included.
    if (request.resolution == 0) {
        request.resolution = inputResolution;
        request.unit = inputUnit;
    }
    const bool same = request.resolution == inputResolution && request.unit == inputUnit;
    // Stores 0 when nothing was changed, so the next document is offered its own resolution.
    // Accepting 72 for a document at 72 stores 0, and a later one at 150 is offered 150; choosing
    // 300 is remembered as 300.
    options.bitmapResolution = same ? 0 : request.resolution;
    options.bitmapResolutionUnit = same ? kPerInch : request.unit;
    options.bitmapMethod = request.method;
    return request;
}

}  // namespace

Owned<TImageCommand> MakeConvertBitmapCommand(TImageView& view) {
    const TImageDocument& document = view.Document();
    // Asked before the options. With 2 channels one is lost and the alert is in the singular; with
    // more it is in the plural.
    if (document.ChannelCount() > 1)
        ConfirmConversion(document.ChannelCount() == 2 ? kAlertDiscardOtherChannel
                                                       : kAlertDiscardOtherChannels);
    BitmapRequest request = AskBitmapOptions(document);
    // Each side clamped on its own would distort the picture, so a bitmap that cannot be made whole is
    // refused.
    if (NewBounds(document.GetImageBounds(), document.pageSetup.resolution, request.resolution).IsEmpty()) {
        // The alert has already told the user, so the failure that stops the command is a silent
        // one.
        RunAlert(kAlertBitmapTooLarge);
        RaiseSilentFailure();
    }
    ConversionOptions& options = RememberedConversions().options;
    // Comes after the size check, so no screen is asked for a bitmap that will be refused. The
    // screen is edited in the remembered options and then copied into the request.
    if (request.method == options.kHalftoneScreen) EditBitmapScreen(options.bitmapScreen);
    request.screen = options.bitmapScreen;
    return NewConversion<TConvertBitmap>(kModeBitmap, view, request);
}

}  // namespace kv
