// Making one image of several grayscale ones.
#include "dialogs/Dialogs.h"
#include "document/Channels.h"
#include "document/ImageDocument.h"
#include "document/Upcalls.h"
#include "document/channels/UChannel.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Strings.h"
#include "platform/shell/FileNames.h"
#include "resources/document.h"

namespace kv {
namespace {

constexpr FourCC kModeKey = "mode"_cc;

struct MergeMode {
    ImageMode mode;
    int listView;
};
// In the order of the popup's items.
constexpr MergeMode kMergeModes[] = {
    {kModeRGB, 1920}, {kModeCMYK, 1930}, {kModeLab, 1940}, {kModeMultichannel, 1950}};

// Popup items count from 1, so kModeRGB gives 1 and kModeMultichannel 4; whoever indexes the table
// with an item takes 1 off again. A mode outside the table would give 5, which has no entry.
int ItemOfMode(ImageMode mode) {
    return int(std::ranges::find(kMergeModes, mode, &MergeMode::mode) - kMergeModes) + 1;
}

using Documents = TList<TImageDocument>;

// Filled in two stages: the mode dialog sets the mode and the count, the list dialog the sources.
// The command then relies on there being one source for each channel.
struct MergeSpecification {
    ImageMode mode = kModeMultichannel;
    int channelCount = 0;
    Documents sources;  // by channel
};

// The candidate for each channel of the mode; empty unless every channel has one.
template <class Belongs>
Documents AssignChannels(ImageMode mode, const Documents& candidates, Belongs belongs) {
    Documents assigned;
    for (int channel = 0; channel < ColorChannelCount(mode); ++channel) {
        const auto found = std::ranges::find_if(candidates, [&](const TImageDocument* candidate) {
            return belongs(Uppercase(candidate->GetTitle()), channel);
        });
        if (found == candidates.end()) return {};
        assigned.push_back(*found);
    }
    return assigned;
}

// Looks for the images that a split in this mode made beside the front one, and moves them to the head of
// the list in the order of their channels.
bool MatchMergeDocuments(ImageMode mode, const TImageDocument& front, Documents& candidates) {
    const std::string letters = Uppercase(ChannelSuffixLetters(mode));
    std::string base = Uppercase(front.GetTitle());
    const bool hasSuffix = RemoveUnderscoreSuffix(base);

    Documents matched = AssignChannels(mode, candidates, [&](std::string name, int channel) {
        // The order of the two tests matters: RemoveNameSuffix also cuts the suffix from name, and
        // only the rest can equal base. That is why name comes in as a copy.
        return RemoveNameSuffix(name) == letters[channel] && name == base;
    });
    // The second try takes titles that end in the channel's standard name instead of its letter,
    // and only when the front title had a suffix to take off.
    if (matched.empty() && hasSuffix) {
        matched = AssignChannels(mode, candidates, [&](const std::string& name, int channel) {
            return name == base + Uppercase(StandardChannelName(mode, channel));
        });
    }
    // Taken out and put back at the head, each match stays in the list once. The order counts
    // because the list dialog preselects the first item for the first channel, the second for the
    // second. Without a match the list stays as it was.
    for (TImageDocument* document : matched) std::erase(candidates, document);
    candidates.insert(candidates.begin(), matched.begin(), matched.end());
    return !matched.empty();
}

// The first mode to match wins and is the only one to reorder the candidates; if none matches,
// their order stands and Multichannel is proposed.
ImageMode ProposeMode(const TImageDocument& front, Documents& candidates) {
    for (const ImageMode mode : {kModeCMYK, kModeRGB, kModeLab})
        if (MatchMergeDocuments(mode, front, candidates)) return mode;
    return kModeMultichannel;
}

// Keeps the popup and the count in step: a chosen mode sets the count, and an edit of the count
// turns the mode to Multichannel, even if the number would fit a colour mode. Load must come
// before the dialog is posed, as the notices use available.
class TMergeModeDialog : public TKVDialog {
public:
    void Load(const MergeSpecification& merge, int candidateCount) {
        available = candidateCount;
        for (const MergeMode& offered : kMergeModes)
            Modes().EnableItem(ItemOfMode(offered.mode), ColorChannelCount(offered.mode) <= available);
        Modes().SetCurrentItem(ItemOfMode(merge.mode));
        Count().SetLimits(2, available);
        Count().SetValue(merge.channelCount);
    }

    void Store(MergeSpecification& merge) {
        merge.mode = Mode();
        merge.channelCount = Count().GetValue();
    }

private:
    TPopup& Modes() { return Item<TPopup>(*this, kModeKey); }
    TFixedPoint& Count() { return Item<TFixedPoint>(*this, "chan"_cc); }
    ImageMode Mode() { return kMergeModes[Modes().GetCurrentItem() - 1].mode; }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticePopup)
            Count().SetValue(Mode() == kModeMultichannel ? available : ColorChannelCount(Mode()));
        if (notice == kNoticeTextEdited) Modes().SetCurrentItem(ItemOfMode(kModeMultichannel));
        TKVDialog::RespondToNotice(notice, source, event);
    }

    int available = 0;
};

// A colour mode has a popup for each channel. Multichannel has one, and OK steps through the channels.
class TMergeListDialog : public TKVDialog {
public:
    void Load(const MergeSpecification& merge, const Documents& candidates) {
        channelCount = merge.channelCount;
        // A copy, because the steps take documents out of it; on a return to the mode dialog the
        // caller's list is still whole.
        offered = candidates;
        for (const FourCC key : {"ch1 "_cc, "ch2 "_cc, "ch3 "_cc, "ch4 "_cc})
            if (TPopup* popup = FindItem<TPopup>(*this, key)) popups.push_back(popup);
        ShowOffer();
    }

    Documents Sources() const {
        Documents sources = chosen;
        for (const TPopup* popup : popups) sources.push_back(offered[popup->GetCurrentItem() - 1]);
        return sources;
    }

private:
    // Three channels in Multichannel, with one popup, are at the last step when two are chosen: 2
    // + 1 = 3. An RGB view with three popups is there from the start: 0 + 3 = 3.
    bool IsLastStep() const { return std::ssize(chosen) + std::ssize(popups) == channelCount; }

    void ShowOffer() {
        std::vector<PopupItem> items;
        for (const TImageDocument* document : offered) items.push_back({document->GetTitle()});
        for (size_t index = 0; index < popups.size(); ++index) {
            popups[index]->SetItems(items);
            popups[index]->SetCurrentItem(int(index) + 1);
        }
        if (auto* prompt = FindItem<TStaticText>(*this, "labl"_cc)) {
            prompt->SetText(GetIndexedString(kStrPromptStart) + std::to_string(chosen.size() + 1) +
                            GetIndexedString(kStrPromptEnd));
            Item<TButton>(*this, kOKKey)
                .SetText(GetIndexedString(IsLastStep() ? kStrLastChannel : kStrNextChannel));
        }
    }

    bool ValidateEntries() override {
        // On the way back to the mode dialog these entries are dropped, so duplicates do not
        // matter.
        if (goingBack) return true;
        const Documents sources = Sources();
        // Before the last step, OK only keeps the choice, takes that image out of the offer and
        // shows the rest; returning false holds the dialog open for the next channel.
        if (!IsLastStep()) {
            chosen = sources;
            std::erase(offered, chosen.back().get());
            ShowOffer();
            return false;
        }
        // The popups of a colour mode share one list, so two can name the same image, whose single
        // plane could not fill two channels.
        const bool distinct = std::ranges::all_of(sources, [&](TImageDocument* source) {
            return std::count(sources.begin(), sources.end(), source) == 1;
        });
        if (!distinct) RunAlert(kAlertSameImageTwice);
        return distinct;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // Set before the base class handles the notice, so that a check of the entries made from
        // there already sees it.
        if (source && source->identifier == kModeKey) goingBack = true;
        TKVDialog::RespondToNotice(notice, source, event);
    }

    int channelCount = 0;
    Documents offered;
    Documents chosen;  // in the steps so far
    std::vector<TPopup*> popups;
    bool goingBack = false;
};

MergeSpecification RunMergeDialogs(const TImageDocument& front) {
    Documents candidates = FindMergeCandidates(front);
    const int available = std::min(int(candidates.size()), kMaxChannels);
    if (available < 2) RaiseFailure(kErrNothingToMerge);

    MergeSpecification merge;
    merge.mode = ProposeMode(front, candidates);
    merge.channelCount = merge.mode == kModeMultichannel ? available : ColorChannelCount(merge.mode);
    for (;;) {
        {
            const ScopedDialog<TMergeModeDialog> dialog(kViewMergeMode);
            dialog->Load(merge, available);
            PoseDialogOrFail(*dialog, ChannelModule().mergeModePoser);
            dialog->Store(merge);
        }
        const ScopedDialog<TMergeListDialog> dialog(kMergeModes[ItemOfMode(merge.mode) - 1].listView);
        // The sources matched by name are at the head of candidates by now, so for a proposed
        // colour mode the popups open on the right images.
        dialog->Load(merge, candidates);
        const FourCC answer = PoseDialog(*dialog, ChannelModule().mergeListPoser);
        if (answer == kModeKey) continue;
        if (answer != kOKKey) RaiseSilentFailure();
        merge.sources = dialog->Sources();
        return merge;
    }
}

class TMergeChannelsCommand : public TImageCommand {
public:
    explicit TMergeChannelsCommand(MergeSpecification merge) : merge(std::move(merge)) {}

private:
    void DoChange() override {
        CommitLastCommand();
        Owned<TImageDocument> merged = MakeImageDocument();
        merged->DescribeImage({.mode = merge.mode, .depth = 8, .channelCount = merge.channelCount},
                              merge.sources[0]->GetImageBounds());
        merged->pageSetup = merge.sources[0]->pageSetup;
        // The range in which the levels of split plates stand for their inks.
        if (merge.mode == kModeCMYK || merge.mode == kModeMultichannel)
            merged->byteRange = merge.sources[0]->byteRange;
        // The images close without a question, and their paths would go with them.
        for (int channel = 0; channel < merge.channelCount; ++channel)
            CopySavedPaths(*merge.sources[channel], *merged);
        {
            // A failure below, as in making the views, sends the planes back: swapping with an
            // empty plane draws each out of the merged image for its source. The guard ends with
            // this block, while merged still owns the document.
            const OnFailure giveBack([&] {
                for (int channel = 0; channel < merge.channelCount; ++channel) {
                    Owned<TVMArray> plane;
                    merged->SwapPlane(channel, plane);
                    if (plane) merge.sources[channel]->SwapPlane(0, plane);
                }
            });
            for (int channel = 0; channel < merge.channelCount; ++channel) {
                Owned<TVMArray> plane = merge.sources[channel]->TakePlane(0);
                merged->SwapPlane(channel, plane);
            }
            // Counts as changed, so that closing the new image asks about saving.
            merged->SetChangeCount(1);
            merged->SetTitle(TDocument::MakeDefaultTitle());
            merged->MakeViews(false);
        }
        // From here the image no longer belongs to this command. Its windows appear only after the
        // sources have been told to close.
        TImageDocument* const opened = merged.release();
        ForEachElement(merge.sources, CloseUnsaved);
        opened->ShowWindows();
    }

    MergeSpecification merge;
};

}  // namespace

void RegisterMergeViews() {
    RegisterViewClass<TMergeModeDialog>("TMergeModeDialog");
    RegisterViewClass<TMergeListDialog>("TMergeListDialog");
}

TList<TImageDocument> FindMergeCandidates(const TImageDocument& front) {
    Documents candidates = OpenImageDocuments();
    // An image is closed once its one plane has moved, so one with alpha channels would lose them unasked.
    std::erase_if(candidates, [&](const TImageDocument* document) {
        // The planes move as they are into an image of depth 8 with the bounds of the first
        // source, so depth and size must already agree.
        return document->Windows().empty() || document->Mode() != kModeGrayscale || document->Depth() != 8 ||
               document->ChannelCount() != 1 || document->GetImageBounds() != front.GetImageBounds();
    });
    return candidates;
}

void MergeChannels(TImageView& view) {
    // The dialogs run first; a cancel raises a failure there, and no command is made or posted.
    auto command = New<TMergeChannelsCommand>(RunMergeDialogs(view.Document()));
    command->InitImageCommand(kCmdMergeChannels, view, CommandEffect::none);
    PostImageCommand(std::move(command));
}

}  // namespace kv
