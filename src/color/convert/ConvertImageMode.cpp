/*
 * Takes a conversion through its life as a command that can be undone. Prepare lets the subclass
 * set up the new image in other and chains the commands that deal with floats, paths and the
 * selection; DoChange fills the planes and goes on to RedoChange. Redo and undo both run
 * SwapConversionState, which trades the document's image for other and turns the channel pairs
 * round, so that the next exchange goes the other way. Whatever must be learnt from the old image
 * has to be read before that exchange.
 */
#include "color/convert/ConvertImageMode.h"

#include <algorithm>

#include "document/Channels.h"
#include "document/FloatCommands.h"
#include "document/Upcalls.h"
#include "framework/core/Progress.h"
#include "platform/base/Alerts.h"
#include "select/PathCommands.h"

namespace kv {

void TConvertImageMode::InitConvertImageMode(ImageMode newMode, TImageView& view, int number) {
    InitImageCommand(number, view);
    const TImageDocument& document = Document();
    other.mode = newMode;
    other.depth = document.Depth();
    other.channelCount = 0;  // until the subclass adds them
    other.bounds = document.GetImageBounds();
    other.resolution = document.pageSetup.resolution;
    other.resolutionUnit = document.pageSetup.resolutionUnit;
    other.colorTable = document.colorTable;
}

// The planes let go are those of whichever image is out of the document: the old one after doing,
// the new one after undoing.
void TConvertImageMode::Destroy() {
    other.planes = {};
    TImageCommand::Destroy();
}

int TConvertImageMode::AddChannel() {
    if (other.channelCount == kMaxChannels) RaiseFailure(kErrGeneral);
    return other.channelCount++;
}

void TConvertImageMode::MakePlanes(int count) {
    for (int left = count; left > 0; --left)
        other.planes[AddChannel()] = NewVMArray(other.bounds, other.depth, left);
}

// Notes only a pair of numbers; the plane stays in the document until the exchange. The order of
// the calls decides the place. Without the record, the default one from Prepare stays.
void TConvertImageMode::KeepChannel(int channel, bool withRecord) {
    const int place = AddChannel();
    sharedChannels.push_back({channel, place});
    if (!withRecord) return;
    other.records[place] = Document().channelRecords[channel];
    if (ChannelSetHolds(channel, Document().turnedChannels)) other.turnedChannels |= ChannelSetOf(place);
}

void TConvertImageMode::KeepChannelsFrom(int first) {
    for (int channel = first; channel < Document().ChannelCount(); ++channel) KeepChannel(channel);
}

void TConvertImageMode::Prepare() {
    // Comes first because ComputeNewState may already write records, as TChannelToGray does
    // through KeepChannel.
    other.records.fill(DefaultChannelRecord());
    ComputeNewState();
    const VRect oldBounds = Document().GetImageBounds();
    if (other.bounds == oldBounds) return ChainImageCommand(MakeDefloatCommand(View()));
    ChainImageCommand(
        NewTransformPathListCommand(CommandNumber(), View(), OldToNew(oldBounds), other.bounds));
    ChainImageCommand(NewDeselectCommand(View(), true));
}

AffineTransform TConvertImageMode::OldToNew(const VRect& oldBounds) const {
    return MakeRectMapping(RectToRealRect(oldBounds), RectToRealRect(other.bounds));
}

// A failure while the planes are being filled leaves the document's own planes where they were,
// since they move only in RedoChange.
void TConvertImageMode::DoChange() {
    PollAbort();
    {
        const ProgressScope progress(CommandNumber());
        ConvertPlanes();
    }
    RedoChange();
}

void TConvertImageMode::RedoChange() {
    channelsBefore = View().Channels();
    savedTargetBefore = View().savedTarget;
    movedBefore = Document().channelsMoved;
    fileChannelsBefore = Document().fileChannelCount;
    // Both answers rest on channel numbers of the old document, which the exchange turns round in
    // sharedChannels.
    const bool leavesOutSaved = LeavesOutSavedChannel();
    const int fileChannels = FileChannelCountAfter();
    SwapConversionState();
    // The file's masks that are kept follow the new colour channels, and the places of the last ones deleted
    // go with them.
    Document().fileChannelCount = std::max(fileChannels, Document().GetColorChannelCount());
    ExchangeMore(true);
    // New channels would take the places of the file's that are left out, as after a deletion.
    if (leavesOutSaved) Document().channelsMoved = true;
    UpdateViews(true);
}

void TConvertImageMode::UndoChange() {
    SwapConversionState();
    ExchangeMore(false);
    // The channels are back in the places that they had, where the file may have them as they were.
    Document().RestoreFileChannels(movedBefore, fileChannelsBefore);
    UpdateViews(false);
}

bool TConvertImageMode::LeavesOutSavedChannel() const {
    const TImageDocument& document = Document();
    for (int channel = document.GetColorChannelCount();
         channel < std::min(document.ChannelCount(), document.fileChannelCount); ++channel)
        if (std::ranges::none_of(sharedChannels,
                                 [&](const SharedChannel& shared) { return shared.inDocument == channel; }))
            return true;
    return false;
}

// With four channels in the file and an alpha channel moving from 3 to 4, the answer is 5. A
// channel numbered 4 would be beyond the file's and not count.
int TConvertImageMode::FileChannelCountAfter() const {
    int count = 0;
    for (const SharedChannel& shared : sharedChannels)
        if (shared.inDocument < Document().fileChannelCount) count = std::max(count, shared.inOther + 1);
    return count;
}

void TConvertImageMode::SwapConversionState() {
    TImageDocument& document = Document();
    // Say an RGB image's alpha channel 3 goes to place 4 of a CMYK one. Its plane moves into
    // other.planes[4], ExchangeImage brings that into the document, and the pair becomes 4 and 3,
    // ready for the way back.
    for (SharedChannel& shared : sharedChannels) {
        document.SwapPlane(shared.inDocument, other.planes[shared.inOther]);
        std::swap(shared.inDocument, shared.inOther);
    }
    document.ExchangeImage(other);
    // From here to the colour table come the fields that OtherImage adds to ImagePlanes; a new one
    // needs its own swap here, or undo would not bring it back.
    std::swap(document.pageSetup.resolution, other.resolution);
    std::swap(document.pageSetup.resolutionUnit, other.resolutionUnit);
    std::swap(document.channelRecords, other.records);
    std::swap(document.turnedChannels, other.turnedChannels);
    std::swap(document.byteRange, other.byteRange);
    std::swap(document.colorTable, other.colorTable);
    document.UpdateDuotoneColorTable();
}

void TConvertImageMode::UpdateViews(bool redo) {
    TImageDocument& document = Document();
    const bool resized = document.GetImageBounds() != other.bounds;
    // After the exchange other holds the image just left, so in both directions this tells whether
    // the conversion's result is a bitmap, not whether the image now shown is one.
    const bool toBitmap = (redo ? document.Depth() : other.depth) == 1;

    // No view may draw until all of them show channels that exist.
    ForEachElement(document.imageViews, [&](TImageView& view) {
        UpdateOtherView(view, redo);
        if (!redo && &view == &View()) {
            view.savedTarget = savedTargetBefore;
            view.SetViewChannels(view.NormalizeViewChannels(channelsBefore), true);
        }
    });
    ForEachElement(document.imageViews, [&](TImageView& view) {
        if (resized || toBitmap)
            view.SetMagnification(redo && toBitmap ? 1 : View().FitMagnification(), true);
        view.RetitleViewWindow();
        view.RefreshViewDisplay(true);
    });
    document.InvalidateDocumentRulers();
    document.UpdateDocumentSizeBoxes();
    SyncBrushesPalette();
    RefreshChannelsPalette();
    RefreshColorControls();
}

void ConfirmConversion(AlertId alert) {
    if (RunAlert(alert) != kAlertOK) RaiseSilentFailure();
}

}  // namespace kv
