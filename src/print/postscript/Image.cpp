/*
 * Writes an image as a PostScript program that asks the output device, as it runs, whether it has
 * colour, is a separation plate or knows level 2, and picks colour space, data sources and paint
 * operator by the answers. WritePostScriptImage sends the prolog, then the pixel data, which the
 * prolog's procedures read from the same file. The answers, such as `band` and `level2`, must be
 * defined before the sections that test them. The data's layout doesn't depend on the device, so
 * whichever sources are chosen read all the strings of a row and drop what they don't paint.
 */
#include "color/model/Monitor.h"
#include "engine/suites/CoreSuite.h"
#include "print/Upcalls.h"
#include "print/postscript/ImageSections.h"

namespace kv {
namespace {

constexpr int kCMYKStrings = 5;

void WriteDeviceQuestions(const PostScriptImage& image) {
    // These images need `band`: 0 is a colour device, 5 one without colour, 1 to 4 the cyan,
    // magenta, yellow and black plates, 6 a plate with none of these. The test sets each pure ink
    // and turns the resulting gray back into ink. A cyan plate gives 1 0 0 0, so band becomes 1;
    // an ordinary colour device gives 0.3 0.59 0.11 1, matches nothing and stays 0. Each foureq
    // consumes one set of four, so its five uses need the original and four copies.
    const bool needsBand = image.IsColor() || image.IsDuotone();
    // A page of our own keeps the answer where its gray bar finds it once the image's dictionary has closed.
    // A file that another program places defines nothing in the dictionary of that program's document, which
    // may be full or read-only, and which it goes on using.
    if (!image.direct) WritePostScriptLine("40 dict begin");
    if (needsBand)
        WritePostScriptLines(R"(
/hascolor /statusdict where {pop
statusdict /processcolors known
{statusdict /processcolors get exec 1 gt}
{false} ifelse} {false} ifelse def)");

    if (image.direct) WritePostScriptLine("40 dict begin");
    // The underscored names reach the system's operators even if an enclosing program has
    // redefined the plain ones. A transfer function that gives the same for 0 and 1 is blank. One
    // such as {1 exch sub} gives 1 for 0 and 0 for 1, so it is negative. This must run before the
    // image's own transfer functions are set, or it would judge those instead of the device's.
    WritePostScriptLines(R"(
/_image systemdict /image get def
/_setgray systemdict /setgray get def
/_currentgray systemdict /currentgray get def
/_settransfer systemdict /settransfer get def
/_currenttransfer systemdict /currenttransfer get def
/blank 0 _currenttransfer exec
1 _currenttransfer exec eq def
/negative blank
{0 _currenttransfer exec 0.5 lt}
{0 _currenttransfer exec 1 _currenttransfer exec gt}
ifelse def
/inverted? negative def
/level2 systemdict /languagelevel known
{languagelevel 2 ge} {false} ifelse def)");

    // A separating device paints the ink of its plate as black, and every other as white.
    if (needsBand)
        WritePostScriptLines(R"(
/foureq {4 index eq 8 1 roll
4 index eq 8 1 roll
4 index eq 8 1 roll
4 index eq 8 1 roll
pop pop pop pop and and and} def
hascolor {/band 0 def} {/band 5 def} ifelse
/setcmykcolor where {pop
1 0 0 0 setcmykcolor _currentgray 1 exch sub
0 1 0 0 setcmykcolor _currentgray 1 exch sub
0 0 1 0 setcmykcolor _currentgray 1 exch sub
0 0 0 1 setcmykcolor _currentgray 1 exch sub
4 {4 copy} repeat
1 0 0 0 foureq {/band 1 store} if
0 1 0 0 foureq {/band 2 store} if
0 0 1 0 foureq {/band 3 store} if
0 0 0 1 foureq {/band 4 store} if
0 0 0 0 foureq {/band 6 store} if} if
blank {/band 6 store} if)");
}

// `duotoneink` is 0 for all inks, and -1 on a plate that belongs to none of them.
void WriteDuotoneInkSelection(const PostScriptImage& image) {
    if (image.direct) return WritePostScriptLine("/duotoneink ", image.duotoneInk, " def");

    const DuotoneRecord& duotone = image.document.duotone;
    WritePostScriptLines("band 0 eq band 5 eq or {/duotoneink 0 def} {\n/duotoneink -1 def");
    for (int ink = 0; ink < duotone.inkCount; ++ink) {
        // FindProcessInk numbers process inks as `band` does, and gives 0 for a custom ink. If the
        // second ink is black, the output is "band 4 eq {/duotoneink 2 store} if".
        if (const int process = FindProcessInk(duotone, ink)) {
            WritePostScriptLine("band ", process, " eq");
        } else {
            // At full tint the ink's own plate reads gray 0. The substitute colour, 0.1 of each
            // process ink, can't be mistaken for that: converted to gray it gives 0.8.
            WritePostScriptLines("/findcmykcustomcolor where {pop\n0.1 0.1 0.1 0.1");
            WritePostScriptLine(PostScriptLiteral{duotone.inks[ink].name});
            WritePostScriptLines(R"(
findcmykcustomcolor 1 setcustomcolor
_currentgray 0 eq band 6 eq and
} {false} ifelse)");
        }
        WritePostScriptLine("{/duotoneink ", ink + 1, " store} if");
    }
    WritePostScriptLine("} ifelse");
}

// Strokes outside the clip. They paint nothing, but a separating program makes a plate for their inks.
void WritePlateForcingMarks(const PostScriptImage& image) {
    // Also closes the brace that the caller's "where {pop" line opened, so a device without the
    // operator skips the mark.
    const auto stroke = [] { WritePostScriptLines("100 100 moveto 101 101 lineto stroke\n} if"); };
    const auto strokeProcessInks = [&](std::string_view amounts) {
        WritePostScriptLine("/setcmykcolor where {pop");
        WritePostScriptLine(amounts, " setcmykcolor");
        stroke();
    };
    // The clip lies between gsave and grestore; left in force, it would cut the image down to one
    // point square.
    WritePostScriptLines(R"(
gsave
newpath 0 0 moveto
0 1 lineto 1 1 lineto 1 0 lineto 0 0 lineto
clip newpath 1 setlinewidth)");

    const DuotoneRecord& duotone = image.document.duotone;
    if (!image.IsDuotone()) strokeProcessInks("1 1 1 1");
    for (int ink = 0; image.IsDuotone() && ink < duotone.inkCount; ++ink) {
        constexpr std::string_view kProcessInks[] = {"1 0 0 0", "0 1 0 0", "0 0 1 0", "0 0 0 1"};
        if (const int process = FindProcessInk(duotone, ink)) {
            strokeProcessInks(kProcessInks[process - 1]);
            continue;
        }
        WritePostScriptLine("/findcmykcustomcolor where {pop");
        WritePostScriptLine("0 0 0 0 ", PostScriptLiteral{duotone.inks[ink].name});
        WritePostScriptLine("findcmykcustomcolor 1 setcustomcolor");
        stroke();
    }
    WritePostScriptLine("grestore");
}

// Makes the image the unit square.
void WriteGeometry(const PostScriptImage& image) {
    WritePostScriptLine("/rows ", image.area.Height(), " def");
    WritePostScriptLine("/cols ", image.area.Width(), " def");
    if (image.origin != Point()) WritePostScriptLine(image.origin.h, " ", image.origin.v, " translate");
    // The resolution is a 16.16 number, hence the 65536. At 300 pixels an inch, a pixel is 72 /
    // 300 = 0.24 points, and 600 columns become 144 points. The translation comes first, so that
    // the origin isn't scaled too.
    WritePostScriptLine("72 65536 mul ", image.document.pageSetup.resolution,
                        " div dup cols mul exch rows mul scale");
}

void WriteLabSpace() {
    // The inverse of the CIE formula for L*a*b*, for a D65 white. The matrix forms L = A + B, M =
    // A and N = A - C, and DecodeLMN cubes them, with the straight piece below 6/29. Lightness 50
    // gives 66 / 116 = 0.569, cubed 0.184, so Y is about 18 percent of white.
    WritePostScriptLines(R"(
[/CIEBasedABC 5 dict begin
/RangeABC [0 100 -128 127 -128 127] def
/DecodeABC [{16 add 116 div} bind
{500 div} bind {200 div} bind] def
/MatrixABC [1 1 1 1 0 0 0 0 -1] def
/DecodeLMN [)");
    for (const std::string_view white : {" 0.9505 mul", "", " 1.0890 mul"}) {
        WritePostScriptLines("{dup 6 29 div ge {dup dup mul mul}\n{4 29 div sub 108 841 div mul}");
        WritePostScriptLine("ifelse", white, "} bind");
    }
    WritePostScriptLines("] def\n/WhitePoint [0.9505 1 1.0890] def\ncurrentdict end]");
}

void WriteMonitorSpace() {
    const ColorModelTables& monitor = MonitorTables();
    const auto writeColorant = [&](int colorant) {
        // Row 0 of the table is the white point and rows 1 to 3 are the primaries, three numbers
        // each.
        const Fixed* const xyz = &monitor.colorantTable[3 * colorant];
        WritePostScript(FIX2X(xyz[0]), " ", FIX2X(xyz[1]), " ", FIX2X(xyz[2]));
    };
    WritePostScriptLine("[/CIEBasedABC 3 dict begin");
    WritePostScriptLine("/DecodeLMN [{", FIX2X(monitor.fixedGamma), " exp} bind dup dup] def");
    WritePostScriptLine("/MatrixLMN [");
    for (int primary = 1; primary <= 3; ++primary) {
        writeColorant(primary);
        WritePostScriptLineEnd();
    }
    WritePostScriptLine("] def");
    WritePostScript("/WhitePoint [");
    writeColorant(0);
    WritePostScriptLines("] def\ncurrentdict end]");
}

void WriteColorSpace(const PostScriptImage& image) {
    if (image.imageMask) return WritePostScriptLine("0 setgray");

    // Level 1 has no setcolorspace, so there the whole choice is skipped and image2 tells the
    // components by the length of Decode.
    WritePostScriptLine("level2 {");
    if (image.plate == kChannelCMYK) {
        WritePostScriptLine("band 0 eq {/DeviceCMYK} {/DeviceGray} ifelse");
    } else if (image.IsColor()) {
        WritePostScriptLine("band 0 eq {");
        if (image.plate == kChannelLab)
            WriteLabSpace();
        else if (QueryProgramSetting(kKeyRGBTags, true))
            WriteMonitorSpace();
        else
            WritePostScriptLine("/DeviceRGB");
        WritePostScriptLine("} {/DeviceGray} ifelse");
    } else if (image.IsDuotone()) {
        WritePostScriptLines("duotoneink 0 eq hascolor and\n{/DeviceCMYK} {/DeviceGray} ifelse");
    } else {
        WritePostScriptLine("/DeviceGray");
    }
    WritePostScriptLine("setcolorspace} if");
}

// They take an image dictionary on level 1 devices too.
void WriteImageProcedures(const PostScriptImage& image) {
    for (int string = 1; string <= image.StringCount(); ++string)
        WritePostScriptLine("/picstr", string, " ", image.StringLength(), " string def");
    // Takes a string and leaves it filled; the pop drops the end-of-file flag that the read
    // operator returns.
    WritePostScriptLine("/readdata {currentfile exch ", image.binaryData ? "readstring" : "readhexstring",
                        " pop} def");

    // On level 1, a Decode array of 2, 6 or 8 entries selects one, three or four components; its
    // values aren't used. image2 calls whatever `image` stands for at that point, which a
    // separating program may have replaced, while _image2 goes to the system's own.
    if (image.IsColor() || image.IsDuotone())
        WritePostScriptLines(R"(
/image2 level2 {/image load def} {{begin
Width Height BitsPerComponent ImageMatrix
Decode length 2 eq
{/DataSource load image} if
Decode length 6 eq
{DataSource 0 get DataSource 1 get DataSource 2 get
true 3 colorimage} if
Decode length 8 eq
{DataSource 0 get DataSource 1 get
DataSource 2 get DataSource 3 get
true 4 colorimage} if
end} def} ifelse
/_image2 level2 {/_image load def} {{begin
Width Height BitsPerComponent ImageMatrix
/DataSource load _image end} def} ifelse)");
    else if (image.imageMask)
        WritePostScriptLines(R"(
/imagemask2 level2 {/imagemask load def} {{begin
Width Height false ImageMatrix
/DataSource load imagemask end} def} ifelse)");
    else
        WritePostScriptLines(R"(
/image2 level2 {/image load def} {{begin
Width Height BitsPerComponent ImageMatrix
/DataSource load image end} def} ifelse)");
}

// On a plate that has nothing of the image, the data is still read, and painted blank.
void WriteBeginImage(const PostScriptImage& image) {
    // The branches consume the image dictionary left on the stack. For CMYK plates, `dummy` is
    // element 3 of the procedure and is overwritten with the current transfer function. Samples
    // are ink amounts but are painted as gray, so 0.8 of ink is first turned into 0.2 and then
    // passed through that function.
    WritePostScriptLine("/beginimage {");
    if (image.plate == kChannelCMYK)
        WritePostScriptLines(R"(
band 0 eq band 5 eq or
{image2} if
band 1 ge band 4 le and
{{1 exch sub dummy exec} dup 3 _currenttransfer put
_settransfer _image2} if
band 6 eq
{negative {{pop 0}} {{pop 1}} ifelse
_settransfer _image2} if)");
    else if (image.IsColor())
        WritePostScriptLines(R"(
band 0 eq band 4 eq or band 5 eq or
{image2}
{negative {{pop 0}} {{pop 1}} ifelse
_settransfer _image2} ifelse)");
    else if (image.IsDuotone())
        WritePostScriptLines(R"(
duotoneink -1 eq
{negative {{pop 0}} {{pop 1}} ifelse
_settransfer _image2}
{duotoneink 0 eq
{image2} {_image2} ifelse} ifelse)");
    else
        WritePostScriptLine(image.imageMask ? "imagemask2" : "image2");
    WritePostScriptLine("} def");
}

void WriteCMYKDataSources() {
    // The fifth string of a row serves devices without colour. In the composite case nothing
    // paints it, but the fourth source must still read it past, or the next row would start in the
    // wrong place.
    WritePostScriptLines(R"(
band 0 eq
{/Decode [0 1 0 1 0 1 0 1] def}
{/Decode [0 1] def} ifelse
band 0 eq {
/MultipleDataSources true def
/DataSource [
{picstr1 readdata}
{picstr2 readdata}
{picstr3 readdata}
{picstr4 readdata picstr5 readdata pop}
] def} if)");
    for (int band = 1; band <= kCMYKStrings; ++band) {
        // The last pass tests "ge", so band 6 reads the fifth string too, although it paints
        // blank. For band 2, strings 1, 3, 4 and 5 are read and popped, and string 2 stays as the
        // result.
        WritePostScriptLine("band ", band, band < kCMYKStrings ? " eq {" : " ge {");
        WritePostScriptLine("/DataSource {");
        for (int string = 1; string <= kCMYKStrings; ++string)
            WritePostScriptLine("picstr", string, string == band ? " readdata" : " readdata pop");
        WritePostScriptLine("} def} if");
    }
}

void WriteDataSources(const PostScriptImage& image) {
    // The length of Decode must match the number of sources, as image2 goes by it on level 1. Lab
    // has no fourth string: outside level 2 colour, its lightness serves as the gray. In the
    // duotone's composite case the first source fills picstr1 and the other three return it
    // without reading.
    if (image.plate == kChannelCMYK)
        WriteCMYKDataSources();
    else if (image.plate == kChannelLab)
        WritePostScriptLines(R"(
band 0 eq level2 and
{/Decode [0 100 -128 127 -128 127] def
/MultipleDataSources true def
/DataSource [
{picstr1 readdata}
{picstr2 readdata}
{picstr3 readdata}
] def}
{/Decode [0 1] def
/DataSource {
picstr1 readdata
picstr2 readdata pop
picstr3 readdata pop
} def}
ifelse)");
    else if (image.IsColor())
        WritePostScriptLines(R"(
band 0 eq
{/Decode [0 1 0 1 0 1] def
/MultipleDataSources true def
/DataSource [
{picstr1 readdata}
{picstr2 readdata}
{picstr3 readdata picstr4 readdata pop}
] def}
{/Decode [0 1] def
/DataSource {
picstr1 readdata pop
picstr2 readdata pop
picstr3 readdata pop
picstr4 readdata
} def}
ifelse)");
    else if (image.IsDuotone())  // one string drives all four inks, through their transfer functions
        WritePostScriptLines(R"(
duotoneink 0 eq hascolor and
{/Decode [0 1 0 1 0 1 0 1] def
/MultipleDataSources true def
/DataSource [
{picstr1 readdata}
{picstr1}
{picstr1}
{picstr1}
] def}
{/Decode [0 1] def
/DataSource {picstr1 readdata} def}
ifelse)");
    else
        WritePostScriptLines("/Decode [0 1] def\n/DataSource {picstr1 readdata} def");
}

// It stays on the operand stack.
void WriteImageDictionary(const PostScriptImage& image) {
    WritePostScriptLines("12 dict begin\n/ImageType 1 def\n/Width cols def\n/Height rows def");
    // The first row of data lies at the bottom of the unit square (y = 0) on a direct page;
    // otherwise the negative height puts it at the top (y = 1).
    WritePostScriptLine("/ImageMatrix ", image.direct ? "[cols 0 0 rows 0 0]" : "[cols 0 0 rows neg 0 rows]",
                        " def");
    WritePostScriptLine("/BitsPerComponent ", image.Depth(), " def");
    // A bitmap's page set-up offers no interpolation; the choice it keeps is for when it is gray again.
    if (image.document.pageSetup.interpolate && image.Depth() > 1)
        WritePostScriptLine("/Interpolate true def");
    WriteDataSources(image);
    WritePostScriptLine("currentdict end");
}

void WriteProlog(const PostScriptImage& image) {
    const bool halftoned = image.document.Mode() != kModeBitmap;
    WriteDeviceQuestions(image);
    if (image.IsDuotone()) WriteDuotoneInkSelection(image);
    if (halftoned && image.halftoneScreens) WriteScreenSection(image);
    if (halftoned && image.transferFunctions) WriteTransferSection(image);
    if (image.IsDuotone()) WriteDuotoneTransferSection(image.document.duotone);

    // Screens and transfer functions are set before this gsave, so on a direct page they outlast
    // the grestore that follows the image.
    WritePostScriptLine("gsave");
    WriteInkRangeSection(image);
    if (!image.direct && (image.IsDuotone() || image.plate == kChannelCMYK)) WritePlateForcingMarks(image);
    WriteGeometry(image);
    if (image.clippingPath)
        WriteClippingPathPostScript(image.clippingPathOf ? *image.clippingPathOf : image.document);
    WriteColorSpace(image);
    WriteImageProcedures(image);
    WriteBeginImage(image);
    WriteImageDictionary(image);
}

}  // namespace

void WritePostScriptImage(const TImageDocument& document, int plate, const VRect& area,
                          const PostScriptImageOptions& options) {
    const PostScriptImage image{options, document, plate, area};
    // This outer pair returns the graphics state to the enclosing program, including screens and
    // transfer functions. The inner "grestore end" closes the prolog's gsave and its dictionary of
    // 40, in that order.
    if (!image.direct) WritePostScriptLine("gsave");
    WriteProlog(image);
    WriteImageData(image);
    WritePostScriptLine("grestore end");
    if (!image.direct) WritePostScriptLine("grestore");
}

}  // namespace kv
