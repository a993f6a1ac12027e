// The PostScript driver. It follows the Document Structuring Conventions, so that spoolers can count, reorder
// and impose its pages.
#include <algorithm>

#include "host/graphics/DeviceContext.h"
#include "host/printing/PrintJob.h"

namespace host {
namespace {

// A line end in a comment would let the rest of it run as a program. A long title is cut between two
// characters of its UTF-8, so that the comment stays text.
std::string CommentText(std::string_view text) {
    constexpr size_t kLongest = 200;
    size_t length = std::min(text.size(), kLongest);
    while (length > 0 && length < text.size() && (uint8_t(text[length]) & 0xC0) == 0x80) --length;
    std::string safe(text.substr(0, length));
    std::ranges::replace_if(
        safe, [](uint8_t c) { return c < ' ' || c == 127; }, ' ');
    return safe;
}

std::string Pair(int first, int second) {
    return std::to_string(first) + " " + std::to_string(second);
}

class PostScriptJob final : public DeviceContext, public PrintJob {
public:
    PostScriptJob(const DEVMODE& mode, const DOCINFO& document) : PrintJob(mode, document) {
        const Paper& paper = FindPaper(mode.paper);
        const std::string size = Pair(paper.points.x, paper.points.y);
        WriteLine("%!PS-Adobe-3.0");
        WriteLine("%%Creator: Kelvandor");
        WriteLine("%%Title: " + CommentText(document.title));
        WriteLine("%%BoundingBox: 0 0 " + size);
        WriteLine("%%DocumentMedia: " + std::string(paper.name) + " " + size + " 0 () ()");
        WriteLine(mode.landscape ? "%%Orientation: Landscape" : "%%Orientation: Portrait");
        WriteLine("%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n%%EndProlog\n%%BeginSetup");
        // A device without this paper, or without the operator, prints on what it has.
        WriteLine("mark {1 dict dup /PageSize [" + size + "] put setpagedevice} stopped cleartomark");
        WriteLine("%%EndSetup");
    }

private:
    RECT Extent() const override { return {0, 0, metrics.paperSize.x, metrics.paperSize.y}; }
    int Depth() const override { return 32; }
    POINT DotsPerInch() const override { return {metrics.dotsPerInch, metrics.dotsPerInch}; }

    void Fill(const RECT&, const Brush&, RasterOp) override {}
    void Put(const RECT&, const PlacedDIB&, RasterOp) override {}
    void Paint(const Region&, const PaintAction&) override {}

    bool PassThrough(std::span<const uint8_t> text) override {
        return Write({reinterpret_cast<const char*>(text.data()), text.size()});
    }

    void StartPage() override {
        const RECT& area = metrics.printable;
        ++pages;
        WriteLine("%%Page: " + Pair(pages, pages));
        WriteLine("%%BeginPageSetup\n/pagesave save def");
        WriteLine("72 " + std::to_string(metrics.dotsPerInch) + " div dup scale");
        WriteLine(mode.landscape ? "[0 1 1 0 0 0] concat"
                                 : "[1 0 0 -1 " + Pair(0, metrics.paperSize.y) + "] concat");
        WriteLine(Pair(area.left, area.top) + " translate");
        WriteLine("newpath 0 0 moveto " + Pair(area.Width(), 0) + " lineto " +
                  Pair(area.Width(), area.Height()) + " lineto " + Pair(0, area.Height()) +
                  " lineto closepath clip newpath");
        WriteLine("%%EndPageSetup");
    }

    // In this order, or a page printed as a negative would leave the next one black.
    void EndPage() override { WriteLine("\npagesave restore showpage"); }

    void WriteTrailer() override { WriteLine("%%Trailer\n%%Pages: " + std::to_string(pages) + "\n%%EOF"); }

    void WriteLine(const std::string& line) { Write(line + "\n"); }

    int pages = 0;
};

}  // namespace

OwnedDC StartPostScriptJob(const DEVMODE& mode, const DOCINFO& document) {
    return OwnedDC(new PostScriptJob(mode, document));
}

}  // namespace host
