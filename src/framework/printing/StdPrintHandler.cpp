/*
 * Lays a view out on pages and prints them. A Print command recomputes the layout, poses the
 * dialog and posts a TPrintCommand, which later calls PerformPrintCommand to run the job page by
 * page. RecomputePages derives the interior from the chosen printer and the margins, and page
 * counts, breaks and origins all follow from it, so it has to run again after either changes.
 */
#include "framework/printing/StdPrintHandler.h"

#include <cmath>

#include "framework/Upcalls.h"
#include "framework/core/Progress.h"
#include "framework/documents/Document.h"
#include "framework/views/FloatPalette.h"
#include "framework/views/Window.h"
#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/Fixed.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Upcalls.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr int kCmdChangePrinterStyle = 192;

void StopIfAborted() {
    if (PollPrintingAbort()) RaiseSilentFailure();
}

}  // namespace

void TStdPrintHandler::HandleMenuCommand(int command) {
    if (!DoPrintCommand(command)) TPrintHandler::HandleMenuCommand(command);
}

void TStdPrintHandler::HandleMenuSetup() {
    TPrintHandler::HandleMenuSetup();
    EnablePrintCommands();
}

void TStdPrintHandler::EnablePrintCommands() {
    EnableCommand(kCmdPrint);
    EnableCommand(kCmdPageSetup);
}

bool TStdPrintHandler::DoPrintCommand(int command) {
    if (command != kCmdPrint && command != kCmdPageSetup) return false;
    RecomputePages();
    // RecomputePages leaves the job's options alone, so the page range and copies of the previous
    // job are cleared here.
    record.job = {};
    if (command == kCmdPageSetup) {
        RunPageSetup();
    } else if (PoseJobDialogAlone()) {
        // A range given backwards is turned round: 9 to 4 prints 4 to 9.
        if (record.job.lastPage < record.job.firstPage) std::swap(record.job.firstPage, record.job.lastPage);
        Owned<TPrintCommand> print = New<TPrintCommand>();
        print->InitPrintCommand(command, *this);
        View()->PostCommand(std::move(print));
    }
    // Also true after a cancelled dialog, so that the command is not passed on to the base.
    return true;
}

bool TStdPrintHandler::PoseJobDialog() {
    return true;
}

// The palettes make way for the job dialog, and those that were shown come back after it.
bool TStdPrintHandler::PoseJobDialogAlone() {
    const bool hide = HidesPalettesForJobDialog() && !ArePalettesHidden();
    if (hide) TogglePalettesHidden();
    const OnExit showAgain([hide] {
        if (hide) TogglePalettesHidden();
    });
    return PoseJobDialog();
}

std::string TStdPrintHandler::GetJobTitle() const {
    const std::string title = Document() ? Document()->GetTitle() : "";
    // The window's title stands in when there is no document or its title is empty. The result may
    // still be empty.
    return title.empty() && View()->GetWindow() ? View()->GetWindow()->GetTitle() : title;
}

// The pages

void TStdPrintHandler::RecomputePages() {
    FillPrintRecord(record);
    const auto inUnits = [&](Point points) {
        // At 300 units per inch, an inset of 72 points becomes 300 units, and -72 becomes -300.
        return Point{int(std::lround(points.v * record.resolution.v / 72.0)),
                     int(std::lround(points.h * record.resolution.h / 72.0))};
    };
    interior = record.page;
    if (!margins) return;
    const Point near = inUnits(margins->TopLeft()), far = inUnits(margins->BottomRight());
    // The insets are added edge by edge, so the far ones are negative. Paper from (-18, -18) to
    // (774, 594) in points, with the default margins, gives an interior from (54, 54) to (702,
    // 522), which is 648 high and 468 wide.
    interior = record.paper + Rect{near.v, near.h, far.v, far.h};
    // CountPages divides by the height and width of the interior.
    if (interior.IsEmpty()) RaiseFailure(kErrCannotPrintImage);
}

void TStdPrintHandler::SetMargins(std::optional<Rect> insets) {
    margins = insets;
    RecomputePages();
}

PageBreak TStdPrintHandler::BreakAfter(Axis axis, int coordinate) {
    // The last page stops at the edge of the view: with an interior 648 high, a view of 1500
    // breaks at 648, 1296 and 1500.
    return {std::min(coordinate + interior.Extent(axis), View()->GetExtent().BottomRight()[axis]), true};
}

VPoint TStdPrintHandler::CountPages() {
    const VRect extent = View()->GetExtent().Normalized();
    // A partly filled page counts as a whole one. A view 1500 high and 600 wide on an interior of
    // 648 by 468 takes 3 pages down and 2 across.
    return {CeilingDivide(extent.Height(), interior.Height()),
            CeilingDivide(extent.Width(), interior.Width())};
}

int TStdPrintHandler::LastPageNumber() {
    const VPoint pages = CountPages();
    return pages.v * pages.h;
}

void TStdPrintHandler::SetPrintedArea(int page) {
    currentPage = page;
    const int across = CountPages().h;
    // With 2 pages across, page 4 has index 3, so row 1 and column 1, and starts at (648, 468).
    // The division needs at least one page across, which is why PerformPrintCommand turns away an
    // empty view first.
    const VPoint start = View()->GetExtent().TopLeft() + VPoint{(page - 1) / across * interior.Height(),
                                                                (page - 1) % across * interior.Width()};
    pageArea = {start.v, start.h, BreakAfter(kVertical, start.v).coordinate,
                BreakAfter(kHorizontal, start.h).coordinate};
}

// The corner of the paper, in the view's coordinates.
Point TStdPrintHandler::GetPageOrigin() {
    // With the interior 72 units in from the paper's corner, a page area starting at (648, 468)
    // puts that corner at (576, 396).
    return pageArea.TopLeft() - (interior.TopLeft() - record.paper.TopLeft());
}

bool TStdPrintHandler::FocusOnPrinter() {
    if (!printingPort) return false;
    SelectDrawPort(printingPort);
    SetDrawPortOrigin(GetPageOrigin());
    // The printable area is moved into the view's coordinates and overlapped with the page's part
    // of the view, since margins may reach beyond what the printer can print.
    ClipDrawPortToRect(Overlap(pageArea, record.page + (pageArea.TopLeft() - interior.TopLeft())));
    return true;
}

void TStdPrintHandler::DrawViewOnPage() {
    // Such a printer takes no drawing: only a subclass that writes PostScript can use it.
    if (record.device.printer.IsPostScript()) RaiseFailure(kErrCannotPrintImage);
    const PrintingFocus printing(*this);
    View()->DrawAll(pageArea);
}

// The job

bool TStdPrintHandler::PerformPrintCommand(int command) {
    try {
        // The choice of printer may have changed while the command waited in the queue.
        RecomputePages();
        if (LastPageNumber() == 0) RaiseFailure(kErrCannotPrintImage);
        // In a view of 6 pages, 1 to 32767 becomes 1 to 6, while 8 to 10 becomes 8 to 6, an empty
        // range that brings up the alert.
        const int first = std::max(record.job.firstPage, 1),
                  last = std::min(record.job.lastPage, LastPageNumber());
        if (last < first)
            RunAlert(kAlertNoPagesInRange);
        else
            PrintPageRange(first, last, command == kCmdPrintOne ? 1 : record.job.copies);
        return true;
    } catch (...) {
        const Failure failure = CurrentFailure();
        // A job that the user stopped is answered with false. Other failures are raised again with
        // the job's title as their subject.
        if (failure.IsSilent()) return false;
        SetFailureSubject(GetJobTitle());
        RaiseFailureWithDefault(failure, kStrPrinting);
    }
}

void TStdPrintHandler::PrintPageRange(int first, int last, int copies) {
    PrintDocument job(record, GetJobTitle());
    // Locals end in reverse order, so printingPort is reset before the job and its port go.
    const ScopedValue printing(printingPort, &job.Port());
    const OnExit endAbortDialog(ClosePrintAbortBox);
    ShowPrintAbortBox(GetJobTitle());
    const ProgressScope progress(kCmdPrint);

    const int pages = last - first + 1;
    for (int done = 0; done < pages * copies; ++done) {
        const ProgressPart part(done, pages * copies);
        StopIfAborted();
        // Copies come out as whole sets: pages 4 to 6 in 2 copies print as 4, 5, 6, 4, 5, 6.
        SetPrintedArea(first + done % pages);
        job.OpenPrintPage();
        DrawViewOnPage();
        job.ClosePrintPage();
    }
    // A stop after the last page still counts, since the job is abandoned unless it is closed.
    StopIfAborted();
    job.ClosePrintDocument();
}

// The commands

void TPrintCommand::InitPrintCommand(int number, TStdPrintHandler& printHandler) {
    // Being neither undoable nor a change, the command makes ExecuteCommand leave the last command
    // uncommitted, so that can still be undone after printing.
    InitCommand(number, printHandler.View()->GetCommandContext(), false, false, nullptr);
    handler = &printHandler;
}

void TPrintCommand::DoFirstTime() {
    // The handler may have gone while the command was queued, and then nothing is printed.
    if (handler) handler->PerformPrintCommand(CommandNumber());
}

void TPrintStyleChangeCommand::InitPrintStyleChange(TStdPrintHandler& printHandler,
                                                    const host::DEVMODE& device, bool changesDocument) {
    InitCommand(kCmdChangePrinterStyle, printHandler.View()->GetCommandContext(), true, changesDocument,
                printHandler.Document());
    handler = &printHandler;
    otherDevice = device;
}

void TPrintStyleChangeCommand::Exchange() {
    // ChosenPrinter is read before the new choice is stored, so the two devices trade places. With
    // A chosen and B held, doing it chooses B and holds A, and undoing it swaps them back, which
    // is why one method serves for do, undo and redo.
    UsePrinterDevice(std::exchange(otherDevice, ChosenPrinter()));
    // The choice applies to all documents, so it is changed even when this handler has gone.
    if (handler) handler->RecomputePages();
}

}  // namespace kv
