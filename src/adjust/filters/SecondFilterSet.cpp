// Add Noise, Diffuse, Offset and Mosaic.
//
// Noise is drawn on the main thread before the workers start, into a table a little wider than the area, and
// each row reads it from a random place: so a pixel's noise depends only on its place in the area, and the
// result is the same however the work is cut up.
#include "adjust/filters/BuiltInFilters.h"
#include "adjust/filters/FilterParameters.h"
#include "adjust/filters/SingleChannelFilter.h"
#include "dialogs/Controls.h"
#include "dialogs/Fields.h"
#include "document/ImageView.h"
#include "engine/ForkJoin.h"
#include "engine/VMArray.h"
#include "engine/suites/FilterSuite.h"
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

struct SecondSetParameters {
    CAddNoiseParameters addNoise{"Fadn"_cc};
    CDiffuseParameters diffuse{"Fdif"_cc};
    COffsetParameters offset{"Foff"_cc};
    CSingleParameter mosaic{"Fmos"_cc, 2, 64, 2, "cell"_cc};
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
        parameters.offset = {down.GetValue(), across.GetValue()};
        parameters.mode = GetSelectedRadioIndex(mode);
        if (parameters.offset == Point{}) RaiseSilentFailure();
    }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int channel) override {
        const Point offset = parameters.offset;
        switch (OffsetMode(parameters.mode)) {
            case OffsetMode::background:
                return CopyShifted(source, result, area, -offset, view->GetBackgroundLevel(channel));
            case OffsetMode::repeatEdges: return CopyShifted(source, result, area, -offset, kRepeatEdges);
            case OffsetMode::wrapAround: return WrapAround(source, result, area, offset);
        }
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

}  // namespace

void RegisterSecondSetParameters() {
    Parameters();
}

void MakeSecondFilterSet(TFilterList& list) {
    list.push_back(New<TAddNoiseFilter>());
    list.push_back(New<TDiffuseFilter>());
    list.push_back(New<TOffsetFilter>());
    list.push_back(New<TMosaicFilter>());
}

}  // namespace kv
