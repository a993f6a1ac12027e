// The small image that an EPS file carries for the screen, and the composite of a set of separations: the
// document reduced to at most 72 pixels an inch, in the mode that the file needs.
#include <algorithm>

#include "color/model/BitmapKernels.h"
#include "color/model/Duotone.h"
#include "color/model/SystemPalette.h"
#include "document/ImageDocument.h"
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/VMArray.h"
#include "formats/StoredImage.h"
#include "framework/core/Progress.h"
#include "print/Upcalls.h"
#include "print/eps/EPSFormat.h"

namespace kv {
namespace {

// Caps the averaging in ReduceBitmap. Bits 9600 columns wide for a preview of 320 could be
// averaged by 30, but stop at 16, which leaves a gray image 600 wide for the dithering step to
// bring down.
constexpr int kLargestReduction = 16;

// The source pixel of a destination pixel's centre, placed in 1/32 pixel and then rounded, as every
// nearest-neighbour resize does.
int NearestSource(int index, int sourceCount, int destinationCount) {
    // The centre is sourceCount * (2 * index + 1) / (2 * destinationCount). For index 1 of 4 over
    // 10 source pixels that is 3.75, and (480 + 2) / 128 gives pixel 3. The 64-bit product
    // matters: 16 * 30000 * 4601 is already too large for an int.
    const int64_t nearest = (16 * int64_t{sourceCount} * (2 * index + 1) + destinationCount / 2) /
                            (32 * int64_t{destinationCount});
    // Rounding to 1/32 pixel can push the last centre past the end when enlarging: index 99 of 100
    // over one source pixel gives 3234 / 3200 = 1, which is cut back to 0.
    return int(std::min<int64_t>(nearest, sourceCount - 1));
}

// Each pixel of the result takes the source pixel nearest its centre; 16-bit samples give their high byte.
Owned<TVMArray> SampleNearest(const TVMArray& source, const Rect& from, Point size) {
    const Rect bounds = Rect::At({}, size);
    Owned<TVMArray> result = NewVMArray(bounds, 8);
    // The column mapping is the same for every row, so it is worked out once. Its entries count
    // from from.left, where the loaded row begins.
    std::vector<int> columns(size_t(size.h));
    for (int h = 0; h < size.h; ++h) columns[h] = NearestSource(h, from.Width(), size.h);
    Bytes row(size_t(from.Width())), band;
    for (const Rect& rows : CutIntoBands(bounds, RowsPerTransfer(size.h))) {
        PollAbort();
        band.resize(size_t(rows.Height()) * size.h);
        for (int v = rows.top; v < rows.bottom; ++v) {
            const int sourceRow = from.top + NearestSource(v, from.Height(), size.v);
            LoadBlock(source, {sourceRow, from.left, sourceRow + 1, from.right},
                      {row.data(), 1, from.Width(), from.Width(), 8});
            uint8_t* out = &band[size_t(v - rows.top) * size.h];
            for (int h = 0; h < size.h; ++h) out[h] = row[columns[h]];
        }
        StoreBlock(*result, rows, {band.data(), rows.Height(), size.h, size.h, 8});
    }
    return result;
}

// Dithering works on a small gray image: the bits are first averaged by the largest whole factor that
// leaves at least the preview's size.
Owned<TVMArray> ReduceBitmap(const TVMArray& bits, const Rect& from, Point size) {
    // A larger factor can only shrink both quotients, so the last one that passes the test is the
    // largest. With 1000 by 800 bits and a preview of 240 by 192, factor 4 leaves 250 by 200 and 5
    // would leave too few, so 4 is used.
    const int rows = from.Height(), columns = from.Width();
    int factor = 1;
    if (columns >= 2 && rows >= 2 && columns / 2 >= size.h && rows / 2 >= size.v)
        for (int g = 2; g <= kLargestReduction && g < columns && g < rows; ++g)
            if (columns / g >= size.h && rows / g >= size.v) factor = g;
    const Owned<TVMArray> gray = NewVMArray(Rect::At({}, {rows / factor, columns / factor}), 8);
    {
        const ProgressPart part(0.5);
        ConvertBitmapToGray(bits, *gray, factor);
    }
    Owned<TVMArray> reduced = NewVMArray(Rect::At({}, size), 1);
    ConvertToBitmap(*gray, *reduced, gray->Bounds(), kBitmapByDiffusion);
    return reduced;
}

// The meaning of kind depends on composite: for a composite it asks for colour, for a screen
// preview it asks for 8 bits rather than 1. A duotone must already have been turned into
// kModeIndexed by the caller.
ImageMode PreviewMode(ImageMode source, bool kind, bool composite) {
    if (composite) return kind ? kModeCMYK : kModeGrayscale;
    if (!kind) return kModeBitmap;
    return source == kModeBitmap || source == kModeGrayscale ? source : kModeIndexed;
}

// The result only borrows the arrays, so the vector must hold at least count planes and outlive
// it.
template <size_t count>
ResultPlanes<count> PlanesOf(std::vector<Owned<TVMArray>>& planes) {
    ResultPlanes<count> result{};
    for (size_t i = 0; i < count; ++i) result[i] = planes[i].get();
    return result;
}

template <size_t count>
SourcePlanes<count> SourcesOf(const std::vector<const TVMArray*>& planes) {
    SourcePlanes<count> result{};
    for (size_t i = 0; i < count; ++i) result[i] = planes[i];
    return result;
}

// Holds references to the caller's locals, so it must not outlive the call that builds it. The
// palette has two uses: ToGray reads it as the table of an indexed source, while ToIndexed
// overwrites it with the system palette. The two never clash, because an indexed source with an
// indexed target is not converted at all.
struct Conversion {
    ImageMode source;
    const std::vector<const TVMArray*>& planes;  // of the source, at the preview's size
    const TImageDocument& document;
    Rect bounds;                 // of the preview
    DisplayColorTable* palette;  // of an indexed preview
};

Owned<TVMArray> NewPlane(const Rect& bounds, int depth = 8) {
    return NewVMArray(bounds, depth);
}

Owned<TVMArray> ToGray(const Conversion& c) {
    Owned<TVMArray> gray = NewPlane(c.bounds);
    const ProgressPart part(0.5);
    switch (c.source) {
        case kModeIndexed: ConvertIndexedToGray(*c.planes[0], *gray, *c.palette); break;
        case kModeRGB: ConvertRGBToGray(SourcesOf<3>(c.planes), *gray); break;
        case kModeCMYK: ConvertCMYKToGray(SourcesOf<4>(c.planes), *gray, c.document.byteRange); break;
        default: CopyVMArray(*gray, false, *c.planes[0]); break;  // gray, and the lightness of Lab
    }
    return gray;
}

// Only RGB, CMYK and Lab come here, since the other modes keep their own in an 8-bit preview. RGB
// planes are used as they are; the others pass through temporary RGB planes, which have to live
// until the indexes are made because colors merely points to them.
Owned<TVMArray> ToIndexed(const Conversion& c) {
    std::vector<Owned<TVMArray>> rgb;
    SourcePlanes<3> colors = SourcesOf<3>(c.planes);
    if (c.source != kModeRGB) {
        for (int i = 0; i < 3; ++i) rgb.push_back(NewPlane(c.bounds));
        const ProgressPart part(0.5);
        if (c.source == kModeCMYK)
            ConvertCMYKToRGB(SourcesOf<4>(c.planes), PlanesOf<3>(rgb), c.document.byteRange);
        else
            ConvertLabToRGB(SourcesOf<3>(c.planes), PlanesOf<3>(rgb));
        colors = {rgb[0].get(), rgb[1].get(), rgb[2].get()};
    }
    *c.palette = LoadSystemPalette();
    Owned<TVMArray> indexes = NewPlane(c.bounds);
    ConvertToIndexed(colors, *indexes, *c.palette);
    return indexes;
}

// Outside the clipping path the preview is black: gray 0, or the first black of the palette.
void PaintOutsidePath(TVMArray& plane, const TVMArray& mask, bool indexed, const DisplayColorTable& palette) {
    // The search runs downwards so that the lowest black entry wins. A palette without pure black
    // leaves index 0.
    uint8_t black = 0;
    if (indexed)
        for (int i = 255; i >= 0; --i)
            if (palette.red[i] == 0 && palette.green[i] == 0 && palette.blue[i] == 0) black = uint8_t(i);
    const Rect bounds = plane.Bounds();
    Bytes pixels, inside;
    for (const Rect& rows : CutIntoBands(bounds, RowsPerTransfer(bounds.Width()))) {
        pixels.resize(size_t(rows.Area()));
        inside.resize(size_t(rows.Area()));
        // Made after the resize, which may move the buffer. The same block serves to load the rows
        // and to store them back.
        const Block block{pixels.data(), rows.Height(), rows.Width(), rows.Width(), 8};
        LoadBlock(plane, rows, block);
        LoadBlock(mask, rows, {inside.data(), rows.Height(), rows.Width(), rows.Width(), 8});
        // Indexes cannot be blended, so a mask value of 128 or more keeps the pixel and a lower
        // one replaces it. Gray is blended towards black with rounding: 200 under a mask of 128
        // becomes (25600 + 127) / 255 = 100.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = indexed ? (inside[i] >= 128 ? pixels[i] : black)
                                : uint8_t((pixels[i] * inside[i] + black * (255 - inside[i]) + 127) / 255);
        StoreBlock(plane, rows, block);
    }
}

}  // namespace

// The size is a limit for an image that needs no resampling, which keeps its own smaller size. The
// source document is left unchanged, and the result owns its planes.
Owned<TImageDocument> MakeEPSPreview(const TImageDocument& document, Point size, bool kind, bool composite) {
    const VRect bounds = document.GetImageBounds();
    // A duotone shows through its colour table, as an indexed image does.
    const ImageMode source = document.Mode() == kModeDuotone ? kModeIndexed : document.Mode();
    const ImageMode target = PreviewMode(source, kind, composite);
    // A preview with the clipping path has it as an alpha channel, and always the largest size.
    Owned<TVMArray> clipMask;
    if (!composite && (target == kModeGrayscale || target == kModeIndexed)) {
        const ProgressSuspension suspended;
        clipMask = MakeClippingPathMask(document, size.v, size.h);
    }
    // One side over the limit is enough. A mask forces resampling because it has exactly the
    // requested size, and 16-bit samples force it because SampleNearest is what brings them to 8
    // bits. Either can therefore enlarge a small image: 100 pixels at 36 an inch become 200.
    const bool resample =
        clipMask || bounds.Width() > size.h || bounds.Height() > size.v || document.Depth() == 16;
    const Rect previewBounds = resample ? Rect::At({}, size) : Rect::At({}, bounds.Size());

    Owned<TImageDocument> preview = MakeImageDocument();
    preview->pageSetup = document.pageSetup;
    preview->byteRange = document.byteRange;
    // Set before any conversion, since ToGray reads the colours of an indexed source from here.
    preview->colorTable =
        document.Mode() == kModeDuotone ? BuildDuotoneDisplayTables(document.duotone) : document.colorTable;
    if (resample) preview->pageSetup.resolution = 72 * kFixedOne;

    // The source's colour channels at the preview's size.
    std::vector<Owned<TVMArray>> resampled;
    // These pointers own nothing: they lead into resampled or into the document's own planes.
    std::vector<const TVMArray*> sources;
    const int sourceChannels = ColorChannelCount(source);
    if (resample && source == kModeBitmap) {
        resampled.push_back(ReduceBitmap(*document.GetDocumentPlane(0), bounds, size));
    } else if (resample) {
        const ProgressPart part(target == source ? 1.0 : 0.5);
        for (int channel = 0; channel < sourceChannels; ++channel) {
            const ProgressPart share(channel, sourceChannels);
            resampled.push_back(SampleNearest(*document.GetDocumentPlane(channel), bounds, size));
        }
    }
    for (int channel = 0; channel < sourceChannels; ++channel)
        sources.push_back(resample ? resampled[channel].get() : document.GetDocumentPlane(channel));

    std::vector<Owned<TVMArray>> planes;
    if (target == source) {
        for (int channel = 0; channel < sourceChannels; ++channel)
            planes.push_back(resample ? std::move(resampled[channel]) : CloneVMArray(*sources[channel]));
    } else {
        // The palette is the preview's own table, so whatever ToIndexed loads there is kept with
        // the indexes that refer to it.
        const Conversion conversion{source, sources, document, previewBounds, &preview->colorTable};
        if (target == kModeIndexed) {
            planes.push_back(ToIndexed(conversion));
        } else if (target == kModeGrayscale) {
            planes.push_back(ToGray(conversion));
        } else {
            Owned<TVMArray> bits = NewPlane(previewBounds, 1);
            // Gray and Lab can be dithered straight from their first plane, so only the other
            // modes need a gray copy.
            const Owned<TVMArray> gray =
                source == kModeGrayscale || source == kModeLab ? nullptr : ToGray(conversion);
            ConvertToBitmap(gray ? *gray : *sources[0], *bits, previewBounds, kBitmapByDiffusion);
            planes.push_back(std::move(bits));
        }
    }

    // This has to follow the conversion, as the black index is looked up in the final palette.
    // Both masked modes have a single colour plane, so painting planes[0] covers the image, and
    // the mask then becomes the second channel.
    if (clipMask) {
        PaintOutsidePath(*planes[0], *clipMask, target == kModeIndexed, preview->colorTable);
        planes.push_back(std::move(clipMask));
    }
    // The channel count includes the mask, if there is one. The description must come first,
    // because the planes are made from it and the finished ones then take their places.
    preview->DescribeImage(
        {.mode = target, .depth = target == kModeBitmap ? 1 : 8, .channelCount = int(planes.size())},
        previewBounds);
    preview->MakeDescribedPlanes();
    for (int channel = 0; channel < std::ssize(planes); ++channel)
        preview->SwapPlane(channel, planes[channel]);
    return preview;
}

}  // namespace kv
