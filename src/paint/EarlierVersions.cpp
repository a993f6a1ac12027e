#include "paint/EarlierVersions.h"

#include <algorithm>

#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/File.h"
#include "framework/core/Progress.h"
#include "framework/documents/FileHandler.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

class TDefineBuffer : public TImageCommand {
    void DoChange() override {
        TImageDocument& image = Document();
        image.FreeSnapshot();
        const VRect selected = image.GetSelectionArea().bounds;
        const VRect area = selected.IsEmpty() ? image.GetImageBounds() : selected;
        image.snapshotPlanes =
            CopyChannelPlanes(BorrowPlanes(image.layer->planes, View().TargetChannels()), area);
        image.snapshotBounds = area;
    }
};

void RequireSameKind(const TImageDocument& image, ImageMode savedMode, const VRect& savedBounds) {
    if (savedMode != image.Mode()) RaiseFailure(kErrSavedModeDiffers);
    if (savedBounds != image.GetImageBounds()) RaiseFailure(kErrSavedSizeDiffers);
}

void ReadSavedVersion(TImageDocument& image) {
    PollAbort();
    const TFile& file = image.GetFileHandler()->GetFile();
    const Owned<TImageDocument> saved =
        MakeImageDocument(kNoFormat, NewFileObject(file.GetSpecification(), file.GetFileType()));
    {
        // Through the image's own format, which reads the file the way the image was read, so that art that
        // was rasterized is rasterized again as it was, without asking how.
        saved->format = std::move(image.format);
        const OnExit giveBack([&] { image.format = std::move(saved->format); });
        saved->GetFileHandler()->ReadFromFile();
    }
    RequireSameKind(image, saved->Mode(), saved->GetImageBounds());
    ChannelPlanes planes = saved->ReleasePlanes();
    // Once a channel has been deleted or has moved since the save, the file's alpha channels are not these by
    // number.
    const int colorChannels = image.GetColorChannelCount();
    if (image.channelsMoved) {
        if (colorChannels == 0) RaiseFailure(kErrChannelNotSaved);
        for (int channel = colorChannels; channel < kMaxChannels; ++channel) planes[channel].reset();
    }
    // Nor are those past the file's that are left, such as a new one in the place of a deleted last one.
    for (int channel = std::max(image.fileChannelCount, colorChannels); channel < kMaxChannels; ++channel)
        planes[channel].reset();
    ForEachChannelOf(image.turnedChannels, [&](int channel, int) {
        if (planes[channel]) planes[channel]->InvertPages();
    });
    image.revertPlanes = std::move(planes);
    image.revertMode = saved->Mode();
}

}  // namespace

void DefineBuffer(TImageView& view) {
    Owned<TImageCommand> command = New<TDefineBuffer>();
    command->InitImageCommand(kCmdTakeSnapshot, view, CommandEffect::none);
    PostImageCommand(std::move(command));
}

ChannelSet RequireSnapshot(const TImageView& view) {
    if (view.Document().snapshotBounds.IsEmpty()) RaiseFailure(kErrNoSnapshot);
    const ChannelSet taken = view.TargetChannels() & ChannelSetOfPlanes(view.Document().snapshotPlanes);
    if (!taken) RaiseFailure(view.IsSingleTarget() ? kErrChannelNotInSnapshot : kErrChannelsNotInSnapshot);
    return taken;
}

bool BuildRevertSource(TImageView& view, UnchangedImage unchanged) {
    TImageDocument& image = view.Document();
    const bool mustRead = !image.revertPlanes[0];
    if (mustRead) {
        if (!image.HasFile()) RaiseFailure(kErrNeverSaved);
        if (unchanged == UnchangedImage::refuse && image.ChangeCount() == 0 && !image.changedOutside)
            RaiseFailure(kErrNothingToRevert);
        ReadSavedVersion(image);
    }
    RequireSameKind(image, image.revertMode, image.revertPlanes[0]->Bounds());
    if (view.TargetChannels() & ~ChannelSetOfPlanes(image.revertPlanes)) RaiseFailure(kErrChannelNotSaved);
    return mustRead;
}

}  // namespace kv
