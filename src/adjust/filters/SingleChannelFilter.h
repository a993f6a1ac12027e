// The base of the built-in filters, which work on one 8-bit channel after another. A new one overrides
// FilterChannel, usually with one call of RunNeighbourhoodFilter, and joins MakeBuiltInFilters.
#pragma once

#include "adjust/filters/Filter.h"
#include "engine/Neighbourhood.h"

namespace kv {

// Items of string list 4000. They also choose the help page of a filter's dialog.
enum FilterText {
    kBlurCategory = 1,
    kBlurName = 2,
    kBlurMoreName = 3,
    kNoiseCategory = 4,
    kDespeckleName = 5,
    kMedianName = 6,
    kSharpenCategory = 7,
    kSharpenName = 8,
    kSharpenEdgesName = 9,
    kSharpenMoreName = 10,
    kStylizeCategory = 11,
    kFacetName = 12,
    kFindEdgesName = 13,
    kOtherCategory = 14,
    kMaximumName = 15,
    kMinimumName = 16,
    kGaussianBlurName = 18,
    kHighPassName = 19,
    kUnsharpMaskName = 20,
    kEmbossName = 21,
    kAddNoiseName = 22,
    kDiffuseName = 23,
    kOffsetName = 24,
    kMosaicName = 25,
    kFragmentName = 26,
    kCustomName = 27,
    kTraceContourName = 28,
    kMotionBlurName = 29,
};

class TSingleChannelFilter : public TFilter {
public:
    TSingleChannelFilter(FilterText category, FilterText name) : category(category), name(name) {}

    std::string GetCategoryName() const override;
    std::string GetFilterName() const override;
    int HelpContext() const;

    // Any channel of 8 bits but the indexes of an indexed image.
    bool CanFilter(TImageView& view) const override;
    void ApplyFilter(FilterRequest& request) override;

protected:
    virtual void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int channel) = 0;

private:
    FilterText category;
    FilterText name;
};

// A fixed kernel of 3 x 3 pixels.
class TBottleneckFilter : public TSingleChannelFilter {
public:
    TBottleneckFilter(FilterText category, FilterText name, NeighbourhoodKernel kernel)
        : TSingleChannelFilter(category, name), kernel(std::move(kernel)) {}

private:
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        RunNeighbourhoodFilter(source, result, area, kernel, 1);
    }

    NeighbourhoodKernel kernel;
};

}  // namespace kv
