// Making a grayscale image of each channel.
#include "document/Channels.h"
#include "document/ImageDocument.h"
#include "document/Upcalls.h"
#include "document/channels/UChannel.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/FileNames.h"
#include "resources/document.h"

namespace kv {
namespace {

// An RGB image with one alpha channel has three letters, so channels 0 to 2 take theirs and
// channel 3 is numbered 4. Modes without letters number their channels from 1.
std::string SplitName(const TImageDocument& source, int channel) {
    const std::string letters = ChannelSuffixLetters(source.Mode());
    return MakeSuffixedName(source.GetTitle(), channel < std::ssize(letters) ? letters.substr(channel, 1)
                                                                             : std::to_string(channel + 1));
}

class TSplitChannelsCommand : public TImageCommand {
    void DoChange() override {
        CommitLastCommand();
        TImageDocument& source = Document();
        TOwningList<TImageDocument> parts;
        {
            // On a failure each plane goes back to the channel that its part's place in the list
            // gives. That is why parts is declared outside this block, and why a part joins it
            // before its plane is taken.
            const OnFailure giveBack([&] {
                for (size_t channel = 0; channel < parts.size(); ++channel) {
                    Owned<TVMArray> plane;
                    parts[channel]->SwapPlane(0, plane);
                    if (plane) source.SwapPlane(int(channel), plane);
                }
            });
            for (int channel = 0; channel < source.ChannelCount(); ++channel) {
                TImageDocument& part = *parts.emplace_back(MakeImageDocument());
                part.DescribeImage({.mode = kModeGrayscale, .depth = 8, .channelCount = 1},
                                   source.GetImageBounds());
                Owned<TVMArray> plane = source.TakePlane(channel);
                part.SwapPlane(0, plane);
                part.pageSetup = source.pageSetup;
                // Unused in grayscale; a merge of the plates gives it back to the inks.
                part.byteRange = source.byteRange;
                // The image that is split closes without a question, and its paths would go with it.
                CopySavedPaths(source, part);
                part.SetChangeCount(1);
                part.SetTitle(SplitName(source, channel));
                part.MakeViews(false);
            }
        }
        // Releasing empties the owners in parts, so plain pointers are noted first for showing the
        // windows. The parts must outlive this command, and the source closes only after its last
        // use here.
        const TList<TImageDocument> opened = Snapshot(parts);
        for (Owned<TImageDocument>& part : parts) static_cast<void>(part.release());
        CloseUnsaved(source);
        ForEachElement(opened, [](TImageDocument& part) { part.ShowWindows(); });
    }
};

}  // namespace

// The split that makes the names and the merge that looks for them both take the letters from
// here, so the two agree. The place of a letter in the string is its channel's number.
std::string ChannelSuffixLetters(ImageMode mode) {
    switch (mode) {
        case kModeRGB: return GetIndexedString(kStrRGBLetters);
        case kModeCMYK: return GetIndexedString(kStrPlateLetters);
        case kModeLab: return GetIndexedString(kStrLabLetters);
        default: return {};
    }
}

void CloseUnsaved(TImageDocument& document) {
    // The zero count must come first: the close then finds nothing to save and asks no question.
    document.SetChangeCount(0);
    document.CloseRequest();
}

void SplitChannels(TImageView& view) {
    auto command = New<TSplitChannelsCommand>();
    command->InitImageCommand(kCmdSplitChannels, view, CommandEffect::none);
    PostImageCommand(std::move(command));
}

}  // namespace kv
