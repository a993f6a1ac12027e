// Halftone screens as level 2 dictionaries, with fallbacks for level 1.
#include "engine/AreaBuffer.h"
#include "framework/core/Progress.h"
#include "print/PlateSettings.h"
#include "print/Screens.h"
#include "print/postscript/ImageSections.h"

namespace kv {
namespace {

// A spot function gets x and y from -1 to 1 within the cell and has to return a value in the same
// range. Higher values turn white first. The default shape gives 1 at the centre and -1 at the
// corners, with a round dot at either end.
std::string_view SpotProcedure(SpotShape shape) {
    switch (shape) {
        case SpotShape::elliptical:
            return R"(
{abs exch abs 2 copy add .75 le
{dup mul exch dup mul add 1 exch sub}
{2 copy add 1.23 le
{.85 mul add 1 exch sub}
{1 sub dup mul exch 1 sub dup mul add 1 sub}
ifelse} ifelse})";
        // Three formulas, chosen by w = 3|x| + 4|y| - 3. Below 0 and above 1 the contours are
        // ellipses around the centre and the corners, and between them the value is .5 - w. The
        // centre has w = -3 and gives 1; the corner has w = 4 and gives -1.
        case SpotShape::ellipse:
            return R"(
{abs exch abs 2 copy 3 mul exch 4 mul add 3 sub
dup 0 lt {pop dup mul exch .75 div dup mul add 4
div 1 exch sub} {dup 1 gt {pop 1 exch sub dup mul
exch 1 exch sub .75 div dup mul add 4 div 1 sub}
{.5 exch sub exch pop exch pop} ifelse} ifelse})";
        case SpotShape::line: return "{exch pop abs neg}";
        // On a negative page the device leaves clear dots of the same shape, so these are not swapped for it.
        case SpotShape::square: return "{abs exch abs 2 copy lt {exch} if pop neg}";
        // This uses the smaller of the two distances, where the square uses the larger.
        case SpotShape::cross: return "{abs exch abs 2 copy gt {exch} if pop neg}";
        default:
            return R"(
{abs exch abs 2 copy add 1 le
{dup mul exch dup mul add 1 exch sub}
{1 sub dup mul exch 1 sub dup mul add 1 sub}
ifelse})";
    }
}

// The four operands of `setscreen2`.
void WriteSpotFunction(const ScreenRecord& screen, bool accurate) {
    // Both are fixed point numbers and are divided on the device: 53 lines per inch is sent as
    // 3473408.
    WritePostScriptLine(screen.frequency, " 65536 div ", screen.angle, " 65536 div");
    // Only a procedure that keeps to the rule for files reaches a printer; any other gets the default shape.
    const bool custom = screen.shape == SpotShape::custom;
    if (custom && !RefusedPartOfSpotFunction(screen.customText)) {
        WritePostScriptLine(screen.customText);
    } else {
        WritePostScriptLines(SpotProcedure(custom ? ScreenRecord().shape : screen.shape));
        WritePostScriptLine("bind");
    }
    WritePostScriptLine(accurate ? "true" : "false");
}

// The dictionary is filled from the top of the stack, black first, so the screens have to be
// pushed as cyan, magenta, yellow, black. The older `setcolorscreen` knows no accuracy flag, so
// its branch digs out and drops the flag of each screen.
void WriteColorScreens(const InkScreenSet& set, int plate) {
    WritePostScriptLines(R"(
/setcolorscreen2 level2
{{10 dict begin
/HalftoneType 5 def
maketype1 /Black exch def
maketype1 /Yellow exch def
maketype1 /Magenta exch def
maketype1 /Cyan exch def
/Red Cyan def
/Green Magenta def
/Blue Yellow def
/Gray Black def
/Default Black def
currentdict end sethalftone}}
{{pop 4 -1 roll pop 7 -1 roll pop 10 -1 roll pop
setcolorscreen}}
ifelse def)");
    for (const ScreenRecord& screen : set.screens) WriteSpotFunction(screen, set.accurate);
    WritePostScriptLine("band 0 eq {setcolorscreen2} if");
    // Sixteen operands are waiting, four for each ink. On a device that makes a plate, one group
    // is used and the other twelve have to be popped. This line keeps the topmost, black. CMYK
    // data picks the group of its plate: for magenta 8 are popped, 4 used and 4 popped.
    if (plate != kChannelCMYK) return WritePostScriptLine("band 0 ne {setscreen2 12 {pop} repeat} if");
    WritePostScriptLines(R"(
band 1 eq {12 {pop} repeat setscreen2} if
band 2 eq {8 {pop} repeat setscreen2 4 {pop} repeat} if
band 3 eq {4 {pop} repeat setscreen2 8 {pop} repeat} if
band 4 ge {setscreen2 12 {pop} repeat} if)");
}

void WriteThresholdScreen(ScreenRecord screen, int cellNumber, Fixed pixelsPerNumber) {
    constexpr int kLargestSide = 28;
    const ProgressSuspension quietly;
    // With the frequency fixed at 1, the cell's size follows from the second argument alone.
    screen.frequency = kFixedOne;
    const Owned<TVMArray> array = MakeBitmapScreen(screen, cellNumber * pixelsPerNumber);
    const Rect bounds = array->Bounds();
    // Leaves before anything is written, so the device keeps its ordinary screen for this cell.
    if (bounds.Width() > kLargestSide) return;
    // The full 784 bytes are sent even for a small array, because `readhexstring` reads until
    // `customdata` is full and would otherwise go on into the program text.
    Bytes thresholds(kLargestSide * kLargestSide);
    LoadBlock(*array, bounds, PackedBlock(thresholds.data(), bounds.Size()));

    WritePostScriptLine("/customsize ", bounds.Width(), " def");
    WritePostScriptLine("currentfile customdata readhexstring");
    WritePostScriptHex(thresholds);
    // Drops the string and the flag that `readhexstring` returns.
    WritePostScriptLine("pop pop");
    // The comparison follows the data, since every array has to be read past, whether it is used
    // or not.
    WritePostScriptLine(cellNumber, " screenid eq {setcustomscreen} if");
}

// A small cell has few levels. If the device finds that its cell is one of these, it takes a threshold array
// with some 200.
void WriteCustomThresholdScreens(const ScreenRecord& screen) {
    // The caller admits only multiples of 45 degrees, so anything that is not a multiple of 90 is
    // a diagonal screen.
    const bool diagonal = screen.angle % (90 * kFixedOne) != 0;
    // `setcustomscreen` turns x and y into an index into the array, with x choosing the row. At
    // size 10, x = 0 and y = -.5 give 5 * 10 + 2 = 52. `screenid` asks for the current screen, so
    // the ordinary one must be set already.
    WritePostScriptLines(R"(
5 dict begin
/devicedpi 72 0 matrix defaultmatrix dtransform
dup mul exch dup mul add sqrt def
/setcustomscreen {devicedpi customsize div 0 {
1 add 2 div customsize mul cvi exch
1 add 2 div customsize mul cvi exch
customsize mul add
customdata exch get 256 div
negative not {neg} if} setscreen} def
/screenid devicedpi currentscreen pop pop div)");
    // A cell's number is its size in device pixels, rounded. At 300 dots and 53 lines per inch it
    // is 5.66, and a diagonal cell divides that by the root of 2 and gets number 4.
    if (diagonal) WritePostScriptLine("2 sqrt div");
    WritePostScriptLines("0.5 add cvi def\n/customdata 28 28 mul string def");
    for (int number = diagonal ? 2 : 3; number <= (diagonal ? 8 : 15); ++number)
        WriteThresholdScreen(screen, number, diagonal ? FIXRATIO(141, 100) : kFixedOne);
    WritePostScriptLine("end");
}

}  // namespace

void WriteScreenSection(const PostScriptImage& image) {
    const TImageDocument& document = image.document;
    const auto [usePrinterDefault, accurate, screen] = ScreenOfPlate(document, image.plate);
    // Nothing is defined or set, so the printer's own screen stays.
    if (usePrinterDefault) return;

    WritePostScriptLines(R"(
/maketype1 {
5 dict begin
/HalftoneType 1 def
/AccurateScreens exch def
/SpotFunction exch def
/Angle exch def
/Frequency exch def
currentdict end} def
/setscreen2 level2
{{maketype1 sethalftone}}
{{{/statusdict where {pop
statusdict begin
/setaccuratescreens where {pop
true setaccuratescreens} if
end} if} if
setscreen}}
ifelse def)");

    if (image.IsColor()) {
        WriteColorScreens(document.pageSetup.colorScreens, image.plate);
    } else if (image.IsDuotone()) {
        // The text holds a screen for each ink, and the device runs the one that matches. With
        // `duotoneink` 0 none is set.
        for (int ink = 0; ink < document.duotone.inkCount; ++ink) {
            WritePostScriptLine("duotoneink ", ink + 1, " eq {");
            WriteSpotFunction(document.pageSetup.duotoneScreens.screens[ink], accurate);
            WritePostScriptLine("setscreen2} if");
        }
    } else {
        WriteSpotFunction(screen, accurate);
        WritePostScriptLine("setscreen2");
        if (screen.angle % (45 * kFixedOne) == 0 && screen.shape != SpotShape::custom && !accurate &&
            document.Mode() != kModeCMYK)
            WriteCustomThresholdScreens(screen);
    }
}

}  // namespace kv
