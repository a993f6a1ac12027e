// What the dialogs of Levels and Curves share: the choice of a channel, Auto, the three eyedroppers, and the
// Load and Save buttons.
#pragma once

#include <functional>

#include "adjust/AutoRange.h"
#include "adjust/FeedbackDialog.h"
#include "adjust/Histogram.h"
#include "adjust/ToneCommand.h"

namespace kv {

class TPopup;
class TReadStream;
class TWriteStream;

class TToneDialog : public TFeedbackDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;
    void HandleCharacter(TToolboxEvent& event) override;
    void ShowResetCaption(bool altHeld) override;

    void SetEndPointFromSample(bool black, const ColorValue& color) override;
    void SetGrayPointFromSample(const ColorValue& color) override;

protected:
    // The least distance of the black and the white input.
    struct Gaps {
        int usual;
        int grayAuto;
    };
    explicit TToneDialog(Gaps gaps) : gaps(gaps) {}

    // Shows the settings of the current tone.
    virtual void ShowCurrentSetting() = 0;
    virtual EndPoints GetEndPoints(int tone) const = 0;
    // The tone becomes a straight line.
    virtual void SetEndPoints(int tone, const EndPoints& points) = 0;
    virtual void SetGamma(int tone, int gamma) = 0;
    virtual void LoadSettings() = 0;
    virtual void SaveSettings() = 0;

    void SetPreviewTarget(TImageView& view) override;
    void RestoreDefaultValues() override;
    // After a change of the settings that did not come from their items.
    virtual void RefreshDialog();

    // These ask for the file, and report a failure themselves. What `read` does not raise counts as loaded.
    void LoadFile(std::span<const FourCC> types, FailureMessage message,
                  const std::function<void(TReadStream& stream, FourCC type)>& read);
    void SaveFile(FourCC type, FailureMessage message, const std::function<void(TWriteStream&)>& write);

    // A slot for each entry of the popup, counted when they are first asked for.
    const Histograms& ChannelHistograms();

    int CurrentEntry() const { return entry; }  // of the popup, from 0
    int CurrentTone() const { return tones[entry]; }
    bool IsCompositeListed() const { return tones.front() == kMasterTone; }
    // The current tone, when it is the only one that the dialog edits.
    std::optional<int> SingleTone() const;
    // The level of a sampled colour in the current tone, when that tone is taken alone. The gray of a Lab or
    // CMYK colour is none of its components.
    int LevelInCurrentTone(const ColorValue& color) const;

private:
    void ListChannels(const TImageDocument& document, ChannelSet channels);
    void ChooseEntry(int newEntry);
    bool SetsAllColors() const { return IsCompositeListed() && entry <= 3; }
    ColorEndPoints GetColorEndPoints() const;
    void SetColorEndPoints(const ColorEndPoints& channels);
    void SetAutoRange();

    const Gaps gaps;
    std::vector<int> tones;  // of the entries
    int entry = 0;
    std::optional<Histograms> histograms;
    std::string lastFileName;
    TPopup* channelPopup = nullptr;
};

}  // namespace kv
