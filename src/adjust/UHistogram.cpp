// The Histogram command: the levels of the selected pixels of one channel or of the composite, with their
// statistics, and readouts of the level under the pointer or of a range dragged over the graph. It changes
// nothing.
#include <cmath>

#include "adjust/Histogram.h"
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/shell/Modifiers.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Menus.h"
#include "resources/adjust.h"
#include "resources/framework.h"

namespace kv {
namespace {

// IdleWork follows the pointer at this interval, so a larger value makes the readout lag.
constexpr int kHoverTicks = 2;

// Two decimals, halves away from zero.
std::string Hundredths(double value) {
    // 0.125 becomes 12.5, is rounded to 13, and reads 0.13.
    return DecimalToText(std::llround(value * 100), 2);
}

// Slots of the histograms, rampChannels and the popup's items run in parallel: shown indexes the
// first two, and the item is shown + 1. Anything that adds an entry to one must add it to the
// others in the same order. SetUpHistogramDialog needs the pointers that CompleteSetup finds, so
// it comes second.
class THistogramDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        graph = &Item<THistogramView>(*this, "hist"_cc);
        ramp = &Item<TBandRamp>(*this, "ramp"_cc);
        channelPopup = &Item<TPopup>(*this, "band"_cc);
        for (auto& [key, text] : texts) text = &Item<TStaticText>(*this, key);
        SetIdleInterval(kHoverTicks);
    }

    // The slots come in the order of the popup: the composite first when there is one.
    void SetUpHistogramDialog(const TImageDocument& document, Histograms counted, ChannelSet channels) {
        histograms = std::move(counted);
        mode = document.Mode();
        // Channel 0 of an indexed image holds indexes, so with a composite the three colours of
        // the table take its place. The entries are then luminosity, red, green, blue, and channel
        // 1 onwards.
        const bool indexedComposite =
            histograms.hasComposite && mode == kModeIndexed && ChannelSetHolds(0, channels);
        if (histograms.hasComposite)
            rampChannels.push_back(-1), channelPopup->AppendItem(GetIndexedString(kStrLuminosity));
        for (int channel = 0; channel < kMaxChannels; ++channel) {
            if (!ChannelSetHolds(channel, channels)) continue;
            if (channel == 0 && indexedComposite) {
                for (int gun = 0; gun < 3; ++gun)
                    rampChannels.push_back(gun), channelPopup->AppendItem(StandardChannelName(kModeRGB, gun));
            } else {
                rampChannels.push_back(channel);
                channelPopup->AppendItem(document.GetChannelName(channel));
            }
        }
        // The statistics below read the first entry, so there must be one.
        if (rampChannels.empty()) RaiseSilentFailure();
        const bool single = rampChannels.size() == 1;
        auto& caption = Item<TStaticText>(*this, "chan"_cc);
        caption.SetTextWithinWidth(caption.GetText() + channelPopup->GetItemText(1));
        caption.SetShown(single, true);
        GetItem("pclu"_cc).SetShown(!single, true);
        channelPopup->SetCurrentItem(1);
        UpdateHistogramStatistics();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticePopup && source == channelPopup) {
            const int chosen = channelPopup->GetCurrentItem() - 1;
            if (chosen >= 0 && chosen != shown) {
                shown = chosen;
                UpdateHistogramStatistics();
                // Forced, because the pointer may still be on the same level while the counts
                // behind it are now another channel's.
                TrackHoverLevel(true);
            }
        } else if (notice == kNoticeHistogramRange && source == graph) {
            ShowRangeReadout();
        } else if (notice == kNoticeHistogramReleased && source == graph) {
            // Puts the level under the pointer back in place of the range. It is forced since that
            // level may equal the one last tracked.
            TrackHoverLevel(true);
        }
        TKVDialog::RespondToNotice(notice, source, event);
    }

    // A digit chooses an entry of the popup: 0 the composite.
    void HandleCharacter(TToolboxEvent& event) override {
        if (rampChannels.size() < 2 || event.character < '0' || event.character > '9')
            return TKVDialog::HandleCharacter(event);
        // With a composite, 0 gives item 1 and 3 gives item 4. Without one, 1 gives item 1, and 0
        // gives item 0, which is ignored.
        const int item = event.character - '0' + (histograms.hasComposite ? 1 : 0);
        if (item < 1 || item > channelPopup->CountItems()) return;
        channelPopup->SetCurrentItem(item);
        // Takes the same path as a choice in the popup, so shown, the statistics and the readout
        // all follow.
        RespondToNotice(kNoticePopup, channelPopup, &event);
    }

    void IdleWork(IdlePhase phase) override {
        if (phase != kIdleEnd) TrackHoverLevel(false);
        TKVDialog::IdleWork(phase);
    }

private:
    const LevelCounts& Shown() const { return histograms[shown]; }

    // One pass collects the sums of level and of squared level, from which mean and deviation
    // follow. One pixel at 10 and one at 20 give 30 and 500: a mean of 15.00 and a deviation of
    // the root of (500 - 450) / 1, or 7.07.
    void UpdateHistogramStatistics() {
        const LevelCounts& counts = Shown();
        graph->SetHistogramBars(counts);
        ramp->SetMode(mode, rampChannels[shown]);
        double first = 0, second = 0;
        for (int level = 0; level < 256; ++level) {
            first += double(level) * double(counts[level]);
            second += double(level) * double(level) * double(counts[level]);
        }
        total = std::accumulate(counts.begin(), counts.end(), int64_t{0});
        const double n = double(total);
        Text("mean"_cc).SetText(total < 1 ? "" : Hundredths(first / n));
        // Dividing by n - 1 needs at least two pixels. Rounding can leave a difference slightly
        // below zero when all levels are equal, and the root of that would not be a number.
        Text("stdv"_cc).SetText(
            total < 2 ? "" : Hundredths(std::sqrt(std::max(0.0, (second - first * first / n) / (n - 1)))));
        Text("pixl"_cc).SetText(std::to_string(total));
        int median = 0;
        // Climbs to the first level at which the running count reaches half the pixels, rounded
        // up. With 2 pixels at level 0 and 3 at level 2, the goal is 3 and the median 2. For an
        // even total it is the lower of the middle two. The test against 255 keeps the index
        // inside the table.
        for (int64_t below = counts[0]; median < 255 && below < (total + 1) / 2; below += counts[++median]) {
        }
        Text("medi"_cc).SetText(total < 1 ? "" : std::to_string(median));
    }

    // -1 for none.
    void TrackHoverLevel(bool force) {
        int level = -1;
        // If the graph cannot be focused the level stays -1, which clears the readout.
        if (graph->Focus()) {
            // Inside the border each column is one level, so the distance from the left edge is
            // the level itself. The inner width must not exceed 256, since the level indexes the
            // counts.
            const VRect bars = graph->GetViewExtent().Inset(1);
            const Point mouse = GetMouseInPort();
            if (bars.Contains(VPoint{mouse.v, mouse.h})) level = mouse.h - bars.left;
        }
        // Idle calls come all the time; without this the texts would be set again at each one.
        if (!force && level == hoverLevel) return;
        hoverLevel = level;
        ShowLevels(level, level);
    }

    void ShowRangeReadout() { ShowLevels(graph->rangeLow, graph->rangeHigh, true); }

    // The percentage means two things. For a single level it is the share of pixels up to and
    // including that level, for a range the share within it. With 100 pixels, 10 below level 40
    // and 5 on it, level 40 shows a count of 5 and 15.00 percent.
    void ShowLevels(int low, int high, bool range = false) {
        if (low < 0) {
            for (const FourCC key : {"levl"_cc, "coun"_cc, "perc"_cc}) Text(key).SetText("");
            return;
        }
        const LevelCounts& counts = Shown();
        const auto sum = [&](int from, int to) {
            // The upper level belongs to the sum, and the algorithm stops before its end, hence
            // the + 1.
            return std::accumulate(counts.begin() + from, counts.begin() + to + 1, int64_t{0});
        };
        Text("levl"_cc).SetText(range ? std::to_string(low) + GetIndexedString(kStrEllipsis) +
                                            std::to_string(high)
                                      : std::to_string(low));
        const int64_t count = range ? sum(low, high) : counts[low];
        Text("coun"_cc).SetText(std::to_string(count));
        const int64_t share = range ? count : sum(0, low);
        Text("perc"_cc).SetText(total == 0 ? "" : Hundredths(100.0 * double(share) / double(total)));
        // A range changes during a drag, so its texts are drawn at once.
        if (range)
            for (const FourCC key : {"levl"_cc, "coun"_cc, "perc"_cc}) Text(key).UpdateNow();
    }

    TStaticText& Text(FourCC key) const {
        // The result of the search is used unchecked, so the key must be one of those in texts.
        return *std::ranges::find(texts, key, &std::pair<FourCC, TStaticText*>::first)->second;
    }

    std::array<std::pair<FourCC, TStaticText*>, 7> texts{{{"mean"_cc, nullptr},
                                                          {"stdv"_cc, nullptr},
                                                          {"medi"_cc, nullptr},
                                                          {"pixl"_cc, nullptr},
                                                          {"levl"_cc, nullptr},
                                                          {"coun"_cc, nullptr},
                                                          {"perc"_cc, nullptr}}};
    THistogramView* graph = nullptr;
    TBandRamp* ramp = nullptr;
    TPopup* channelPopup = nullptr;
    Histograms histograms;
    std::vector<int> rampChannels;  // of each entry of the popup; -1 for the composite
    ImageMode mode = kModeGrayscale;
    int shown = 0;
    int hoverLevel = -1;
    int64_t total = 0;
};

class CHistogramModule : public CImageViewBehavior {
public:
    CHistogramModule() { RegisterViewClass<THistogramDialog>("THistogramDialog"); }

    void EnableViewCommands(TImageView& view) override {
        // The counts have 256 levels, and the command is offered for depth 8 only.
        if (view.Document().Depth() == 8) EnableCommand(kCmdHistogram);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        if (command != kCmdHistogram) return false;
        ShowHistogram(view);
        return true;
    }

private:
    // With Alt, every channel, targeted or not.
    void ShowHistogram(TImageView& view) {
        const TImageDocument& document = view.Document();
        ChannelSet channels = view.TargetChannels();
        if (CurrentModifiers().alt) {
            // Starts afresh from the planes that exist, so the targets play no part.
            channels = 0;
            for (int channel = 0; channel < kMaxChannels; ++channel)
                if (document.layer->planes[channel]) channels |= ChannelSetOf(channel);
        }
        // Counting comes before the dialog is made, so a failure here opens none. The dialog must
        // get the same channel set as was counted, or its entries would not match the slots.
        Histograms histograms = CountHistogram(view, channels, {.preferLuminosity = true});
        const ScopedDialog<THistogramDialog> dialog(kViewHistogram);
        dialog->SetUpHistogramDialog(document, std::move(histograms), channels);
        PoseDialogOrFail(*dialog, poser);
    }

    // Belongs to the module and not to the dialog, so it outlasts each showing.
    CKVDialogPoser poser{"hisL"_cc};
};

}  // namespace

CModule& UHistogram() {
    static CHistogramModule module;
    return module;
}

}  // namespace kv
