// The composite controls: their command and their dialog.
#include "adjust/PreviewDialog.h"
#include "dialogs/Dialogs.h"
#include "document/CompositeControls.h"
#include "document/ImageDocument.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "resources/document.h"

namespace kv {
namespace {

// Keeps two copies of the float's paste controls, as found and as edited, and previews by writing
// one or the other into the float layer itself. It computes no pixels here: the changed area is
// marked, and the float is composited again from the controls it then holds.
class TBlendControlsCommand : public TPreviewCommand {
public:
    // The document must have a float, since its controls are read without a check. Both copies
    // start out equal, so the command changes nothing until SetEditedControls is called.
    void InitBlendControls(int number, TImageView& view) {
        InitPreviewCommand(number, view);
        initial = edited = Document().GetFloat()->controls;
    }

    const PasteControls& InitialControls() const { return initial; }
    // The exchange hands back the old controls for the comparison, so giving the same controls
    // again leaves the state of the preview alone.
    void SetEditedControls(const PasteControls& controls) {
        if (std::exchange(edited, controls) != controls) ClearPreviewOn();
    }

private:
    // The channels come from the planes that the float has, and not from the view's targets. They
    // are set first, so that they are in place when the inherited set-up runs.
    void SetUpArea() override {
        targetChannels = ChannelSetOfPlanes(Document().GetFloat()->planes);
        TPreviewCommand::SetUpArea();
    }

    // The new command reads its initial controls from the float as it stands at this moment, and
    // not from the copies held here.
    Owned<TPreviewCommand> NewSameCommand() override {
        Owned<TBlendControlsCommand> same = New<TBlendControlsCommand>();
        same->InitBlendControls(CommandNumber(), View());
        return same;
    }

    void ShowPreview() override { GiveToFloat(edited); }
    void HidePreview() override { GiveToFloat(initial); }

    // Controls equal to those the float already has mark nothing, so showing or hiding twice in a
    // row costs no second compositing.
    void GiveToFloat(const PasteControls& controls) {
        if (std::exchange(documentLayer->floatLayer->controls, controls) != controls)
            MarkFloatForRecomposite(area);
    }

    PasteControls initial;
    PasteControls edited;
};

// The keys of the items that show one range.
struct RangeKeys {
    FourCC ramp;
    FourCC track;
    // In the order of BlendRange: start and end of the low thumb, then start and end of the high
    // one.
    FourCC readouts[4];
    // One for each pair of thumbs, shown only while that pair is split.
    FourCC separators[2];
};

// The order of the rows matters: a row's index is the side that is added to the band, so the first
// row edits controls.ranges[band] and the second controls.ranges[band + 1].
constexpr RangeKeys kRangeKeys[] = {
    {"srmp"_cc, "ssld"_cc, {"src1"_cc, "src2"_cc, "src3"_cc, "src4"_cc}, {"slsa"_cc, "slsb"_cc}},
    {"drmp"_cc, "dsld"_cc, {"dst1"_cc, "dst2"_cc, "dst3"_cc, "dst4"_cc}, {"slsc"_cc, "slsd"_cc}},
};

// A ramp over a track with two thumbs, each of which can be split in two.
class RangeItems {
public:
    RangeItems(TView& dialog, const RangeKeys& keys)
        : ramp(Item<TBandRamp>(dialog, keys.ramp)), track(Item<TSliderSet>(dialog, keys.track)) {
        // Thumbs 0 and 1 are black and start at 0, thumbs 2 and 3 are white and start at 255, so
        // that fresh items span all the levels.
        for (int thumb = 0; thumb < 4; ++thumb) {
            const bool low = thumb < 2;
            thumbs[thumb] = &NewLinearSlider(
                dialog, keys.track, keys.readouts[thumb],
                {.maximum = 255, .value = low ? 0 : 255, .thumb = low ? Shade::black : Shade::white});
        }
        // Pair 0 is thumbs 0 and 1, pair 1 is thumbs 2 and 3. While a pair is joined one readout
        // serves both halves, so the pair's first readout and its separator are the items to hide.
        for (int pair = 0; pair < 2; ++pair) {
            track.PairSliders(*thumbs[2 * pair], *thumbs[2 * pair + 1]);
            splitOnly[pair] = {&Item(dialog, keys.readouts[2 * pair]), &Item(dialog, keys.separators[pair])};
        }
    }

    // The readouts are brought up to date last, because whether a pair is joined can be asked of
    // the track only once both its thumbs have their new values.
    void SetRange(const BlendRange& range) {
        const int levels[] = {range.lowStart, range.lowEnd, range.highStart, range.highEnd};
        for (int thumb = 0; thumb < 4; ++thumb) thumbs[thumb]->SetValue(levels[thumb]);
        ShowPairReadouts();
    }

    BlendRange GetRange() const {
        return {thumbs[0]->GetValue(), thumbs[1]->GetValue(), thumbs[2]->GetValue(), thumbs[3]->GetValue()};
    }

    void ShowPairReadouts() {
        for (int pair = 0; pair < 2; ++pair)
            for (TView* item : splitOnly[pair]) item->SetShown(!track.IsJoined(*thumbs[2 * pair]), true);
    }

    TBandRamp& ramp;
    TSliderSet& track;

private:
    TSlider* thumbs[4] = {};
    std::array<TView*, 2> splitOnly[2] = {};
};

// Each item's command is its band.
std::vector<PopupItem> BandItems(const TImageDocument& document) {
    std::vector<PopupItem> items;
    const ChannelSet channels = ChannelSetOfPlanes(document.GetFloat()->planes);
    const bool hasGray =
        document.Mode() == kModeRGB || document.Mode() == kModeCMYK || document.Mode() == kModeIndexed;
    if (hasGray && ChannelSetHolds(document.GetCompositeChannelCode(), channels))
        items.push_back({document.GetChannelName(kGrayValueCode), kCompositeBand});
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (!ChannelSetHolds(channel, channels)) continue;
        // The pixels of an indexed channel are numbers of colours and have no useful range of
        // their own, so three items for red, green and blue take its place. Their bands count from
        // kIndexedRedBand.
        if (document.Mode() == kModeIndexed && channel == 0) {
            for (int gun = 0; gun < 3; ++gun)
                items.push_back({StandardChannelName(kModeRGB, gun), kIndexedRedBand + ChannelBand(gun)});
        } else {
            items.push_back({document.GetChannelName(channel), ChannelBand(channel)});
        }
    }
    return items;
}

// Works on its own copy of the controls, which holds the ranges of all bands, while the thumbs
// show one band at a time. Thumb values reach the copy through StoreBandRanges, and the copy
// reaches the command through StoreValues.
class TPasteControlsDialog : public TPreviewDialog {
public:
    void CompleteSetup() override {
        TPreviewDialog::CompleteSetup();
        mode = &Item<TPopup>(*this, "mode"_cc);
        opacity = &Item<TFixedPoint>(*this, "opac"_cc);
        bands = FindItem<TPopup>(*this, "band"_cc);
        // Without a band popup no range items are made, and the loops over them then do nothing.
        if (bands)
            for (const RangeKeys& keys : kRangeKeys) ranges.emplace_back(*this, keys);
    }

private:
    // The popup must have its items before the values are restored, since LoadBand takes the band
    // from the popup's current item.
    void SetPreviewTarget(TImageView& view) override {
        TPreviewDialog::SetPreviewTarget(view);
        if (bands) bands->SetItems(BandItems(view.Document()));
        RestoreDefaultValues();
    }

    // Collects the items into the copy and hands it to the command. Opacity text that can't be
    // parsed leaves the earlier opacity in place.
    void StoreValues(TPreviewCommand& edited, bool) override {
        StoreBandRanges();
        controls.blendMode = BlendMode(mode->GetItemCommand(mode->GetCurrentItem()));
        // Whole percents are coarser than the levels that a float may have come with.
        if (opacity->ParseText() && opacity->GetValue() != OpacityToPercent(controls.opacity))
            controls.opacity = OpacityFromPercent(opacity->GetValue());
        static_cast<TBlendControlsCommand&>(edited).SetEditedControls(controls);
    }

    // Compares the copy and not the items, so edits count only once StoreValues or SwitchBand has
    // brought them over.
    bool ChangesSomething() const override {
        return controls != static_cast<TBlendControlsCommand&>(Command()).InitialControls();
    }

    void RestoreDefaultValues() override {
        controls = static_cast<TBlendControlsCommand&>(Command()).InitialControls();
        const auto item = std::ranges::find(mode->Items(), controls.blendMode, &PopupItem::command);
        // Popup items count from 1, so a mode found at index 0 becomes item 1. A mode that the
        // popup lacks also falls back to item 1.
        mode->SetCurrentItem(item == mode->Items().end() ? 1 : int(item - mode->Items().begin()) + 1);
        opacity->SetValue(OpacityToPercent(controls.opacity));
        LoadBand();
        TPreviewDialog::RestoreDefaultValues();
    }

    void LoadBand() {
        if (!bands) return;
        band = bands->GetItemCommand(bands->GetCurrentItem());
        // A band takes two neighbouring places in controls.ranges, one for each side, so halving
        // its number gives the channel for the ramp. The indexed guns first lose their offset:
        // kIndexedRedBand + 4 gives 2.
        const int channel = (band < kIndexedRedBand ? band : band - kIndexedRedBand) / 2;
        for (int side = 0; side < 2; ++side) {
            ranges[side].ramp.SetMode(TargetView().Document().Mode(), channel);
            ranges[side].SetRange(controls.ranges[band + side]);
        }
    }

    void StoreBandRanges() {
        for (size_t side = 0; side < ranges.size(); ++side)
            controls.ranges[band + side] = ranges[side].GetRange();
    }

    // Storing has to come first, while the band still names the one that the thumbs show. LoadBand
    // then moves on to the popup's choice, and in the other order the old levels would land in the
    // new band.
    void SwitchBand() {
        StoreBandRanges();
        LoadBand();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        switch (notice) {
            case kNoticeSliderChanged:
                for (RangeItems& range : ranges) range.ShowPairReadouts();
                break;
            // Both popups arrive here, but only the band popup needs the thumbs reloaded. The
            // values are marked as changed for either.
            case kNoticePopup:
                if (source == bands) SwitchBand();
                ValuesChanged();
                FinishPendingPreview();
                break;
            // A press on a ramp is handed to the track that belongs to it, with the point
            // converted to the track's coordinates, as if the track itself had been pressed.
            case kNoticeRampPressed:
                for (RangeItems& range : ranges)
                    if (source == &range.ramp && event)
                        range.track.MouseDownInView(range.track.ScreenToLocal(event->record.where), *event);
                break;
        }
        TPreviewDialog::RespondToNotice(notice, source, event);
    }

    // Control with 0 chooses the gray value, and with another digit a channel.
    void HandleCharacter(TToolboxEvent& event) override {
        if (!bands || event.character < '0' || event.character > '9')
            return TPreviewDialog::HandleCharacter(event);
        // With the composite in item 1 the digits move up by one: 0 chooses item 1 and 1 chooses
        // item 2. Without it, 1 chooses item 1.
        bands->SetCurrentItem(event.character - '0' + (bands->GetItemCommand(1) == kCompositeBand));
        SwitchBand();
    }

    PasteControls controls;
    int band = 0;  // that the thumbs show
    TPopup* mode = nullptr;
    TFixedPoint* opacity = nullptr;
    TPopup* bands = nullptr;         // null for a bitmap
    std::vector<RangeItems> ranges;  // the float's, then the underlying pixels'
};

class CLayerModule : public CModule {
public:
    CLayerModule() : CModule("layr"_cc) { RegisterViewClass<TPasteControlsDialog>("TPasteControlsDialog"); }

    void DeclareSettings(SettingsFields& fields) override { fields.Boolean(preview, true); }

    bool preview = true;
    CKVDialogPoser poser{"pcsL"_cc};
};

// The module is made on the first call, which also registers the dialog's class, and later calls
// share it with its preview setting and poser.
CLayerModule& Module() {
    static CLayerModule module;
    return module;
}

}  // namespace

CModule& ULayer() {
    return Module();
}

// The view's document must have a float. A bitmap gets a view of its own, in which the dialog
// finds no band popup.
void OpenCompositeControls(TImageView& view) {
    Owned<TBlendControlsCommand> command = New<TBlendControlsCommand>();
    command->InitBlendControls(kCmdCompositeControls, view);
    const int viewId =
        view.Document().Mode() == kModeBitmap ? kViewBitmapCompositeControls : kViewCompositeControls;
    RunPreviewDialog(std::move(command), viewId, Module().poser, Module().preview);
}

// Steps that follow one another are gathered in one command, whose initial controls stay those
// from before the first step.
void SetFloatControls(TImageView& view, const PasteControls& controls) {
    auto* const last = dynamic_cast<TBlendControlsCommand*>(GetLastCommand());
    TImageDocument& document = view.Document();
    // The last command is reused only if it came from here, is done and belongs to this document.
    // The command number keeps it apart from one that the dialog made, which must remain a
    // separate step.
    if (last && last->CommandNumber() == kCmdToolComposite && last->done && &last->Document() == &document) {
        last->SetEditedControls(controls);
        last->UpdatePreviewArea(last->Area());
        return;
    }
    Owned<TBlendControlsCommand> command = New<TBlendControlsCommand>();
    command->InitBlendControls(kCmdToolComposite, view);
    command->SetEditedControls(controls);
    // At once, so that the next step of a slider's drag finds it.
    view.ExecuteCommand(std::move(command));
}

}  // namespace kv
