/*
 * Turns the points of a stroke into evenly spaced dabs of a brush tip and stamps them into a
 * coverage plane or straight into the image. SetUpChannels must run first, since it loads the
 * colours and prepares the tip that the size queries and the stamping depend on. DabAtPoint then
 * starts a way, and StepAlongPath goes on from the point, pressure and leftover distance stored by
 * the call before. Both go through PlaceDab, which settles the slice, strength and colour of the
 * present dab and reports its area to the command. PaintDabRows and ApplyDab read that same state,
 * so they serve only the dab set up last.
 */
#include "paint/methods/BrushMethod.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/TileLock.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/LowLevelTable.h"
#include "engine/suites/PaintingSuite.h"
#include "paint/PaintingTools.h"
#include "paint/brushes/BrushList.h"
#include "paint/stroke/PaintCommand.h"

namespace kv {
namespace {

// The spacing as it counts along the major axis of a slanted way.
int StepForSlope(int spacing, int major, int minor) {
    // The slope is rounded to 1/32 and the cosine to 1/16384. On a diagonal the cosine is 11585,
    // so a spacing of 10 becomes a step of 7 along the axis, about 10 along the way. The major
    // distance must not be 0.
    const double slope = double((int64_t{minor} * 32 + major / 2) / major) / 32;
    const int64_t cosine = std::lround(16384 / std::sqrt(1 + slope * slope));
    return int((spacing * cosine + 8192) >> 14);
}

int RandomOffset(int radius) {
    // Scales 12 random bits to 2 * radius + 1 values: a radius of 2 gives -2 to 2.
    return ((NextRandom() & 0xFFF) * (2 * radius + 1) >> 12) - radius;
}

class TPencilMethod : public TBrushMethod {
public:
    TPencilMethod(const MethodSetup& setup, bool autoErase) : TBrushMethod(setup), autoErase(autoErase) {}

    // A path has no press to decide between the colours, also when it goes on from a stroke that had one.
    void PrepareStroke(const TrackingPoint& press, StrokeStart start) override {
        // A shift press after the first stroke keeps the colour chosen before.
        if (press.modifiers.shift && !command->IsFirstStroke()) return;
        const VPoint pixel = SubPixelToPixelFloor(press.imagePoint);
        useBackground = autoErase && start == StrokeStart::press && document.GetImageBounds().Contains(pixel);
        ForEachChannelOf(channels, [&](int channel, int) {
            // A single target channel that differs turns the background colour off. The test on
            // the left also keeps a pixel outside the image from being read.
            useBackground = useBackground && document.GetDocumentPlane(channel)->GetArrayPixel(pixel) ==
                                                 view.GetForegroundLevel(channel);
        });
    }

private:
    const bool autoErase;
};

}  // namespace

// The members are initialised in the order of their declaration, so soft and brush are ready when
// subPixel and jitter ask for them.
TBrushMethod::TBrushMethod(const MethodSetup& setup)
    : TPaintMethod(setup),
      brush(FailIfNullResource(FindBrush(tool.GetBrushId()))),
      soft(tool.UsesSoftBrushes()),
      subPixel(soft && brush->UsesSubPixelPhases()),
      dabStep(brush->DabStep()),
      jitter(soft ? brush->GetJitter() : 0) {}

void TBrushMethod::SetUpChannels() {
    ForEachChannelOf(channels, [&](int channel, int) {
        // MixLevels overwrites levels dab by dab, so paintLevels keeps the unmixed paint.
        levels[channel] = paintLevels[channel] = GetPaintLevel(channel);
        backgroundLevels[channel] = view.GetBackgroundLevel(channel);
    });
    fadeCounter = 0;
    // The brush gives its step in quarter pixels. For whole pixels it is rounded, 6 to 1 and 7 to
    // 2, but not below 1. A step of 0 stays 0.
    spacing = subPixel || dabStep == 0 ? dabStep : std::max((dabStep + 1) >> 2, 1);

    // The slice before the work slices takes the tip as a light pressure shrinks it.
    firstWorkSlice = (subPixel ? kPhaseCount : 1) + (VariesSize() && soft);
    // Prepared once and kept for later calls. It waits until now because GetExtraSlices and
    // GetNeighbourhood are virtual and would not reach a subclass from the constructor.
    if (!dab)
        dab.emplace(
            brush->PrepareDab({GetNeighbourhood(), firstWorkSlice + GetExtraSlices(), subPixel, soft}));
    dab->Install();
}

int TBrushMethod::DabOverlap() const {
    // How far one dab reaches back over the last, in pixels. A tip 16 wide with a spacing of 10
    // quarter pixels overlaps by 14.
    return std::max(DabBounds().Height(), DabBounds().Width()) - (subPixel ? (spacing + 1) >> 2 : spacing);
}

int64_t TBrushMethod::GetFlushArea() const {
    return BatchArea(BlendSuite::LimitRowLength(), DabOverlap(), 1);
}

int64_t TBrushMethod::GetUpdateArea() const {
    return BatchArea(DisplaySuite::LimitBlockSize(), DabOverlap(), view.Magnification());
}

VPoint TBrushMethod::ToBrushUnits(VPoint point) const {
    return subPixel ? VPoint{point.v >> 3, point.h >> 3} : SubPixelToPixelFloor(point);
}

void TBrushMethod::DabAtPoint(VPoint point, int pressure, bool scatter) {
    VPoint place = ToBrushUnits(point);
    // Scatter moves only the dab. lastPoint keeps the true position, so the way that follows does
    // not start from the scattered place.
    if (scatter && jitter > 0)
        for (const Axis axis : {kHorizontal, kVertical})
            place[axis] += RandomOffset(jitter) * UnitsPerPixel();
    PlaceDab(place, pressure);
    // Equal values put the next dab one whole step away, whatever that step turns out to be.
    carriedDistance = lastStep = 1;
    lastPoint = point;
    lastPressure = pressure;
}

void TBrushMethod::StepAlongPath(VPoint point, int pressure) {
    const VPoint from = ToBrushUnits(lastPoint), to = ToBrushUnits(point);
    const int down = std::abs(to.v - from.v), across = std::abs(to.h - from.h);
    const int major = std::max(down, across);
    // The last point stays as it was, so moves too small to count add up until they do.
    if (major == 0) return;

    int step = StepForSlope(spacing, major, std::min(down, across));
    if (VariesSize()) step = (step * std::min(lastPressure, pressure) + 127) / 255;
    // Keeps the loop below advancing when the spacing or the pressure is 0.
    step = std::max(step, UnitsPerPixel());

    // Rescales the leftover to the new step. With 6 left of a step of 8 and a new step of 4 it
    // becomes 3; over a distance of 10 the dabs then fall at 3 and 7, and 1 is carried on.
    int distance = int((lastStep / 2 + int64_t{carriedDistance} * step) / lastStep);
    for (; distance <= major; distance += step)
        PlaceDab({Interpolate(from.v, to.v, distance, major), Interpolate(from.h, to.h, distance, major)},
                 Interpolate(lastPressure, pressure, distance, major));
    carriedDistance = distance - major;
    lastStep = step;
    lastPoint = point;
    lastPressure = pressure;
}

int TBrushMethod::Faded(int value) {
    const int dabs = std::abs(GetFade());
    // A fade over 4 dabs takes 255 through 255, 191, 127 and 63, then stays at 0. The comparison
    // also prevents a division by 0.
    return fadeCounter < dabs ? (dabs - fadeCounter++) * value / dabs : 0;
}

void TBrushMethod::SetUpDab(VPoint place, int pressure) {
    dabRect = DabBounds() + PixelOf(place);
    // One slice for each quarter-pixel phase, rows first: a place of 6 down and 9 across is pixel
    // 1, 2 with phases 2 and 1, so slice 9.
    slice = subPixel ? 4 * (place.v & 3) + (place.h & 3) : 0;
    threshold = 1;
    if (const int lightness = kFullPressure - pressure; VariesSize() && lightness > 0) {
        if (soft) {
            // The result goes into the spare slice, so the tip itself stays whole for later dabs.
            PaintingSuite::SubtractFromSlice(slice, firstWorkSlice - 1, lightness);
            slice = firstWorkSlice - 1;
        } else {
            threshold = lightness;
        }
    }

    strength = VariesPressure() && UsesPressure() ? pressure * GetStrength() / 255 : GetStrength();
    maskValue = VariesOpacity() ? pressure : 255;
    if (GetFade() > 0) {
        // A reference, so the fade changes the member itself. The other of the two keeps its
        // value.
        int& faded = UsesPressure() ? strength : maskValue;
        faded = Faded(faded);
    }
}

void TBrushMethod::PlaceDab(VPoint place, int pressure) {
    SetUpDab(place, pressure);
    if (ChangesColor()) {
        // A negative fade runs toward the background colour instead of toward nothing. SetUpDab
        // counts only positive fades, so no dab is counted twice.
        const int share = GetFade() < 0 ? Faded(255) : 255;
        MixLevels(paintLevels, backgroundLevels, VariesColor() ? share * pressure / 255 : share);
    }
    PaintDabWithin(dabRect);
}

void TBrushMethod::PaintDabWithin(const VRect& area) {
    if (maskValue != 0 && strength != 0) command->AddChangedArea(area);
}

void TBrushMethod::MixLevels(const Levels& first, const Levels& second, int share) {
    ForEachChannelOf(channels, [&](int channel, int) {
        // A channel that cannot be mixed takes one level or the other whole, changing over at 128.
        // Elsewhere levels of 200 and 100 with a share of 51 give 120.
        const int weight = !IsUnmixable(channel) ? share : share >= 128 ? 255 : 0;
        levels[channel] = (first[channel] * weight + second[channel] * (255 - weight)) / 255;
    });
}

void TBrushMethod::PaintDabRows(TVMArray& coverage, const VRect& piece) {
    const WriteLock lock = LockTileForWrite(coverage, piece);
    // The piece may be just a part of the dab, so stamping starts at its offset within the tip.
    const Point at = PlaceInSlice(piece);
    if (!soft)
        PaintingSuite::StampHardLighten(slice, threshold, at, lock.Pixels(), maskValue);
    else if (strength == 255)
        PaintingSuite::StampSoftLighten(slice, at, lock.Pixels(), maskValue);
    else
        PaintingSuite::StampSoftWithOpacity(slice, at, lock.Pixels(), 255, strength);
}

// Beside a coverage plane the colour goes on hard, because that plane has the softness.
void TBrushMethod::ApplyDab(const PlaneRefs& planes, const VRect& piece) {
    const Point at = PlaceInSlice(piece);
    const bool hard = !soft || NeedsCoverage();
    ForEachChannelOf(channels, [&](int channel, int) {
        const WriteLock lock = LockTileForWrite(*planes[channel], piece);
        const Block pixels = lock.Pixels();
        if (pixels.depth == 1)
            PaintingSuite::StampHardBits(slice, threshold, at, pixels, levels[channel] != 0);
        else if (hard)
            PaintingSuite::StampHard(slice, threshold, at, pixels, levels[channel]);
        else if (strength == 255)
            PaintingSuite::StampSoft(slice, at, pixels, levels[channel]);
        else
            PaintingSuite::StampSoftWithOpacity(slice, at, pixels, levels[channel], strength);
    });
}

void TComplexMethod::SetUpChannels() {
    TBrushMethod::SetUpChannels();
    // Only after the base call, which works out firstWorkSlice.
    firstSourceSlice = firstWorkSlice;
}

void TComplexMethod::ApplyDab(const PlaneRefs& planes, const VRect& piece) {
    const Point at = PlaceInSlice(piece);
    ForEachChannelOf(channels, [&](int channel, int place) {
        const WriteLock lock = LockTileForWrite(*planes[channel], piece);
        const Block pixels = lock.Pixels();
        // Goes by the channel's place in the target set, not its number: channels 0 and 2 use the
        // first and second source slices.
        const int source = firstSourceSlice + place;
        if (pixels.depth == 1)
            PaintingSuite::SliceToBits(source, at, pixels);
        else if (NeedsCoverage())
            PaintingSuite::CopyFromSlice(source, at, pixels);
        else if (strength == 255)
            PaintingSuite::StampSlice(slice, source, at, pixels);
        else
            PaintingSuite::StampSliceWithOpacity(slice, source, at, pixels, strength);
    });
}

void TComplexMethod::LoadSlices(int firstSlice, Point at, const PlaneRefs& image, const VRect& piece) {
    ForEachChannelOf(channels, [&](int channel, int place) {
        PaintingSuite::CopyIntoSlice(firstSlice + place, at,
                                     LockTileForRead(*image[channel], piece).Pixels());
    });
}

Owned<TPaintMethod> NewPencilMethod(const MethodSetup& setup, bool autoErase) {
    return New<TPencilMethod>(setup, autoErase);
}

}  // namespace kv
