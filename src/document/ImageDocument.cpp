// The life of a document, its menu commands and its views.
#include "document/ImageDocument.h"

#include <algorithm>

#include "document/ImageUpdates.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Upcalls.h"
#include "engine/VMemory.h"
#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/shell/InfoBox.h"
#include "platform/toolbox/Menus.h"
#include "resources/document.h"

namespace kv {
Owned<TImageDocument> MakeImageDocument(int formatIndex, Owned<TFile> file) {
    Owned<TImageDocument> document = New<TImageDocument>();
    document->InitImageDocument(formatIndex, std::move(file));
    return document;
}

TList<TImageDocument> OpenImageDocuments() {
    TList<TImageDocument> images;
    for (TDocument* document : Application().Documents())
        if (auto* image = dynamic_cast<TImageDocument*>(document)) images.push_back(image);
    return images;
}

void TImageDocument::InitImageDocument(int formatIndex, Owned<TFile> file) {
    InitEditionDocument(std::move(file));
    layer = MakeLayer(*this);
    ResetImageDocument();
    if (const TImageFormat* listed = GetFormat(formatIndex)) format = listed->CopyFormat();
}

void TImageDocument::ResetImageDocument() {
    mode = kModeGrayscale;
    depth = 8;
    channelCount = 1;
    channelRecords.fill(DefaultChannelRecord());
    byteRange = kDefaultByteRange;
    pageSetup = {};
    InitPageSetupRecord(pageSetup);
    faintMask = editingSelection = selectionEditOption = changedOutside = false;
    rulerOrigin = {};
    pathList = NewPathList();
    SetIdleInterval(kNeverIdle);
}

void TImageDocument::ReleaseImage() {
    ForgetOutlineCache(*this);
    FreeRevertImage();
    if (layer) layer->ReleaseLayerContents();
    selectionMask.reset();
    keptResources.clear();
}

void TImageDocument::FreeContents() {
    ReleaseImage();
    ForEachElement(imageViews, [](TImageView& view) { view.SetViewPath(nullptr); });
    ResetImageDocument();
    RefreshPathsPalette();
}

void TImageDocument::FreeSnapshot() {
    snapshotPlanes = {};
    snapshotBounds = {};
    ++snapshotNumber;
}

namespace {

Owned<TVMArray> TakeFromPlanes(ChannelPlanes& planes, int channel) {
    Owned<TVMArray> taken = std::move(planes[size_t(channel)]);
    std::move(planes.begin() + channel + 1, planes.end(), planes.begin() + channel);
    return taken;
}

void PutIntoPlanes(ChannelPlanes& planes, int channel, Owned<TVMArray> plane) {
    std::move_backward(planes.begin() + channel, planes.end() - 1, planes.end());
    planes[size_t(channel)] = std::move(plane);
}

}  // namespace

TImageDocument::KeptChannel TImageDocument::TakeKeptChannel(int channel) {
    // The later channels move down. The last moves none, but it may be one of the file's, whose number a new
    // channel would take next.
    if (channel < channelCount)
        channelsMoved = true;
    else
        fileChannelCount = std::min(fileChannelCount, channel);
    return {TakeFromPlanes(snapshotPlanes, channel), TakeFromPlanes(revertPlanes, channel), snapshotNumber};
}

void TImageDocument::PutKeptChannel(int channel, KeptChannel planes) {
    if (channel < channelCount - 1) channelsMoved = true;
    // A snapshot taken while the channel was away does not hold it.
    if (planes.snapshotNumber != snapshotNumber) planes.snapshot.reset();
    PutIntoPlanes(snapshotPlanes, channel, std::move(planes.snapshot));
    PutIntoPlanes(revertPlanes, channel, std::move(planes.revert));
}

void TImageDocument::RestoreFileChannels(bool moved, int fileChannels) {
    // A saved version read while the file's masks were away, or fewer, lacks some of them, and is read again
    // to serve them. One read before kept its planes in step with the channels through the move and back.
    const auto lacksAMask = [&] {
        if (!revertPlanes[0]) return false;
        for (int channel = GetColorChannelCount(); channel < std::min(fileChannels, ChannelCount());
             ++channel)
            if (!revertPlanes[size_t(channel)]) return true;
        return false;
    };
    if (((channelsMoved && !moved) || fileChannels > fileChannelCount) && lacksAMask()) FreeRevertImage();
    channelsMoved = moved;
    fileChannelCount = fileChannels;
}

void TImageDocument::Destroy() {
    // The windows and views go first: they look at the image to the last.
    TEditionDocument::Destroy();
    ReleaseImage();
    FreeSnapshot();
    layer.reset();
    format.reset();
    pathList.reset();
    // The scratch space beyond the pages that are left goes back to the disk. Those pages are all moved down
    // once the last image has gone; before that only where they are few beside the room that the move gives
    // back, as a move may take long.
    if (ApplicationExists()) CatchFailure([last = Application().Documents().empty()] { ResetVMPool(last); });
}

bool TImageDocument::ValidateImageParameters() const {
    const auto isSide = [](int pixels) { return pixels >= 1 && pixels <= kMaxImageSide; };
    if (!isSide(layer->bounds.Width()) || !isSide(layer->bounds.Height())) return false;
    if (channelCount < std::max(GetColorChannelCount(), 1) || channelCount > kMaxChannels) return false;
    switch (mode) {
        case kModeBitmap: return depth == 1 && channelCount == 1;
        case kModeGrayscale:
        case kModeRGB: return depth == 8 || depth == 16;
        default: return depth == 8;
    }
}

void TImageDocument::MakeViews(bool forPrinting) {
    if (!forPrinting && !CanOpenAnotherWindow()) RaiseFailure(kErrTooManyOpen);
    Owned<TImageView> view = New<TImageView>();
    view->InitImageView(*this);
    AttachImagePrintHandler(*view);
    if (forPrinting)
        static_cast<void>(view.release());  // it ends with the document
    else
        MakeImageWindow(std::move(view));
}

void TImageDocument::ShowAgain(int command) {
    if (command != kCmdNewWindow) {
        SetAlertParams(GetTitle());
        if (RunAlert(kAlertAlreadyOpen) != kAlertOK) RaiseSilentFailure();
    }
    MakeViews(false);
    ShowWindows();
}

SaveAnswer TImageDocument::AskSaveChanges() {
    if (Windows().empty() || (ChangeCount() == 0 && !changedOutside)) return SaveAnswer::discard;
    // Quitting asks about each document in turn: the one asked about comes forward, as two may share a name.
    BringForwardToAsk(*Windows().front());
    SetAlertParams(GetTitle());
    switch (RunAlert(kAlertSaveChanges)) {
        case kAlertYes:
            if (ChangeCount() == 0) MarkUnsaved();  // closing saves only a counted change
            return SaveAnswer::save;
        case kAlertNo: return SaveAnswer::discard;
        default: return SaveAnswer::cancel;
    }
}

void TImageDocument::ProcessMenuCommand(int command) {
    if (command == kCmdNewWindow)
        ShowAgain(command);
    else
        TEditionDocument::ProcessMenuCommand(command);
}

void TImageDocument::ProcessMenuSetup() {
    TEditionDocument::ProcessMenuSetup();
    EnableCommand(kCmdRevert, HasFile() && (ChangeCount() != 0 || changedOutside));
    EnableCommand(kCmdNewWindow);
}

void TImageDocument::IdleWork(IdlePhase phase) {
    if (phase == kIdleEnd || Application().IdleInterval() != kNeverIdle) return;
    if (TImageView* view = CurrentView()) view->StepOutlinePhase();
}

TImageView* TImageDocument::CurrentView() const {
    TImageView* const view = CurrentImageView();
    return view && &view->Document() == this ? view : nullptr;
}

void TImageDocument::AddDocumentView(TImageView& view) {
    imageViews.push_back(&view);
}

void TImageDocument::RemoveDocumentView(TImageView& view) {
    std::erase_if(imageViews, [&](const TImageView* listed) { return !listed || listed == &view; });
}

void TImageDocument::InvalidateDocumentArea(ChannelSet channels, const VRect& area) {
    if (const TFloatLayer* floating = GetFloat()) channels |= ChannelSetOfPlanes(floating->planes);
    ForEachElement(imageViews, [&](TImageView& view) {
        if (view.ViewShowsChannels(channels)) view.InvalidateImageArea(area);
    });
}

void TImageDocument::InvalidateDocumentRulers() {
    ForEachElement(imageViews, [](TImageView& view) {
        if (TImageWindow* window = view.ImageWindow()) window->RefreshRulers();
    });
}

void TImageDocument::UpdateDocumentSizeBoxes() {
    const TImageView* const view = CurrentView();
    if (view && view->IsCurrent()) ShowInfoBoxSize(GetImageByteSize());
}

void TImageDocument::RememberViewSizes() {
    ForEachElement(imageViews, [](TImageView& view) { view.RememberViewSize(); });
}

void TImageDocument::RestoreViewSizes() {
    ForEachElement(imageViews, [](TImageView& view) { view.RestoreViewSize(); });
    UpdateDocumentSizeBoxes();
}

void TImageDocument::DescribeImage(const ImageKind& kind, const VRect& bounds) {
    mode = kind.mode;
    depth = kind.depth;
    channelCount = kind.channelCount;
    layer->bounds = bounds;
}

void TImageDocument::MakeDescribedPlanes() {
    layer->planes = MakeChannelPlanes(ChannelSetUpTo(channelCount), layer->bounds, depth);
}

ChannelPlanes TImageDocument::ReplacePlanes(ChannelPlanes planes) {
    RememberViewSizes();
    FreeRevertImage();
    FreeSnapshot();
    layer->bounds = FirstChannelPlane(planes)->Bounds();
    std::swap(layer->planes, planes);
    RestoreViewSizes();
    return planes;
}

void TImageDocument::SwapPlane(int channel, Owned<TVMArray>& plane) {
    std::swap(layer->planes[channel], plane);
    InvalidateDocumentChannels(ChannelSetOf(channel));
}

void TImageDocument::SwapPlanes(ChannelSet channels, ChannelPlanes& planes) {
    ExchangeChannelPlanes(layer->planes, planes, channels);
    InvalidateDocumentChannels(channels);
}

Owned<TVMArray> TImageDocument::TakePlane(int channel) {
    Owned<TVMArray> plane = NewConstantVMArray(GetImageBounds(), 8, 255);
    SwapPlane(channel, plane);
    return plane;
}

void TImageDocument::AppendChannel(Owned<TVMArray> plane, const ChannelRecord& record) {
    const int last = channelCount++;
    layer->planes[last] = std::move(plane);
    channelRecords[last] = record;
}

Owned<TVMArray> TImageDocument::RemoveLastChannel() {
    const int last = --channelCount;
    channelRecords[last] = DefaultChannelRecord();
    return std::move(layer->planes[last]);
}

void TImageDocument::ExchangeChannels(int channel, int other) {
    // Two channels that the file never had, such as a new one and the selection edited as the last, move
    // none of the file's.
    if (channel != other && std::min(channel, other) < fileChannelCount) channelsMoved = true;
    if (ChannelSetHolds(channel, turnedChannels) != ChannelSetHolds(other, turnedChannels))
        turnedChannels ^= ChannelSetOf(channel) | ChannelSetOf(other);
    std::swap(layer->planes[channel], layer->planes[other]);
    std::swap(channelRecords[channel], channelRecords[other]);
    // What the snapshot and the saved version hold of each goes with it, as when one is deleted.
    std::swap(snapshotPlanes[channel], snapshotPlanes[other]);
    std::swap(revertPlanes[channel], revertPlanes[other]);
}

void TImageDocument::ExchangeImage(ImagePlanes& image) {
    if (mode != image.mode) {
        FreeRevertImage();
        FreeSnapshot();
    }
    std::swap(mode, image.mode);
    std::swap(depth, image.depth);
    std::swap(channelCount, image.channelCount);
    std::swap(layer->bounds, image.bounds);
    std::swap(layer->planes, image.planes);
}

void TImageDocument::RelabelMode(ImageMode newMode) {
    mode = newMode;
}

ChannelPlanes TImageDocument::ReleasePlanes() {
    return std::exchange(layer->planes, {});
}

}  // namespace kv
