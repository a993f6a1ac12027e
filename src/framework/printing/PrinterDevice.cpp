/*
 * Stores the user's choice of printer in the settings, turns its measurements into a PrintRecord,
 * and runs a job on it. A job is opened by the constructor of PrintDocument, then has its pages
 * opened and closed in turn, and is finished by ClosePrintDocument. After these steps the status
 * of the job is checked and an error is raised. The open job is also kept in openJob, through
 * which the PostScript stream finds it.
 */
#include "framework/printing/PrinterDevice.h"

#include "framework/core/Streams.h"
#include "platform/base/Files.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Settings.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Upcalls.h"

namespace kv {
namespace {

constexpr char kPrinterKindKey[] = "PRINTERKIND";
constexpr char kPrinterKey[] = "PRINTER";
constexpr char kPaperKey[] = "PAPER";
constexpr char kLandscapeKey[] = "LANDSCAPE";

host::HDC openJob = nullptr;

void FailOnPrintError(host::HDC job) {
    const host::PrintStatus status = host::GetPrintStatus(job);
    // Tested first, so that a cancelled job ends silently even if another flag is set.
    if (status.cancelled) RaiseSilentFailure();
    if (status.unsure) RaiseFailure(kErrPrintJobUnsure);
    if (status.noPrinter) RaiseFailure(kErrNoPrinter);
    FailOnError(status.refused ? kErrPrintJobRefused : MapFileError(status.fileError));
}

class TPrinterStream : public TStream {
    void Write(int64_t, ByteSpan bytes) override {
        if (PollPrintingAbort()) RaiseSilentFailure();
        if (host::PassThrough(openJob, bytes)) return;
        FailOnPrintError(openJob);
        // Reached when the bytes were refused but the status names no error, so that lost output
        // still counts as a failure.
        RaiseFailure(kErrCannotPrintImage);
    }
};

}  // namespace

host::DEVMODE ChosenPrinter() {
    const int64_t kind =
        std::clamp<int64_t>(GetSettingInt(kPrinterKindKey, 0), 0, int(host::PrinterKind::oneBitPdfFile));
    return {{host::PrinterKind(kind), GetSettingString(kPrinterKey)},
            std::string(host::FindPaper(GetSettingString(kPaperKey)).name),
            GetSettingInt(kLandscapeKey, false) != 0};
}

void UsePrinterDevice(const host::DEVMODE& device) {
    SetSettingInt(kPrinterKindKey, int(device.printer.kind));
    SetSettingString(kPrinterKey, device.printer.name);
    SetSettingString(kPaperKey, device.paper);
    SetSettingInt(kLandscapeKey, device.landscape);
}

void FillPrintRecord(PrintRecord& record) {
    record.device = ChosenPrinter();
    const host::PageMetrics metrics = host::GetPageMetrics(record.device);
    const int perInch = record.device.printer.IsPostScript() ? 72 : metrics.dotsPerInch;
    const auto inUnits = [&](Point dots) {
        const auto scaled = [&](int n) {
            // Rounds to the nearest unit. On a PostScript printer of 600 dots per inch, 105 dots
            // give (7560 + 300) / 600 = 13 points. On other printers perInch equals dotsPerInch,
            // and n comes back unchanged.
            return (n * perInch + metrics.dotsPerInch / 2) / metrics.dotsPerInch;
        };
        return Point{scaled(dots.v), scaled(dots.h)};
    };
    const Rect printable = FromHost(metrics.printable);
    record.resolution = {perInch, perInch};
    record.page = Rect::At({}, inUnits(printable.Size()));
    // The printable area starts at (0, 0), so the corner of the paper is negative: with an
    // unprintable edge of 150 dots at 600 per inch, it lies at -18 points.
    record.paper = Rect::At(-inUnits(printable.TopLeft()), inUnits(FromHost(metrics.paperSize)));
}

PrintDocument::PrintDocument(const PrintRecord& record, const std::string& title)
    : record(record), device(host::StartDoc(record.device, {title, record.job.outputFile})) {
    FailOnPrintError(device);
    port = NewPrinterPort(device, record.paper);
    // The abort box goes on taking its messages while the print service takes the job.
    host::SetAbortProc(device, [] { return !PollPrintingAbort(); });
    // Set last, because the destructor does not run if the constructor raises, and openJob would
    // then keep a job that is gone.
    openJob = device;
}

PrintDocument::~PrintDocument() {
    openJob = nullptr;
}

void PrintDocument::OpenPrintPage() {
    host::StartPage(device);
    FailOnPrintError(device);
    SelectDrawPort(port.get());
    // Puts (0, 0) at the corner of the printable area, as in the record.
    SetDrawPortOrigin(record.paper.TopLeft());
    ClipDrawPortToRect(record.page);
    ResetPen();
    SetPortFont(kSystemFont, kDialogTextSize);
}

void PrintDocument::ClosePrintPage() {
    host::EndPage(device);
    FailOnPrintError(device);
}

void PrintDocument::ClosePrintDocument() {
    host::EndDoc(device);
    FailOnPrintError(device);
}

bool IsPrintDocumentOpen() {
    return openJob != nullptr;
}

Owned<TWriteStream> MakePrinterWriteStream() {
    constexpr int kBufferSize = 64 << 10;
    Owned<TWriteStream> stream = New<TWriteStream>();
    // The printer stream looks up openJob at each write, so the buffer must be flushed while the
    // job is open.
    stream->InitWriteStream(New<TPrinterStream>(), kBufferSize);
    return stream;
}

}  // namespace kv
