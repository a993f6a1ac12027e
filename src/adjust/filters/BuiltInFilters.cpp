/*
 * Implements filters that work on one channel at a time, and fills the list of built-in filters.
 * The options live in one static record that the filters refer to, so what a dialog changes is
 * what the next run uses. Gaussian Blur, High Pass and Unsharp Mask share one blur and differ in
 * the pass that combines it with the source, while the others hand a block function and its reach
 * to a neighbourhood runner. The records are built by a separate registration call, which must
 * come before the preferences are read.
 */
#include "adjust/filters/BuiltInFilters.h"
#include "adjust/filters/FilterParameters.h"
#include "adjust/filters/SingleChannelFilter.h"
#include "engine/GaussianBlur.h"
#include "engine/suites/SharedTables.h"
#include "resources/adjust.h"

namespace kv {
namespace {

// The radius stays apart from the settings because it goes to the blur, while the percentage and
// threshold go to CUnsharpMask, which combines blur and source.
class CUnsharpMaskParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    int radius = 0;  // tenths of a pixel
    UnsharpSettings settings;

private:
    std::vector<Value> Values() override {
        return {{&radius, "rad "_cc, 1, 10, CSingleParameter::kLargestRadius},
                {&settings.percent, "amt "_cc, 1, 50, 500},
                {&settings.threshold, "thrs"_cc, 0, 0, 255}};
    }
};

// The numbers are radii in tenths of a pixel: 10 is 1.0 pixel and 100 is 10.0 pixels.
struct FilterParameters {
    CSingleParameter gaussianBlur{"Fgbl"_cc, 10};
    CSingleParameter highPass{"Fhps"_cc, 100};
    CUnsharpMaskParameters unsharpMask{"Fusm"_cc};
};

// The record is built on the first call and later calls return the same one, so the filters can
// keep references into it.
FilterParameters& Parameters() {
    static FilterParameters parameters;
    return parameters;
}

// The radius turns from tenths into 16.16 fixed point here: 25 becomes 2.5, stored as 163840. A
// null postPass leaves the plain blur.
void BlurChannel(const TVMArray& source, TVMArray& result, const VRect& area, int tenths,
                 const CPostPass* postPass) {
    GaussianBlur(source, result, area, FIXDIV(tenths, 10), false, kRepeatEdges, postPass);
}

class TGaussianFilter : public TSingleChannelFilter {
public:
    TGaussianFilter() : TSingleChannelFilter(kBlurCategory, kGaussianBlurName) {}

private:
    void RequestParameters() override { RunParameterDialog(radius, *this, kViewRadius); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        BlurChannel(source, result, area, radius.value, nullptr);
    }

    CSingleParameter& radius = Parameters().gaussianBlur;
};

// Keeps the difference from the blur, around middle gray.
class CHighPass final : public CPostPass {
    // Convolve and BlurWithBoxes start from the source and write to a separate destination. Finish
    // is given a blur that is already made and replaces it with the combined result.
    void Convolve(ConstBlock source, Block destination, ConvolutionWeights weights) const override {
        FilterSuite::HighPassSeparable(source, destination, weights);
    }
    void BlurWithBoxes(ConstBlock source, Block destination, const BoxPlan& plan) const override {
        FilterSuite::HighPassGaussian(source, destination, plan);
    }
    void Finish(ConstBlock source, Block blurred) const override {
        FilterSuite::HighPassCombine(source, blurred);
    }
};

class THighPassFilter : public TSingleChannelFilter {
public:
    THighPassFilter() : TSingleChannelFilter(kOtherCategory, kHighPassName) {}

private:
    void RequestParameters() override { RunParameterDialog(radius, *this, kViewRadius); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        // The pass is a local object handed over by address, so it must not be used after
        // BlurChannel returns.
        const CHighPass highPass;
        BlurChannel(source, result, area, radius.value, &highPass);
    }

    CSingleParameter& radius = Parameters().highPass;
};

// Pushes each pixel away from the blur.
class CUnsharpMask final : public CPostPass {
public:
    // Takes a copy of the settings, so all blocks of a channel are combined with the same
    // percentage and threshold.
    explicit CUnsharpMask(UnsharpSettings settings) : settings(settings) {}

private:
    void Convolve(ConstBlock source, Block destination, ConvolutionWeights weights) const override {
        FilterSuite::UnsharpSeparable(source, destination, weights, settings);
    }
    void BlurWithBoxes(ConstBlock source, Block destination, const BoxPlan& plan) const override {
        FilterSuite::UnsharpGaussian(source, destination, plan, settings);
    }
    void Finish(ConstBlock source, Block blurred) const override {
        FilterSuite::UnsharpCombine(source, blurred, settings);
    }

    UnsharpSettings settings;
};

class TUnsharpMaskFilter : public TSingleChannelFilter {
public:
    TUnsharpMaskFilter() : TSingleChannelFilter(kSharpenCategory, kUnsharpMaskName) {}

private:
    void RequestParameters() override { RunParameterDialog(parameters, *this, kViewUnsharpMask); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        // Made for each channel from the current record, so repeating the filter without its
        // dialog still uses the last options.
        const CUnsharpMask unsharpMask(parameters.settings);
        BlurChannel(source, result, area, parameters.radius, &unsharpMask);
    }

    CUnsharpMaskParameters& parameters = Parameters().unsharpMask;
};

// How much of the source an edge's strength keeps, for Sharpen Edges (falling) and Despeckle (rising).
LookUpTable EdgeWeights(bool rising) {
    LookUpTable table{};
    for (int i = 0; i < 256; ++i) {
        // Strengths up to 64 count as no edge. Above that the share climbs evenly over the
        // remaining 191 steps: 160 gives 255 * 96 / 191 = 128, stored as 128 when rising and 127
        // when falling, and 255 gives 255 or 0.
        const int share = i <= 64 ? 0 : 255 * (i - 64) / 191;
        table[i] = uint8_t(rising ? share : 255 - share);
    }
    return table;
}

class TFindEdgesFilter : public TSingleChannelFilter {
public:
    // A flat area has no edge whatever its value, so filtering a and b as well would lose the
    // colours they hold.
    TFindEdgesFilter() : TSingleChannelFilter(kStylizeCategory, kFindEdgesName) { allLabChannels = false; }

private:
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        RunNeighbourhoodFilter(
            source, result, area,
            [](ConstBlock from, Block to) { FilterSuite::EdgeMagnitude(from, to, InvertingByteTable); }, 1);
    }
};

// Sharpens only at strong edges.
class TSharpenEdgesFilter : public TSingleChannelFilter {
public:
    TSharpenEdgesFilter() : TSingleChannelFilter(kSharpenCategory, kSharpenEdgesName) {}

private:
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        // Built once, on the first channel. Being static, the table can be used in the lambda
        // without a capture, and the same holds in TDespeckleFilter.
        static const LookUpTable weights = EdgeWeights(false);
        RunNeighbourhoodFilter(
            source, result, area,
            [](ConstBlock from, Block to) { FilterSuite::SharpenThroughEdgeMask(from, to, weights); }, 1);
    }
};

// Blurs where the image is flat, and keeps its edges.
class TDespeckleFilter : public TSingleChannelFilter {
public:
    TDespeckleFilter() : TSingleChannelFilter(kNoiseCategory, kDespeckleName) {}

private:
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        // Rising weights keep nothing of the source up to strength 64, so flat areas take the blur
        // in full.
        static const LookUpTable weights = EdgeWeights(true);
        RunNeighbourhoodFilter(
            source, result, area,
            [](ConstBlock from, Block to) { FilterSuite::BlurThroughEdgeMask(from, to, weights); }, 1);
    }
};

// Gives each pixel the mean of the flattest 3 x 3 window that holds it.
class TFacetFilter : public TSingleChannelFilter {
public:
    TFacetFilter() : TSingleChannelFilter(kStylizeCategory, kFacetName) {}

private:
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        // A 3 x 3 window that holds the pixel can be centred one pixel away and so extends two
        // pixels from it, hence 2 where the edge filters pass 1.
        RunNeighbourhoodFilter(source, result, area, FilterSuite::FlattestNeighbourMean, 2);
    }
};

}  // namespace

void RegisterFilterParameters() {
    // Called only to build the static record now; otherwise it would first appear when a filter is
    // constructed.
    Parameters();
    RegisterRankFilterParameters();
    RegisterConvolutionFilterParameters();
    RegisterSecondSetParameters();
}

void MakeBuiltInFilters(TFilterList& list) {
    list.push_back(New<TBottleneckFilter>(kBlurCategory, kBlurName, FilterSuite::Blur3x3));
    list.push_back(New<TBottleneckFilter>(kBlurCategory, kBlurMoreName, FilterSuite::BlurMore3x3));
    list.push_back(New<TBottleneckFilter>(kSharpenCategory, kSharpenName, FilterSuite::Sharpen3x3));
    list.push_back(New<TBottleneckFilter>(kSharpenCategory, kSharpenMoreName, FilterSuite::SharpenMore3x3));
    list.push_back(New<TGaussianFilter>());
    list.push_back(New<TUnsharpMaskFilter>());
    list.push_back(New<THighPassFilter>());
    list.push_back(New<TFindEdgesFilter>());
    list.push_back(New<TSharpenEdgesFilter>());
    list.push_back(New<TDespeckleFilter>());
    list.push_back(New<TFacetFilter>());
    MakeRankFilters(list);
    MakeConvolutionFilters(list);
    MakeSecondFilterSet(list);
}

}  // namespace kv
