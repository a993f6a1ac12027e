// What the two printer drivers share.
#pragma once

#include "host/Printers.h"

namespace host {

// Mixed into the device context of a job. The job goes into a file: the user's, or one for the print service.
class PrintJob {
public:
    virtual ~PrintJob() = default;

    virtual void StartPage() = 0;
    virtual void EndPage() = 0;
    void EndDoc();
    PrintStatus Status() const { return status; }
    void SetAbortProc(ABORTPROC procedure) { abortProc = procedure; }

protected:
    PrintJob(const DEVMODE& mode, const DOCINFO& document);

    virtual void WriteTrailer() = 0;
    // False once anything has failed.
    bool Write(std::string_view bytes);

    const DEVMODE mode;
    const DOCINFO document;
    const PageMetrics metrics;

private:
    bool HandToPrintService();
    template <typename Done>
    bool AwaitPrintService(Done done);

    File file;
    FileReplacement replacement;
    int64_t length = 0;
    PrintStatus status;
    ABORTPROC abortProc = nullptr;
};

OwnedDC StartPostScriptJob(const DEVMODE& mode, const DOCINFO& document);
OwnedDC StartPdfJob(const DEVMODE& mode, const DOCINFO& document);

}  // namespace host
