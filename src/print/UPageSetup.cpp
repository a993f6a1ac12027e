// Page Setup: the choice of printer and paper, and how this image is to be printed.
#include "dialogs/Dialogs.h"
#include "dialogs/Upcalls.h"
#include "document/ImageDocument.h"
#include "document/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "print/ImagePrintHandler.h"
#include "print/PageSetupResources.h"
#include "print/PlateSettings.h"
#include "print/PrintDialogs.h"
#include "print/Screens.h"
#include "print/Transfers.h"
#include "resources/color.h"
#include "resources/print.h"

namespace kv {
namespace {

// The values are the positions of the radio buttons, counted from 1.
enum Orientation { kPortrait = 1, kLandscape };

// Ties a check box to the member of the record it edits, so that filling, reading and enabling the
// boxes all loop over one table.
struct FlagItem {
    FourCC key;
    bool PageSetupRecord::*flag;
    // Dims the box while the chosen printer is not a PostScript one. The flag keeps its value and
    // is still read back.
    bool needsPostScript = false;
};

constexpr FourCC kInterpolateKey = "intp"_cc;
constexpr FlagItem kFlagItems[] = {{"labl"_cc, &PageSetupRecord::labels},
                                   {"crop"_cc, &PageSetupRecord::cropMarks},
                                   {"bars"_cc, &PageSetupRecord::calibrationBars, true},
                                   {"regi"_cc, &PageSetupRecord::registrationMarks},
                                   {"nega"_cc, &PageSetupRecord::negative},
                                   {"emul"_cc, &PageSetupRecord::emulsionDown, true},
                                   {kInterpolateKey, &PageSetupRecord::interpolate, true}};

class TBorderWidthUnit : public TUnitsCluster {
    UnitFormat GetUnitFormat(int unit) const override {
        return unit == kMarkInches ? UnitFormat{3, 0, 150}
                                   : UnitFormat{2, 0, unit == kMarkMillimetres ? 350 : 1000};
    }

    UnitFactor GetUnitFactor(int unit) const override {
        // Gives the inches in one of the unit: 25.4 millimetres times 1 / 25.4 make 1 inch. What
        // is neither inches nor millimetres counts as points.
        return {unit == kMarkInches ? 1 : unit == kMarkMillimetres ? 1 / 25.4 : 1 / PointsPerInch()};
    }
};

class CPageSetupModule : public CModule {
public:
    CPageSetupModule();
    void InitializeModule() override { RegisterPageSetupResources(); }

    CKVDialogPoser borderPoser{"borL"_cc};
    CKVDialogPoser captionPoser{"capL"_cc};
};

CPageSetupModule& Module() {
    static CPageSetupModule module;
    return module;
}

void PickBackgroundColor(PageSetupRecord& setup) {
    // The picker works on a copy, and the record takes the color just when the picker returns
    // true.
    if (ColorValue color = setup.backgroundColor; PickPatchColor(kStrBackgroundPrompt.index, color, true))
        setup.backgroundColor = color;
}

void RunBorderWidthDialog(PageSetupRecord& setup) {
    const ScopedDialog<> dialog(kViewBorder);
    auto& width = dialog.Item<TUnitsCluster>("widU"_cc);
    width.SetUnit(setup.borderWidthUnit);
    width.Field().SetRequired(false);
    // A width of zero is shown as a blank field, which is why the field is not required.
    if (setup.borderWidth != 0) width.SetFieldFixed(setup.borderWidth);
    PoseDialogOrFail(*dialog, Module().borderPoser);
    // The record is written after the dialog has returned, so a failure raised while it is posed
    // leaves width and unit as they were.
    setup.borderWidth = width.GetFieldFixed();
    setup.borderWidthUnit = MarkUnit(width.GetUnit());
}

void RunCaptionDialog(PageSetupRecord& setup) {
    const ScopedDialog<> dialog(kViewCaption);
    auto& text = dialog.Item<TEditText>("text"_cc);
    // The record separates lines with returns, the edit field with newlines. The text is converted
    // here and back again at the end.
    text.SetText(ReplaceAll(setup.captionText, "\r", "\n"));
    PoseDialogOrFail(*dialog, Module().captionPoser);
    // A return after the last line prints nothing, but would set a caption of one line flush left.
    std::string caption = text.GetText();
    // For "Fig. 1" and two newlines the last other character is at 5, so the text is cut from 6.
    // With nothing but newlines, or no text, npos + 1 wraps to 0 and the caption becomes empty.
    caption.erase(caption.find_last_not_of('\n') + 1);
    setup.captionText = ReplaceAll(caption, "\n", "\r");
}

void EditScreens(const TImageDocument& image, PageSetupRecord& setup) {
    // The record holds a set for each kind of ink, and just the one that fits the image's present
    // mode is edited. The other two keep their values.
    switch (InkSetOfMode(image.Mode())) {
        case InkSet::gray: return EditGrayScreens(setup.grayScreens);
        case InkSet::color: return EditColorScreens(setup.colorScreens);
        case InkSet::duotone: return EditDuotoneScreens(image, setup.duotoneScreens);
    }
}

void EditTransfers(const TImageDocument& image, PageSetupRecord& setup) {
    switch (InkSetOfMode(image.Mode())) {
        case InkSet::gray: return EditGrayTransfer(setup.grayTransfer);
        case InkSet::color: return EditColorTransfer(setup.colorTransfers);
        case InkSet::duotone: return EditDuotoneTransfer(setup.duotoneTransfers);
    }
}

// It and the dialogs of its buttons edit a copy of the image's record.
class TPageSetupDialog : public TKVDialog {
public:
    // Has to run before the dialog is used, since the other methods rely on the image and the list
    // of printers set here. EnableFlags comes after ShowDevice because it reads the printer back
    // from the popup.
    void InitPageSetupItems(const TImageDocument& document) {
        image = &document;
        setup = document.pageSetup;
        ShowDevice();
        // A flag that does not apply shows as unchecked, whatever the record says.
        for (const FlagItem& item : kFlagItems)
            Item<TCheckBox>(*this, item.key).SetChecked(Applies(item) && setup.*item.flag);
        const bool oneInk = InkSetOfMode(image->Mode()) == InkSet::gray;
        Item<TButton>(*this, "scrn"_cc).SetText(LoadString(oneInk ? kStrScreenButton : kStrScreensButton));
        // An image of depth 1 has neither screens nor transfer functions to edit here.
        for (const FourCC key : {"scrn"_cc, "tran"_cc}) GetItem(key).SetEnabled(image->Depth() > 1);
        EnableFlags();
    }

    // Builds the device from what the controls show now. Popup items count from 1 and the vector
    // from 0, so item 1 is printers[0]; the menu and the vector must keep the same order.
    host::DEVMODE Device() {
        return {printers[Printers().GetCurrentItem() - 1], Papers().GetItemText(Papers().GetCurrentItem()),
                GetSelectedRadioIndex(GetItem("orie"_cc)) == kLandscape};
    }

    PageSetupRecord ReadPageSetupItems() {
        // The dialogs of the buttons have already changed the working copy, so just the check
        // boxes are still to be read. A flag that does not apply is skipped, or its unchecked box
        // would overwrite the stored choice.
        for (const FlagItem& item : kFlagItems)
            if (Applies(item)) setup.*item.flag = Item<TCheckBox>(*this, item.key).IsChecked();
        return setup;
    }

private:
    // A bitmap has no levels between its pixels to interpolate. Its record keeps the choice for an image
    // that is converted back.
    bool Applies(const FlagItem& item) const { return item.key != kInterpolateKey || image->Depth() > 1; }

    void ShowDevice() {
        // Comes before ChosenPrinter, because ListPrinters replaces a chosen printer that is no
        // longer in the list. The loop below therefore finds a printer to select.
        printers = ListPrinters();
        const host::DEVMODE device = ChosenPrinter();
        for (const host::Printer& printer : printers) {
            Printers().AppendItem(NameOfPrinter(printer));
            // The item was appended just before, so the count is its position.
            if (printer == device.printer) Printers().SetCurrentItem(Printers().CountItems());
        }
        for (const host::Paper& paper : host::EnumPapers()) Papers().AppendItem(paper.name);
        Papers().SetCurrentItem(Papers().FindItemByText(device.paper));
        SelectRadioByIndex(GetItem("orie"_cc), device.landscape ? kLandscape : kPortrait);
    }

    // As a printer is chosen, so is the paper it is set up to take; a file takes any. The print service may
    // keep the program waiting, and Escape then leaves the paper as it is.
    void ShowPaperOf(const host::Printer& printer) {
        // Stays empty when the call below fails or the printer names no paper, and the popup is
        // then left alone.
        std::string_view paper;
        CatchFailure([&] { paper = host::DefaultPaper(printer, [] { PollAbort(); }); });
        if (!paper.empty()) Papers().SetCurrentItem(Papers().FindItemByText(paper));
    }

    void EnableFlags() {
        const bool postScript = Device().printer.IsPostScript();
        // Interpolation on a bitmap stays dimmed even for a PostScript printer, as both conditions
        // must hold.
        for (const FlagItem& item : kFlagItems)
            GetItem(item.key).SetEnabled(Applies(item) && (postScript || !item.needsPostScript));
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // The paper follows the printer just when the printer popup itself changed. Doing this for
        // the paper popup too would undo the user's choice of paper.
        if (notice == kNoticePopup && source && source->identifier == "prnt"_cc)
            ShowPaperOf(Device().printer);
        if (notice == kNoticePopup) EnableFlags();
        // Cancel in a screen or transfer dialog raises a failure, which leaves this method before
        // the base class gets the notice.
        if (notice == kNoticeButton && source) HandlePageSetupButton(source->identifier);
        TKVDialog::RespondToNotice(notice, source, event);
    }

    void HandlePageSetupButton(FourCC key) {
        // Buttons with other keys match no case and are left to the base class.
        switch (key) {
            case "scrn"_cc: return EditScreens(*image, setup);
            case "tran"_cc: return EditTransfers(*image, setup);
            case "back"_cc: return PickBackgroundColor(setup);
            case "bord"_cc: return RunBorderWidthDialog(setup);
            case "capt"_cc: return RunCaptionDialog(setup);
        }
    }

    TPopup& Printers() { return Item<TPopup>(*this, "prnt"_cc); }
    TPopup& Papers() { return Item<TPopup>(*this, "papr"_cc); }

    const TImageDocument* image = nullptr;
    PageSetupRecord setup;
    // In the order of the printer popup, which Device() relies on.
    std::vector<host::Printer> printers;
};

CPageSetupModule::CPageSetupModule() {
    RegisterViewClass<TPageSetupDialog>("TPageSetupDialog");
    RegisterViewClass<TBorderWidthUnit>("TBorderWidthUnit");
}

// Changes the printer device and the image's page setup as one command. It holds the record that
// is not in use and trades it with the image's.
class TImageStyleCommand : public TPrintStyleChangeCommand {
public:
    void InitImageStyleCommand(TImagePrintHandler& handler, const host::DEVMODE& device,
                               const PageSetupRecord& setup) {
        image = &handler.Image();
        // The last argument tells whether the record differs, as the command is also used when
        // just the printer, paper or orientation changed. The comparison needs the image's record
        // before it is exchanged.
        InitPrintStyleChange(handler, device, setup != image->pageSetup);
        otherSetup = setup;
    }

private:
    void Exchange() override {
        // A swap is its own reverse: a first call puts the new record into the image and keeps the
        // old one here, a second call puts the old one back.
        std::swap(image->pageSetup, otherSetup);
        TPrintStyleChangeCommand::Exchange();
    }

    TImageDocument* image = nullptr;  // the command's context, and so outlives it
    PageSetupRecord otherSetup;       // the one the image does not hold now
};

}  // namespace

CModule& UPageSetup() {
    return Module();
}

// Fills in the screens and transfers from the current defaults by copying them, so a later change
// of the defaults does not reach this record. The other members are left alone.
void InitPageSetupRecord(PageSetupRecord& record) {
    record.grayScreens = DefaultScreens().gray;
    record.colorScreens = DefaultScreens().color;
    record.duotoneScreens = DefaultScreens().duotone;
    record.grayTransfer = DefaultTransfers().gray;
    record.colorTransfers = DefaultTransfers().color;
    record.duotoneTransfers = DefaultTransfers().duotone;
}

// False means that the dialog was not confirmed. True is also returned when OK changed nothing.
bool RunPageSetupDialog(TImagePrintHandler& handler) {
    TImageDocument& image = handler.Image();
    const ScopedDialog<TPageSetupDialog> dialog(kViewPageSetup);
    dialog->InitPageSetupItems(image);
    if (dialog->RunModal() != kOKKey) return false;

    const PageSetupRecord setup = dialog->ReadPageSetupItems();
    // Both the record and the device are compared, so that an OK without changes makes no command.
    if (setup == image.pageSetup && dialog->Device() == ChosenPrinter()) return true;
    Owned<TImageStyleCommand> command = New<TImageStyleCommand>();
    command->InitImageStyleCommand(handler, dialog->Device(), setup);
    // Not posted: the Print dialog may be waiting for the new printer.
    image.ExecuteCommand(std::move(command));
    return true;
}

}  // namespace kv
