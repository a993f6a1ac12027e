/*
 * Writes paths as PostScript text and turns a document's clipping path into either PostScript or a
 * mask. Knot coordinates count 1/32 pixel; they become pixels, go through a transform and come out
 * as decimals. WriteClipForRect defines the operators m, c, n and N before it calls WritePathText,
 * so text from WritePathText alone needs a reader that knows them. MostClippingPathTextBytes
 * follows the layout of that text at six decimals and has to change along with it.
 */
#include "select/paths/PathText.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "engine/VMArray.h"
#include "print/Upcalls.h"
#include "print/postscript/Writer.h"
#include "select/paths/PathList.h"

namespace kv {
namespace {

void WritePathPoint(VPoint point, const AffineTransform& transform, int decimals, double factor) {
    const RealPoint mapped = TransformRealPoint(transform, {point.v / 32.0, point.h / 32.0});
    // PostScript takes x before y, so the horizontal coordinate goes first. With two decimals and
    // an identity transform, h = 48 is 1.5 pixels and is handed on as 150. The clamp bounds the
    // length of a number, on which MostClippingPathTextBytes relies.
    for (const double coordinate : {mapped.h, mapped.v}) {
        const double scaled =
            std::clamp(std::round(coordinate * factor), double(INT32_MIN), double(INT32_MAX));
        WritePostScriptDecimal(int64_t(scaled), decimals, false);
        WritePostScriptText(" ");
    }
}

void WriteSubPathText(const TSubPath& subPath, const AffineTransform& transform, int decimals,
                      double factor) {
    WritePathPoint(subPath.At(0).anchor, transform, decimals, factor);
    WritePostScriptLine("m");
    for (int index = 0; index < subPath.SegmentCount(); ++index) {
        const Cubic segment = subPath.Segment(index);
        // Point 0 is already the current point, left there by the "m" or the "c" before, so
        // curveto takes the other three.
        for (int point = 1; point < 4; ++point)
            WritePathPoint(segment[size_t(point)], transform, decimals, factor);
        WritePostScriptLine("c");
    }
    WritePostScriptLine(subPath.closed ? "n" : "N");
}

}  // namespace

void WritePathText(const TPath& path, int decimals, const AffineTransform& transform) {
    const double factor = std::pow(10.0, decimals);
    for (const TSubPath* subPath : path.NonEmptySubPaths())
        WriteSubPathText(*subPath, transform, decimals, factor);
}

void WriteClipForRect(const VRect& imageRect, const TPathList& list) {
    const TPath* clip = list.ClippingPath();
    if (!clip || clip->IsEmpty() || imageRect.IsEmpty()) return;
    const char* const operation = list.ClipFillRule() == kClipWinding ? "clip" : "eoclip";
    // n and N can be empty because clip and eoclip close open subpaths by themselves.
    WritePostScriptLines(R"(
/m {moveto} bind def
/c {curveto} bind def
/n {} bind def
/N {} bind def)");
    if (const Fixed flatness = list.ClipFlatness(); flatness != 0 && flatness != kClipFlatnessUnset) {
        WritePostScriptFixed(flatness);
        WritePostScriptLine(" setflat");
    }
    WritePostScriptLine("newpath");
    // The target has its top at 1 and its bottom at 0, as PostScript's y grows upwards: in an
    // image 200 pixels high, row 50 comes out at 0.75.
    WritePathText(*clip, 6, MakeRectMapping(RectToRealRect(imageRect), {1, 0, 0, 1}));
    // Tries the clip inside gsave and doubles the flatness after each failure: from 1 it tries 1,
    // 2, 4 and so on to 128, and 256 ends the loop. setflat has to follow grestore, which would
    // bring the old flatness back. The first copy of the flatness stays on the stack for the
    // setflat after the clip.
    WritePostScriptLines(R"(
currentflat dup
{
   gsave)");
    WritePostScriptLine("   { flattenpath ", operation, " } stopped");
    WritePostScriptLines(R"(
   {
      grestore
      2 mul dup setflat
      dup 200 ge { pop exit } if
   }{
      grestore setflat
      exit
   } ifelse
} loop
flattenpath)");
    WritePostScriptLine(operation);
    WritePostScriptLines(R"(
setflat
newpath)");
}

void WriteClippingPathPostScript(const TImageDocument& document) {
    if (document.pathList) WriteClipForRect(document.GetImageBounds(), *document.pathList);
}

int64_t MostClippingPathTextBytes(const TImageDocument& document) {
    // A number of WritePathPoint takes at most "-2147.483648 "; a curve has six and "c", and a subpath also
    // its first point with "m" and its end, each line with a carriage return and a line feed.
    constexpr int64_t kNumber = 13;
    constexpr int64_t kCurve = 6 * kNumber + 3;
    constexpr int64_t kSubPath = 2 * kNumber + 3 + 3;
    if (!HasClippingPath(document)) return 0;
    int64_t most = 0;
    // A closed subpath of four segments counts 32 + 4 * 81 = 356 bytes. The definitions and the
    // flatness loop are not counted.
    for (const TSubPath* subPath : document.pathList->ClippingPath()->NonEmptySubPaths())
        most += kSubPath + kCurve * subPath->SegmentCount();
    return most;
}

bool HasClippingPath(const TImageDocument& document) {
    const TPath* clip = document.pathList ? document.pathList->ClippingPath() : nullptr;
    return clip && !clip->IsEmpty();
}

Owned<TVMArray> MakeClippingPathMask(const TImageDocument& document, int height, int width) {
    if (!HasClippingPath(document) || height <= 0 || width <= 0) return nullptr;
    const TPathList& list = PathListOf(document);
    const TPath* clip = list.ClippingPath();
    const VRect area{0, 0, height, width};
    // The copy's subpaths are transformed where they are: swapping chains would also let go of the subpath
    // that the pen is drawing in the image.
    Owned<TPath> copy = clip->Copy({});
    const AffineTransform mapping =
        MakeRectMapping(RectToRealRect(document.GetImageBounds()), RectToRealRect(area));
    for (TSubPath* subPath : copy->NonEmptySubPaths()) subPath->Transform(area, mapping);
    copy->Deselect();
    // The rule comes from the list's clipping settings, not from the path's own fill rule.
    copy->SetFillRule(list.ClipFillRule() == kClipWinding ? FillRule::winding : FillRule::evenOdd);
    Owned<TVMArray> mask = NewVMArray(area, 8);
    mask->FillPagesWithValue(0);
    copy->FillMask(*mask, true);
    return mask;
}

}  // namespace kv
