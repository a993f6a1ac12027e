// Choosing the view's current channel.
#include "dialogs/Dialogs.h"
#include "document/Channels.h"
#include "document/ImageDocument.h"
#include "document/channels/UChannel.h"
#include "platform/base/Commands.h"
#include "resources/document.h"

namespace kv {
namespace {

constexpr int kFirstChannelItem = 2;  // after "None"

class TVideoAlphaCommand : public TImageCommand {
public:
    explicit TVideoAlphaCommand(int channel) : channel(channel) {}

private:
    void DoChange() override {
        TImageView& view = View();
        const ChannelSet chosen = ChannelSetOf(channel);
        ChannelSet visible = view.VisibleChannels() & ~chosen;
        // It was all that the view showed. Left with nothing to show, the view would fall back to the
        // composite and drop the channel just chosen; the composite comes back beside it instead.
        if (visible == 0) visible = CompositeChannelSet(view.Document().Mode()) & ~chosen;
        view.SetViewChannels(view.NormalizeViewChannels({view.TargetChannels(), visible, channel}), true);
    }

    int channel;
};

int AskForVideoChannel(const TImageView& view) {
    const TImageDocument& document = view.Document();
    const int firstAlpha = document.GetColorChannelCount();
    const ScopedDialog<> dialog(kViewVideoAlpha);
    auto& popup = dialog.Item<TPopup>("chan"_cc);
    for (int channel = firstAlpha; channel < NewChannelIndex(document); ++channel)
        popup.AppendItem(document.GetChannelName(channel));

    int proposed = view.Channels().current;
    if (proposed == kChannelNone && view.IsSingleTarget())
        proposed = FirstChannelInSet(view.TargetChannels());
    if (proposed >= firstAlpha) popup.SetCurrentItem(proposed - firstAlpha + kFirstChannelItem);

    PoseDialogOrFail(*dialog, ChannelModule().videoAlphaPoser);
    const int item = popup.GetCurrentItem();
    return item < kFirstChannelItem ? kChannelNone : firstAlpha + item - kFirstChannelItem;
}

}  // namespace

void VideoAlpha(TImageView& view) {
    auto command = New<TVideoAlphaCommand>(AskForVideoChannel(view));
    command->InitImageCommand(kCmdVideoAlpha, view, CommandEffect::none);
    PostImageCommand(std::move(command));
}

}  // namespace kv
