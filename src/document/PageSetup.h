// How an image is to be printed. Every document holds one of these records, and saves it.
#pragma once

#include <array>
#include <string>

#include "color/model/ColorValue.h"
#include "color/model/TransferRecord.h"
#include "platform/base/Fixed.h"

namespace kv {

// The unit in which a resolution or a screen frequency is shown. Both are always stored per inch.
enum ResolutionUnit : int { kPerInch = 1, kPerCentimetre = 2 };

// The unit in which the border width and the mark offset are shown. Both are always stored in inches.
enum MarkUnit : int { kMarkInches = 1, kMarkMillimetres = 2, kMarkPoints = 3 };

enum class SpotShape { custom, round, elliptical, ellipse, line, square, cross };

struct ScreenRecord {
    Fixed frequency = 53 << 16;  // lines per inch; suits a printer of 300 dots per inch
    ResolutionUnit unit = kPerInch;
    Fixed angle = 45 << 16;  // degrees, -180 to 180
    SpotShape shape = SpotShape::elliptical;
    std::string customText;  // the PostScript spot procedure of a custom shape

    bool operator==(const ScreenRecord&) const = default;
};

struct GrayScreenSet {
    bool usePrinterDefault = false;
    bool accurate = false;
    ScreenRecord screen;

    bool operator==(const GrayScreenSet&) const = default;
};

// Cyan, magenta, yellow and black, or the inks of a duotone.
struct InkScreenSet {
    bool usePrinterDefault = false;
    bool accurate = false;
    std::array<ScreenRecord, 4> screens;

    bool operator==(const InkScreenSet&) const = default;
};

struct GrayTransferSet {
    bool overridePrinter = false;  // replaces the printer's own transfer instead of following it
    TransferRecord transfer;

    bool operator==(const GrayTransferSet&) const = default;
};

struct InkTransferSet {
    bool overridePrinter = false;
    std::array<TransferRecord, 4> transfers;

    bool operator==(const InkTransferSet&) const = default;
};

struct PageSetupRecord {
    std::string captionText;  // a carriage return breaks a line
    bool labels = false;
    bool cropMarks = false;
    bool japaneseMarkStyle = false;
    bool calibrationBars = false;
    bool registrationMarks = false;
    bool negative = false;
    bool emulsionDown = false;
    bool interpolate = false;
    ColorValue backgroundColor = RGBColorValue(255, 255, 255);
    Fixed borderWidth = 0;
    MarkUnit borderWidthUnit = kMarkPoints;
    Fixed markOffset = 0;  // how far the crop marks move inwards
    MarkUnit markOffsetUnit = kMarkMillimetres;
    Fixed resolution = 72 << 16;  // pixels per inch
    ResolutionUnit resolutionUnit = kPerInch;

    GrayScreenSet grayScreens;  // grayscale and multichannel images
    InkScreenSet colorScreens;  // indexed, RGB, CMYK and Lab images
    InkScreenSet duotoneScreens;
    GrayTransferSet grayTransfer;
    InkTransferSet colorTransfers;
    InkTransferSet duotoneTransfers;

    bool operator==(const PageSetupRecord&) const = default;
};

}  // namespace kv
