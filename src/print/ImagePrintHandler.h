// The print behaviour of an image view. A page is not a slice of the view, but the whole image or the
// selection as one plate, centred on the paper; so a colour image may take a page for each ink.
#pragma once

#include "framework/printing/StdPrintHandler.h"
#include "framework/utilities/ChannelSets.h"
#include "print/PageLayout.h"

namespace kv {

class TImageView;

// Each applies only where the handler offers it.
struct PrintOptions {
    bool selectionOnly = false;
    bool printSeparations = false;
    bool compositeAsGray = false;  // at most one of these two
    bool compositeAsCMYK = false;
    bool binaryData = false;
};

// One set serves all images.
PrintOptions& CurrentPrintOptions();

class TImagePrintHandler : public TStdPrintHandler {
public:
    TImageDocument& Image() const;

    bool IsPostScriptPrinter() const { return record.device.printer.IsPostScript(); }
    bool HasPrintableSelection() const;
    bool CanPrintSeparations() const;
    bool CanConvertComposite() const;

    // One for each page.
    std::vector<Plate> Plates() const;
    VRect PrintedArea() const;

    bool RunPageSetup() override;
    int LastPageNumber() override { return int(Plates().size()); }
    // A printer that takes no PostScript gets its pages in bands, for which the tile store gives way by half
    // its free memory while the job runs.
    bool PerformPrintCommand(int command) override;

private:
    bool PoseJobDialog() override;
    // The questions before a print and the print dialog come up over the palettes, as other dialogs do.
    bool HidesPalettesForJobDialog() const override { return false; }
    void SetPrintedArea(int page) override { currentPage = page; }
    void DrawViewOnPage() override;

    ChannelSet GetPrintedChannelSet() const;
    bool PrintsComposite() const;
    bool PrintsSelection() const;
    // These two answer whether printing may go on.
    bool CheckPrintableArea() const;
    bool CheckScreenResolution() const;
};

}  // namespace kv
