// A page for a printer that takes pixels and halftones them itself, or, for a printer of one bit, pixels that
// are halftoned here with the page set-up's screens. Calibration bars, star targets and mirroring need
// PostScript.
#include <cmath>

#include "color/model/BitmapKernels.h"
#include "color/model/ColorValue.h"
#include "document/ImageDocument.h"
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/TileIterator.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"
#include "framework/printing/PrinterDevice.h"
#include "print/PageLayout.h"
#include "print/PlateSettings.h"
#include "print/Screens.h"

namespace kv {
namespace {

// Limits the memory that the pixels of one band take, in both ways of writing below.
constexpr int kBandBytes = 1 << 20;

// First `inner`, then `outer`.
LookUpTable Composed(const LookUpTable& inner, const LookUpTable& outer) {
    LookUpTable both;
    MemorySuite::MapBytes(inner.data(), both.data(), std::ssize(both), outer);
    return both;
}

// Rows of the plate as the printer takes them: bits, indexes into a colour table, or colours.
class RasterBand {
public:
    // The tables output and inkRange are built from document and plate, so those two have to stay
    // declared before them.
    explicit RasterBand(const PrintedPage& page)
        : document(page.document),
          plate(page.plate),
          output(BuildTransferTable(TransferOfPlate(document, plate.channel, plate.duotoneInk).transfer)),
          inkRange(BuildByteRangeMap(document.byteRange, kDefaultByteRange)) {
        // The negative goes into the table, so it costs nothing for each pixel. A bitmap does not
        // pass through this table, and Load sees to its negative.
        if (document.pageSetup.negative) MemorySuite::InvertBytes(output.data(), std::ssize(output));
        // A bitmap stays at one bit, a composite with a negative code takes four bytes a pixel,
        // and any other plate takes one byte that looks up a colour table.
        map.depth = document.Depth() == 1 ? 1 : plate.channel < 0 ? 32 : 8;
        map.rowBytes = PixelMapRowBytes(page.layout.printedArea.Width(), map.depth);
        if (map.depth == 8) map.colorTable = ColorsOfLevels(page.IsProcessPlate());
    }

    int MostRows() const { return kBandBytes / map.rowBytes; }

    // The returned map points into bytes, which the next call fills anew, so it holds only until
    // then.
    const PixelMap& Load(const Rect& band) {
        bytes.resize(size_t(band.Height()) * map.rowBytes);
        map.pixels = bytes.data();
        map.bounds = band;
        const Block block{bytes.data(), band.Height(), band.Width(), map.rowBytes, map.depth};
        if (plate.channel < 0)
            LoadColors(band, block);
        else
            LoadBlock(*document.GetDocumentPlane(plate.channel), band, block);
        // The printer takes a set bit for white.
        if (map.depth == 1 && !document.pageSetup.negative)
            MemorySuite::InvertBytes(bytes.data(), std::ssize(bytes));
        return map;
    }

private:
    // Works each level through once, so that the colour table carries the ink's curve or range and
    // the transfer function, and the pixels can be passed on unchanged.
    ColorTableRef ColorsOfLevels(bool processPlate) const {
        const LookUpTable grays = plate.duotoneInk > 0
                                      ? BuildTransferTable(document.duotone.inks[plate.duotoneInk - 1].curve)
                                  : processPlate ? inkRange
                                                 : BuildByteRangeMap({}, {});
        // This is the composite of an indexed or duotone image. One ink of a duotone differs from
        // Plate() by its number and prints in grays.
        const bool hasColors =
            plate == Plate() && (document.Mode() == kModeIndexed || document.Mode() == kModeDuotone);
        const DisplayColorTable colors =
            hasColors ? document.colorTable : DisplayColorTable{grays, grays, grays};
        const LookUpTable red = Composed(colors.red, output), green = Composed(colors.green, output),
                          blue = Composed(colors.blue, output);
        const auto table = std::make_shared<ColorTable>();
        for (size_t level = 0; level < grays.size(); ++level)
            table->entries.push_back(MakeRGBColor(red[level], green[level], blue[level]));
        return table;
    }

    // Reads each channel as a packed plane, then interleaves the planes into pixels of four bytes
    // and maps those in place.
    void LoadColors(const Rect& band, const Block& pixels) {
        const int count = CountChannelsInSet(ChannelSetOf(plate.channel));
        planeBytes.resize(count * band.Area());
        const auto plane = [&](int index) {
            return PackedBlock(planeBytes.data() + index * band.Area(), band.Size());
        };
        for (int index = 0; index < count; ++index)
            LoadBlock(*document.GetDocumentPlane(index), band, plane(index));
        // Done in place: the three Lab planes become red, green and blue.
        if (plate.channel == kChannelLab)
            ConversionSuite::LabPlanesToRGB({plane(0), plane(1), plane(2)}, {plane(0), plane(1), plane(2)});

        constexpr int kPixelBytes = 4;
        // Components sit at the end of the pixel: three of them go to bytes 1 to 3 and leave byte
        // 0, four fill bytes 0 to 3.
        for (int index = 0; index < count; ++index) {
            const Block place{pixels.data + kPixelBytes - count + index, pixels.rows, pixels.columns,
                              pixels.rowBytes};
            MemorySuite::CopyStridedBlock(plane(index), place, 1, kPixelBytes);
        }
        // The inks are brought to the default range before black is multiplied in, and the
        // transfer function follows on the resulting colours. The multiplication counts pixels, so
        // it needs rows without padding.
        if (plate.channel == kChannelCMYK) {
            MemorySuite::MapBytes(bytes.data(), bytes.data(), std::ssize(bytes), inkRange);
            ConversionSuite::MultiplyPixelsByFourth(bytes.data(), band.Area());
        }
        MemorySuite::MapBytes(bytes.data(), bytes.data(), std::ssize(bytes), output);
    }

    const TImageDocument& document;
    const Plate plate;
    LookUpTable output;  // the transfer function, and the negative
    const LookUpTable inkRange;
    PixelMap map;
    Bytes bytes;
    Bytes planeBytes;
};

// Neighbouring bands round their common edge alike, so there are no seams.
void WriteRasterBands(const PrintedPage& page) {
    const VRect& area = page.layout.printedArea;
    const Rect& image = page.layout.imageRect;
    // With 300 rows printed on 1000 units, a band that ends at row 100 ends 333 units down, and
    // the next one starts there.
    const auto deviceRow = [&](int row) {
        return image.top + int(std::lround(double(row - area.top) * image.Height() / area.Height()));
    };
    RasterBand pixels(page);
    for (const Rect& band : Bands(*page.document.GetDocumentPlane(0), area, pixels.MostRows())) {
        PollAbort();
        const Rect place{deviceRow(band.top), image.left, deviceRow(band.bottom), image.right};
        // Bands off the page are passed over before their pixels are read.
        if (!Overlap(place, page.printer.page).IsEmpty())
            TransferBitmap(pixels.Load(band), GetCurrentDrawPort().pixelMap, band, place);
    }
}

// The printer's dots a inch, when it prints only black and white; one that is not square gets pixels of the
// screen.
std::optional<int> HalftoneResolution(const PrintRecord& printer) {
    constexpr int kLowest = 72;
    if (!printer.device.printer.IsOneBit()) return std::nullopt;
    const Point resolution = printer.resolution;
    // A printer of 600 by 600 gives 600, one of 360 by 180 gives 72.
    return resolution.v == resolution.h ? std::max(resolution.h, kLowest) : kLowest;
}

// The gray that each pixel of the plate prints, with the levels that the ink and the transfer function give
// it.
struct PlateGrays {
    // Either a plane of the document or the one in made, so both have to outlive its use.
    const TVMArray* plane = nullptr;
    Owned<TVMArray> made;  // when the composite had to be turned into gray
    LookUpTable levels;
};

// The kernels and the halftoning take 8 bits, so a channel of 16 is copied down first.
const TVMArray* EightBitPlane(const TVMArray& plane, Owned<TVMArray>& copy) {
    // Nothing is copied at 8 bits, and copy stays as it was. Otherwise the result points to what
    // copy owns, so the caller has to keep it.
    if (plane.Depth() == 8) return &plane;
    copy = NewVMArray(plane.Bounds(), 8);
    CopyVMArray(*copy, false, plane);
    return copy.get();
}

PlateGrays GraysOfPlate(const PrintedPage& page) {
    const TImageDocument& document = page.document;
    const Plate plate = page.plate;
    const LookUpTable transfer =
        BuildTransferTable(TransferOfPlate(document, plate.channel, plate.duotoneInk).transfer);
    PlateGrays grays{.levels = transfer};
    const VRect bounds = document.GetImageBounds();
    const auto plane = [&](int channel) { return document.GetDocumentPlane(channel); };
    if (plate.channel == kChannelRGB) {
        // Needed only while the gray is made, so they end with this block.
        std::array<Owned<TVMArray>, 3> copies;
        const SourcePlanes<3> rgb{EightBitPlane(*plane(0), copies[0]), EightBitPlane(*plane(1), copies[1]),
                                  EightBitPlane(*plane(2), copies[2])};
        grays.made = NewVMArray(bounds, 8);
        ConvertRGBToGray(rgb, *grays.made);
    } else if (plate.channel == kChannelCMYK) {
        grays.made = NewVMArray(bounds, 8);
        ConvertCMYKToGray({plane(0), plane(1), plane(2), plane(3)}, *grays.made, document.byteRange);
    } else if (plate.channel == kChannelLab) {
        // The first plane of Lab is lightness, which already serves as gray.
        grays.plane = plane(0);
    } else if (plate == Plate() && (document.Mode() == kModeIndexed || document.Mode() == kModeDuotone)) {
        grays.made = NewVMArray(bounds, 8);
        ConvertIndexedToGray(*plane(0), *grays.made, document.colorTable);
    } else {
        grays.plane = EightBitPlane(*plane(plate.channel), grays.made);
        if (plate.duotoneInk > 0)
            grays.levels =
                Composed(BuildTransferTable(document.duotone.inks[plate.duotoneInk - 1].curve), transfer);
        else if (page.IsProcessPlate())
            grays.levels = Composed(BuildByteRangeMap(document.byteRange, kDefaultByteRange), transfer);
    }
    // Covers the branches that made a plane but did not point to it.
    if (grays.made) grays.plane = grays.made.get();
    return grays;
}

// The plate at the printer's resolution, one bit a pixel.
Owned<TVMArray> HalftonePlate(const PrintedPage& page, int dotsPerInch) {
    const TImageDocument& document = page.document;
    const VRect& area = page.layout.printedArea;
    // Printer dots for each image pixel: at 300 pixels and 600 dots an inch the scale is 2, and
    // 1000 pixels become 2000 bits.
    const double scale = dotsPerInch / FIX2X(document.pageSetup.resolution);
    const auto side = [&](int pixels) {
        return int(std::clamp(std::round(pixels * scale), 1.0, double(kMaxImageSide)));
    };
    const GrayScreenSet screens = ScreenOfPlate(document, page.plate.channel, page.plate.duotoneInk);
    const Fixed resolution = dotsPerInch * kFixedOne;
    // The cell is made for the resolution of the bits below, so that the screen keeps its
    // frequency on paper.
    const Owned<TVMArray> cell = MakeBitmapScreen(
        screens.usePrinterDefault ? DefaultScreenRecord(resolution) : screens.screen, resolution);
    const PlateGrays grays = GraysOfPlate(page);
    Owned<TVMArray> bits = NewVMArray(Rect::At({}, {side(area.Height()), side(area.Width())}), 1);
    ConvertToBitmap(*grays.plane, *bits, area, kBitmapByScreen, cell.get(), &grays.levels);
    return bits;
}

void WriteHalftonedBands(const PrintedPage& page, const TVMArray& bits) {
    const Rect area = bits.Bounds(), image = page.layout.imageRect;
    const auto deviceRow = [&](int row) {
        return image.top + int(std::lround(double(row) * image.Height() / area.Height()));
    };
    PixelMap map{.rowBytes = PixelMapRowBytes(area.Width(), 1), .depth = 1};
    Bytes bytes;
    // At least one row to a band, even when a row is longer than the limit.
    for (const Rect& band : Bands(bits, area, std::max(kBandBytes / map.rowBytes, 1))) {
        PollAbort();
        bytes.resize(size_t(band.Height()) * map.rowBytes);
        map.pixels = bytes.data();
        map.bounds = band;
        LoadBlock(bits, band, {bytes.data(), band.Height(), band.Width(), map.rowBytes, 1});
        // The printer takes a set bit for white.
        if (!page.document.pageSetup.negative) MemorySuite::InvertBytes(bytes.data(), std::ssize(bytes));
        const Rect place{deviceRow(band.top), image.left, deviceRow(band.bottom), image.right};
        if (!Overlap(place, page.printer.page).IsEmpty())
            TransferBitmap(map, GetCurrentDrawPort().pixelMap, band, place);
    }
}

// A plate of one ink takes the background's share of that ink, as it takes the image's.
void FillRasterBackground(const PrintedPage& page) {
    const ColorValue& background = page.document.pageSetup.backgroundColor;
    const std::optional<uint8_t> level = page.BackgroundLevel();
    // Times 257 spreads a byte evenly over 16 bits: 255, which is no ink, becomes 65535 and so
    // white.
    const auto gray = uint16_t(level.value_or(0) * 257);
    const RGBColor color = level ? RGBColor{gray, gray, gray} : GetColorValueScreenRGB16(background);
    if (color == kWhiteColor) return;
    const ScopedPen restore;
    if (HalftoneResolution(page.printer)) {
        // A printer of one bit gets the page black or not at all: level 100 paints it, 128 does
        // not.
        if (level.value_or(GetColorValueGrayByte(background)) >= 128) return;
        SetPortForeColor(kBlackColor);
        return PaintRectWithPen(page.printer.page);
    }
    SetPortForeColor(color);
    PaintRectWithPen(page.printer.page);
}

void DrawRegistrationMark(const PrintRecord& printer, Point centre) {
    const Point radius = PointsToDevice(printer, 10);
    // One unit grown by the radius on each side, so a radius of 10 gives 21 units with the centre
    // in the middle.
    const Rect square = Rect::At(centre, {1, 1}).Inset(-radius);
    // Cleared first, so that the mark stands out from a background, and before the lines, which it
    // would wipe out.
    EraseOval(square);
    DrawLine(centre - Point{0, radius.h}, centre + Point{0, radius.h});
    DrawLine(centre - Point{radius.v, 0}, centre + Point{radius.v, 0});
    OutlineOval(square.Inset(PointsToDevice(printer, 2)));
}

void DrawCropMarks(const PrintRecord& printer, const Rect& image) {
    // The lines run from 10 to 30 points outside each corner, in line with the edges, and leave a
    // gap before the image.
    const Point near = PointsToDevice(printer, 10), far = PointsToDevice(printer, 30);
    for (const int down : {-1, 1}) {
        for (const int across : {-1, 1}) {
            const Point corner{down < 0 ? image.top : image.bottom, across < 0 ? image.left : image.right};
            DrawLine(corner + Point{0, across * far.h}, corner + Point{0, across * near.h});
            DrawLine(corner + Point{down * far.v, 0}, corner + Point{down * near.v, 0});
        }
    }
}

void DrawBorder(const PrintRecord& printer, const Rect& image, Fixed inches) {
    // At least one unit, so the thinnest border still prints: 0.01 inch at 300 units an inch gives
    // 3.
    const Point pen{std::max<int>(FIXROUND(inches * printer.resolution.v), 1),
                    std::max<int>(FIXROUND(inches * printer.resolution.h), 1)};
    SetPenSize(pen.h, pen.v);
    // Moved outwards by half the pen, rounded up: a pen of 3 moves the frame by 2.
    OutlineRect(image.Inset(-Point{(pen.v + 1) / 2, (pen.h + 1) / 2}));
    // The pen's size belongs to the port and would widen the lines drawn after this.
    ResetPen();
}

void DrawRasterMarks(const PrintedPage& page) {
    const PageSetupRecord& setup = page.document.pageSetup;
    const MarkLayout& layout = page.layout;
    if (setup.registrationMarks)
        for (const Point position : layout.markPositions) DrawRegistrationMark(page.printer, position);
    if (setup.cropMarks) DrawCropMarks(page.printer, layout.imageRect);
    // Of the four separations only the black plate has the border.
    if (setup.borderWidth != 0 && !page.IsCMYPlate())
        DrawBorder(page.printer, layout.imageRect, setup.borderWidth);
    // Labels also selects the font in which the text is measured and drawn here.
    for (const PageLabel& label : page.Labels()) {
        MovePenTo(
            label.centered ? (label.left + label.right - MeasureStringWidth(label.text)) / 2 : label.left,
            label.baseline);
        DrawStringAtPen(label.text);
    }
}

}  // namespace

void PrintRasterPage(const PrintedPage& page) {
    // The order matters: the image covers the background, and the marks come out on top of both.
    FillRasterBackground(page);
    const std::optional<int> halftone = HalftoneResolution(page.printer);
    // A bitmap is already one bit deep and goes out without halftoning, even to a printer of one
    // bit.
    if (halftone && page.document.Depth() != 1)
        WriteHalftonedBands(page, *HalftonePlate(page, *halftone));
    else
        WriteRasterBands(page);
    DrawRasterMarks(page);
}

}  // namespace kv
