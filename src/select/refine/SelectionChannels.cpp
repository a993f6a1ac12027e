// Load Selection, Save Selection, and the commands that start and end editing the selection as a channel.
#include "select/refine/SelectionChannels.h"

#include "color/model/ActiveColors.h"
#include "document/Channels.h"
#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Masks.h"
#include "document/Tool.h"
#include "document/Upcalls.h"
#include "engine/ArrayOperations.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "platform/base/Errors.h"
#include "platform/toolbox/Menus.h"
#include "resources/select.h"
#include "select/MaskEditing.h"
#include "select/SelectionCommands.h"
#include "select/Upcalls.h"

namespace kv {
namespace {

// Copies the selection between the document's mask and its alpha channels. Menu setup fills two
// shared tables that pair each submenu item with a channel, and the command handler looks items up
// there to decide what to load or save. Editing the selection as a channel reuses the same
// commands: starting chains a save or a new channel, a deselect and a switch of state; stopping
// chains the switch back, a load and the channel's deletion. Both rely on the edited channel being
// the document's last.
constexpr int kLoadMenuId = 25;
constexpr int kSaveMenuId = 26;

bool MarksSelected(ChannelKind kind) {
    // In such a channel 0 stands for fully selected and 255 for not selected, so values are
    // inverted on the way to and from a mask.
    return kind == kColorMarksSelected;
}

// The channel of each item of the two submenus, as they were last set up.
struct ChannelMenus {
    // Here and in save, entry n - 1 belongs to item n. The save table can also end with
    // kNewChannelCode.
    std::vector<int> load;
    std::vector<int> save;
};

ChannelMenus& Menus() {
    static ChannelMenus menus;
    return menus;
}

class TLoadSelection : public TNewSelection {
public:
    TLoadSelection(int channel, bool full) : channel(channel), full(full) {}

private:
    void Prepare() override {
        PollAbort();
        const TImageDocument& image = Document();
        // The number may come from a menu that was set up earlier, so it is checked against the
        // channels there are now.
        if (channel < 0 || channel >= image.ChannelCount()) RaiseSilentFailure();
        const bool invert = MarksSelected(image.GetChannelColorKind(channel));
        const TVMArray& plane = *image.GetDocumentPlane(channel);
        const VRect area = ArrayBoundsOfNonBackground(plane, invert);
        if (area.IsEmpty()) return;

        PollAbort();
        const MaskContents contents = ClassifyMaskArea(&plane, area, invert);
        PollAbort();
        faint = contents.faint;
        if (contents.nothingSelected) return;
        // Where the whole area is selected, a constant mask replaces the copy of the plane. If the
        // area also covers the image and full is false, newMask stays empty. An area of 50 by 80
        // in an image of 100 by 80 gets a constant mask either way.
        if (!contents.allSelected)
            newMask = NewArrayFromRect(plane, area, invert);
        else if (full || Overlap(area, image.GetImageBounds()) != image.GetImageBounds())
            newMask = NewConstantVMArray(area, 8, 255);
    }

    int channel;
    bool full;
};

class TSaveSelection : public TImageCommand {
public:
    void InitSaveSelection(TImageView& view, int target) {
        InitImageCommand(kCmdSaveSelection, view);
        if (target == kNewChannelCode) {
            ChannelRecord record = SelectionChannelOptionsRecord();
            record.name.clear();
            // The channel does not exist yet, so its index is worked out beforehand and its kind
            // comes from the record, not from the document.
            channel = NewChannelIndex(Document());
            invert = MarksSelected(record.kind);
            ChainImageCommand(MakeNewChannelCommand(view, record, false));
        } else {
            if (!Document().IsAlphaChannel(target) || target >= Document().ChannelCount())
                RaiseSilentFailure();
            channel = target;
            invert = MarksSelected(Document().GetChannelColorKind(target));
            // The layer keeps what a float covers of the channel, and would put it back over the new plane.
            if (Document().FloatHasChannels(ChannelSetOf(target)))
                ChainImageCommand(MakeDefloatCommand(view));
        }
    }

private:
    void Prepare() override {
        PollAbort();
        const VRect image = Document().GetImageBounds();
        const Selection selection = Document().GetSelectionArea();
        plane = NewVMArray(image, 8);
        // Needed only when the selection leaves part of the image uncovered, since the copy or
        // fill below writes the rest. An empty selection thus saves pure background: 0, or 255 in
        // an inverted channel.
        if (selection.bounds != image) plane->FillPagesWithValue(invert ? 255 : 0);
        if (selection.bounds.IsEmpty()) return;
        if (selection.mask)
            CopyArrayRect(*plane, selection.bounds, invert, *selection.mask);
        else
            FillArrayRect(*plane, selection.bounds, invert ? 0 : 255);
    }

    void Exchange() override { Document().SwapPlane(channel, plane); }

    void Destroy() override {
        plane.reset();
        TImageCommand::Destroy();
    }

    int channel = 0;
    bool invert = false;
    Owned<TVMArray> plane;  // the selection until it is done, then what the channel held
};

// Without a record, the last channel keeps its own: an undone stop brings the mask back as it was.
void EnterMaskEditing(TImageView& own, bool option, const ChannelRecord* record) {
    TImageDocument& image = own.Document();
    const int last = image.ChannelCount() - 1;
    if (record) image.channelRecords[last] = *record;
    image.SetSelectionEditing(true, option);
    // This must come before the view is retargeted below, as LeaveMaskEditing falls back on the
    // saved target.
    ForEachElement(image.imageViews, [](TImageView& view) { view.savedTarget = view.TargetChannels(); });
    own.TargetSelectionEditChannel(true);
    ResetDefaultColors();
}

void LeaveMaskEditing(TImageDocument& image) {
    // The mask must still be there as the last channel, so this has to run before that channel is
    // deleted.
    const int last = image.ChannelCount() - 1;
    image.SetSelectionEditing(false, false);
    const ChannelSet without = ~ChannelSetOf(last);
    ForEachElement(image.imageViews, [&](TImageView& view) {
        // With colour channels 0 to 2 and the mask as 3, a view that targets only the mask gives
        // 1000 & 0111 = 0 and returns to its saved target. A view that targets others as well just
        // loses the mask's bit.
        ViewChannels channels = view.Channels();
        channels.target =
            (channels.target & without) ? channels.target & without : view.savedTarget & without;
        // This uses the new target, so a view that showed only the mask now shows what it targets.
        // The next line covers a target that is still empty.
        channels.visible = (channels.visible & without) ? channels.visible & without : channels.target;
        if (!channels.target) channels.target = channels.visible;
        if (channels.current == last) channels.current = kChannelNone;
        view.SetViewChannels(view.NormalizeViewChannels(channels), true, true);
    });
}

class TSetEditingMask : public TImageCommand {
public:
    void InitSetEditingMask(int number, TImageView& view, bool startIt, bool optionToSet) {
        InitImageCommand(number, view, CommandEffect::undoableNoChange);
        start = startIt;
        option = optionToSet;
    }

private:
    void DoChange() override {
        // Taken once, when the command is first done, so that a redo brings back the same options
        // even if they have changed since.
        if (start) record = SelectionChannelOptionsRecord();
        RedoChange();
    }

    void UndoChange() override {
        if (start)
            LeaveMaskEditing(Document());
        else
            EnterMaskEditing(View(), option, nullptr);
    }

    void RedoChange() override {
        if (start)
            EnterMaskEditing(View(), option, &record);
        else
            LeaveMaskEditing(Document());
    }

    bool start = true;
    // For a stop, only undo uses this, to turn editing on again with the option it had.
    bool option = false;
    ChannelRecord record;  // the mask's, as editing began
};

Owned<TImageCommand> MakeSetEditingMask(int number, TImageView& view, bool start, bool option) {
    Owned<TSetEditingMask> command = New<TSetEditingMask>();
    command->InitSetEditingMask(number, view, start, option);
    return command;
}

// Does nothing by itself: the commands that it chains do the work.
class TCompoundCommand : public TImageCommand {};

// A submenu that is not offered is emptied, so that its item is a plain one again.
void WithdrawSubmenu(int holderCommand, int menuId) {
    MenuItemPlace place;
    if (MenuInfoRecord* holder = GetCommandMenuRecord(holderCommand, place))
        AttachSubmenuToItem(*holder, place.item, 0);
    if (MenuInfoRecord* menu = FindMenuById(menuId)) RemoveAllMenuItems(*menu);
}

void OfferSubmenu(int holderCommand, int menuId, const TImageDocument& image, const std::vector<int>& table) {
    MenuInfoRecord& menu = GetMenuById(menuId);
    // The old items go first, so that item numbers match the positions in the table again.
    RemoveAllMenuItems(menu);
    for (const int channel : table)
        EnableCommand(MakeSyntheticCommand(
            menuId, AppendMenuItem(menu, EscapeMenuText(image.GetChannelName(channel)))));
    MenuItemPlace place;
    if (MenuInfoRecord* holder = GetCommandMenuRecord(holderCommand, place)) {
        SetMenuItemKeyCode(*holder, place.item, kSubmenuKeyCode);
        AttachSubmenuToItem(*holder, place.item, menuId);
    }
}

void SetUpLoadMenu(const TImageDocument& image) {
    std::vector<int>& table = Menus().load;
    table.clear();
    // A mask has 8 bits, and so must the channel that it comes from.
    if (image.Depth() == 8)
        for (int channel = image.GetColorChannelCount(); channel < image.ChannelCount(); ++channel)
            table.push_back(channel);
    EnableCommand(kCmdLoadSelection, !table.empty());
    // A single channel leaves no choice, so the plain item stands for the table's first entry.
    // With 3 colour channels out of 5 the table is 3, 4, and item 2 loads channel 4.
    if (table.size() > 1)
        OfferSubmenu(kCmdLoadSelection, kLoadMenuId, image, table);
    else
        WithdrawSubmenu(kCmdLoadSelection, kLoadMenuId);
}

void SetUpSaveMenu(const TImageDocument& image) {
    std::vector<int>& table = Menus().save;
    table.clear();
    const bool offered = image.HasSelection() && image.Depth() == 8;
    EnableCommand(kCmdSaveSelection, offered);
    // Without an alpha channel the plain item remains, and it saves to a new channel.
    if (offered && image.ChannelCount() > image.GetColorChannelCount()) {
        for (int channel = image.GetColorChannelCount(); channel < image.ChannelCount(); ++channel)
            table.push_back(channel);
        // A new channel is the last choice, offered only while the document has room for one.
        if (image.ChannelCount() < kMaxChannels) table.push_back(kNewChannelCode);
        OfferSubmenu(kCmdSaveSelection, kSaveMenuId, image, table);
    } else {
        WithdrawSubmenu(kCmdSaveSelection, kSaveMenuId);
    }
}

// The channel of the item, or nothing when the menus have changed since.
std::optional<int> ChannelOfItem(const std::vector<int>& table, int item) {
    if (item < 1 || item > std::ssize(table)) return std::nullopt;
    return table[item - 1];
}

}  // namespace

Owned<TImageCommand> MakeLoadSelection(TImageView& view, int channel, bool full, bool warnIfEmpty) {
    Owned<TLoadSelection> command = New<TLoadSelection>(channel, full);
    command->InitNewSelection(kCmdLoadSelection, view, warnIfEmpty);
    return command;
}

Owned<TImageCommand> MakeSaveSelection(TImageView& view, int channel) {
    Owned<TSaveSelection> command = New<TSaveSelection>();
    command->InitSaveSelection(view, channel);
    return command;
}

void SetUpSelectionChannelMenus(const TImageDocument& document) {
    SetUpLoadMenu(document);
    SetUpSaveMenu(document);
}

bool DoSelectionChannelCommand(int command, TImageView& view) {
    std::optional<int> load, save;
    if (command == kCmdLoadSelection) {
        load = ChannelOfItem(Menus().load, 1);
    } else if (command == kCmdSaveSelection) {
        save = kNewChannelCode;
    } else if (command < 0) {
        const MenuItemPlace place = FindCommandMenuItem(command);
        if (place.menuId == kLoadMenuId)
            load = ChannelOfItem(Menus().load, place.item);
        else if (place.menuId == kSaveMenuId)
            save = ChannelOfItem(Menus().save, place.item);
        else
            return false;
    } else {
        return false;
    }
    // An item that no longer has a channel leaves both empty: nothing is posted, yet the command
    // counts as handled.
    if (load) PostImageCommand(MakeLoadSelection(view, *load, true, true));
    if (save) PostImageCommand(MakeSaveSelection(view, *save));
    return true;
}

void StartEditingSelection(TImageView& view) {
    TImageDocument& image = view.Document();
    if (image.editingSelection) return;
    RejectSixteenBitImage(view, kStrEditSelection);
    // Both branches below add a channel, so there must be room for one more.
    if (image.ChannelCount() >= kMaxChannels) RaiseFailure(kErrNoRoomForChannel, kStrEditSelection);
    if (image.Depth() != 8) RaiseFailure(kErrBitmapImage, kStrEditSelection);

    Owned<TCompoundCommand> command = New<TCompoundCommand>();
    command->InitImageCommand(kCmdStartMaskEditing, view);
    const bool had = image.HasSelection();
    if (had)
        command->ChainImageCommand(MakeSaveSelection(view, kNewChannelCode));
    else
        command->ChainImageCommand(MakeNewChannelCommand(view, SelectionChannelOptionsRecord(), false));
    command->ChainImageCommand(NewDeselectCommand(view, false));
    // The order matters: the save needs the selection that the deselect removes, and the switch
    // takes the last channel as the mask, so the new channel must exist by then. The option
    // records that there was no selection at the start.
    command->ChainImageCommand(MakeSetEditingMask(kCmdStartMaskEditing, view, true, !had));
    PostImageCommand(std::move(command));
}

void StopEditingSelection(TImageView& view) {
    const TImageDocument& image = view.Document();
    if (!image.editingSelection) return;
    const int last = image.ChannelCount() - 1;
    // Read before the switch, which clears it; the command hands it back when a stop is undone.
    const bool option = image.selectionEditOption;
    // The mask's own kind, which its colour shows: an undone change of its options leaves the next mask's.
    const bool marksSelected = MarksSelected(image.GetChannelColorKind(last));

    Owned<TCompoundCommand> command = New<TCompoundCommand>();
    command->InitImageCommand(kCmdStopMaskEditing, view);
    // The load reads the channel, so it must come before the deletion. If editing began without a
    // selection and the channel is not inverted, full is false, and a channel that selects the
    // whole image ends as no mask. If it began with one, full is true, and an empty result also
    // asks for the warning. An inverted channel gets full without the warning.
    command->ChainImageCommand(MakeSetEditingMask(kCmdStopMaskEditing, view, false, option));
    command->ChainImageCommand(
        MakeLoadSelection(view, last, marksSelected || !option, !option && !marksSelected));
    command->ChainImageCommand(MakeDeleteChannelCommand(last, view));
    PostImageCommand(std::move(command));
}

// The mask buttons of the tools palette

bool CanEditSelectionAsMask() {
    return true;
}

// Either call returns at once when the document is already in the state asked for, so repeating it
// changes nothing.
void SetMaskEditing(TImageView& view, bool editing) {
    if (editing)
        StartEditingSelection(view);
    else
        StopEditingSelection(view);
}

}  // namespace kv
