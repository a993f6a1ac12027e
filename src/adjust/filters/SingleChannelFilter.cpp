#include "adjust/filters/SingleChannelFilter.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/core/Progress.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

constexpr int kFilterTexts = 4000;

}  // namespace

std::string TSingleChannelFilter::GetCategoryName() const {
    return GetIndexedString({kFilterTexts, category});
}

std::string TSingleChannelFilter::GetFilterName() const {
    return GetIndexedString({kFilterTexts, name});
}

int TSingleChannelFilter::HelpContext() const {
    return HelpContextForFilterType(name);
}

bool TSingleChannelFilter::CanFilter(TImageView& target) const {
    const TImageDocument& document = target.Document();
    return document.Depth() == 8 && !(document.Mode() == kModeIndexed && target.IsTargetChannel(0));
}

void TSingleChannelFilter::ApplyFilter(FilterRequest& request) {
    const int count = CountChannelPlanes(request.result);
    for (int channel = 0, done = 0; channel < kMaxChannels; ++channel) {
        if (!request.result[channel]) continue;
        const ProgressPart part(done++, count);
        FilterChannel(*request.source[channel], *request.result[channel], request.area, channel);
    }
}

}  // namespace kv
