// The raster printers: each page is drawn into an image, which becomes a page of a PDF file without loss. The
// one-bit printer takes only black and white, so what it is given is halftoned already; its pages are kept
// as one bit a pixel.
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>

#include "host/graphics/RasterContext.h"
#include "host/printing/PrintJob.h"

namespace host {
namespace {

class PdfJob final : public RasterContext, public PrintJob {
public:
    PdfJob(const DEVMODE& mode, const DOCINFO& document)
        : PrintJob(mode, document), page(metrics.paperSize.x, metrics.paperSize.y, QImage::Format_RGB32) {
        if (page.isNull()) throw std::bad_alloc();
        const POINT paper = FindPaper(mode.paper).points;
        written.open(QIODevice::WriteOnly);
        writer.setTitle(QString::fromStdString(document.title));
        writer.setCreator("Kelvandor");
        writer.setResolution(metrics.dotsPerInch);
        writer.setPageLayout({QPageSize(QSize(paper.x, paper.y)),
                              mode.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()});
    }

private:
    int Depth() const override { return mode.printer.IsOneBit() ? 1 : 32; }
    POINT DotsPerInch() const override { return {metrics.dotsPerInch, metrics.dotsPerInch}; }
    const QImage* Pixels() const override { return &page; }
    QImage& PixelsToChange(const RECT&) override { return page; }

    void StartPage() override { page.fill(Qt::white); }

    void EndPage() override {
        if (painter.isActive())
            writer.newPage();
        else
            painter.begin(&writer);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        if (mode.printer.IsOneBit())
            painter.drawImage(0, 0, page.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither));
        else
            painter.drawImage(0, 0, page);
    }

    void WriteTrailer() override {
        if (painter.isActive()) painter.end();
        Write({written.data().constData(), size_t(written.size())});
    }

    QImage page;
    QBuffer written;
    QPdfWriter writer{&written};
    QPainter painter;
};

}  // namespace

OwnedDC StartPdfJob(const DEVMODE& mode, const DOCINFO& document) {
    return OwnedDC(new PdfJob(mode, document));
}

}  // namespace host
