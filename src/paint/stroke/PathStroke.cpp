/*
 * Strokes a path by laying dabs along its subpaths, evenly spaced for a method with a brush and
 * one on each knot for a method without. A first pass gives each subpath its dab count and
 * spacing, so that progress can be shared out; a second walks the flattened curves and counts the
 * dabs down. StrokePathWithTool finds or makes the command and prepares the method, then
 * StrokePathWithMethod runs the stroke. A stroke that fails on the way is taken back as a whole.
 */
#include "paint/stroke/PathStroke.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "document/ImageTracker.h"
#include "document/ImageView.h"
#include "engine/suites/PathSuite.h"
#include "framework/core/Progress.h"
#include "framework/events/Command.h"
#include "paint/PaintingTools.h"
#include "paint/brushes/Brush.h"
#include "paint/stroke/PaintCommand.h"
#include "select/paths/Path.h"

namespace kv {
namespace {

// In units of 1/32 pixel this is 4,194,304 pixels each way, and the difference of two coordinates
// within it still fits in an int.
constexpr int kFlattenLimit = 1 << 27;
constexpr VRect kFlattenClip{-kFlattenLimit, -kFlattenLimit, kFlattenLimit - 1, kFlattenLimit - 1};

// Each monotone piece of each segment as a polyline, from its first point on.
template <class Visit>
void ForEachFlattenedPiece(const TSubPath& subPath, Visit&& visit) {
    // One buffer serves all pieces, so a visitor must not keep the span after it returns.
    std::vector<VPoint> points;
    for (int index = 0; index < subPath.SegmentCount(); ++index) {
        for (const Cubic& piece : SplitMonotone(subPath.Segment(index))) {
            points.assign(1, piece[0]);
            PathSuite::FlattenCubic(piece, kFlattenClip, points);
            visit(std::span<const VPoint>(points));
        }
    }
}

double EdgeLength(VPoint from, VPoint to) {
    return std::hypot(double(to.v) - from.v, double(to.h) - from.h);
}

int RoundAway(double value) {
    return int(std::round(value));
}

void PaintDabAt(TPaintCommand& command, VPoint point) {
    const ProgressSuspension suspended;
    command.Method().DabAtPoint(point, kFullPressure, false);
}

void PrepareSubPathStroke(const TPaintMethod& method, TSubPath& subPath) {
    if (!method.HasBrush()) {
        subPath.dabCount = subPath.Count();
        return;
    }
    // The step is stretched or shrunk until a whole number fits. A length of 1000 with a step of
    // 300 gives a count of 3 and a dabStep of 333.3. An open subpath then takes 4 dabs, one at
    // each end; a closed one takes 3, since a fourth would fall on the first. A subpath shorter
    // than half a step gets a single dab. The cap leaves room for the increment.
    const double length = SubPathLength(subPath) * 32;
    const int step = std::max(method.GetDabStep(), 1);
    int count = int(std::min(std::round(length / step), double(INT32_MAX - 1)));
    if (count >= 1) subPath.dabStep = length / count;
    if (count == 0 || !subPath.closed) ++count;
    subPath.dabCount = count;
}

void StrokeSubPath(TPaintCommand& command, TSubPath& subPath) {
    if (!command.Method().HasBrush()) {
        for (int index = 0; index < subPath.Count(); ++index) {
            PollAbort();
            // Each part is a share of what is left: four knots take 1/4, 1/3, 1/2 and 1, which are
            // equal quarters of the whole.
            const ProgressPart part(1.0 / (subPath.Count() - index));
            PaintDabAt(command, subPath.At(index).anchor);
        }
        return;
    }
    PaintDabAt(command, subPath.At(0).anchor);
    if (--subPath.dabCount <= 0) return;
    const int total = subPath.dabCount;
    // The distance from the start of the present edge to the next dab, carried across edges and
    // pieces. With a dabStep of 10, an edge of 4 leaves 6; an edge of 8 then takes a dab at 6/8 of
    // its length, and 16 - 8 = 8 is carried on.
    double remaining = subPath.dabStep;
    bool done = false;
    ForEachFlattenedPiece(subPath, [&](std::span<const VPoint> points) {
        if (done) return;
        PollAbort();
        for (size_t index = 1; index < points.size() && !done; ++index) {
            const VPoint from = points[index - 1], to = points[index];
            const double length = EdgeLength(from, to);
            while (remaining <= length) {
                const double share = length > 0 ? remaining / length : 0;
                const VPoint dab{RoundAway(from.v + (to.v - from.v) * share),
                                 RoundAway(from.h + (to.h - from.h) * share)};
                {
                    const ProgressPart part(1.0 / std::max(subPath.dabCount, 1));
                    PaintDabAt(command, dab);
                }
                if (--subPath.dabCount <= 0) {
                    // The visitor cannot stop the walk, so later pieces are turned away by this
                    // flag.
                    done = true;
                    break;
                }
                remaining += subPath.dabStep;
            }
            remaining -= length;
        }
    });
    // The end of an open subpath, which rounding may have left short.
    if (subPath.dabCount > 0 && total > 0) PaintDabAt(command, subPath.At(subPath.Count() - 1).anchor);
}

// The dabs are centred on the curves, which lie within their knots' bounds, and no brush reaches a whole
// diameter beyond them. A float may lie anywhere, and is left to the stroke.
bool ReachesNoPixel(const TImageView& view, const TPath& path) {
    const TImageDocument& image = view.Document();
    if (image.GetFloat()) return false;
    const VRect area = image.HasSelection() ? image.GetSelectionArea().bounds : image.GetImageBounds();
    for (const TSubPath* subPath : path.WorkingSubPaths()) {
        const VRect knots = subPath->GetBounds();  // in 1/32 pixel
        // The shift rounds down, below zero too, and the added 1 keeps the last pixel inside: a
        // bottom of 70 becomes 3, past pixel 2.
        const VRect pixels{knots.top >> 5, knots.left >> 5, (knots.bottom >> 5) + 1, (knots.right >> 5) + 1};
        if (!Overlap(pixels.Inset(-kMaxBrushDiameter), area).IsEmpty()) return false;
    }
    return true;
}

}  // namespace

double SubPathLength(const TSubPath& subPath) {
    double length = 0;
    ForEachFlattenedPiece(subPath, [&](std::span<const VPoint> points) {
        for (size_t index = 1; index < points.size(); ++index)
            length += EdgeLength(points[index - 1], points[index]);
    });
    return length / 32;
}

VPoint FirstStrokeAnchor(const TPath& path) {
    const std::vector<TSubPath*> subPaths = path.WorkingSubPaths();
    return subPaths.empty() ? VPoint{} : subPaths.front()->At(0).anchor;
}

// The method's PrepareStroke must have been called already. BeginStroke stands outside the try
// block, so a stroke that could not begin is neither finished nor taken back.
void StrokePathWithMethod(TPaintCommand& command, TPath& path) {
    const ProgressScope progress(command.CommandNumber());
    {
        const ProgressSuspension suspended;
        command.BeginStroke();
    }
    try {
        const std::vector<TSubPath*> subPaths = path.WorkingSubPaths();
        int64_t total = 0;
        for (TSubPath* subPath : subPaths) {
            PrepareSubPathStroke(command.Method(), *subPath);
            total += subPath->dabCount;
        }
        for (TSubPath* subPath : subPaths) {
            // Saved because StrokeSubPath counts dabCount down. Subpaths of 30 and 10 dabs get
            // 30/40 and then 10/10 of what remains.
            const int64_t dabs = subPath->dabCount;
            {
                const ProgressPart part(total > 0 ? double(dabs) / double(total) : 1.0);
                StrokeSubPath(command, *subPath);
            }
            total -= dabs;
        }
        const ProgressSuspension suspended;
        command.UpdateScreen();
    } catch (...) {
        const ProgressSuspension suspended;
        // TakeBackStroke works on a finished stroke, so this comes first. Failures in either are
        // caught, and the one that ended the stroke is passed on.
        CatchFailure([&] { command.FinishStroke(); });
        CatchFailure([&] { command.TakeBackStroke(); });
        throw;
    }
    const ProgressSuspension suspended;
    command.FinishStroke();
}

void StrokePathWithTool(int number, TImageView& view, TPaintingTool& tool, TPath& path) {
    RejectSixteenBitImage(view);
    TrackingPoint start{.imagePoint = FirstStrokeAnchor(path), .view = &view};
    start.UpdateViewPoint();
    tool.PrepareSource(view, start, StrokeStart::path);
    // A stroke that can paint nothing would still make the command before it final.
    if (ReachesNoPixel(view, path)) return;
    // No pen is involved: the dabs are laid at full pressure, and the options that vary with
    // pressure stay off.
    const MethodSetup setup{view, tool, false};
    Owned<TPaintCommand> newCommand;
    TPaintCommand* command = ContinuePaintCommand(setup, number);
    if (!command) {
        newCommand = MakePaintCommand(number, tool.NewMethod(setup));
        command = newCommand.get();
    }
    command->Method().PrepareStroke(start, StrokeStart::path);
    // A failed or cancelled stroke leaves no command: a new one goes unposted, and one that went on from an
    // earlier stroke, which is the last command and now holds nothing to undo, is made final.
    try {
        StrokePathWithMethod(*command, path);
    } catch (...) {
        if (!newCommand) CatchFailure([] { CommitLastCommand(); });
        throw;
    }
    if (newCommand) PostImageCommand(std::move(newCommand));
}

}  // namespace kv
