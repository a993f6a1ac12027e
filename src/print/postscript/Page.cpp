// A page for a PostScript printer: the image, and the marks around it. Units are points, and y points down.
#include "document/ImageDocument.h"
#include "framework/core/Streams.h"
#include "framework/printing/PrinterDevice.h"
#include "print/postscript/Image.h"
#include "print/postscript/Labels.h"
#include "print/postscript/Writer.h"

namespace kv {
namespace {

// The procedures below draw their squares with a literal 16, which has to change together with
// this.
constexpr int kPatchSize = 16;
// Tenths from 0 to 10, both ends included.
constexpr int kTintSteps = 11;
constexpr int kAllInks = -1;  // as the plate of the patches

// The page is erased anew, so that all of it is inverted.
void WriteNegativeTransfer() {
    // Element 3 of the procedure is `dummy`, and the device's own transfer function is put in its
    // place. A gray of .2 becomes .8 and then goes through the device's function. Because this
    // erases the page, it has to come before anything is painted.
    WritePostScriptLines(R"(
{1 exch sub dummy exec} dup 3
systemdict /currenttransfer get exec put
systemdict /settransfer get exec erasepage)");
}

// Only the right edge of the clipping box is used: x becomes that edge minus x. With an edge at
// 612, a point at 100 moves to 512.
void WriteMirror() {
    WritePostScriptLine("clippath pathbbox pop 0 translate pop pop -1 1 scale");
}

// A plate of one ink takes the background's share of that ink, as it takes the image's.
void WriteBackground(const PrintedPage& page) {
    // White needs no paint, so either branch returns early for it.
    if (const std::optional<uint8_t> level = page.BackgroundLevel()) {
        if (*level == 255) return;
        WritePostScriptLine(*level, " 255 div setgray");
    } else {
        const ColorBytes rgb = GetColorValueRGBBytes(page.document.pageSetup.backgroundColor);
        if (rgb == ColorBytes{255, 255, 255}) return;
        WritePostScriptLine(rgb[0], " 255 div ", rgb[1], " 255 div ", rgb[2], " 255 div setrgbcolor");
    }
    // Later marks expect black, so the gray is set back after the fill.
    WritePostScriptLine("clippath fill 0 setgray");
}

void WriteGrayBar(const Rect& frame, bool duotoneComposite) {
    // The bar is 11 * 16 = 176 points wide. In a frame from 100 to 500 it starts at (600 - 176) /
    // 2 = 212.
    const int left = (frame.left + frame.right - kTintSteps * kPatchSize) / 2;
    WritePostScriptLine("gsave");
    for (int step = 0; step < kTintSteps; ++step) {
        WritePostScriptLine(step, " 10 div");
        // In a duotone composite each ink has its own transfer function. Four equal components
        // send the same step through all of them, as the image's levels are sent.
        WritePostScriptLine(duotoneComposite ? "hascolor {dup dup dup setcmykcolor} {setgray} ifelse"
                                             : "setgray");
        WritePostScriptLine("newpath ", left + step * kPatchSize, " ", frame.bottom + 12, " moveto");
        WritePostScriptLines("16 0 rlineto\n0 16 rlineto\n-16 0 rlineto closepath fill");
    }
    WritePostScriptLine("grestore");
}

// `x y c m y k colorpatch`. The plate of one ink shows that ink's tint as gray.
void BeginPatches(int plate) {
    // The index is the plate, 0 to 3, in the order of the operands. Each entry has to use up all
    // four ink values and leave x and y for the `moveto`. The magenta plate shows `0 1 1 0` as 1 -
    // 1 = 0, which is black.
    constexpr std::string_view kOneInk[] = {
        "pop pop pop 1 exch sub setgray", "pop pop 1 exch sub setgray pop", "pop 1 exch sub setgray pop pop",
        "1 exch sub setgray pop pop pop"};
    // The dictionary stays open for the patches, and the caller ends it.
    WritePostScriptLines("1 dict begin\n/colorpatch {gsave");
    // Without `setcmykcolor` the gray is (1 - (.30c + .59m + .11y)) * (1 - k), so pure magenta
    // comes out as .41.
    WritePostScriptLines(plate != kAllInks ? kOneInk[plate] : R"(
systemdict /setcmykcolor known {setcmykcolor}
{1 exch sub 4 1 roll
.11 mul exch .59 mul add exch .30 mul add
1 exch sub mul setgray} ifelse)");
    WritePostScriptLines(
        "newpath moveto\n16 0 rlineto\n0 16 rlineto\n-16 0 rlineto closepath fill grestore} def");
}

// Equal tints of cyan, magenta and yellow.
void WriteGrayPatches(const Rect& frame, int plate) {
    // Centred on the height of the frame, as the gray bar is on its width.
    const int top = (frame.top + frame.bottom - kTintSteps * kPatchSize) / 2;
    BeginPatches(plate);
    // Starting 28 points to the left, a 16 point patch leaves the same gap of 12 that the colour
    // patches have on the right.
    for (int step = 0; step < kTintSteps; ++step)
        WritePostScriptLine(frame.left - 28, " ", top + step * kPatchSize, " ", step,
                            " 10 div dup dup 0 colorpatch");
    WritePostScriptLine("end");
}

void WriteColorPatches(const Rect& frame, int plate) {
    // As cyan, magenta, yellow and black amounts these are yellow, red, magenta, blue, cyan,
    // green, the three inks together, and black.
    constexpr std::string_view kColors[] = {"0 0 1 0", "0 1 1 0", "0 1 0 0", "1 1 0 0",
                                            "1 0 0 0", "1 0 1 0", "1 1 1 0", "0 0 0 1"};
    // Without the cast the sum would be unsigned, and a frame shorter than the patches could wrap
    // around to a huge value.
    const int top = (frame.top + frame.bottom - int(std::size(kColors)) * kPatchSize) / 2;
    BeginPatches(plate);
    for (int step = 0; const std::string_view color : kColors)
        WritePostScriptLine(frame.right + 12, " ", top + step++ * kPatchSize, " ", color, " colorpatch");
    WritePostScriptLine("end");
}

// So that the thin lines of every mark fall on the device's pixels in the same way.
void WriteSnapToDevice() {
    // Elements 4 and 5 of the matrix are the origin in device pixels. An origin at 100.6 becomes
    // 101.25. This has to run after the mark's `translate`, or it would snap the wrong point.
    WritePostScriptLines(R"(
matrix currentmatrix
dup dup 4 get round 4 exch .25 add put
dup dup 5 get round 5 exch .25 add put setmatrix)");
}

// The opening has to start a procedure with a `gsave` and move the origin to the mark. The
// caller's text then supplies the drawing, the `grestore` and the closing `def`.
void BeginMarkProcedure(std::string_view opening) {
    WritePostScriptLine(opening);
    WriteSnapToDevice();
    WritePostScriptLine(".3 setlinewidth 0 setlinecap 0 setlinejoin");
}

// The white disc comes first, so that the mark stays readable over an image or a background. The
// small cross is white because it lies on the black centre.
void WriteRegistrationMarks(std::span<const Point> positions) {
    BeginMarkProcedure("1 dict begin /registrationmark {gsave translate");
    WritePostScriptLines(R"(
newpath 1 setgray 10 0 moveto 0 0 10 0 360 arc fill
0 setgray 8 0 moveto 0 0 8 0 360 arc
-10 0 moveto 10 0 lineto 0 -10 moveto 0 10 lineto stroke
4 0 moveto 0 0 4 0 360 arc fill
1 setgray -4 0 moveto 4 0 lineto 0 -4 moveto 0 4 lineto
stroke grestore} def)");
    for (const Point position : positions)
        WritePostScriptLine(position.h, " ", position.v, " registrationmark");
    WritePostScriptLine("end");
}

void WriteStarTargets(const Rect& image) {
    // The star has 36 wedges of 5 degrees, one every 10 degrees, so black and white are equally
    // wide. The wedges start 1 point from the centre.
    BeginMarkProcedure("1 dict begin /startarget {gsave translate");
    WritePostScriptLines(R"(
newpath 1 setgray 0 0 10 0 360 arc fill
0 setgray 0 0 10 0 360 arc stroke
36 {1 0 moveto 0 0 10 -2.5 2.5 arc fill 10 rotate} repeat
grestore} def)");
    WritePostScriptLine(image.left - 20, " ", image.top - 20, " startarget");
    WritePostScriptLine(image.right + 20, " ", image.bottom + 20, " startarget end");
}

void WriteCropMarks(const Rect& image) {
    // The five entries are the four edges and the procedure.
    WritePostScriptLine("5 dict begin");
    WritePostScriptLine("/top ", image.top, " def /bottom ", image.bottom, " def /left ", image.left,
                        " def /right ", image.right, " def");
    // The operands are angle, x and y, so `translate` takes the corner before `rotate` takes the
    // angle. One drawing then serves all four corners, with lines from 10 to 30 points outside the
    // image.
    BeginMarkProcedure("/cropmark {gsave translate rotate");
    WritePostScriptLines(R"(
0 setgray newpath
-30 0 moveto -10 0 lineto
0 -30 moveto 0 -10 lineto stroke grestore} def
0 left top cropmark
90 right top cropmark
180 right bottom cropmark
270 left bottom cropmark end)");
}

// Centred on the exact edge of the image, which its rectangle only has in whole points.
void WriteBorder(Point corner, Point pixels, Fixed resolution, Fixed width) {
    WritePostScriptLine("2 dict begin gsave");
    // The resolution is a fixed point number, 65536 to the unit. At 300 pixels per inch, 1500
    // pixels give 72 / 300 * 1500 = 360 points. The device does the division, which keeps the
    // fraction.
    WritePostScriptLine("/width 72 65536 mul ", resolution, " div ", pixels.h, " mul def");
    WritePostScriptLine("/height 72 65536 mul ", resolution, " div ", pixels.v, " mul def");
    WritePostScriptLine("0 setgray 0 setlinejoin newpath");
    WritePostScriptLine(corner.h, " ", corner.v, " moveto");
    WritePostScriptLines("width 0 rlineto 0 height rlineto\nwidth neg 0 rlineto closepath");
    // The width is in fixed point inches: 32768 is half an inch, or 36 points.
    WritePostScriptLine(width, " 72 mul 65536 div setlinewidth stroke");
    WritePostScriptLine("grestore end");
}

// The gray bar and the gray patches go through the image's screens and transfer functions.
void WriteImageAndCalibration(const PrintedPage& page, bool binaryData) {
    const TImageDocument& document = page.document;
    const Rect& frame = page.layout.labelFrame;
    const int channel = page.plate.channel;
    const bool calibrate = document.pageSetup.calibrationBars && document.Mode() != kModeBitmap;
    // A negative channel stands for all inks together, and so does the only channel of an indexed
    // image.
    const bool composite = channel < 0 || (document.Mode() == kModeIndexed && channel == 0);

    // A direct image does not save the graphics state itself. This pair keeps its screens and
    // transfer functions away from the marks that follow.
    WritePostScriptLine("gsave");
    WritePostScriptImage(document, channel, page.layout.printedArea,
                         {.binaryData = binaryData,
                          .direct = true,
                          .duotoneInk = page.plate.duotoneInk,
                          .origin = page.layout.imageRect.TopLeft()});
    // A composite gets both the bar and the gray patches, while a plate gets at most one of them.
    if (calibrate && !page.IsCMYPlate())
        WriteGrayBar(frame, document.Mode() == kModeDuotone && page.plate == Plate());
    if (calibrate && (composite || page.IsCMYPlate()))
        WriteGrayPatches(frame, composite ? kAllInks : channel);
    WritePostScriptLine("grestore");
    // After the `grestore`, so these patches show the device without the image's settings.
    if (calibrate && (composite || page.IsProcessPlate()))
        WriteColorPatches(frame, composite ? kAllInks : channel);
}

void WriteMarks(const PrintedPage& page) {
    const PageSetupRecord& setup = page.document.pageSetup;
    const MarkLayout& layout = page.layout;
    if (setup.registrationMarks) {
        WriteRegistrationMarks(layout.markPositions);
        WriteStarTargets(layout.imageRect);
    }
    if (setup.cropMarks) WriteCropMarks(layout.imageRect);
    // The border is drawn with gray 0, which is solid on any plate. On these plates it would add
    // their ink to the black line.
    if (setup.borderWidth != 0 && !page.IsCMYPlate())
        WriteBorder(layout.imageRect.TopLeft(), layout.printedArea.Size(), setup.resolution,
                    setup.borderWidth);

    // The font is sent once, before the first label, and not at all for a page without labels.
    const std::vector<PageLabel> labels = page.Labels();
    if (!labels.empty()) WriteLabelFont();
    std::ranges::for_each(labels, WriteLabelText);
}

}  // namespace

// The order matters: the negative erases the page, the mirroring must apply to everything drawn,
// and the background is opaque and would cover an image drawn before it. `output` is declared
// after the stream, so it goes away first.
void PrintPostScriptPage(const PrintedPage& page, bool binaryData) {
    SendPostScriptScale();
    const Owned<TWriteStream> stream = MakePrinterWriteStream();
    const PostScriptOutput output(*stream);
    const PageSetupRecord& setup = page.document.pageSetup;
    if (setup.negative) WriteNegativeTransfer();
    if (setup.emulsionDown) WriteMirror();
    WriteBackground(page);
    WriteImageAndCalibration(page, binaryData);
    WriteMarks(page);
    stream->Flush();
}

}  // namespace kv
