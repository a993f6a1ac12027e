// Where an image and the marks around it land on the page. All is in the device units of a PrintRecord.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

class TImageDocument;
struct PrintRecord;

// Centred in the printable area.
Rect ComputePrintedImageRect(const PrintRecord& printer, Point pixels, Fixed resolution);

// Down and across, and never less than one unit.
Point PointsToDevice(const PrintRecord& printer, int points);

struct MarkLayout {
    VRect printedArea;  // in the image's pixels
    Rect imageRect;
    Rect labelFrame;                     // labels, bars and patches lie around it
    std::array<Point, 8> markPositions;  // of the registration marks; on a small image some coincide
};

MarkLayout ComputeMarkLayout(const PrintRecord& printer, const VRect& printedArea, Fixed resolution);

// What one page shows.
struct Plate {
    int channel = 0;     // a channel code
    int duotoneInk = 0;  // 1 to 4 when a duotone is printed ink by ink

    bool operator==(const Plate&) const = default;
};

// Empty for a plate that is the whole image.
std::string NameOfPlate(const TImageDocument& document, Plate plate);

// A line of text around the image.
struct PageLabel {
    std::string text;
    int left = 0;
    int right = 0;
    int baseline = 0;
    bool centered = true;
};

constexpr int kLabelPoints = 9;

// What the page writers print.
struct PrintedPage {
    const PrintRecord& printer;
    const TImageDocument& document;
    Plate plate;
    MarkLayout layout;
    std::string title;

    // One of the four separations of a CMYK image.
    bool IsProcessPlate() const;
    // Of those, only the black one has what is to be printed in black.
    bool IsCMYPlate() const;
    // On a process plate, the level of its ink in the page set-up's background colour, 255 for none; the
    // other plates print the colour itself.
    std::optional<uint8_t> BackgroundLevel() const;
    // The title, the plate's name and the caption, as the page set-up asks. Selects the label font in the
    // current port, to measure them.
    std::vector<PageLabel> Labels() const;
};

struct CaptionLines {
    std::vector<std::string> lines;  // at most six
    bool centered = true;            // it fits on one line
};

// Measured in the current port's font.
CaptionLines BreakCaptionLines(std::string_view caption, int width);

// Both go to the open print document.
void PrintPostScriptPage(const PrintedPage& page, bool binaryData);
void PrintRasterPage(const PrintedPage& page);

}  // namespace kv
