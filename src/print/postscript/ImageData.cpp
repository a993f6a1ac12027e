#include "engine/AreaBuffer.h"
#include "engine/TileIterator.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/PrintSuite.h"
#include "framework/core/Progress.h"
#include "print/postscript/ImageSections.h"

namespace kv {
namespace {

constexpr int kBandBytes = 1 << 20;
constexpr std::string_view kCall = "beginimage";

// Some rows of data. Each holds its strings one after the other.
class DataBand {
public:
    explicit DataBand(const PostScriptImage& image)
        : image(image), rowBytes(image.StringLength() * image.StringCount()) {}

    int MostRows() const { return kBandBytes / rowBytes; }
    int64_t SizeOf(const Rect& band) const { return int64_t{band.Height()} * rowBytes; }

    ByteSpan Load(const Rect& band) {
        rows = band.Height();
        bytes.assign(SizeOf(band), 0);
        const TImageDocument& document = image.document;
        for (int string = 0; string < CountChannelsInSet(ChannelSetOf(image.plate)); ++string)
            LoadBlock(*document.GetDocumentPlane(std::max(image.plate, 0) + string), band, String(string));

        // To PostScript a set bit is white, and an ink's level is its amount.
        if (document.Mode() == kModeBitmap || image.plate == kChannelCMYK)
            MemorySuite::InvertBytes(bytes.data(), std::ssize(bytes));
        if (image.IsIndexed()) LookUpColors(document.colorTable);

        if (image.plate == kChannelCMYK)
            PrintSuite::RGBPlanesToGrayMasked({String(0), String(1), String(2), String(3)}, String(4));
        else if (image.plate == kChannelRGB || image.IsIndexed())
            PrintSuite::RGBPlanesToGray({String(0), String(1), String(2)}, String(3));
        return bytes;
    }

private:
    Block String(int index) {
        return {bytes.data() + index * image.StringLength(), rows, image.area.Width(), rowBytes,
                image.Depth()};
    }

    // Red comes last, because it takes the place of the indexes.
    void LookUpColors(const DisplayColorTable& table) {
        MemorySuite::MapBlock(String(0), String(1), table.green);
        MemorySuite::MapBlock(String(0), String(2), table.blue);
        MemorySuite::MapBlock(String(0), String(0), table.red);
    }

    const PostScriptImage& image;
    const int rowBytes;
    int rows = 0;
    Bytes bytes;
};

}  // namespace

void WriteImageData(const PostScriptImage& image) {
    DataBand data(image);
    const std::vector<Rect> bands =
        BandPieces(*image.document.GetDocumentPlane(0), image.area, data.MostRows());

    // Binary data follows a lone line feed: after a carriage return PostScript would take a line feed that
    // is the data's first byte for the rest of the line end.
    int64_t count = std::ssize(kCall) + (image.binaryData ? 1 : PostScriptLineEndSize());
    for (const Rect& band : bands)
        count += image.binaryData ? data.SizeOf(band) : PostScriptHexSize(data.SizeOf(band));
    WritePostScriptLine("%%BeginBinary: ", count);
    image.binaryData ? WritePostScript(kCall, "\n") : WritePostScriptLine(kCall);

    for (const Rect& band : TileIterator(bands)) {
        PollAbort();
        image.binaryData ? WritePostScriptBytes(data.Load(band)) : WritePostScriptHex(data.Load(band));
    }
    if (image.binaryData) WritePostScriptLineEnd();
    WritePostScriptLine("%%EndBinary");
}

}  // namespace kv
