#include "adjust/filters/BuiltInFilters.h"
#include "adjust/filters/FilterParameters.h"
#include "adjust/filters/GaussianBlur.h"
#include "adjust/filters/SingleChannelFilter.h"

namespace kv {
namespace {

constexpr int kViewUnsharpMask = 1510;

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

struct FilterParameters {
    CSingleParameter gaussianBlur{"Fgbl"_cc, 10};
    CSingleParameter highPass{"Fhps"_cc, 100};
    CUnsharpMaskParameters unsharpMask{"Fusm"_cc};
};

FilterParameters& Parameters() {
    static FilterParameters parameters;
    return parameters;
}

void BlurChannel(const TVMArray& source, TVMArray& result, const VRect& area, int tenths,
                 const CPostPass* postPass) {
    GaussianBlur(source, result, area, FIXDIV(tenths, 10), false, kRepeatEdges, postPass);
}

class TGaussianFilter : public TSingleChannelFilter {
public:
    TGaussianFilter() : TSingleChannelFilter(kBlurCategory, kGaussianBlurName) {}

private:
    void RequestParameters() override { RunParameterDialog(radius, *this, CSingleParameter::kViewRadius); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        BlurChannel(source, result, area, radius.value, nullptr);
    }

    CSingleParameter& radius = Parameters().gaussianBlur;
};

// Keeps the difference from the blur, around middle gray.
class CHighPass final : public CPostPass {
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
    void RequestParameters() override { RunParameterDialog(radius, *this, CSingleParameter::kViewRadius); }

    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        const CHighPass highPass;
        BlurChannel(source, result, area, radius.value, &highPass);
    }

    CSingleParameter& radius = Parameters().highPass;
};

// Pushes each pixel away from the blur.
class CUnsharpMask final : public CPostPass {
public:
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
        const CUnsharpMask unsharpMask(parameters.settings);
        BlurChannel(source, result, area, parameters.radius, &unsharpMask);
    }

    CUnsharpMaskParameters& parameters = Parameters().unsharpMask;
};

}  // namespace

void RegisterFilterParameters() {
    Parameters();
    RegisterRankFilterParameters();
}

void MakeBuiltInFilters(TFilterList& list) {
    list.push_back(New<TBottleneckFilter>(kBlurCategory, kBlurName, FilterSuite::Blur3x3));
    list.push_back(New<TBottleneckFilter>(kBlurCategory, kBlurMoreName, FilterSuite::BlurMore3x3));
    list.push_back(New<TBottleneckFilter>(kSharpenCategory, kSharpenName, FilterSuite::Sharpen3x3));
    list.push_back(New<TBottleneckFilter>(kSharpenCategory, kSharpenMoreName, FilterSuite::SharpenMore3x3));
    list.push_back(New<TGaussianFilter>());
    list.push_back(New<TUnsharpMaskFilter>());
    list.push_back(New<THighPassFilter>());
    MakeRankFilters(list);
}

}  // namespace kv
