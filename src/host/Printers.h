// Printers: the system's, and two that always exist and write a file.
//
// The system's printers and the PostScript file take PostScript, through PassThrough, and no drawing. The
// host is their driver: it writes the job's header, pages and trailer, and starts each page with a matrix in
// device pixels, y downward from the corner of the printable area. The PDF files are raster printers, whose
// pixel (0, 0) is the corner of the paper; one of them prints only black and white, and the program halftones
// for it.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/Files.h"
#include "host/Graphics.h"

namespace host {

enum class PrinterKind { system, postScriptFile, pdfFile, oneBitPdfFile };

struct Printer {
    PrinterKind kind = PrinterKind::system;
    std::string name;  // of a system printer

    bool IsPostScript() const { return kind == PrinterKind::system || kind == PrinterKind::postScriptFile; }
    bool IsOneBit() const { return kind == PrinterKind::oneBitPdfFile; }
    bool operator==(const Printer&) const = default;
};

// The system's default printer first, and the files last. It may have to wait for the print service, which
// then is asked on a thread of its own while `whileWaiting` is called again and again; what that raises
// gives up on the answer.
std::vector<Printer> EnumPrinters(const std::function<void()>& whileWaiting = {});

struct Paper {
    std::string_view name;
    POINT points;  // upright
};

std::span<const Paper> EnumPapers();
// An unknown name gives the usual paper of the user's country.
const Paper& FindPaper(std::string_view name);
// The name of the paper of this upright size, to the nearest point, or empty when there is none.
std::string_view PaperOfSize(POINT points);
// The paper that a system printer is set up to take, when it is one of ours; otherwise empty. It may have
// to wait for the print service, as EnumPrinters does.
std::string_view DefaultPaper(const Printer& printer, const std::function<void()>& whileWaiting = {});

struct DEVMODE {
    Printer printer;
    std::string paper;
    bool landscape = false;

    bool operator==(const DEVMODE&) const = default;
};

// In device pixels, with the paper turned as it is to be read.
struct PageMetrics {
    int dotsPerInch = 0;
    POINT paperSize;
    RECT printable;
};

PageMetrics GetPageMetrics(const DEVMODE& mode);

struct DOCINFO {
    std::string title;
    std::string outputFile;  // empty: to the system's printer
};

// The first thing that went wrong in a job. After it, the job's calls do nothing.
struct PrintStatus {
    FileError fileError = FileError::none;
    bool refused = false;    // by the system's print service
    bool noPrinter = false;  // none is named, or the print service is not installed
    bool cancelled = false;  // by the abort procedure, while the job waited for the print service
    bool unsure = false;     // the service was ended, cancelled or too slow, once it had the whole job
};

// A job, as a device context. Releasing it before EndDoc abandons the job and leaves its file as it was.
OwnedDC StartDoc(const DEVMODE& mode, const DOCINFO& document);
void StartPage(HDC job);
void EndPage(HDC job);
void EndDoc(HDC job);
PrintStatus GetPrintStatus(HDC job);

// Called again and again while EndDoc waits for the print service, so that the program can take in its
// events; answering false abandons the job and ends the service.
using ABORTPROC = bool (*)();
void SetAbortProc(HDC job, ABORTPROC procedure);

}  // namespace host
