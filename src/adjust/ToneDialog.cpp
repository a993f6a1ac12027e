/*
 * Keeps the list of tones in step with the entries of the channel popup, and turns a choice, an
 * Auto run or an eyedropper sample into calls of the subclass's virtual methods with tone indexes.
 * SetPreviewTarget has to fill the list before anything asks for the current tone. While the
 * composite or one of the three entries after it is chosen, end points go to tones 1 to 3
 * together, otherwise to the current tone alone. Changes that do not come from the dialog's items
 * end in RefreshDialog.
 */
#include "adjust/ToneDialog.h"

#include "color/model/ColorValue.h"
#include "color/picker/Eyedropper.h"
#include "dialogs/Popup.h"
#include "document/ImageDocument.h"
#include "document/Tool.h"
#include "framework/core/EntryGuard.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "paint/ToolSlot.h"
#include "platform/base/Resources.h"
#include "resources/adjust.h"

namespace kv {
namespace {

constexpr FourCC kAutoKey = "auto"_cc;

}  // namespace

void TToneDialog::CompleteSetup() {
    TFeedbackDialog::CompleteSetup();
    channelPopup = &Item<TPopup>(*this, "band"_cc);
    SetSlotTool(&PointTool(TonePoint::black), Item<TToolSlot>(*this, "sltA"_cc));
    SetSlotTool(&PointTool(TonePoint::gray), Item<TToolSlot>(*this, "sltB"_cc));
    SetSlotTool(&PointTool(TonePoint::white), Item<TToolSlot>(*this, "sltC"_cc));
}

void TToneDialog::SetPreviewTarget(TImageView& view) {
    TFeedbackDialog::SetPreviewTarget(view);
    ListChannels(view.Document(), view.TargetChannels());
    // CurrentTone and IsCompositeListed read the list without a check, so the dialog cannot go on
    // with an empty one.
    if (tones.empty()) RaiseSilentFailure();

    auto& caption = Item<TStaticText>(*this, "chan"_cc);
    caption.SetTextWithinWidth(caption.GetText() + channelPopup->GetItemText(1));
    caption.SetShown(SingleTone().has_value(), true);
    GetItem("pclu"_cc).SetShown(!SingleTone(), true);
    ChooseEntry(0);
}

// Entry and tone are different numbers: if only channel 2 of an RGB image is targeted, entry 0
// stands for tone 3.
void TToneDialog::ListChannels(const TImageDocument& document, ChannelSet channels) {
    const auto list = [&](int tone, const std::string& name) {
        tones.push_back(tone);
        channelPopup->AppendItem(name);
    };
    const bool composite =
        CompositeToneCount(imageMode) && ChannelSetHolds(CompositeChannelCode(imageMode), channels);
    if (composite && imageMode == kModeIndexed) {
        list(kMasterTone, StandardChannelName(kModeRGB, kChannelRGB));
        for (int gun = 0; gun < 3; ++gun) list(gun + 1, StandardChannelName(kModeRGB, gun));
        // The three colours of the table have taken the place of the index channel, so it must not
        // be listed again below. Channel 1 then follows as tone 4.
        channels &= ~ChannelSetOf(0);
    } else if (composite) {
        list(kMasterTone, document.GetChannelName(CompositeChannelCode(imageMode)));
    }
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (ChannelSetHolds(channel, channels))
            list(ToneOfChannel(channel, imageMode), document.GetChannelName(channel));
}

std::optional<int> TToneDialog::SingleTone() const {
    return tones.size() == 1 ? std::optional(tones.front()) : std::nullopt;
}

int TToneDialog::LevelInCurrentTone(const ColorValue& color) const {
    const int tone = CurrentTone();
    // Tone 1 is component 0, hence the subtraction. A tone beyond the colour channels, such as
    // tone 5 in CMYK, falls through to the plain gray at the end.
    if (imageMode == kModeLab && color.space == kSpaceLab && tone >= 1 && tone <= 3)
        return GetColorValueLabBytes(color)[tone - 1];
    if (imageMode == kModeCMYK && (color.space == kSpaceCMYK || color.space == kSpaceCMYKPercent) &&
        tone >= 1 && tone <= 4)
        return InkLevelsOf(color)[tone - 1];
    // A sample of one ink alone holds it as a gray.
    if (imageMode == kModeCMYK && color.space == kSpaceGray && tone >= 1 && tone <= 4)
        return ScaleHundredthsToByte(GetColorValueGrayHundredths(color), inkRange);
    return GetColorValueGrayByte(color);
}

// The entry is stored first because ShowCurrentSetting works on the current tone. Popup items
// count from 1 and entries from 0.
void TToneDialog::ChooseEntry(int newEntry) {
    entry = newEntry;
    channelPopup->SetCurrentItem(entry + 1);
    SelectSamplingTool();
    // A gray sample sets the gammas of the colour tones, so its tool is on only for the composite
    // and its own channels: entries 0 to 3 in RGB, 0 to 4 in CMYK.
    PointTool(TonePoint::gray).SetToolEnabled(IsCompositeListed() && entry <= CompositeToneCount(imageMode));
    ShowCurrentSetting();
}

void TToneDialog::RefreshDialog() {
    ShowCurrentSetting();
    ValuesChanged();
}

void TToneDialog::RestoreDefaultValues() {
    ChooseEntry(0);
    TFeedbackDialog::RestoreDefaultValues();
}

// Counted once and then kept, so the preview is withdrawn for the first request only. If counting
// raises, nothing is stored and the next request counts again.
const Histograms& TToneDialog::ChannelHistograms() {
    if (histograms) return *histograms;
    // The image may be showing a preview, whose pixels are not the ones to adjust.
    WithoutPreview([&] {
        // Summing the composite exactly when it is listed keeps slot and entry numbers equal,
        // which SetAutoRange relies on.
        histograms =
            CountHistogram(TargetView(), Command().TargetChannels(), {.sumComposite = IsCompositeListed()});
    });
    return *histograms;
}

ColorEndPoints TToneDialog::GetColorEndPoints() const {
    return {GetEndPoints(1), GetEndPoints(2), GetEndPoints(3)};
}

void TToneDialog::SetColorEndPoints(const ColorEndPoints& channels) {
    // The master acts on the colour channels as well, so it goes back to default end points;
    // otherwise it would act on top of the new ones.
    SetEndPoints(kMasterTone, {});
    for (int channel = 0; channel < 3; ++channel) SetEndPoints(channel + 1, channels[channel]);
}

void TToneDialog::SetAutoRange() {
    const std::span<const LevelCounts> slots = ChannelHistograms().slots;
    const AutoRangeSettings& settings = CurrentAutoRangeSettings();
    // With the composite in slot 0, the three colours are slots 1 to 3. The other branch takes the
    // slot by entry but the setting by tone: for channel 2 of RGB alone, slot 0 and tone 3.
    if (SetsAllColors())
        SetColorEndPoints(AutoRangeColor(slots.subspan<1, 3>(), gaps.usual, settings));
    else
        SetEndPoints(CurrentTone(), AutoRangeGray(slots[entry], gaps.grayAuto, settings));
    RefreshDialog();
}

void TToneDialog::SetEndPointFromSample(bool black, const ColorValue& color) {
    if (SetsAllColors()) {
        // The present points are read first, changed for the sampled end, and written back.
        ColorEndPoints channels = GetColorEndPoints();
        SetPointsFromSamples(channels, gaps.usual, black, color, CurrentAutoRangeSettings());
        SetColorEndPoints(channels);
    } else {
        EndPoints points = GetEndPoints(CurrentTone());
        ColorValue level;
        // A single tone is handled as a gray image would be: the sample is reduced to its level in
        // that tone and wrapped as a gray colour.
        SetColorValueGrayByte(level, uint8_t(LevelInCurrentTone(color)));
        SetPointsFromSamples({&points, 1}, gaps.usual, black, level, CurrentAutoRangeSettings());
        SetEndPoints(CurrentTone(), points);
    }
    RefreshDialog();
}

void TToneDialog::SetGrayPointFromSample(const ColorValue& color) {
    // The qualifier is needed, since this method hides the free function of the same name. End
    // points only go in; the gammas of tones 1 to 3 are what changes.
    const auto gammas = kv::SetGrayPointFromSample(imageMode, GetColorEndPoints(), color,
                                                   CurrentAutoRangeSettings(), inkRange);
    for (int channel = 0; channel < 3; ++channel) SetGamma(channel + 1, gammas[channel]);
    RefreshDialog();
}

void TToneDialog::LoadFile(std::span<const FourCC> types, FailureMessage message,
                           const std::function<void(TReadStream& stream, FourCC type)>& read) {
    const auto load = [&] {
        const Owned<TFile> file = ChooseFileToOpen(types);
        read(*MakeFileReadStream(*file), file->GetFileType());
        // Reached only if reading did not raise, so a failed load leaves the former name for the
        // next save.
        lastFileName = file->GetName();
    };
    if (RunEntryGuarded([&] { WithFailureMessage(message, load); })) RefreshDialog();
}

void TToneDialog::SaveFile(FourCC type, FailureMessage message,
                           const std::function<void(TWriteStream&)>& write) {
    const auto save = [&] { SaveToChosenFile(type, write, lastFileName); };
    RunEntryGuarded([&] { WithFailureMessage(message, save); });
}

void TToneDialog::ShowResetCaption(bool alt) {
    TFeedbackDialog::ShowResetCaption(alt);
    Item<TButton>(*this, kAutoKey).SetText(GetIndexedString(alt ? kStrAutoOptions : kStrAuto));
}

void TToneDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    // A number out of range stays to be put right, rather than giving way to another channel's settings.
    if (notice == kNoticePopup && source == channelPopup) {
        // The popup already shows the new choice here, so a refusal has to set it back to the
        // entry still being edited.
        if (ValidateEntries())
            ChooseEntry(channelPopup->GetCurrentItem() - 1);
        else
            channelPopup->SetCurrentItem(entry + 1);
    }
    if (notice == kNoticeButton && source) {
        if (source->identifier == kLoadKey) LoadSettings();
        if (source->identifier == kSaveKey && ValidateEntries()) SaveSettings();
        if (source->identifier == kAutoKey) {
            // Has to come before AltHeld is asked, so that the click goes by the present state of
            // the key: options with Alt, the automatic range without.
            UpdateAltState();
            RunEntryGuarded([&] { AltHeld() ? RunAutoRangeOptions() : SetAutoRange(); });
        }
    }
    TFeedbackDialog::RespondToNotice(notice, source, event);
}

// Control with 0 chooses the composite, and with another digit a channel.
void TToneDialog::HandleCharacter(TToolboxEvent& event) {
    if (SingleTone() || event.character < '0' || event.character > '9')
        return TFeedbackDialog::HandleCharacter(event);
    // With the composite listed, 2 gives entry 2. Without it, 1 gives entry 0, and 0 gives -1,
    // which is ignored. Digits that fit no entry are still not passed on to the base.
    const int chosen = event.character - '0' - (IsCompositeListed() ? 0 : 1);
    if (chosen >= 0 && chosen < std::ssize(tones) && ValidateEntries()) ChooseEntry(chosen);
}

}  // namespace kv
