// Minimum, Maximum, Median and Trace Contour.
#include "adjust/filters/BuiltInFilters.h"
#include "adjust/filters/FilterParameters.h"
#include "adjust/filters/SingleChannelFilter.h"
#include "dialogs/Controls.h"
#include "dialogs/Fields.h"
#include "engine/RankFilters.h"
#include "engine/suites/SharedTables.h"
#include "resources/adjust.h"

namespace kv {
namespace {

class CTraceContourParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    int level = 128;
    int lowerSide = 0;

private:
    std::vector<Value> Values() override {
        return {{&level, "lvl "_cc, 0, 128, 255}, {&lowerSide, "edge"_cc, 0, 0, 1, 1}};
    }
};

struct RankParameters {
    CSingleParameter minimum{"Fmin"_cc, 1, 10};
    CSingleParameter maximum{"Fmax"_cc, 1, 10};
    CSingleParameter median{"Fmed"_cc, 1, 16};
    CTraceContourParameters traceContour{"Ftco"_cc};
};

RankParameters& Parameters() {
    static RankParameters parameters;
    return parameters;
}

class TMinOrMaxFilter : public TSingleChannelFilter {
public:
    explicit TMinOrMaxFilter(Extreme extreme)
        : TSingleChannelFilter(kOtherCategory, extreme == Extreme::maximum ? kMaximumName : kMinimumName),
          extreme(extreme) {}

private:
    void RequestParameters() override { RunParameterDialog(radius, *this, kViewWholeRadius); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        RunMinOrMax(source, result, area, radius.value, kRepeatEdges, extreme, false);
    }

    Extreme extreme;
    CSingleParameter& radius = extreme == Extreme::maximum ? Parameters().maximum : Parameters().minimum;
};

class TMedianFilter : public TSingleChannelFilter {
public:
    TMedianFilter() : TSingleChannelFilter(kNoiseCategory, kMedianName) {}

private:
    void RequestParameters() override { RunParameterDialog(radius, *this, kViewWholeRadius); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        RunMedian(source, result, area, radius.value);
    }

    CSingleParameter& radius = Parameters().median;
};

// White, with black where the channel crosses the level.
class TTraceContourFilter : public TSingleChannelFilter {
public:
    TTraceContourFilter() : TSingleChannelFilter(kStylizeCategory, kTraceContourName) {
        allLabChannels = false;
    }

private:
    void RequestParameters() override {
        const ScopedDialog<> dialog(kViewTraceContour);
        auto& level = dialog.Item<TFixedPoint>("lvl "_cc);
        auto& side = dialog.Item("edge"_cc);
        level.SetLimits(0, 255);
        level.SetValue(parameters.level);
        SelectRadioByIndex(side, parameters.lowerSide ? 2 : 1);
        PoseFilterDialog(parameters, *this, *dialog);
        parameters.level = level.GetValue();
        parameters.lowerSide = GetSelectedRadioIndex(side) == 2;
    }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        const LookUpTable& table = InvertingByteTable;
        const ContourSettings settings{.risingLevel = parameters.lowerSide ? -1 : parameters.level,
                                       .fallingLevel = parameters.lowerSide ? parameters.level : -1,
                                       .background = table[0],
                                       .line = table[255]};
        RunTraceContour(source, result, area, settings, kRepeatEdges);
    }

    CTraceContourParameters& parameters = Parameters().traceContour;
};

}  // namespace

void RegisterRankFilterParameters() {
    Parameters();
}

void MakeRankFilters(TFilterList& list) {
    list.push_back(New<TMinOrMaxFilter>(Extreme::maximum));
    list.push_back(New<TMinOrMaxFilter>(Extreme::minimum));
    list.push_back(New<TMedianFilter>());
    list.push_back(New<TTraceContourFilter>());
}

}  // namespace kv
