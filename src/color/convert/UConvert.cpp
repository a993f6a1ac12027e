// The Mode menu: which conversions an image allows, and what their dialogs remember.
#include <algorithm>

#include "color/convert/Conversions.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/application/Application.h"
#include "framework/core/Streams.h"
#include "framework/events/Behavior.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "print/Screens.h"
#include "select/MaskEditing.h"

namespace kv {
namespace {

// Offers the modes that an image can be converted to and starts the conversion chosen. The table
// kModeItems ties a menu command to its mode and to the function that makes the conversion. At
// menu setup TConvertBehavior puts the items back to their plain state, and EnableViewCommands
// then sets them for the image at hand. A chosen item goes through DoViewCommand into the queue as
// a TConvertInteract, which runs the dialogs and posts the image command. The module also keeps
// the remembered options and declares them as settings.
constexpr int kGrayDepthMenu = 27;
constexpr int kRGBDepthMenu = 28;
constexpr int kMenuTexts = 1004;

// The plain and the dotted text must be neighbours in the list, as with 21 and 22 for indexed
// colour. A plainText of 0 marks an item whose text stays the same.
struct ModeItem {
    CommandNumber command;
    ImageMode mode;
    Owned<TImageCommand> (*make)(TImageView& view);
    int plainText = 0;  // of an item that may lead to a dialog; the next text has the dots
};

constexpr ModeItem kModeItems[] = {{kCmdBitmap, kModeBitmap, MakeConvertBitmapCommand, 15},
                                   {kCmdGrayscale, kModeGrayscale, MakeConvertGrayCommand, 17},
                                   {kCmdDuotone, kModeDuotone, MakeConvertDuotoneCommand, 19},
                                   {kCmdIndexedColor, kModeIndexed, MakeConvertIndexedCommand, 21},
                                   {kCmdRGBColor, kModeRGB, MakeConvertRGBCommand},
                                   {kCmdCMYKColor, kModeCMYK, MakeConvertCMYKCommand},
                                   {kCmdLabColor, kModeLab, MakeConvertLabCommand},
                                   {kCmdMultichannel, kModeMultichannel, MakeConvertMultichannelCommand}};

// The rules

bool EditsOneImageChannel(const TImageView& view) {
    const TImageDocument& document = view.Document();
    return document.Mode() != kModeBitmap && document.Mode() != kModeIndexed && view.IsSingleTarget() &&
           !document.editingSelection;
}

bool EditsOnlySelection(const TImageView& view) {
    return view.IsSingleTarget() &&
           view.Document().IsSelectionEditChannel(FirstChannelInSet(view.TargetChannels()));
}

// The channels beyond the colour ones are kept, so they count towards the limit. An RGB image with
// two extra channels comes to 5 - 3 + 4 = 6 as CMYK.
bool HasRoomFor(const TImageDocument& document, int colorChannels) {
    return document.ChannelCount() - document.GetColorChannelCount() + colorChannels <= kMaxChannels;
}

// The menu and the conversions both rest on these rules: MakeConvertIndexedCommand, for one, takes
// any image that is not RGB as gray or duotone.
bool AllowsConversion(const TImageView& view, ImageMode to) {
    const TImageDocument& document = view.Document();
    const ImageMode from = document.Mode();
    // The present mode stays enabled to carry its check mark, and so that Duotone can be chosen
    // again for its options.
    if (from == to) return true;
    if (from == kModeBitmap) return to == kModeGrayscale;
    switch (to) {
        case kModeBitmap: return EditsOneImageChannel(view);
        case kModeGrayscale: return !EditsOnlySelection(view);
        case kModeDuotone: return from == kModeGrayscale;
        case kModeIndexed: return from == kModeGrayscale || from == kModeRGB || from == kModeDuotone;
        // A duotone needs room for as many channels as it has inks.
        case kModeMultichannel:
            return from == kModeDuotone ? HasRoomFor(document, document.duotone.inkCount)
                                        : from != kModeIndexed;
        // RGB, CMYK and Lab come here. A multichannel image must have enough channels of its own:
        // with three, one of them the selection being edited, 3 - 1 = 2 is too few for RGB.
        default:
            // The selection must not be taken for a colour channel.
            if (from == kModeMultichannel)
                return document.ChannelCount() - document.editingSelection >= ColorChannelCount(to);
            return HasRoomFor(document, ColorChannelCount(to));
    }
}

// Must agree with what the make functions do; indexed colour, for example, asks only when it comes
// from RGB. A mode may give true only if its item has a plainText, since the caller shows the text
// after it.
bool LeadsToDialog(const TImageView& view, ImageMode to) {
    const ImageMode from = view.Document().Mode();
    switch (to) {
        case kModeBitmap: return EditsOneImageChannel(view);
        case kModeGrayscale: return from == kModeBitmap;
        case kModeDuotone: return AllowsConversion(view, to);
        case kModeIndexed: return from == kModeRGB;
        default: return false;
    }
}

// The menu

// 0 makes it a plain item again.
void SetDepthSubmenu(CommandNumber command, int submenu) {
    MenuItemPlace place;
    MenuInfoRecord* menu = GetCommandMenuRecord(command, place);
    // Without a menu record there is nothing to attach to. A submenu of 0 is passed on as it is
    // and not looked up as a menu.
    if (menu) AttachSubmenuToItem(*menu, place.item, submenu == 0 ? 0 : GetMenuById(submenu).id);
}

// For a 16-bit image, whose present depth gets the check mark. The holder is enabled too, so that
// its submenu can be reached.
void OfferDepths(CommandNumber holder, int submenu, CommandNumber eightBits, CommandNumber sixteenBits) {
    SetDepthSubmenu(holder, submenu);
    EnableCommand(holder);
    EnableCommand(eightBits);
    EnableAndCheckCommand(sixteenBits, true, true);
}

// Undoes what the last image did to the menu, before the present one has its say.
class TConvertBehavior : public TBehavior {
public:
    void HandleMenuSetup() override {
        TBehavior::HandleMenuSetup();
        // EnableViewCommands only puts dotted texts in, so without this step the dots of one image
        // would stay for the next.
        for (const ModeItem& item : kModeItems)
            if (item.plainText != 0) SetCommandItemTextFromList(item.command, {kMenuTexts, item.plainText});
        // A holder of a depth menu was enabled as one; plain again, it waits for the image to enable it.
        for (const CommandNumber holder : {kCmdGrayscale, kCmdRGBColor}) {
            SetDepthSubmenu(holder, 0);
            EnableCommand(holder, false);
        }
    }
};

// Runs the alerts and dialogs of a conversion from the command queue, then posts it.
class TConvertInteract : public TCommand {
public:
    TConvertInteract(TImageView& view, const ModeItem& item) : view(&view), item(item) {}

    void DoFirstTime() override {
        const bool sameMode = view->Document().Mode() == item.mode;
        // Choosing the mode the image already has does nothing, except for a duotone, where it
        // opens the options.
        if (sameMode && item.mode != kModeDuotone) return;
        // The function may return no command, in which case nothing is posted.
        if (Owned<TImageCommand> command = sameMode ? MakeDuotoneOptionsCommand(*view) : item.make(*view))
            PostImageCommand(std::move(command));
    }

private:
    TImageView* view;  // its context, without which it does not run
    // May be a reference because the items lie in kModeItems, which outlives the command.
    const ModeItem& item;
};

// A selection edited as a channel is not deleted; the view leaves mask editing instead.
void DeleteTargetChannel(TImageView& view) {
    if (EditsOnlySelection(view)) return SetMaskEditing(view, false);
    PostImageCommand(MakeDeleteChannelCommand(FirstChannelInSet(view.TargetChannels()), view));
}

// The preferences

constexpr Fixed kDefaultScreenResolution = 300 * kFixedOne;

// Sets only the screen; the other fields keep the initial values of ConversionOptions.
ConversionOptions DefaultConversionOptions() {
    return {.bitmapScreen = DefaultScreenRecord(kDefaultScreenResolution)};
}

// The reader of the palette part may correct paletteChoice, so that field must be declared before
// it.
void DeclareConversionOptions(SettingsFields& fields, ConversionOptions& options) {
    using enum ConversionOptions::PaletteChoice;
    const ConversionOptions standard = DefaultConversionOptions();
    fields.Long(options.bitmapResolution, 0, INT32_MAX, standard.bitmapResolution);
    fields.Short(options.bitmapResolutionUnit, kPerInch, kPerCentimetre, standard.bitmapResolutionUnit);
    fields.Short(options.bitmapMethod, options.kThreshold, options.kCustomPattern, standard.bitmapMethod);
    fields.Part(
        [&](TReadStream* stream) {
            // Reading with no stream asks for the standard value; the palette part below treats it
            // likewise.
            options.bitmapScreen = stream ? ReadScreenRecord(*stream) : standard.bitmapScreen;
        },
        [&](TWriteStream& stream) { WriteScreenRecord(stream, options.bitmapScreen); });
    fields.Short(options.sizeRatio, 1, options.kMaxSizeRatio, standard.sizeRatio);
    fields.Choice(options.paletteChoice, {int(kSystemPalette), int(kPreviousPalette)},
                  standard.paletteChoice);
    fields.Short(options.indexedDither, options.kNoDither, options.kDitherByDiffusion,
                 standard.indexedDither);
    // The palette last used, when there is one. Without it the previous palette cannot be the choice.
    fields.Part(
        [&](TReadStream* stream) {
            options.previousPalette.reset();
            if (!stream || !stream->ReadBoolean()) {
                if (options.paletteChoice == kPreviousPalette) options.paletteChoice = standard.paletteChoice;
                return;
            }
            DisplayColorTable& palette = options.previousPalette.emplace();
            // Three tables of 256 bytes, red, green and blue. The writer below must keep the same
            // order.
            for (LookUpTable* gun : {&palette.red, &palette.green, &palette.blue})
                stream->ReadBytes(gun->data(), 256);
        },
        [&](TWriteStream& stream) {
            // The flag is written also when there is no palette, as the reader expects it first.
            stream.WriteBoolean(options.previousPalette.has_value());
            if (const auto& palette = options.previousPalette)
                for (const LookUpTable& gun : {palette->red, palette->green, palette->blue})
                    stream.WriteBlock(gun);
        });
}

class CConvertModule : public CImageViewBehavior {
public:
    CConvertModule() : CImageViewBehavior("conv"_cc, 7) { RegisterIndexedDialog(); }

    void InitializeModule() override {
        // The behaviour belongs to the application and not to a view, since the menu has to be put
        // back whichever image comes next.
        Application().AddBehavior(New<TConvertBehavior>()).SetIdentifier(Code());
    }

    void DeclareSettings(SettingsFields& fields) override {
        DeclareConversionOptions(fields, settings.options);
    }

    void EnableViewCommands(TImageView& view) override {
        const TImageDocument& document = view.Document();
        // Returns before the loop, so that no conversion is enabled for a 16-bit image. One that
        // is not grayscale is treated as RGB.
        if (document.Depth() == 16) {
            if (document.Mode() == kModeGrayscale)
                return OfferDepths(kCmdGrayscale, kGrayDepthMenu, kCmdGray8Bits, kCmdGray16Bits);
            return OfferDepths(kCmdRGBColor, kRGBDepthMenu, kCmdRGB8Bits, kCmdRGB16Bits);
        }
        for (const ModeItem& item : kModeItems) {
            EnableAndCheckCommand(item.command, AllowsConversion(view, item.mode),
                                  item.mode == document.Mode());
            if (LeadsToDialog(view, item.mode))
                SetCommandItemTextFromList(item.command, {kMenuTexts, item.plainText + 1});
        }
        // The selection, edited as a channel, cannot be all that is left of an image.
        const int kept = EditsOnlySelection(view) ? 0 : document.editingSelection;
        // A gray image whose selection is being edited has two channels. With the gray one as
        // target, 2 - 1 leaves one and the command is off; with the selection as target, kept is 0
        // and the command is on, to end the editing.
        EnableCommand(kCmdDeleteChannel, view.IsSingleTarget() && document.ChannelCount() - kept > 1);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        switch (command) {
            case kCmdGray8Bits:
            case kCmdRGB8Bits: PostImageCommand(MakeDepthReductionCommand(view)); return true;
            // The depth is 16 bits already, so the command counts as handled and nothing changes.
            case kCmdGray16Bits:
            case kCmdRGB16Bits: return true;
            case kCmdDeleteChannel: DeleteTargetChannel(view); return true;
        }
        const ModeItem* item = std::ranges::find(kModeItems, command, &ModeItem::command);
        if (item == std::end(kModeItems)) return false;
        // A 16-bit image only changes its depth, but a menu set up for another image may still offer a mode.
        if (view.Document().Depth() == 16) return true;
        // The dialogs run later from the queue and not within this call. The view is given as the
        // context of the command.
        Owned<TConvertInteract> request = New<TConvertInteract>(view, *item);
        request->InitCommand(kCmdConvertInteract, &view, false, false, nullptr);
        view.PostCommand(std::move(request));
        return true;
    }

    ConversionSettings settings;
};

CConvertModule& Module() {
    static CConvertModule module;
    return module;
}

}  // namespace

CModule& UConvert() {
    return Module();
}

// Hands out the module's own settings, not a copy, so what a dialog writes into the options is
// what DeclareSettings stores.
ConversionSettings& RememberedConversions() {
    return Module().settings;
}

}  // namespace kv
