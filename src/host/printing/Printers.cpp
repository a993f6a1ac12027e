#include <atomic>
#include <chrono>
#include <cmath>
#include <future>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include <QDeadlineTimer>
#include <QPageSize>
#include <QPrinterInfo>
#include <QProcess>
#include <QStandardPaths>

#include "host/System.h"
#include "host/graphics/DeviceContext.h"
#include "host/printing/PrintJob.h"

namespace host {
namespace {

constexpr Paper kPapers[] = {{"Letter", {612, 792}}, {"Legal", {612, 1008}}, {"Tabloid", {792, 1224}},
                             {"12x18", {864, 1296}}, {"A5", {420, 595}},     {"A4", {595, 842}},
                             {"A3", {842, 1191}},    {"SRA3", {907, 1276}}};

// A power of two for each point, so that scaling from one to the other is exact.
constexpr int kPostScriptDotsPerInch = 8 * 72;
constexpr int kRasterDotsPerInch = 300;
constexpr int kMarginPoints = 18;

constexpr int kPrintServiceMilliseconds = 60'000;
constexpr int kAbortProcMilliseconds = 20;  // between calls of the abort procedure
constexpr char kPrintService[] = "lp";

PrintJob& JobOf(HDC dc) {
    return dynamic_cast<PrintJob&>(*dc);
}

// Held while the print service is asked, so that a question left unanswered keeps the next one waiting and
// the two never ask it at once.
std::mutex& PrintServiceLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// Set once the caller has stopped waiting for the answer.
struct GivingUp {
    ~GivingUp() { *givenUp = true; }
    std::shared_ptr<std::atomic<bool>> givenUp = std::make_shared<std::atomic<bool>>(false);
};

// A print service that does not answer keeps the library that asks it waiting a minute for each of its
// questions, and it asks several. So the question goes to a thread of its own, which the caller waits for a
// little at a time; one that the caller gives up on ends by itself once the service answers or the library
// gives up, and its answer is dropped. One given up on before its turn came is not asked at all, so that the
// questions of later commands do not wait for each of those of earlier ones.
template <typename Question>
auto AskPrintService(Question question, const std::function<void()>& whileWaiting) {
    using Answer = decltype(question());
    if (whileWaiting) {
        auto promise = std::make_shared<std::promise<Answer>>();
        std::future<Answer> answer = promise->get_future();
        const GivingUp giving;
        try {
            std::thread([promise, question, givenUp = giving.givenUp] {
                const std::lock_guard held(PrintServiceLock());
                if (*givenUp) return;
                try {
                    promise->set_value(question());
                } catch (...) {
                    promise->set_exception(std::current_exception());
                }
            }).detach();
            while (answer.wait_for(std::chrono::milliseconds(kAbortProcMilliseconds)) !=
                   std::future_status::ready)
                whileWaiting();
            return answer.get();
        } catch (const std::system_error&) {
            // no thread could be made: it is asked here
        }
    }
    const std::lock_guard held(PrintServiceLock());
    return question();
}

}  // namespace

std::vector<Printer> EnumPrinters(const std::function<void()>& whileWaiting) {
    const auto [preferred, names] = AskPrintService(
        [] {
            return std::pair{QPrinterInfo::defaultPrinterName(), QPrinterInfo::availablePrinterNames()};
        },
        whileWaiting);
    std::vector<Printer> printers;
    for (const QString& name : names)
        printers.insert(name == preferred ? printers.begin() : printers.end(),
                        {PrinterKind::system, name.toStdString()});
    printers.push_back({PrinterKind::postScriptFile});
    printers.push_back({PrinterKind::pdfFile});
    printers.push_back({PrinterKind::oneBitPdfFile});
    return printers;
}

std::span<const Paper> EnumPapers() {
    return kPapers;
}

const Paper& FindPaper(std::string_view name) {
    const Paper* const paper = std::ranges::find(kPapers, name, &Paper::name);
    return paper != std::end(kPapers) ? *paper : FindPaper(GetNumberFormat().metric ? "A4" : "Letter");
}

std::string_view PaperOfSize(POINT points) {
    // Metric sizes are not whole points, and a driver may round them either way.
    const auto near = [&](const Paper& paper) {
        return std::abs(paper.points.x - points.x) <= 1 && std::abs(paper.points.y - points.y) <= 1;
    };
    const Paper* const paper = std::ranges::find_if(kPapers, near);
    return paper != std::end(kPapers) ? paper->name : std::string_view();
}

std::string_view DefaultPaper(const Printer& printer, const std::function<void()>& whileWaiting) {
    if (printer.kind != PrinterKind::system) return {};
    const QSizeF size = AskPrintService(
        [name = QString::fromStdString(printer.name)] {
            return QPrinterInfo::printerInfo(name).defaultPageSize().size(QPageSize::Point);
        },
        whileWaiting);
    return PaperOfSize({int(std::lround(size.width())), int(std::lround(size.height()))});
}

PageMetrics GetPageMetrics(const DEVMODE& mode) {
    const int dotsPerInch = mode.printer.IsPostScript() ? kPostScriptDotsPerInch : kRasterDotsPerInch;
    const auto dots = [&](int points) { return (points * dotsPerInch + 36) / 72; };
    const POINT upright = FindPaper(mode.paper).points;
    POINT size{dots(upright.x), dots(upright.y)};
    if (mode.landscape) std::swap(size.x, size.y);
    const int margin = dots(kMarginPoints);
    return {dotsPerInch, size, {margin, margin, size.x - margin, size.y - margin}};
}

PrintJob::PrintJob(const DEVMODE& mode, const DOCINFO& document)
    : mode(mode), document(document), metrics(GetPageMetrics(mode)) {
    if (!document.outputFile.empty())
        status.fileError = replacement.Begin(document.outputFile, file);
    else if (mode.printer.kind != PrinterKind::system)
        status.fileError = FileError::badRequest;
    else if (mode.printer.name.empty() || QStandardPaths::findExecutable(kPrintService).isEmpty())
        status.noPrinter = true;
    else
        status.fileError = file.CreateScratch(DefaultScratchFolder());
}

bool PrintJob::Write(std::string_view bytes) {
    if (status.fileError == FileError::none && !status.noPrinter)
        status.fileError = file.WriteAt(length, bytes.data(), std::ssize(bytes));
    length += std::ssize(bytes);
    return status.fileError == FileError::none && !status.noPrinter;
}

void PrintJob::EndDoc() {
    WriteTrailer();
    if (status.fileError != FileError::none || status.noPrinter) return;
    if (document.outputFile.empty())
        status.refused = !HandToPrintService() && !status.cancelled && !status.unsure;
    else
        status.fileError = replacement.Commit(file);
}

// Only a whole job is handed over, so that stopping one prints nothing. The service reads the job from its
// file itself where it can: from a pipe it would print the part that had come, were the program to end while
// handing the rest over.
bool PrintJob::HandToPrintService() {
    // A job given up before the service starts, by a Cancel taken in only after the last page, is not handed
    // over: the service would have the whole of it at once, and ending it could no longer say that it did
    // not.
    if (abortProc && !abortProc()) {
        status.cancelled = true;
        return false;
    }
    QProcess spooler;
    const std::string shared = file.SharedPath();
    if (!shared.empty()) spooler.setStandardInputFile(QString::fromStdString(shared));
    spooler.setStandardOutputFile(QProcess::nullDevice());
    spooler.setStandardErrorFile(QProcess::nullDevice());
    spooler.start(kPrintService, {"-d", QString::fromStdString(mode.printer.name), "-t",
                                  QString::fromStdString(document.title), "-o",
                                  "media=" + QString::fromUtf8(FindPaper(mode.paper).name.data())});
    if (!spooler.waitForStarted()) return false;

    QByteArray chunk;
    for (int64_t sent = shared.empty() ? 0 : length; sent < length; sent += chunk.size()) {
        chunk.resize(std::min<int64_t>(1 << 20, length - sent));
        if (file.ReadAt(sent, chunk.data(), chunk.size()) != FileError::none) return false;
        spooler.write(chunk);
        const bool written = AwaitPrintService([&](int milliseconds) {
            return spooler.bytesToWrite() == 0 ||
                   (!spooler.waitForBytesWritten(milliseconds) && spooler.state() == QProcess::NotRunning);
        });
        if (!written || spooler.state() == QProcess::NotRunning) return false;
    }
    spooler.closeWriteChannel();
    // The destructor ends a service that is still running, stopped or too slow. One that has the whole job
    // may have queued it by then, and the user is to be told that it is not known whether it prints.
    if (!AwaitPrintService([&](int milliseconds) {
            return spooler.state() == QProcess::NotRunning || spooler.waitForFinished(milliseconds);
        })) {
        status.cancelled = false;
        status.unsure = true;
        return false;
    }
    return spooler.exitStatus() == QProcess::NormalExit && spooler.exitCode() == 0;
}

// Looks at the service a little at a time, between calls of the abort procedure. False when the service
// took too long, or the procedure gave the job up.
template <typename Done>
bool PrintJob::AwaitPrintService(Done done) {
    const QDeadlineTimer deadline(kPrintServiceMilliseconds);
    while (!done(kAbortProcMilliseconds)) {
        if (abortProc && !abortProc()) {
            status.cancelled = true;
            return false;
        }
        if (deadline.hasExpired()) return false;
    }
    return true;
}

OwnedDC StartDoc(const DEVMODE& mode, const DOCINFO& document) {
    return mode.printer.IsPostScript() ? StartPostScriptJob(mode, document) : StartPdfJob(mode, document);
}

void StartPage(HDC job) {
    JobOf(job).StartPage();
}

void EndPage(HDC job) {
    JobOf(job).EndPage();
}

void EndDoc(HDC job) {
    JobOf(job).EndDoc();
}

PrintStatus GetPrintStatus(HDC job) {
    return JobOf(job).Status();
}

void SetAbortProc(HDC job, ABORTPROC procedure) {
    JobOf(job).SetAbortProc(procedure);
}

}  // namespace host
