/*
 * Builds and runs the undoable crop of an image, upright or turned. The command makes new planes
 * of the output's size and chains the changes to paths and selection, then fills the planes
 * channel by channel: by resampling for an upright outline, by two shearing passes for a turned
 * one. Last it swaps them, and the resolution, with the document's, so that it holds whatever the
 * document does not and the same swap serves to go back. Cropping to a selection is the upright
 * case at scale 1.
 */
#include "transform/CropCommand.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/AreaBuffer.h"
#include "engine/VMArray.h"
#include "engine/geometry/Shear.h"
#include "engine/geometry/Transform.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "select/PathCommands.h"
#include "transform/Resample.h"

namespace kv {
namespace {

constexpr double kLeastShearScale = 0.7;

// One pass of a turned crop. Below a scale of 0.7 the shear would skip pixels, so it runs at about 1 into
// a temporary array n lines long, and resampling takes that to the destination's length. The offsets, given
// for the destination's length, are scaled to the temporary's.
void RotateCropPass(const TVMArray& source, TVMArray& destination, const Rect& sourceRect,
                    const Rect& destinationRect, double firstOffset, double lastOffset, double scale,
                    bool forceNearest, bool columns) {
    const auto shear = columns ? ShearScaleColumns : ShearScaleRows;
    const int method = forceNearest ? kNearestNeighbor : Preferences().interpolation;
    // Nearest runs directly at small scales too: it is asked for where values are colour numbers,
    // and the resampling below, which gets no such flag, could mix them.
    if (scale >= kLeastShearScale || forceNearest)
        return shear(source, destination, sourceRect, destinationRect,
                     {firstOffset, lastOffset, scale, scale}, method, kRepeatEdges);

    const int length = columns ? destinationRect.Height() : destinationRect.Width();
    // For a length of 100 at scale 0.5, n is 200 and the ratio 2: an offset of 10 becomes 20 and
    // the scale 1. The ratio comes from the rounded n, not from 1 / scale, so that the shear fits
    // the temporary's real length.
    const int n = int(std::lround(length / scale));
    const double ratio = double(n) / length;
    Rect temporaryRect = destinationRect;
    (columns ? temporaryRect.bottom : temporaryRect.right) =
        (columns ? destinationRect.top : destinationRect.left) + n;
    const Owned<TVMArray> temporary = NewVMArray(temporaryRect, 8);
    {
        const ProgressPart part(0.5);
        shear(source, *temporary, sourceRect, temporaryRect,
              {firstOffset * ratio, lastOffset * ratio, scale * ratio, scale * ratio}, method, kRepeatEdges);
    }
    ResampleArrayRect(*temporary, destination, temporaryRect, destinationRect);
}

// Rows first: each row of the outline's bounding box is cut and scaled so that the outline's left and right
// edges land on the output's, and then each column so that its top and bottom edges do.
void CropTurned(const TVMArray& source, TVMArray& destination, const CropOutline& outline, bool nearest) {
    const VPoint a = outline.topLeft, b = outline.topRight, c = outline.bottomLeft, d = outline.BottomRight();
    const Rect& output = destination.Bounds();
    const int w = output.Width(), h = output.Height();
    // Top comes from a or b, left from a or c, and so on, which holds for outlines turned by 45
    // degrees at most, the limit that ComputeCropCorners keeps.
    const Rect box{std::min(a.v, b.v), std::min(a.h, c.h), std::max(c.v, d.v), std::max(b.h, d.h)};
    const double dhB = b.h - a.h, dvB = b.v - a.v, dhC = c.h - a.h, dvC = c.v - a.v;

    const Rect middle{box.top, 0, box.bottom, w};
    const Owned<TVMArray> rows = NewVMArray(middle, 8);
    {
        const ProgressPart part(0.5);
        // The divisor is the outline's width along one row, and dvC must not be 0. With b 80 right
        // and 60 down from a, and c 60 left and 80 down, it is 80 + 60 * 60 / 80 = 125; for w = h
        // = 100, s is 0.8 and t below is 1.25.
        const double s = w / (dhB - dvB * dhC / dvC);
        // Where the box's left edge goes in the first and last rows. Turned clockwise, the top
        // corner is a, which must land at 0, and the bottom one d, which must land at w; otherwise
        // they are b, at w, and c, at 0. In the example a is 60 and d 80 from the box's left, so
        // o1 is -60 * 0.8 = -48 and o2 is 100 - 80 * 0.8 = 36.
        const double o1 = dvB >= 0 ? (box.left - a.h) * s : w - (b.h - box.left) * s;
        const double o2 = dvB >= 0 ? w - (d.h - box.left) * s : (box.left - c.h) * s;
        RotateCropPass(source, *rows, box, middle, o1, o2, s, nearest, false);
    }
    // After the first pass a lies at column 0 and b at column w, so the column offsets depend on
    // their heights alone.
    const double t = h / dvC;
    RotateCropPass(*rows, destination, middle, output, (box.top - a.v) * t, (box.top - b.v) * t, t, nearest,
                   true);
}

class TCropCommand : public TImageCommand {
public:
    TCropCommand(const CropOutline& outline, Point size, const CropResolution& resolution)
        : outline(outline), bounds(VRect::At({}, size)), otherResolution(resolution) {}

private:
    void Prepare() override {
        otherPlanes =
            MakeChannelPlanes(ChannelSetUpTo(Document().ChannelCount()), bounds, Document().Depth());
        ChainImageCommand(NewTransformPathListCommand(kCmdCrop, View(), OutputFromSource(), bounds));
        ChainImageCommand(NewDeselectCommand(View(), true));
    }

    // The inverse of the mapping from output to source.
    AffineTransform OutputFromSource() const {
        // One output column is a step of (a, c) in the source and one output row a step of (b, d).
        // A square of 200 at h = 10 made 100 wide and high gives a = d = 2 and det = 4; the
        // inverse scales by 0.5 and shifts h by -5, which takes 10 to 0.
        const VPoint o = outline.topLeft;
        const double a = double(outline.topRight.h - o.h) / bounds.Width(),
                     b = double(outline.bottomLeft.h - o.h) / bounds.Height(),
                     c = double(outline.topRight.v - o.v) / bounds.Width(),
                     d = double(outline.bottomLeft.v - o.v) / bounds.Height();
        const double det = a * d - b * c;
        // An outline without area has no inverse.
        if (det == 0) RaiseFailure(kErrCannotTransform);
        return {d / det, -c / det, -b / det, a / det, (b * o.v - d * o.h) / det, (c * o.h - a * o.v) / det};
    }

    void DoChange() override {
        const ProgressScope progress(kCmdCrop);
        const int count = Document().ChannelCount();
        for (int channel = 0; channel < count; ++channel) {
            PollAbort();
            const ProgressPart part(channel, count);
            // Channel 0 of an indexed image holds colour numbers, whose averages would be
            // unrelated colours; its further channels may be interpolated.
            const bool nearest = channel == 0 && Document().Mode() == kModeIndexed;
            const TVMArray& source = *Document().GetDocumentPlane(channel);
            TVMArray& destination = *otherPlanes[channel];
            if (outline.IsTurned())
                CropTurned(source, destination, outline, nearest);
            else
                ResampleArrayRect(
                    source, destination,
                    {outline.topLeft.v, outline.topLeft.h, outline.bottomLeft.v, outline.topRight.h}, bounds,
                    nearest);
        }
        // Comes after the loop, so that a stop or failure partway leaves the document's planes as
        // they were.
        Exchange();
    }

    // The document lets the saved version and the snapshot go, which no longer fit.
    void Exchange() override {
        PageSetupRecord& setup = Document().pageSetup;
        std::swap(setup.resolution, otherResolution.resolution);
        std::swap(setup.resolutionUnit, otherResolution.unit);
        otherPlanes = Document().ReplacePlanes(std::move(otherPlanes));
        Document().InvalidateDocumentRulers();
    }

    void Destroy() override {
        otherPlanes = {};
        TImageCommand::Destroy();
    }

    const CropOutline outline;
    const VRect bounds;
    CropResolution otherResolution;  // the one that the document does not hold now
    ChannelPlanes otherPlanes;
};

}  // namespace

Owned<TImageCommand> MakeCropCommand(TImageView& view, const CropOutline& outline, Point size,
                                     const CropResolution& resolution) {
    Owned<TImageCommand> command = New<TCropCommand>(outline, size, resolution);
    command->InitImageCommand(kCmdCrop, view);
    return command;
}

bool CanCropToSelection(const TImageDocument& document) {
    const Selection selection = document.GetSelectionArea();
    return !selection.bounds.IsEmpty() && selection.plain && selection.bounds != document.GetImageBounds();
}

// Counts on CanCropToSelection having answered true, as neither an empty area nor another shape is
// tested for here.
void RunCropToSelection(TImageView& view) {
    const TImageDocument& document = view.Document();
    const VRect area = document.GetSelectionArea().bounds;
    const CropOutline outline{area.TopLeft(), {area.top, area.right}, {area.bottom, area.left}};
    PostImageCommand(MakeCropCommand(view, outline, area.Size(),
                                     {document.pageSetup.resolution, document.pageSetup.resolutionUnit}));
}

}  // namespace kv
