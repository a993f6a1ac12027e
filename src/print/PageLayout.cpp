/*
 * Works out, in device units, where the image, its registration marks and its lines of text land
 * on a page. ComputePrintedImageRect gives the image's place, ComputeMarkLayout builds the marks
 * and the label frame around it, and PrintedPage::Labels hangs the texts on that frame. Down and
 * across are scaled apart throughout, as a printer may differ in its two resolutions.
 */
#include "print/PageLayout.h"

#include "color/model/ColorValue.h"
#include "document/ImageDocument.h"
#include "framework/printing/PrinterDevice.h"

namespace kv {
namespace {

constexpr int kLongestSide = 30000;
constexpr size_t kMostCaptionLines = 6;

// Steps over UTF-8 continuation bytes, whose top bits are 10, so that a line is not cut inside a
// character.
size_t NextCharacter(std::string_view text, size_t at) {
    while (++at < text.size() && (text[at] & 0xC0) == 0x80) {
    }
    return at;
}

// The length of what fits: up to a blank if there is one, and else at least one character.
size_t FittingLength(std::string_view line, int width) {
    size_t fits = NextCharacter(line, 0);
    while (fits < line.size() && MeasureStringWidth(line.substr(0, NextCharacter(line, fits))) <= width)
        fits = NextCharacter(line, fits);
    if (fits >= line.size()) return line.size();
    // The search starts at the first character that did not fit, so a blank right after the last
    // word keeps that word: with room for two characters, "ab cd" breaks at 2. A blank at 0 is
    // passed over, as it would give an empty line.
    const size_t blank = line.rfind(' ', fits);
    return blank != line.npos && blank > 0 ? blank : fits;
}

}  // namespace

Rect ComputePrintedImageRect(const PrintRecord& printer, Point pixels, Fixed resolution) {
    // PostScript sizes round to the nearest unit. Other printers get whole units cut down, with
    // just enough added to absorb an error of calculation: 99.7 gives 100 for the first and 99 for
    // the second.
    const double rounding = printer.device.printer.IsPostScript() ? 0.5 : 0.01;
    Point size, corner;
    for (const Axis axis : kBothAxes) {
        const double exact = pixels[axis] / FIX2X(resolution) * printer.resolution[axis];
        // Clamped while still a double, so a huge quotient cannot overflow the int.
        size[axis] = int(std::clamp<double>(exact + rounding, 1, kLongestSide));
        corner[axis] = (printer.page.Extent(axis) - size[axis]) / 2;
    }
    return Rect::At(corner, size);
}

Point PointsToDevice(const PrintRecord& printer, int points) {
    return {std::max(1, points * printer.resolution.v / 72), std::max(1, points * printer.resolution.h / 72)};
}

MarkLayout ComputeMarkLayout(const PrintRecord& printer, const VRect& printedArea, Fixed resolution) {
    const auto down = [&](int points) { return PointsToDevice(printer, points).v; };
    const auto across = [&](int points) { return PointsToDevice(printer, points).h; };
    const Rect image = ComputePrintedImageRect(printer, printedArea.Size(), resolution);
    const auto [top, left, bottom, right] = image;

    // They are lopsided on purpose: a film that is turned over cannot be brought into register.
    std::array<Point, 8> marks{{{top - down(20), left + across(28)},
                                {top - down(20), right - across(28)},
                                {top + down(22), right + across(20)},
                                {bottom - down(22), right + across(20)},
                                {bottom + down(20), right - across(34)},
                                {bottom + down(20), left + across(16)},
                                {bottom - down(16), left - across(20)},
                                {top + down(34), left - across(20)}}};
    // Below two inches the two marks on the top edge fall together in the middle, and so do the
    // two on the bottom edge; on a still smaller image their offsets from the corners would make
    // them cross over.
    if (image.Width() < across(144))
        for (const int mark : {0, 1, 4, 5}) marks[mark].h = (left + right) / 2;
    if (image.Height() < down(144))
        for (const int mark : {2, 3, 6, 7}) marks[mark].v = (top + bottom) / 2;

    // Along a short side there is no room between the marks, so the labels move out beyond them.
    Rect frame = image.Inset(
        {image.Width() < across(276) ? -down(30) : 0, image.Height() < down(276) ? -across(30) : 0});
    // Widened evenly to both sides: at 72 units an inch a frame from 200 to 300 becomes 162 to
    // 338.
    if (frame.Width() < across(176)) {
        frame.left = (frame.left + frame.right - across(176)) / 2;
        frame.right = frame.left + across(176);
    }
    return {printedArea, image, frame, marks};
}

std::string NameOfPlate(const TImageDocument& document, Plate plate) {
    if (plate.duotoneInk > 0) return document.duotone.inks[plate.duotoneInk - 1].name;
    // A gray image of one channel counts as whole and has no name, but with an alpha channel
    // beside it the plate is named.
    const bool whole = CountChannelsInSet(ChannelSetOf(plate.channel)) >= document.ChannelCount();
    return whole ? "" : document.GetChannelName(plate.channel);
}

CaptionLines BreakCaptionLines(std::string_view caption, int width) {
    CaptionLines broken;
    while (!caption.empty() && broken.lines.size() < kMostCaptionLines) {
        const std::string_view paragraph = caption.substr(0, caption.find('\r'));
        size_t used = FittingLength(paragraph, width);
        broken.lines.emplace_back(paragraph.substr(0, used));
        if (used < caption.size()) broken.centered = false;
        while (used < paragraph.size() && paragraph[used] == ' ') ++used;
        // Steps over the return that ended the paragraph. The last paragraph has none, which the
        // min below allows for.
        if (used == paragraph.size()) ++used;
        caption.remove_prefix(std::min(used, caption.size()));
    }
    return broken;
}

bool PrintedPage::IsProcessPlate() const {
    return document.Mode() == kModeCMYK && plate.channel >= 0 && !document.IsAlphaChannel(plate.channel);
}

bool PrintedPage::IsCMYPlate() const {
    return IsProcessPlate() && plate.channel < 3;
}

std::optional<uint8_t> PrintedPage::BackgroundLevel() const {
    if (!IsProcessPlate()) return std::nullopt;
    return GetColorValueCMYKBytes(document.pageSetup.backgroundColor).inks[plate.channel];
}

std::vector<PageLabel> PrintedPage::Labels() const {
    const auto down = [&](int points) { return PointsToDevice(printer, points).v; };
    const Rect& frame = layout.labelFrame;
    SetPortFont(kSansFont, down(kLabelPoints));

    std::vector<PageLabel> labels;
    // On a separation the plate's name moves with its channel, by -68, -24, 20 and 64 points for
    // channels 0 to 3, while the title stays put.
    if (document.pageSetup.labels) {
        // Side by side, so that all four can be read on the printed sheet.
        const int shift = IsProcessPlate() ? (plate.channel * 44 - 68) * printer.resolution.h / 72 : 0;
        labels.push_back({title, frame.left, frame.right, frame.top - down(22)});
        labels.push_back(
            {NameOfPlate(document, plate), frame.left + shift, frame.right + shift, frame.top - down(12)});
    }
    if (!IsCMYPlate()) {
        const CaptionLines caption = BreakCaptionLines(document.pageSetup.captionText, frame.Width());
        for (int index = 0; const std::string& line : caption.lines)
            labels.push_back(
                {line, frame.left, frame.right, frame.bottom + down(48 + 12 * index++), caption.centered});
    }
    // Dropped only now that the baselines are set, so an empty caption line still leaves its gap
    // of 12 points.
    std::erase_if(labels, [](const PageLabel& label) { return label.text.empty(); });
    return labels;
}

}  // namespace kv
