// A filter plug-in as an item of the Filter menu.
#include <algorithm>

#include "adjust/filters/Filter.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ForkJoin.h"
#include "engine/suites/MemorySuite.h"
#include "formats/plugins/PlugIn.h"
#include "platform/base/Alerts.h"
#include "platform/base/ScopeGuard.h"
#include "resources/formats.h"

namespace kv {
namespace {

static_assert(kKvMaxPlanes == kMaxChannels);

class TPlugInFilter : public TFilter {
public:
    explicit TPlugInFilter(TPlugIn& plugIn) : plugIn(plugIn) {}

    std::string GetCategoryName() const override { return plugIn.category; }
    std::string GetFilterName() const override { return plugIn.name; }

    bool CanFilter(TImageView& candidate) const override {
        const TImageDocument& document = candidate.Document();
        if (document.Depth() != 8 || (document.Mode() == kModeIndexed && candidate.IsTargetChannel(0)))
            return false;
        return plugIn.modes == 0 || (plugIn.modes >> document.Mode() & 1);
    }

    void RequestParameters() override {
        plugIn.LoadPlugIn();
        const OnExit unload([&] { plugIn.UnloadPlugIn(); });
        CallForImage(kKvFilterParameters);
    }

    void BeginFiltering(Point) override {
        plugIn.LoadPlugIn();
        const OnFailure unload([&] { plugIn.UnloadPlugIn(); });
        CallForImage(kKvFilterStart);
    }

    void ApplyFilter(FilterRequest& request) override {
        const int margin = block.margin;
        if (margin < 0 || margin > kKvMaxMargin) {
            SetAlertParams(plugIn.name, std::to_string(margin));
            RaiseFailure(kErrGeneral, kAlertPlugInMargin);
        }
        const ChannelSet channels = ChannelSetOfPlanes(request.result);
        std::vector<ArrayUse> uses;
        for (int channel = 0; channel < kMaxChannels; ++channel) {
            if (!ChannelSetHolds(channel, channels)) continue;
            uses.push_back(Reading(request.source[channel]).WithMargin(margin));
            uses.push_back(Overwriting(*request.result[channel]));
        }
        ForEachArea(TilePieces(*FirstChannelPlane(request.result), request.area), uses,
                    [&](AreaJob& job) { FilterPiece(job, channels, margin); }, {.inOrder = true});
    }

    void EndFiltering() override {
        const OnExit unload([&] { plugIn.UnloadPlugIn(); });
        CallForImage(kKvFilterFinish);
    }

private:
    void CallForImage(int selector) {
        const TImageDocument& document = view->Document();
        KvFilterBlock fresh{.mode = document.Mode(),
                            .imageRows = document.GetImageBounds().Height(),
                            .imageColumns = document.GetImageBounds().Width()};
        std::ranges::copy(block.parameters, fresh.parameters);
        block = fresh;
        plugIn.CallPlugIn(selector, &block);
    }

    // The job's uses are a source and a result for each channel.
    void FilterPiece(AreaJob& job, ChannelSet channels, int margin) {
        const int count = CountChannelsInSet(channels);
        std::vector<Block> results;
        for (int n = 0; n < count; ++n) {
            const Block source = job.Load(2 * n).Part(Rect::At({margin, margin}, job.area.Size()));
            const Block result = results.emplace_back(job.NewBlock(job.area.Size()));
            MemorySuite::CopyBlock(source, result);
            block.planes[n] = {NthChannelInSet(n + 1, channels), source.rowBytes, result.rowBytes,
                               source.data, result.data};
        }
        block.planeCount = count;
        block.top = job.area.top;
        block.left = job.area.left;
        block.rows = job.area.Height();
        block.columns = job.area.Width();
        plugIn.CallPlugIn(kKvFilterArea, &block);
        for (int n = 0; n < count; ++n) job.Store(2 * n + 1, results[n]);
    }

    TPlugIn& plugIn;
    KvFilterBlock block{};
};

}  // namespace

void MakePlugInFilters(TFilterList& list) {
    for (TPlugIn* plugIn : PlugInsOfKind(kKvFilter)) list.push_back(New<TPlugInFilter>(*plugIn));
}

}  // namespace kv
