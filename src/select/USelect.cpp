// The unit of the Select menu.
#include "dialogs/Dialog.h"
#include "document/ChannelRecord.h"
#include "document/FloatCommands.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "framework/core/Streams.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Menus.h"
#include "resources/select.h"
#include "select/SelectionCommands.h"
#include "select/refine/Refine.h"
#include "select/refine/SelectionChannels.h"

namespace kv {
namespace {

// The values last given in the dialogs that reshape the selection, in pixels.
struct SelectionWidths {
    int defringe = 1;
    int border = 4;
    int feather = 5;
};

// The menu text and the choice of command both ask this, so that the item does what it says.
bool TargetFloats(const TImageView& view) {
    return view.Document().FloatMatchesChannels(view.TargetChannels());
}

// Null tells the caller that the command is not one of these, which is different from a command
// that fails.
Owned<TImageCommand> MakeMenuCommand(int command, TImageView& view) {
    switch (command) {
        case kCmdSelectAll: return MakeSelectRectCommand(command, view, view.Document().GetImageBounds());
        case kCmdSelectNone: return MakeDeselectCommand(command, view);
        case kCmdSelectInverse: return MakeSelectInverseCommand(view);
        case kCmdFloatOrDefloat:
            return TargetFloats(view) ? MakeDefloatCommand(view) : MakeFloatCommand(view, true);
        default: return nullptr;
    }
}

class CSelectModule : public CImageViewBehavior {
public:
    CSelectModule() : CImageViewBehavior("sele"_cc, 6) {}

    void DeclareSettings(SettingsFields& fields) override {
        // The standard values come from a fresh record and not from the members, so they stay the
        // same whatever the user has set since.
        const SelectionWidths standard;
        fields.Short(widths.defringe, 1, kMaxDefringeWidth, standard.defringe);
        fields.Short(widths.border, 1, kMaxBorderWidth, standard.border);
        fields.Short(widths.feather, 1, kMaxFeatherRadius, standard.feather);
        const ChannelRecord plain;
        ColorSetting(fields, maskChannel.color, plain.color);
        fields.Short(maskChannel.opacity, 1, 100, plain.opacity);
        fields.Choice(maskChannel.kind, {kColorMarksSelected, kColorMarksMasked}, plain.kind,
                      kColorMarksMasked);
    }

    void SettingsRead() override {
        // The name is not among the declared settings. It comes from the resources, after the
        // other fields of the record have been read.
        maskChannel.name = GetIndexedString(kStrMaskChannelName);
        ShowQuickMaskState();
    }

    void EnableViewCommands(TImageView& view) override {
        EnableCommand(kCmdSelectAll, view.Document().Depth() != 16);
        // The text is set before the test for a selection below, so it also follows the target
        // channels while nothing is selected.
        SetCommandItemText(kCmdFloatOrDefloat,
                           GetCommandItemText(TargetFloats(view) ? kCmdDefloat : kCmdFloat));
        const TImageDocument& image = view.Document();
        SetUpSelectionChannelMenus(image);
        // The commands from here on work on an existing selection. Select All and the channel
        // menus are dealt with above because they do not depend on one.
        if (!image.HasSelection()) return;
        for (const int command : {kCmdSelectNone, kCmdSelectInverse, kCmdFloatOrDefloat, kCmdBorder})
            EnableCommand(command);
        // With everything selected there is no edge inside the image to feather.
        EnableCommand(kCmdFeather, !image.IsAllSelected());
        // Defringing needs a float that has the target channels, and 8 bits a channel.
        EnableCommand(kCmdDefringe, image.FloatHasChannels(view.TargetChannels()) && image.Depth() == 8);
    }

    bool DoViewCommand(int number, TImageView& view) override {
        // The selection channels get the first chance at the command. Then come the ones that open
        // a dialog, and last those that are posted at once; false leaves the command to others.
        if (DoSelectionChannelCommand(number, view)) return true;
        switch (number) {
            case kCmdFeather: PostFeather(view, {widths.feather, featherPoser}); return true;
            case kCmdBorder: PostBorder(view, {widths.border, borderPoser}); return true;
            case kCmdDefringe: PostDefringe(view, {widths.defringe, defringePoser}); return true;
        }
        Owned<TImageCommand> command = MakeMenuCommand(number, view);
        if (!command) return false;
        PostImageCommand(std::move(command));
        return true;
    }

    SelectionWidths widths;
    ChannelRecord maskChannel;
    CKVDialogPoser defringePoser{"defL"_cc};
    CKVDialogPoser borderPoser{"sbdL"_cc};
    CKVDialogPoser featherPoser{"feaL"_cc};
};

// The module is built on the first call and lasts until the program ends, so references into it
// can be handed out.
CSelectModule& Module() {
    static CSelectModule module;
    return module;
}

}  // namespace

CModule& USelect() {
    return Module();
}

// This is the record itself and not a copy, so what a caller changes in it is also what the
// settings hold.
ChannelRecord& SelectionChannelOptionsRecord() {
    return Module().maskChannel;
}

}  // namespace kv
