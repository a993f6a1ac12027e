// New alpha channels, and the options of a channel or of the selection while it is one.
#include "dialogs/Dialogs.h"
#include "document/Channels.h"
#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/Upcalls.h"
#include "document/channels/UChannel.h"
#include "engine/ArrayOperations.h"
#include "engine/VMemory.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "platform/base/Strings.h"
#include "resources/document.h"

namespace kv {
namespace {

// The two dialogs share all items but the name.
void LoadOverlayOptions(TView& dialog, const ChannelRecord& record) {
    Item<TColorPatch>(dialog, "ptch"_cc).SetColor(record.color);
    Item<TFixedPoint>(dialog, "opac"_cc).SetValue(record.opacity);
    SelectRadioByIndex(Item(dialog, "kind"_cc), record.kind == kColorMarksMasked ? 1 : 2);
}

void StoreOverlayOptions(TView& dialog, ChannelRecord& record) {
    record.color = Item<TColorPatch>(dialog, "ptch"_cc).GetColor();
    record.opacity = Item<TFixedPoint>(dialog, "opac"_cc).GetValue();
    record.kind =
        GetSelectedRadioIndex(Item(dialog, "kind"_cc)) == 1 ? kColorMarksMasked : kColorMarksSelected;
}

std::string AsChannelName(std::string_view text) {
    return std::string(CutToBytes(text, ChannelRecord::kMaxNameLength));
}

// A channel that has no name of the user's is named after its colour, if that comes from a colour book.
class TAlphaOptionsDialog : public TKVDialog {
public:
    void LoadAlphaOptions(const ChannelRecord& record, std::string standard) {
        standardName = std::move(standard);
        colorName = AsChannelName(GetColorValueName(record.color));
        Name().SetText(record.name.empty() ? standardName : record.name);
        LoadOverlayOptions(*this, record);
    }

    void StoreAlphaOptions(ChannelRecord& record) {
        record.name = AsChannelName(Name().GetText());
        if (EqualIgnoringCase(record.name, standardName)) record.name.clear();
        StoreOverlayOptions(*this, record);
    }

private:
    TEditText& Name() { return Item<TEditText>(*this, "name"_cc); }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeColorChanged) FollowColor(Item<TColorPatch>(*this, "ptch"_cc).GetColor());
        TKVDialog::RespondToNotice(notice, source, event);
    }

    void FollowColor(const ColorValue& color) {
        const std::string previous = std::exchange(colorName, AsChannelName(GetColorValueName(color)));
        const std::string text = Name().GetText();
        const bool unnamed = text.empty() || text == standardName;
        if (text != previous && (colorName.empty() || !unnamed)) return;
        Name().SetText(colorName.empty() ? standardName : colorName);
        if (Name().HasFocus()) Name().SelectAll();
    }

    std::string standardName;
    std::string colorName;
};

void AlphaOptionsDialog(ChannelRecord& record, int channel, const TImageDocument& document) {
    const ScopedDialog<TAlphaOptionsDialog> dialog(kViewChannelOptions);
    dialog->LoadAlphaOptions(record, document.GetStandardChannelName(channel));
    PoseDialogOrFail(*dialog, ChannelModule().optionsPoser);
    dialog->StoreAlphaOptions(record);
    StoreOverlayOptions(*dialog, DefaultChannelRecord());
}

void SelectionChannelOptionsDialog(ChannelRecord& record) {
    const ScopedDialog<> dialog(kViewMaskOptions);
    LoadOverlayOptions(*dialog, record);
    PoseDialogOrFail(*dialog, ChannelModule().maskOptionsPoser);
    StoreOverlayOptions(*dialog, record);
    StoreOverlayOptions(*dialog, SelectionChannelOptionsRecord());
}

// What the snapshot and the saved version hold of a channel turns with it, or it would bring back the
// selection's opposite.
void InvertKeptPlanesOf(TImageDocument& document, int channel) {
    for (ChannelPlanes* kept : {&document.snapshotPlanes, &document.revertPlanes})
        if (const Owned<TVMArray>& plane = (*kept)[channel]) plane->InvertPages();
    document.turnedChannels ^= ChannelSetOf(channel);
}

void ShowChangedOptions(TImageDocument& document, int channel) {
    RefreshChannelsPalette();
    ForEachElement(document.imageViews, [&](TImageView& view) {
        view.RetitleViewWindow();
        if (view.ViewShowsChannels(ChannelSetOf(channel))) view.RefreshViewDisplay(true);
    });
    if (document.IsSelectionEditChannel(channel)) ShowQuickMaskState();
}

class TAlphaOptionsCommand : public TImageCommand {
public:
    void InitAlphaOptions(TImageView& view, int changedChannel, const ChannelRecord& record) {
        InitImageCommand(kCmdSetChannelOptions, view);
        channel = changedChannel;
        otherRecord = record;
        // The pixels under a float would come back from its backups uninverted.
        if (InvertsPixels() && Document().FloatHasChannels(ChannelSetOf(channel)))
            ChainImageCommand(MakeDefloatCommand(view));
    }

private:
    bool InvertsPixels() const { return otherRecord.kind != Document().channelRecords[channel].kind; }

    void Prepare() override {
        if (!InvertsPixels()) return;
        PollAbort();
        otherPlane = DuplicateVMArray(*Document().GetDocumentPlane(channel), true);
    }

    void Exchange() override {
        TImageDocument& document = Document();
        if (otherPlane) {
            document.SwapPlane(channel, otherPlane);
            InvertKeptPlanesOf(document, channel);
        }
        std::swap(document.channelRecords[channel], otherRecord);
        ShowChangedOptions(document, channel);
    }

    int channel = 0;
    ChannelRecord otherRecord;
    Owned<TVMArray> otherPlane;  // inverted, so that the channel keeps its meaning under the other kind
};

class TNewChannelCommand : public TImageCommand {
public:
    void InitNewChannel(TImageView& view, const ChannelRecord& newRecord, bool selectIt) {
        InitImageCommand(kCmdNewChannel, view);
        ChainImageCommand(MakeDefloatCommand(view));
        channel = NewChannelIndex(Document());
        record = newRecord;
        select = selectIt;
    }

private:
    void Prepare() override { plane = NewVMArray(Document().GetImageBounds(), 8); }

    // Between the new channel and a selection that is edited as the last one.
    void ExchangeWithLast() { Document().ExchangeChannels(channel, Document().ChannelCount() - 1); }

    void DoChange() override {
        TImageDocument& document = Document();
        movedBefore = document.channelsMoved;
        fileChannelsBefore = document.fileChannelCount;
        document.AppendChannel(std::move(plane), record);
        document.PutKeptChannel(document.ChannelCount() - 1, std::move(kept));
        if (document.ChannelCount() - 1 != channel) ExchangeWithLast();
        document.GetDocumentPlane(channel)->FillPagesWithValue(document.GetWhiteLevel(channel));

        selectedIn = select ? document.CurrentView() : nullptr;
        if (selectedIn) choiceBefore = selectedIn->Channels();
        ForEachElement(document.imageViews, [&](TImageView& view) { view.InsertViewChannel(channel); });
        if (selectedIn) selectedIn->SetViewChannels({ChannelSetOf(channel), ChannelSetOf(channel)}, true);
        ShowChannelCount();
    }

    void UndoChange() override {
        TImageDocument& document = Document();
        if (document.ChannelCount() - 1 != channel) ExchangeWithLast();
        plane = document.RemoveLastChannel();
        // A snapshot taken of it since is not for the next channel made in its place.
        kept = document.TakeKeptChannel(document.ChannelCount());
        // The other channels are back in the places that they had.
        document.RestoreFileChannels(movedBefore, fileChannelsBefore);

        ForEachElement(document.imageViews, [&](TImageView& view) { view.DeleteViewChannel(channel); });
        if (selectedIn) selectedIn->SetViewChannels(choiceBefore, true);
        ShowChannelCount();
    }

    void RedoChange() override { DoChange(); }

    void ShowChannelCount() {
        Document().UpdateDocumentSizeBoxes();
        RefreshChannelsPalette();
    }

    int channel = 0;
    ChannelRecord record;
    Owned<TVMArray> plane;             // while the document does not have it
    TImageDocument::KeptChannel kept;  // likewise
    bool movedBefore = false;  // the document's channelsMoved and fileChannelCount, which undo gives back
    int fileChannelsBefore = 0;
    bool select = false;
    Ref<TImageView> selectedIn;
    ViewChannels choiceBefore;
};

// Null unless the selection is edited as a channel.
ChannelRecord* SelectionChannelOf(TImageView* view) {
    if (!view || !view->Document().editingSelection) return nullptr;
    return &view->Document().channelRecords[view->Document().ChannelCount() - 1];
}

// A float of the channel keeps its own pixels and those it covers: they turn with the rest, or the next
// recomposite would bring the old meaning back under and in the float.
void InvertUnderAndInFloat(TLayer& layer, int channel) {
    if (layer.backups[channel]) layer.backups[channel]->InvertPages();
    TFloatLayer* const floating = layer.floatLayer.get();
    if (!floating || !floating->planes[channel]) return;
    floating->MakePlanesWritable(ChannelSetOf(channel));
    floating->planes[channel]->InvertPages();
    layer.RecompositeLayerArea(floating->bounds);
}

void SetSelectionChannelOptions(TImageDocument& document, const ChannelRecord& record) {
    CommitLastCommand();
    const int channel = document.ChannelCount() - 1;
    TVMArray& plane = *document.GetDocumentPlane(channel);
    const ChannelKind before = std::exchange(document.channelRecords[channel], record).kind;
    document.MarkUnsaved();

    // A mask that began with no selection stays clear of colour until something is painted into it.
    const bool blank = document.selectionEditOption && ArrayBoundsOfNonBackground(plane, true).IsEmpty();
    if (record.kind != before && !blank) {
        // In place and with no undo, so a full scratch disk must not stop it halfway.
        const VMOverdraft overdraft;
        plane.InvertPages();
        InvertUnderAndInFloat(*document.layer, channel);
        InvertKeptPlanesOf(document, channel);
    }
    ShowChangedOptions(document, channel);
}

}  // namespace

void RegisterChannelOptionsViews() {
    RegisterViewClass<TAlphaOptionsDialog>("TAlphaOptionsDialog");
}

int NewChannelIndex(const TImageDocument& document) {
    return document.ChannelCount() - (document.editingSelection ? 1 : 0);
}

Owned<TImageCommand> MakeNewChannelCommand(TImageView& view, const ChannelRecord& record, bool select) {
    Owned<TNewChannelCommand> command = New<TNewChannelCommand>();
    command->InitNewChannel(view, record, select);
    return command;
}

void NewChannel(TImageView& view) {
    ChannelRecord record = DefaultChannelRecord();
    AlphaOptionsDialog(record, NewChannelIndex(view.Document()), view.Document());
    PostImageCommand(MakeNewChannelCommand(view, record, true));
}

void ChannelOptions(TImageView& view, int channel) {
    const TImageDocument& document = view.Document();
    ChannelRecord record = document.channelRecords[channel];
    if (document.IsSelectionEditChannel(channel))
        SelectionChannelOptionsDialog(record);
    else
        AlphaOptionsDialog(record, channel, document);
    // OK that changes nothing is a Cancel: the image has nothing new to save, and the last change stays.
    if (record == document.channelRecords[channel]) return;

    Owned<TAlphaOptionsCommand> command = New<TAlphaOptionsCommand>();
    command->InitAlphaOptions(view, channel, record);
    PostImageCommand(std::move(command));
}

void EditSelectionChannelOptions(TImageView* view) {
    const ChannelRecord* const edited = SelectionChannelOf(view);
    ChannelRecord record = edited ? *edited : SelectionChannelOptionsRecord();
    SelectionChannelOptionsDialog(record);
    // OK that changes nothing is a Cancel, and leaves the last change to be undone, as in Channel Options.
    if (edited && record == *edited) return;
    if (edited)
        SetSelectionChannelOptions(view->Document(), record);
    else
        ShowQuickMaskState();  // the mask button shows what the next mask will mark
}

void ToggleSelectionChannelKind(TImageView* view) {
    const ChannelRecord* const edited = SelectionChannelOf(view);
    ChannelRecord record = edited ? *edited : SelectionChannelOptionsRecord();
    record.kind = record.kind == kColorMarksMasked ? kColorMarksSelected : kColorMarksMasked;
    SelectionChannelOptionsRecord().kind = record.kind;
    if (edited)
        SetSelectionChannelOptions(view->Document(), record);
    else
        ShowQuickMaskState();
}

}  // namespace kv
