// The printer that the user has chosen, and one job on it.
#pragma once

#include <string>

#include "framework/core/Object.h"
#include "host/Printers.h"
#include "platform/toolbox/DrawPort.h"
#include "resources/errors.h"

namespace kv {

class TWriteStream;

// One choice serves all documents, and is kept between runs. A system printer may since have gone.
host::DEVMODE ChosenPrinter();
void UsePrinterDevice(const host::DEVMODE& device);

struct JobOptions {
    static constexpr int kLastPage = 32767;

    int firstPage = 1;
    int lastPage = kLastPage;
    int copies = 1;
    std::string outputFile;  // empty: to the system's printer
};

// Rectangles are in device units, which on a PostScript printer are points.
struct PrintRecord {
    host::DEVMODE device;
    Point resolution{72, 72};  // units per inch
    Rect page;                 // the printable area, from (0, 0)
    Rect paper;
    JobOptions job;
};

// Describes the chosen printer, and leaves the job's options.
void FillPrintRecord(PrintRecord& record);

// An open job; there is one at a time. Its operations raise. A job that is not closed is abandoned.
class [[nodiscard]] PrintDocument {
public:
    PrintDocument(const PrintRecord& record, const std::string& title);
    PrintDocument(const PrintDocument&) = delete;
    ~PrintDocument();

    // Makes the printer's port current, in the coordinates of the record and clipped to its page.
    void OpenPrintPage();
    void ClosePrintPage();
    void ClosePrintDocument();

    DrawPort& Port() const { return *port; }

private:
    const PrintRecord record;
    const ScopedPort restorePort;
    host::OwnedDC device;
    OwnedPort port;
};

// What is flushed goes to the open job's PostScript printer. Raises the silent failure once the user has
// stopped the job.
Owned<TWriteStream> MakePrinterWriteStream();

}  // namespace kv
