/*
 * Builds the undoable commands behind Image Size and Canvas Size. Each hands its new size to
 * TNewBoundsCommand, describes in Prepare how the old image maps onto the new bounds, and fills
 * one new plane at a time in MakeChannel. Image Size also carries a resolution and a unit, which
 * change places with the document's in Exchange.
 */
#include "transform/SizeCommands.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "engine/TileIterator.h"
#include "engine/geometry/Transform.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "select/PathCommands.h"
#include "transform/NewBoundsCommand.h"
#include "transform/Resample.h"

namespace kv {
namespace {

class TImageSizeCommand : public TNewBoundsCommand {
public:
    explicit TImageSizeCommand(const ImageSizeRecord& record)
        : TNewBoundsCommand(record.size), otherResolution(record.resolution), otherUnit(record.unit) {}

private:
    void Prepare() override {
        const VRect old = Document().GetImageBounds();
        // Leaves the planes and paths unprepared when only the resolution changes; Exchange still
        // swaps that.
        if (old == newBounds) return;
        PrepareNewBounds(
            MakeScaling(double(newBounds.Width()) / old.Width(), double(newBounds.Height()) / old.Height()));
    }

    void MakeChannel(int channel, const TVMArray& old, TVMArray& plane) override {
        // Channel 0 of an indexed image holds colour numbers, and a blend of two numbers would
        // name an unrelated colour.
        const bool holdsIndexes = channel == 0 && Document().Mode() == kModeIndexed;
        ResampleArrayRect(old, plane, old.Bounds(), newBounds, holdsIndexes);
    }

    // Swaps rather than assigns, so a second call puts the former resolution and unit back.
    void Exchange() override {
        std::swap(Document().pageSetup.resolution, otherResolution);
        std::swap(Document().pageSetup.resolutionUnit, otherUnit);
        TNewBoundsCommand::Exchange();
        Document().InvalidateDocumentRulers();
    }

    Fixed otherResolution;
    ResolutionUnit otherUnit;
};

class TCanvasSizeCommand : public TNewBoundsCommand {
public:
    // The old size is passed in because the offset is worked out before InitImageCommand has given
    // the command its view.
    TCanvasSizeCommand(const CanvasSizeRecord& record, Point oldSize) : TNewBoundsCommand(record.size) {
        for (const Axis axis : kBothAxes)
            offset[axis] = (record.size[axis] - oldSize[axis]) * (record.anchor[axis] - kAnchorStart) / 2;
    }

private:
    void Prepare() override {
        PrepareNewBounds(MakeTranslation({.v = double(offset.v), .h = double(offset.h)}));
    }

    void MakeChannel(int channel, const TVMArray& old, TVMArray& plane) override {
        // Puts the new plane in the old image's coordinates, so that the copy below needs no
        // shift; the last line of the method moves it back.
        plane.OffsetBy(-offset);
        // A plane that lies wholly within the old image is covered by the copy and needs no
        // background.
        if (!old.Bounds().Contains(plane.Bounds())) plane.FillPagesWithValue(BackgroundLevel(channel));
        for (const Rect& band : Bands(plane, Overlap(old.Bounds(), plane.Bounds()))) {
            PollAbort();
            CopyArrayRect(plane, band, false, old);
        }
        plane.OffsetBy(offset);
    }

    VPoint offset;  // of the old image in the new one
};

}  // namespace

ImageSizeRecord CurrentImageSize(const TImageDocument& document) {
    return {document.GetImageBounds().Size(), document.pageSetup.resolution,
            document.pageSetup.resolutionUnit};
}

Owned<TImageCommand> MakeImageSizeCommand(TImageView& view, const ImageSizeRecord& record) {
    Owned<TImageCommand> command = New<TImageSizeCommand>(record);
    command->InitImageCommand(kCmdImageSize, view);
    return command;
}

Owned<TImageCommand> MakeCanvasSizeCommand(TImageView& view, const CanvasSizeRecord& record) {
    Owned<TImageCommand> command = New<TCanvasSizeCommand>(record, view.Document().GetImageBounds().Size());
    command->InitImageCommand(kCmdCanvasSize, view);
    return command;
}

}  // namespace kv
