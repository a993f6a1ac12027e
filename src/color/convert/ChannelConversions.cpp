// The conversions that change the channels and leave the colours alone.
#include "color/convert/Conversions.h"
#include "color/convert/ConvertImageMode.h"
#include "engine/ForkJoin.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// A duotone becomes its plates; every other image only changes its name.
class TConvertMultichannel : public TConvertImageMode {
    int PlateCount() const { return Document().Mode() == kModeDuotone ? Document().duotone.inkCount : 0; }

    // Kept channels take along the range in which the levels of a CMYK image stand for its inks.
    void ComputeNewState() override {
        if (PlateCount() == 0) other.byteRange = Document().byteRange;
        MakePlanes(PlateCount());
    }

    void ConvertPlanes() override {
        for (int ink = 0; ink < PlateCount(); ++ink) {
            const ProgressPart part(ink, PlateCount());
            MapChannelThroughTable(OldPlane(0), NewPlane(ink),
                                   BuildTransferTable(Document().duotone.inks[ink].curve));
        }
        KeepChannelsFrom(PlateCount() > 0 ? 1 : 0);
    }
};

class TConvert8Bit : public TConvertImageMode {
    // Every channel is made anew in its own place.
    bool LeavesOutSavedChannel() const override { return false; }
    int FileChannelCountAfter() const override { return Document().fileChannelCount; }

    void ComputeNewState() override {
        other.depth = 8;
        other.records = Document().channelRecords;
        other.turnedChannels = Document().turnedChannels;
        other.byteRange = Document().byteRange;
        MakePlanes(Document().ChannelCount());
    }

    void ConvertPlanes() override {
        for (int channel = 0; channel < other.channelCount; ++channel) {
            const ProgressPart part(channel, other.channelCount);
            ForEachTile(other.bounds, {Reading(OldPlane(channel)), Overwriting(NewPlane(channel))},
                        [](const TileJob& job) { MemorySuite::CopyStridedBlock(job[0], job[1], 2, 1); });
        }
    }
};

class TDeleteChannel : public TConvertImageMode {
public:
    explicit TDeleteChannel(int channel) : deleted(channel) {}

private:
    void ConvertPlanes() override {
        other.byteRange = Document().byteRange;
        for (int channel = 0; channel < deleted; ++channel) KeepChannel(channel);
        KeepChannelsFrom(deleted + 1);
    }

    // The document learns what the file still has from the channel's going (ExchangeMore).
    bool LeavesOutSavedChannel() const override { return false; }
    int FileChannelCountAfter() const override { return Document().fileChannelCount; }

    void UpdateOtherView(TImageView& view, bool redo) override {
        redo ? view.DeleteViewChannel(deleted) : view.InsertViewChannel(deleted);
    }

    void ExchangeMore(bool redo) override {
        if (redo) {
            kept = Document().TakeKeptChannel(deleted);
        } else {
            Document().PutKeptChannel(deleted, std::move(kept));
        }
    }

    void Destroy() override {
        kept = {};
        TConvertImageMode::Destroy();
    }

    int deleted;
    TImageDocument::KeptChannel kept;  // the deleted channel's, while it is deleted
};

}  // namespace

Owned<TImageCommand> MakeConvertMultichannelCommand(TImageView& view) {
    return NewConversion<TConvertMultichannel>(kModeMultichannel, view);
}

Owned<TImageCommand> MakeDepthReductionCommand(TImageView& view) {
    return NewConversion<TConvert8Bit>(view.Document().Mode(), view);
}

Owned<TImageCommand> MakeDeleteChannelCommand(int channel, TImageView& view) {
    const TImageDocument& document = view.Document();
    Owned<TDeleteChannel> command = New<TDeleteChannel>(channel);
    command->InitConvertImageMode(document.IsAlphaChannel(channel) ? document.Mode() : kModeMultichannel,
                                  view, kCmdDeleteChannel);
    return command;
}

}  // namespace kv
