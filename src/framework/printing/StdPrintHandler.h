// The working print handler: it cuts a view into pages, and runs the job. A subclass supplies the dialogs,
// and may give "page" another meaning.
#pragma once

#include "framework/documents/PrintHandler.h"
#include "framework/events/Command.h"
#include "framework/printing/PrinterDevice.h"

namespace kv {

class TStdPrintHandler : public TPrintHandler {
public:
    void HandleMenuCommand(int command) override;
    void HandleMenuSetup() override;
    bool DoPrintCommand(int command) override;
    bool PerformPrintCommand(int command) override;
    void EnablePrintCommands() override;

    PrintRecord* GetJobRecord() override { return &record; }
    const PrintRecord& JobRecord() const { return record; }
    Rect GetPaperRect() override { return record.paper; }
    std::string GetJobTitle() const;

    // Follows the chosen printer. A unit of the view is one of the device.
    void RecomputePages() override;
    // Insets from the edges of the paper, in points; none fits the printable area.
    void SetMargins(std::optional<Rect> insets);
    PageBreak BreakAfter(Axis axis, int coordinate) override;
    // Pages are numbered from 1, across first.
    VPoint CountPages() override;
    int LastPageNumber() override;

    bool FocusOnPrinter() override;
    Point GetPageOrigin() override;

protected:
    // Fills in the job's options. False when the user cancels.
    virtual bool PoseJobDialog();
    // Whether the palettes make way for the job dialog.
    virtual bool HidesPalettesForJobDialog() const { return true; }
    virtual void SetPrintedArea(int page);
    // The printer's port is current.
    virtual void DrawViewOnPage();

    PrintRecord record;

private:
    bool PoseJobDialogAlone();
    void PrintPageRange(int first, int last, int copies);

    std::optional<Rect> margins = Rect{72, 72, -72, -72};
    Rect interior;   // of the paper, where the view is drawn
    VRect pageArea;  // of the view, on the page being printed
    DrawPort* printingPort = nullptr;
};

// Runs a job that the user has confirmed.
class TPrintCommand : public TCommand {
public:
    void InitPrintCommand(int number, TStdPrintHandler& printHandler);
    void DoFirstTime() override;

private:
    Ref<TStdPrintHandler> handler;
};

// Chooses another printer, paper or orientation.
class TPrintStyleChangeCommand : public TCommand {
public:
    void InitPrintStyleChange(TStdPrintHandler& printHandler, const host::DEVMODE& device,
                              bool changesDocument);

    void DoFirstTime() override { Exchange(); }
    void Undo() override { Exchange(); }
    void Redo() override { Exchange(); }

protected:
    virtual void Exchange();

private:
    Ref<TStdPrintHandler> handler;
    host::DEVMODE otherDevice;  // the one that is not chosen now
};

}  // namespace kv
