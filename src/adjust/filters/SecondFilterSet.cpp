// Add Noise, Diffuse, Offset and Mosaic.
//
// Noise is drawn on the main thread before the workers start, into a table a little wider than the area, and
// each row reads it from a random place: so a pixel's noise depends only on its place in the area, and the
// result is the same however the work is cut up.
#include <cmath>

#include "adjust/filters/AngleDialog.h"
#include "adjust/filters/BuiltInFilters.h"
#include "adjust/filters/FilterParameters.h"
#include "adjust/filters/SingleChannelFilter.h"
#include "dialogs/Controls.h"
#include "dialogs/Fields.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/Neighbourhood.h"
#include "engine/VMArray.h"
#include "engine/geometry/Shear.h"
#include "engine/suites/FilterSuite.h"
#include "framework/core/Progress.h"
#include "platform/base/Fixed.h"
#include "resources/adjust.h"

namespace kv {
namespace {

constexpr int kLeastRowStep = 32;

class CAddNoiseParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    enum Kind { kUniform = 1, kGaussian = 2 };

    int kind = kUniform;
    int amount = 32;

private:
    std::vector<Value> Values() override {
        return {{&kind, "kind"_cc, kUniform, kUniform, kGaussian}, {&amount, "amt "_cc, 1, 32, 999}};
    }
};

enum class DiffuseMode { normal = 1, darkenOnly, lightenOnly };

class CDiffuseParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    int mode = int(DiffuseMode::normal);

private:
    std::vector<Value> Values() override { return {{&mode, "mode"_cc, 1, 1, 3}}; }
};

enum class OffsetMode { background = 1, repeatEdges, wrapAround };

class COffsetParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    static constexpr int kLargest = 30000;

    Point offset;  // positive values move the picture down and to the right
    int mode = int(OffsetMode::background);

private:
    std::vector<Value> Values() override {
        return {{&offset.v, "vert"_cc, -kLargest, 0, kLargest, 4},
                {&offset.h, "horz"_cc, -kLargest, 0, kLargest, 4},
                {&mode, "mode"_cc, 1, 1, 3}};
    }
};

class CMotionBlurParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    int angle = 0;      // degrees counter-clockwise from the right; a direction without a sense
    int distance = 10;  // pixels

private:
    std::vector<Value> Values() override {
        return {{&angle, "angl"_cc, -90, 0, 90}, {&distance, "dist"_cc, 1, 10, 999}};
    }
};

struct SecondSetParameters {
    CAddNoiseParameters addNoise{"Fadn"_cc};
    CDiffuseParameters diffuse{"Fdif"_cc};
    COffsetParameters offset{"Foff"_cc};
    CSingleParameter mosaic{"Fmos"_cc, 2, 64, 2, "cell"_cc};
    CMotionBlurParameters motionBlur{"Fmbl"_cc};
};

SecondSetParameters& Parameters() {
    static SecondSetParameters parameters;
    return parameters;
}

// A place in the random tables for each row of the area, each at least kLeastRowStep from the one before.
std::vector<int16_t> RandomRowStarts(int rows, int slack) {
    std::vector<int16_t> starts(rows);
    FilterSuite::RandomRowOffsets(starts, slack - 1, kLeastRowStep);
    return starts;
}

class TAddNoiseFilter : public TSingleChannelFilter {
public:
    TAddNoiseFilter() : TSingleChannelFilter(kNoiseCategory, kAddNoiseName) {}

private:
    static constexpr int kSlack = 4096;

    void RequestParameters() override {
        const ScopedDialog<> dialog(kViewAddNoise);
        auto& amount = dialog.Item<TFixedPoint>("amt "_cc);
        auto& kind = dialog.Item("kind"_cc);
        amount.SetLimits(1, 999);
        amount.SetValue(parameters.amount);
        SelectRadioByIndex(kind, parameters.kind);
        PoseFilterDialog(parameters, *this, *dialog);
        parameters.amount = amount.GetValue();
        parameters.kind = GetSelectedRadioIndex(kind);
    }

    void BeginFiltering(Point size) override {
        noise.assign(size.h + kSlack, 0);
        if (parameters.kind == CAddNoiseParameters::kGaussian) {
            FilterSuite::GaussianNoise(noise, parameters.amount);
        } else {
            FilterSuite::UniformNoise(noise, parameters.amount);
        }
    }

    void EndFiltering() override { noise = {}; }

    // Each channel reads the table from other places.
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        const std::vector<int16_t> starts = RandomRowStarts(area.Height(), kSlack);
        RunPlacedKernel(source, result, area,
                        [&](ConstBlock from, Block to, const Rect& piece) {
                            const Point at = piece.TopLeft() - area.TopLeft();
                            FilterSuite::AddNoiseRows(from, to, noise.data() + at.h, starts.data() + at.v);
                        },
                        {});
    }

    CAddNoiseParameters& parameters = Parameters().addNoise;
    std::vector<int16_t> noise;
};

// Moves each pixel to a random neighbour's place. Every channel takes the same neighbours, so that colours
// move whole.
class TDiffuseFilter : public TSingleChannelFilter {
public:
    TDiffuseFilter() : TSingleChannelFilter(kStylizeCategory, kDiffuseName) {}

private:
    static constexpr int kSlack = 2048;

    void RequestParameters() override {
        const ScopedDialog<> dialog(kViewDiffuse);
        auto& mode = dialog.Item("mode"_cc);
        SelectRadioByIndex(mode, parameters.mode);
        PoseFilterDialog(parameters, *this, *dialog);
        parameters.mode = GetSelectedRadioIndex(mode);
    }

    void BeginFiltering(Point size) override {
        neighbours.assign(size.h + kSlack, 0);
        FilterSuite::RandomNeighbourIndexes(neighbours);
        starts = RandomRowStarts(size.v, kSlack);
    }

    void EndFiltering() override {
        neighbours = {};
        starts = {};
    }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        const auto mode = DiffuseMode(parameters.mode);
        RunPlacedKernel(source, result, area,
                        [&](ConstBlock from, Block to, const Rect& piece) {
                            const Point at = piece.TopLeft() - area.TopLeft();
                            FilterSuite::GatherRows(neighbours.data() + at.h, starts.data() + at.v, to);
                            if (mode == DiffuseMode::darkenOnly) {
                                FilterSuite::GatherByIndexDarken(from, to);
                            } else if (mode == DiffuseMode::lightenOnly) {
                                FilterSuite::GatherByIndexLighten(from, to);
                            } else {
                                FilterSuite::GatherByIndex(from, to);
                            }
                        },
                        {1, 1});
    }

    CDiffuseParameters& parameters = Parameters().diffuse;
    Bytes neighbours;
    std::vector<int16_t> starts;
};

// The result at p is the source at p + shift, or the level where that lies outside the source.
void CopyShifted(const TVMArray& source, TVMArray& result, const Rect& area, Point shift, int edges) {
    if (area.IsEmpty()) return;
    ForEachArea(BlockPieces(result, area, {2, 2}), {Reading(source).Shifted(shift), Overwriting(result)},
                [&](AreaJob& job) { job.Store(1, job.Load(0, edges)); });
}

// Moves the picture within the area, and fills what it uncovers.
class TOffsetFilter : public TSingleChannelFilter {
public:
    TOffsetFilter() : TSingleChannelFilter(kOtherCategory, kOffsetName) {}

private:
    void RequestParameters() override {
        const ScopedDialog<> dialog(kViewOffset);
        auto& across = dialog.Item<TFixedPoint>("horz"_cc);
        auto& down = dialog.Item<TFixedPoint>("vert"_cc);
        auto& mode = dialog.Item("mode"_cc);
        for (TFixedPoint* field : {&across, &down})
            field->SetLimits(-COffsetParameters::kLargest, COffsetParameters::kLargest);
        across.SetValue(parameters.offset.h);
        down.SetValue(parameters.offset.v);
        SelectRadioByIndex(mode, parameters.mode);
        PoseFilterDialog(parameters, *this, *dialog);
        // Moving nothing is done as Cancel is, so that Last Filter still repeats the move that was made.
        const Point offset{down.GetValue(), across.GetValue()};
        if (offset == Point{}) RaiseSilentFailure();
        parameters.offset = offset;
        parameters.mode = GetSelectedRadioIndex(mode);
    }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int channel) override {
        const Point offset = parameters.offset;
        switch (OffsetMode(parameters.mode)) {
            case OffsetMode::background:
                return OffsetWithBackground(source, result, area, offset, view->GetBackgroundLevel(channel));
            case OffsetMode::repeatEdges: return CopyShifted(source, result, area, -offset, kRepeatEdges);
            case OffsetMode::wrapAround: return WrapAround(source, result, area, offset);
        }
    }

    // Only the part of the area that the moved picture covers is copied: a piece that it misses altogether
    // would be loaded with its nearest pixels, not with the level.
    static void OffsetWithBackground(const TVMArray& source, TVMArray& result, const Rect& area, Point offset,
                                     int level) {
        const Rect covered = Overlap(area, source.Bounds() + offset);
        FillArrayRect(result, area, level);
        CopyShifted(source, result, covered, -offset, level);
    }

    // Each pixel takes the one at its place less the offset, counted round the source's bounds. At most two
    // runs of rows and two of columns each come from one place.
    static void WrapAround(const TVMArray& source, TVMArray& result, const Rect& area, Point offset) {
        const Rect bounds = source.Bounds();
        const auto runs = [&](Axis axis) {
            const int period = bounds.Size()[axis], first = area.TopLeft()[axis],
                      last = area.BottomRight()[axis];
            const int shift = offset[axis] % period;
            // Positions from `first` read at p - shift, until that would pass the far edge or the near one.
            const auto wrapped = [&](int p) {
                return FloorDivide(p - shift - bounds.TopLeft()[axis], period);
            };
            std::vector<std::pair<std::pair<int, int>, int>> found;
            for (int start = first; start < last;) {
                const int turn = wrapped(start);
                int end = start;
                while (end < last && wrapped(end) == turn) end = std::min(last, end + 1);
                found.push_back({{start, end}, -shift - turn * period});
                start = end;
            }
            return found;
        };
        for (const auto& [rows, down] : runs(kVertical))
            for (const auto& [columns, across] : runs(kHorizontal))
                CopyShifted(source, result, {rows.first, columns.first, rows.second, columns.second},
                            {down, across}, kRepeatEdges);
    }

    COffsetParameters& parameters = Parameters().offset;
};

// The cells' grid starts at the area's corner, so each block is a whole number of cells.
std::vector<Rect> CellBlocks(const Rect& area, int cell) {
    const int side = cell * std::max(1, 512 / cell);
    std::vector<Rect> blocks;
    for (int v = area.top; v < area.bottom; v += side)
        for (int h = area.left; h < area.right; h += side)
            blocks.push_back(ComputeRectIntersection(Rect{v, h, v + side, h + side}, area));
    return blocks;
}

class TMosaicFilter : public TSingleChannelFilter {
public:
    TMosaicFilter() : TSingleChannelFilter(kStylizeCategory, kMosaicName) {}

private:
    void RequestParameters() override { RunParameterDialog(cell, *this, kViewMosaic); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        const int size = cell.value;
        ForEachArea(CellBlocks(area, size), {Reading(source), Overwriting(result)}, [&](AreaJob& job) {
            const Block cells = job.NewBlock(job.area.Size());
            FilterSuite::Mosaic(job.Load(0), cells, size);
            job.Store(1, cells);
        });
    }

    CSingleParameter& cell = Parameters().mosaic;
};

// The mean of the `length` + 1 pixels from length / 2 before each pixel, along the rows or down the columns.
void BoxBlurAlong(const TVMArray& source, TVMArray& result, const Rect& area, int length, Axis axis) {
    const int before = length / 2;
    const Point reach = axis == kHorizontal ? Point{0, length} : Point{length, 0};
    const Point back = axis == kHorizontal ? Point{0, -before} : Point{-before, 0};
    RunNeighbourhoodKernel(
        source, result, area,
        [=](ConstBlock from, Block to) {
            const ConstBlock start = from.Part(Rect::At(back, from.Size()));
            axis == kHorizontal ? FilterSuite::BoxMeanRows(start, to, length + 1)
                                : FilterSuite::BoxMeanColumns(start, to, length + 1);
        },
        reach);
}

// A slanted direction is made level, or upright, by shifting each column (or row) of the area along itself,
// blurred there, and shifted back. `axis` is the direction of the blur; the lines that are shifted run across
// it.
void ShearedBoxBlur(const TVMArray& source, TVMArray& result, const Rect& area, Point displacement,
                    Axis axis) {
    const bool level = axis == kHorizontal;
    const Axis across = level ? kVertical : kHorizontal;
    const int length = std::abs(displacement[axis]);
    // Lines along the blur drift by this much for each step across them.
    const double slope = double(displacement[across]) / double(displacement[axis]);
    const int lines = area.Extent(axis) + 2 * length;  // the lines that are shifted, with the blur's margins
    // A slanted segment also reaches this far across the blur, beyond the area's edges, where the picture
    // around the area must be read and not the area's edge repeated. Past the picture's own edges the shear
    // repeats them anyway.
    const int aside = std::abs(displacement[across]);
    const Rect& bounds = source.Bounds();
    const int before = std::clamp(area.TopLeft()[across] - bounds.TopLeft()[across], 0, aside),
              after = std::clamp(bounds.BottomRight()[across] - area.BottomRight()[across], 0, aside);
    const int lineLength = before + area.Extent(across) + after;
    const int drift = int(std::ceil(std::abs(slope) * (lines - 1)));
    const Rect straight{0, 0, level ? lineLength + drift + 2 : lines, level ? lines : lineLength + drift + 2};
    // Where the first line starts in the straightened picture; each next one starts `slope` higher.
    const double first = (slope > 0 ? slope * (lines - 1) : 0) + 1;
    // The shear passes place the first and last lines by their outer edges.
    const auto stepping = [](double start, double step, int count) {
        return LineMapping{start - step / 2, start - step / 2 + step * count, 1, 1};
    };
    const auto shear = [&](const TVMArray& from, TVMArray& to, const Rect& fromRect, const Rect& toRect,
                           const LineMapping& mapping) {
        level ? ShearScaleColumns(from, to, fromRect, toRect, mapping, 1, kRepeatEdges)
              : ShearScaleRows(from, to, fromRect, toRect, mapping, 1, kRepeatEdges);
    };

    Rect widened = area;
    (level ? widened.left : widened.top) -= length;
    (level ? widened.right : widened.bottom) += length;
    (level ? widened.top : widened.left) -= before;
    (level ? widened.bottom : widened.right) += after;
    const Owned<TVMArray> sheared = NewVMArray(straight, 8);
    {
        const ProgressPart part(0.3);
        shear(source, *sheared, widened, straight, stepping(first, -slope, lines));
    }
    const Owned<TVMArray> blurred = NewVMArray(straight, 8);
    Rect inner = straight;
    (level ? inner.left : inner.top) += length;
    (level ? inner.right : inner.bottom) -= length;
    {
        const ProgressPart part(0.5 / 0.7);
        BoxBlurAlong(*sheared, *blurred, inner, length, axis);
    }
    // The area's first pixel lies `before` into each straightened line.
    shear(*blurred, result, inner, area,
          stepping(-(first - slope * length + before), slope, area.Extent(axis)));
}

// Smears the picture along a line: each pixel becomes the mean of those on a segment through it.
class TMotionBlurFilter : public TSingleChannelFilter {
public:
    TMotionBlurFilter() : TSingleChannelFilter(kBlurCategory, kMotionBlurName) {}

private:
    void RequestParameters() override {
        const ScopedDialog<TAngleDialog> dialog(kViewMotionBlur);
        dialog->SetDialogAngle(true, parameters.angle);
        auto& distance = dialog.Item<TFixedPoint>("dist"_cc);
        distance.SetLimits(1, 999);
        distance.SetValue(parameters.distance);
        PoseFilterDialog(parameters, *this, *dialog);
        parameters.angle = dialog->GetDialogAngle();
        parameters.distance = distance.GetValue();
    }

    // Whole pixels; up is negative.
    Point Displacement() const {
        const Fixed radians = FIXDIV(LONG2FIX(parameters.angle), 3754936);
        return {-FRACMUL(parameters.distance, FRACSIN(radians)),
                FRACMUL(parameters.distance, FRACCOS(radians))};
    }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        const Point step = Displacement();
        const int down = std::abs(step.v), across = std::abs(step.h);
        if (step == Point{}) return CopyArrayRect(result, area, false, source);
        if (step.v == 0) return BoxBlurAlong(source, result, area, across, kHorizontal);
        if (across >= down) return ShearedBoxBlur(source, result, area, step, kHorizontal);
        if (step.h != 0) return ShearedBoxBlur(source, result, area, step, kVertical);
        BoxBlurAlong(source, result, area, down, kVertical);
    }

    CMotionBlurParameters& parameters = Parameters().motionBlur;
};

}  // namespace

void RegisterSecondSetParameters() {
    Parameters();
}

void MakeSecondFilterSet(TFilterList& list) {
    list.push_back(New<TAddNoiseFilter>());
    list.push_back(New<TDiffuseFilter>());
    list.push_back(New<TOffsetFilter>());
    list.push_back(New<TMosaicFilter>());
    list.push_back(New<TMotionBlurFilter>());
}

}  // namespace kv
