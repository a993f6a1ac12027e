// The print options, the Print dialog, and the box that is shown while a job runs.
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "framework/Upcalls.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "framework/views/Modal.h"
#include "host/Controls.h"
#include "host/Messages.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/shell/FileDialogs.h"
#include "platform/toolbox/Upcalls.h"
#include "print/ImagePrintHandler.h"
#include "print/PrintDialogs.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr FourCC kPostScriptFileType = "TEXT"_cc;
constexpr FourCC kPdfFileType = "PDF "_cc;

// The radio buttons of the Print dialog
enum Range { kAllPages = 1, kSelection, kPageNumbers };
// Three buttons stand for two flags of the options: kUnconverted is the choice when neither
// compositeAsGray nor compositeAsCMYK is set.
enum CompositeChoice { kAsGray = 1, kUnconverted, kAsCMYK };
enum Encoding { kHexadecimal = 1, kBinary };

class TPrintDialog : public TKVDialog {
public:
    // Must run before the dialog is shown or read, as the other methods use the handler stored
    // here. Buttons are set before they are hidden, so an option that is not offered is read back
    // with the value it had.
    void InitPrintItems(TImagePrintHandler& printHandler) {
        handler = &printHandler;
        const PrintOptions& options = CurrentPrintOptions();
        const bool canSelect = handler->HasPrintableSelection();
        GetRadioByIndex(Ranges(), kSelection)->SetEnabled(canSelect);
        // Without a printable selection the range falls back to all pages, even if the stored
        // option asks for the selection.
        SelectRadioByIndex(Ranges(), canSelect && options.selectionOnly ? kSelection : kAllPages);
        // The number of copies belongs to the job and not to the stored options, so it starts at 1
        // for each dialog.
        Number("copy"_cc).SetValue(1);
        firstFocus = &Number("copy"_cc);
        Separations().SetChecked(options.printSeparations);
        SelectRadioByIndex(Composites(), options.compositeAsGray   ? kAsGray
                                         : options.compositeAsCMYK ? kAsCMYK
                                                                   : kUnconverted);
        SelectRadioByIndex(Encodings(), options.binaryData ? kBinary : kHexadecimal);
        SetViewShownAndEnabled(Separations(), handler->CanPrintSeparations());
        SetViewShownAndEnabled(Composites(), handler->CanConvertComposite());
        // Follows the two calls that may hide items, since the size depends on what is still
        // shown.
        FitToShownItems();
        ShowPrinter();
    }

    // An option that was not offered keeps its value.
    PrintOptions ReadOptions() {
        PrintOptions options = CurrentPrintOptions();
        // Without a selection the dialog was forced to all pages. Reading that back would lose the
        // stored choice.
        if (handler->HasPrintableSelection())
            options.selectionOnly = GetSelectedRadioIndex(Ranges()) == kSelection;
        options.printSeparations = Separations().IsChecked();
        options.compositeAsGray = GetSelectedRadioIndex(Composites()) == kAsGray;
        options.compositeAsCMYK = GetSelectedRadioIndex(Composites()) == kAsCMYK;
        options.binaryData = GetSelectedRadioIndex(Encodings()) == kBinary;
        return options;
    }

    JobOptions ReadJob() {
        JobOptions job{.copies = Number("copy"_cc).GetValue()};
        // Page numbers count just while their radio button is on, so numbers left in the fields do
        // not limit a job for all pages.
        if (GetSelectedRadioIndex(Ranges()) != kPageNumbers) return job;
        // A blank end keeps the default of JobOptions. With "from" blank and "to" at 3, just
        // lastPage is set.
        if (!Number("from"_cc).IsBlank()) job.firstPage = Number("from"_cc).GetValue();
        if (!Number("to  "_cc).IsBlank()) job.lastPage = Number("to  "_cc).GetValue();
        return job;
    }

    TCheckBox& ToFile() { return Item<TCheckBox>(*this, "file"_cc); }

private:
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        const FourCC key = source ? source->identifier : 0;
        // Page Setup may have changed the printer, so its name and what depends on it are shown
        // anew. If it was cancelled, nothing needs refreshing.
        if (notice == kNoticeButton && key == "setp"_cc && handler->RunPageSetup()) ShowPrinter();
        // Typing a page number selects the range of pages, which ReadJob would otherwise ignore.
        if (notice == kNoticeTextEdited && (key == "from"_cc || key == "to  "_cc))
            SelectRadioByIndex(Ranges(), kPageNumbers);
        TKVDialog::RespondToNotice(notice, source, event);
    }

    void ShowPrinter() {
        const host::Printer& printer = handler->JobRecord().device.printer;
        const bool isFile = printer.kind != host::PrinterKind::system, postScript = printer.IsPostScript();
        Item<TStaticText>(*this, "prnt"_cc).SetText(NameOfPrinter(printer));
        // A printer that is not a system one writes to a file anyway, so the box is checked and
        // locked. For a system printer it is cleared, which also drops a check made before a visit
        // to Page Setup.
        ToFile().SetChecked(isFile);
        ToFile().SetEnabled(!isFile);
        // The choice is dimmed for other printers, but keeps its value.
        Encodings().SetEnabled(postScript);
        // The unconverted choice is named for Lab just when a Lab image goes to a PostScript
        // printer; otherwise its label says RGB.
        const bool lab = postScript && handler->Image().Mode() == kModeLab;
        GetRadioByIndex(Composites(), kUnconverted)
            ->SetText(LoadString(lab ? kStrPrintAsLab : kStrPrintAsRGB));
        GetRadioByIndex(Composites(), kAsCMYK)
            ->SetText(LoadString(postScript ? kStrPrintAsCMYK : kStrPrintAsSimulatedCMYK));
    }

    TView& Ranges() { return GetItem("rang"_cc); }
    TView& Composites() { return GetItem("colr"_cc); }
    TView& Encodings() { return GetItem("code"_cc); }
    TCheckBox& Separations() { return Item<TCheckBox>(*this, "seps"_cc); }
    TFixedPoint& Number(FourCC key) { return Item<TFixedPoint>(*this, key); }

    TImagePrintHandler* handler = nullptr;
};

// It runs no loop of its own: the job lets messages through whenever it asks whether to stop.
class TPrintAbortBox : public TKVDialog {
public:
    void RespondToNotice(int notice, TEventHandler*, TToolboxEvent*) override {
        // A press of a button is remembered and not acted on here. The job learns of it from
        // PollPrintingAbort.
        cancelled |= notice == kNoticeButton;
    }

    void TakeMessages() {
        // Windows may draw while their messages are dispatched, which can change the current port.
        // It is put back for the job that is still printing.
        const ScopedPort keepPrinterPort;
        host::MSG message;
        while (host::PeekMessage(message, {}, 0, 0, host::PM_REMOVE)) {
            // The message has been removed from the queue, so it is posted again for the program's
            // main loop, and the loop here ends.
            if (message.message == host::WM_QUIT) return host::PostQuitMessage(int(message.wParam));
            // Checked before the message goes to the dialog, and without regard to the window it
            // was sent to, so Escape cancels wherever the focus is.
            if (message.message == host::WM_KEYDOWN && message.wParam == host::VK_ESCAPE)
                cancelled = true;
            else if (!host::IsDialogMessage(FrameHandle(), message))
                host::DispatchMessage(message);
        }
    }

    // Once set it stays set for the life of the box; the next job gets a new box.
    bool cancelled = false;
};

class CPrintModule : public CModule {
public:
    CPrintModule() : CModule("prin"_cc, 2) {
        RegisterViewClass<TPrintDialog>("TPrintDialog");
        RegisterViewClass<TPrintAbortBox>("TPrintAbortBox");
    }

    void DeclareSettings(SettingsFields& fields) override {
        for (bool* option : StoredOptions()) fields.Boolean(*option);
    }

    PrintOptions options;
    // Exists just while a job runs. The functions below take a null pointer to mean that no box is
    // shown.
    Owned<TPrintAbortBox> abortBox;
    std::optional<ModalScope> whilePrinting;

private:
    // Pointers let one list serve both the loading and the saving of the options. A new option has
    // to be added here to be kept, and the array's size raised with it.
    std::array<bool*, 5> StoredOptions() {
        return {&options.selectionOnly, &options.printSeparations, &options.compositeAsGray,
                &options.compositeAsCMYK, &options.binaryData};
    }
};

CPrintModule& Module() {
    static CPrintModule module;
    return module;
}

std::optional<std::string> AskForOutputFile(const TImagePrintHandler& handler) {
    const FileFilter filter =
        FilterForFileType(handler.IsPostScriptPrinter() ? kPostScriptFileType : kPdfFileType);
    // The suggested name is the job title with its extension exchanged: "Poster.tif" becomes
    // "Poster.pdf" if the filter's first extension is "pdf".
    return PutPrintFile(filter, StripExtension(handler.GetJobTitle()) + "." + filter.extensions.front());
}

}  // namespace

CModule& UPrint() {
    return Module();
}

// Gives the live record that is stored with the settings, so assigning to it changes what the next
// dialog starts with.
PrintOptions& CurrentPrintOptions() {
    return Module().options;
}

// The print service may keep the program waiting, and Escape then stops the command.
std::vector<host::Printer> ListPrinters() {
    const auto poll = [] { PollAbort(); };
    const std::vector<host::Printer> printers = host::EnumPrinters(poll);
    // If the chosen printer is gone, the first in the list takes its place, which relies on the
    // list having at least one entry. Orientation is kept, and so is the paper if the new printer
    // names none.
    if (host::DEVMODE device = ChosenPrinter(); std::ranges::count(printers, device.printer) == 0) {
        device.printer = printers.front();
        if (const std::string_view paper = host::DefaultPaper(device.printer, poll); !paper.empty())
            device.paper = paper;
        UsePrinterDevice(device);
    }
    return printers;
}

std::string NameOfPrinter(const host::Printer& printer) {
    if (printer.kind == host::PrinterKind::system) return printer.name;
    // Tested before the PostScript question, so a one-bit printer gets its own name in either
    // case.
    if (printer.IsOneBit()) return GetIndexedString(kStrOneBitPdfPrinter);
    return GetIndexedString(printer.IsPostScript() ? kStrPostScriptPrinter : kStrPdfPrinter);
}

bool RunPrintOptionsDialog(TImagePrintHandler& handler) {
    // May replace the chosen printer, and so comes before the pages are recomputed for it.
    ListPrinters();
    handler.RecomputePages();
    PrintOptions options;
    JobOptions job;
    bool toFile = false;
    {
        // The inner scope closes the dialog before a file is asked for, so the answers are copied
        // out first.
        const ScopedDialog<TPrintDialog> dialog(kViewPrint);
        dialog->InitPrintItems(handler);
        if (dialog->RunModal() != kOKKey) return false;
        options = dialog->ReadOptions();
        job = dialog->ReadJob();
        toFile = dialog->ToFile().IsChecked();
    }
    if (toFile) {
        // No answer and an empty name are treated alike: the command stops.
        job.outputFile = AskForOutputFile(handler).value_or("");
        if (job.outputFile.empty()) return false;
    }
    // Options and job are stored after the last point where the user can back out, so cancelling
    // either dialog changes neither.
    CurrentPrintOptions() = options;
    handler.GetJobRecord()->job = job;
    return true;
}

void ShowPrintAbortBox(std::string_view title) {
    // The order matters: the box must exist before its text can be set, and the text is set before
    // the box opens, so that it does not appear without a title.
    Module().whilePrinting.emplace();
    Module().abortBox = MakeWindow<TPrintAbortBox>(kViewPrintAbort);
    ShowPrintingPageNumber(title);
    const ScopedPort keepPort;
    Module().abortBox->Open();
}

void ShowPrintingPageNumber(std::string_view what) {
    if (TPrintAbortBox* const box = Module().abortBox.get())
        Item<TStaticText>(*box, "what"_cc)
            .SetTextWithinWidth(LoadString(kStrNowPrinting) + std::string(what));
}

void ClosePrintAbortBox() noexcept {
    Module().whilePrinting.reset();
    // The function is noexcept, so a failure while closing is caught here; let out, it would end
    // the program. Calling this when no box is open does no harm.
    if (Module().abortBox) CatchFailure([] { Module().abortBox->CloseByUser(); });
    Module().abortBox.reset();
}

bool PollPrintingAbort() {
    TPrintAbortBox* const box = Module().abortBox.get();
    // While a view is drawn on the page, a request to paint its window would end up there too.
    if (box && !PrintingFocus::Handler()) box->TakeMessages();
    // A cancel noticed earlier is still reported while messages are held back. Without a box the
    // answer is false.
    return box && box->cancelled;
}

}  // namespace kv
