#include "document/ImageDisplay.h"

#include "color/model/DisplayTables.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/VMemory.h"
#include "engine/Workers.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"
#include "engine/suites/SharedTables.h"
#include "framework/application/Preferences.h"

namespace kv {

using enum DisplayMethod;

namespace {

// Kept from one piece to the next. Drawing does not borrow the tile store's work buffers, because a command
// that holds them may draw.
Block ScratchBlock(Bytes& memory, Point size, int depth, int rowBytes) {
    const size_t needed = size_t(rowBytes) * size.v;
    if (memory.size() < needed) memory.resize(needed);
    return {memory.data(), size.v, size.h, rowBytes, depth};
}

Block GaplessScratch(Point size, int depth) {
    static Bytes memory;
    return ScratchBlock(memory, size, depth, BytesForPixels(size.h, depth));
}

// Blocks of 4-byte pixels have no gaps.
int64_t CountOf(Block pixels) {
    return int64_t{pixels.rows} * pixels.columns;
}

void FillPixels(Block pixels, std::array<uint8_t, 4> pixel) {
    MemorySuite::FillLongs(pixels.data, CountOf(pixels), pixel);
}

bool GunsAreCorrectedAlike() {
    const auto& [red, green, blue] = SharedDisplayLookUps().screen;
    return red == green && red == blue;
}

bool ScreenIsCorrected() {
    return !GunsAreCorrectedAlike() || SharedDisplayLookUps().screen[0] != IdentityByteTable;
}

// The colours that a row of pixels gets while one of its bytes runs through the levels.
PalettePlanes PaletteOfRamp(std::array<uint8_t, 4> pixel, int byte, const LookUpTable& levels,
                            Stub<ConversionSuite::PackedPixels> toRGB) {
    const Block pixels = GaplessScratch({1, 256}, 32);
    FillPixels(pixels, pixel);
    DisplaySuite::ChannelIntoPixels(PackedBlock(levels.data(), {1, 256}), pixels, 1, byte);
    toRGB(pixels.data, CountOf(pixels));

    PalettePlanes palette;
    for (int gun = 0; gun < 3; ++gun)
        for (int level = 0; level < 256; ++level) palette[gun][level] = pixels.data[level * 4 + 1 + gun];
    return palette;
}

}  // namespace

// The samples that are shown of a rectangle inside one tile.
class ImageDisplay::Piece {
public:
    Piece(const TLayer& layer, const VRect& area, int reduction)
        : size(ImageToViewPoint(area.Size(), -reduction, true)),
          step(reduction * std::max(1, layer.FirstLayerPlane()->Depth() / 8)),
          layer(layer),
          area(area),
          reduction(reduction) {}

    // Valid for as long as the piece lives. Of a 16-bit sample, the step reaches only the high byte. The
    // first call for a channel locks its tile, which only one thread at a time may do; later ones may come
    // from any.
    ConstBlock Samples(int channel) const {
        if (!samples[channel]) samples[channel] = Lock(channel);
        return *samples[channel];
    }

    const Point size;
    const int step;

private:
    ConstBlock Lock(int channel) const {
        const TVMArray& plane = *layer.planes[channel];
        ConstBlock block{.depth = plane.Depth()};
        if (const int level = plane.PageConstantAtPoint(area.TopLeft()); level >= 0) {
            constantRows[channel].assign(plane.RowBytes(), uint8_t(level));
            block.data = constantRows[channel].data();
        } else {
            locks[channel] = LockTileForRead(plane, area);
            block = locks[channel].Pixels();
        }
        return {block.data,     size.v, size.h, block.rowBytes * reduction, std::min(block.depth, 8),
                block.bitOffset};
    }

    const TLayer& layer;
    VRect area;
    int reduction;
    mutable std::array<ReadLock, kMaxChannels> locks;
    mutable std::array<Bytes, kMaxChannels> constantRows;  // a constant tile need not be brought in
    mutable std::array<std::optional<ConstBlock>, kMaxChannels> samples;
};

// A piece on its way to the map.
struct ImageDisplay::PieceWork {
    VRect viewRect;
    std::optional<Piece> piece;
    Block output;
    DitherPlace place;
};

// Settling

ImageDisplay::ImageDisplay(const TImageDocument& document, const ViewChannels& channels, int screenDepth)
    : screenDepth(screenDepth),
      mode(document.Mode()),
      documentDepth(document.Depth()),
      channelCount(document.ChannelCount()),
      visible(channels.visible & ChannelSetUpTo(channelCount)),
      corrected(ScreenIsCorrected()),
      systemPalette(Preferences().useSystemPalette && screenDepth == 8) {
    if (screenDepth == 32 && channels.current < channelCount) extra = channels.current;
    if (mode == kModeCMYK && document.byteRange != kDefaultByteRange)
        inkLevels = BuildByteRangeMap(document.byteRange, kDefaultByteRange);
    ChooseChannels(document);
    ChooseTint(document);
    coarseCMYK = shown == kChannelCMYK && Preferences().fastComposites && EnsureCMYKDisplayCube();
    ChooseMethod();
    MakeColorTable();
}

bool ImageDisplay::Suits(const TImageDocument& document, int depth) const {
    return depth == screenDepth && document.Mode() == mode && document.Depth() == documentDepth &&
           document.ChannelCount() == channelCount;
}

void ImageDisplay::ChooseChannels(const TImageDocument& document) {
    const bool showsComposite = CountChannelsInSet(visible & CompositeChannelSet(mode)) >= 2;
    if (showsComposite)
        shown = CompositeChannelCode(mode);
    else if (visible != 0)
        shown = FirstChannelInSet(visible);

    ChannelSet overlaid = visible & ~ChannelSetOf(shown);
    if (overlaid != 0 && shown >= 0 && document.IsAlphaChannel(shown)) {
        overlaid = visible;
        shown = kChannelNone;
    }

    for (int channel = 0; channel < channelCount; ++channel) {
        if (!ChannelSetHolds(channel, overlaid)) continue;
        const ChannelRecord& record = document.channelRecords[channel];
        Overlay overlay{channel, GetColorValueRGBBytes(record.color)};
        const int least = (100 - record.opacity) * 255 / 100;
        for (int level = 0; level < 256; ++level)
            overlay.weights[level] = uint8_t(least + level * (255 - least) / 255);
        overlays.push_back(overlay);
    }
}

void ImageDisplay::ChooseTint(const TImageDocument& document) {
    if (shown == 0 && (mode == kModeIndexed || mode == kModeDuotone)) {
        tint = {document.colorTable.red, document.colorTable.green, document.colorTable.blue};
        return;
    }
    if (!Preferences().channelsInColor || shown < 0 || document.IsAlphaChannel(shown)) return;

    if (mode == kModeRGB) {
        tint.emplace()[shown] = IdentityByteTable;
    } else if (mode == kModeLab) {
        tint = PaletteOfRamp({0, 128, 128, 128}, shown + 1, IdentityByteTable,
                             ConversionSuite::MapPixelsThroughGrid);
    } else if (mode == kModeCMYK) {
        tint = PaletteOfRamp({255, 255, 255, 255}, shown, inkLevels.value_or(IdentityByteTable),
                             ConversionSuite::CMYKPixelsToRGB);
    }
}

void ImageDisplay::ChooseMethod() {
    const bool single = shown >= 0 && extra == kChannelNone && overlays.empty();
    const bool neutral = GunsAreCorrectedAlike();
    const bool gray = single && neutral && !tint;
    const bool wantsOwnColors = (tint && screenDepth == 4) || (screenDepth == 8 && (tint || !neutral));

    if (documentDepth == 1)
        method = bits;
    else if (single && !systemPalette && documentDepth == 8 && wantsOwnColors && MakeOwnColorTable())
        method = ownIndexes;
    else if (screenDepth == 1)
        method = gray ? grayToBits : pixelsToBits;
    else if (screenDepth == 4)
        method = gray ? grayToPlanes : pixelsToPlanes;
    else if (screenDepth != 8)
        method = pixels;
    else if (gray)
        method = systemPalette ? grayTo16Levels : grayLevels;
    else if (systemPalette && single && neutral && mode == kModeRGB && shown < 3)
        method = tintTo16Levels;
    else
        method = Preferences().diffusionDither ? pixelsDiffused : pixelsToCube;
}

// False when the screen has too few colours for it.
bool ImageDisplay::MakeOwnColorTable() {
    std::array<uint8_t, 768> planes;
    for (int gun = 0; gun < 3; ++gun)
        for (int level = 0; level < 256; ++level)
            planes[gun * 256 + level] =
                SharedDisplayLookUps().screen[gun][tint ? (*tint)[gun][level] : level];

    ColorTableRef table = BuildDisplayColorTable(planes, indexes);
    if (table->Count() > 1 << screenDepth) return false;
    PrepareColorTableForDisplay(DisplayKind::mapped, *table);
    colorTable = std::move(table);
    return true;
}

void ImageDisplay::MakeColorTable() {
    const auto ramp = [](int count, int kind) {
        ColorTableRef table = MakeRampColorTable(count, kind);
        PrepareColorTableForDisplay(DisplayKind::mapped, *table);
        return table;
    };
    switch (method) {
        case bits: colorTable = MonochromeColorTable(); break;
        case grayLevels: colorTable = ramp(256, kGrayRamp); break;
        case grayTo16Levels: colorTable = ramp(16, kGrayRamp); break;
        case tintTo16Levels: colorTable = ramp(16, shown); break;
        case pixelsToCube:
        case pixelsDiffused: colorTable = GetStandardColorTable(8); break;
        default: break;
    }
}

std::optional<PaletteRecord> ImageDisplay::WindowPalette() const {
    if (screenDepth != 8 || method == bits) return std::nullopt;
    const ColorTableRef table = systemPalette ? GetStandardColorTable(8) : colorTable;
    return BuildPaletteRecord(table->Count(), table.get());
}

// Drawing

namespace {

// Reduced further than this, a band is left to the drawing thread.
constexpr int kFarthestWeighed = 7;
// The smallest band shared by the workers, in pixels of the window times the reduction.
constexpr int64_t kSharedArea = 256 * 256;
// Of the pieces converted in one round: as a row of tiles at full size in a window 2048 pixels wide.
constexpr int64_t kBatchBytes = int64_t{256} * 2048 * 4;

}  // namespace

int ImageDisplay::TileRowsPerBand(int magnification) const {
    return method == pixels && magnification < -1 && -magnification <= kFarthestWeighed ? -magnification : 1;
}

void ImageDisplay::DrawLayer(const TLayer& layer, const VRect& viewRect, int magnification,
                             const Target& target) const {
    const ChannelSet needed = visible | ChannelSetOf(extra);
    const ChannelSet present = ChannelSetOfPlanes(layer.planes);
    if (viewRect.IsEmpty() || present == 0 || (needed & ~present) != 0) return;
    const std::vector<VRect> pieces =
        TilePieces(*layer.FirstLayerPlane(), ViewToImageRect(viewRect, magnification));

    // Converting is most of drawing a reduced view, and no piece depends on another, so the workers share it
    // where it makes pixels and nothing else. The tile store and the desktop take one thread at a time: the
    // tiles are locked, and the pieces put on the map, here.
    // A round of the workers costs more than a band of a preview takes to convert; and at full size or
    // enlarged a pixel is converted from one sample in a row, which takes less than waking the workers does.
    // Reduced, the samples of a pixel lie as far apart as the reduction, and each row of a band reads about
    // the whole width of its row of the image: a band costs its area times the reduction. A row of tiles
    // reduced six times is some forty rows of the window, and takes as long to convert as one six times
    // its size. From eight times on, though, each piece of a tile is at most 32 x 32 pixels of the window,
    // and a round of the workers for a band of such pieces costs more than it saves.
    static std::vector<Bytes> memories;  // kept from one drawing to the next
    const int weight = -magnification <= kFarthestWeighed ? -magnification : 1;
    const bool shared = method == pixels && magnification < -1 && pieces.size() > 1 &&
                        int64_t(viewRect.Width()) * viewRect.Height() * weight >= kSharedArea;
    // The tiles of a batch stay locked until it is on the map. A command's work may be holding a batch of its
    // own while the view is drawn, so drawing takes at most half as many. Each round of the workers costs
    // the wake of each, so a band takes as few as its pieces fit in.
    const int64_t room = VMBatchPages() / 2 / std::max(CountChannelsInSet(needed), 1);
    const Point tile = ImageToViewPoint(layer.FirstLayerPlane()->TileSize(), magnification, true);
    const int64_t fit = kBatchBytes / std::max<int64_t>(int64_t{tile.v} * tile.h * 4, 1);
    const size_t batchSize =
        shared ? size_t(std::clamp<int64_t>(std::min(room, fit), 1, int64_t(pieces.size()))) : 1;
    if (memories.size() < batchSize) memories.resize(batchSize);
    std::vector<PieceWork> batch(batchSize);
    for (size_t first = 0; first < pieces.size(); first += batch.size()) {
        const int count = int(std::min(batch.size(), pieces.size() - first));
        for (int i = 0; i < count; ++i)
            PreparePiece(layer, pieces[first + i], magnification, shared ? needed : 0, memories[i], batch[i]);
        const auto convert = [&](int i) {
            if (batch[i].piece) Convert(*batch[i].piece, batch[i].output, batch[i].place);
        };
        if (shared)
            RunOnWorkers(count, convert);
        else
            convert(0);
        for (int i = 0; i < count; ++i) PutPiece(batch[i], target);
    }
}

void ImageDisplay::PreparePiece(const TLayer& layer, const VRect& imageRect, int magnification,
                                ChannelSet locked, Bytes& memory, PieceWork& work) const {
    work.piece.reset();
    work.viewRect = ImageToViewRect(imageRect, magnification);
    if (work.viewRect.IsEmpty()) return;
    const Piece& piece =
        work.piece.emplace(layer, ViewToImageRect(work.viewRect, magnification), std::max(1, -magnification));
    for (int channel = 0; channel < kMaxChannels; ++channel)
        if (ChannelSetHolds(channel, locked)) piece.Samples(channel);

    const int zoom = TransferEnlarges() ? 1 : std::max(1, magnification);
    const Point size = ImageToViewPoint(piece.size, zoom);
    const int depth = OutputDepth();
    const int rowBytes = depth == 4 ? (size.h + 15) / 16 * 8 : (size.h * depth + 31) / 32 * 4;
    work.output = ScratchBlock(memory, size, depth, rowBytes);
    work.place = {work.viewRect.TopLeft(), zoom};
}

void ImageDisplay::PutPiece(const PieceWork& work, const Target& target) const {
    if (!work.piece) return;
    const Block& output = work.output;
    PixelMap map{output.data, output.rowBytes, Rect::At({}, output.Size()), output.depth, colorTable};
    if (target.sharedCube && (method == pixelsToCube || method == pixelsDiffused)) AttachCubeColorTable(map);
    DisplaySuite::TransferBitmap(map, target.map, map.bounds, work.viewRect - target.origin,
                                 method == pixels ? kTransferDither : kTransferCopy, nullptr);
}

// The others dither, and a dither must be as fine as the screen.
bool ImageDisplay::TransferEnlarges() const {
    return method == bits || method == grayLevels || method == ownIndexes || method == pixels;
}

int ImageDisplay::OutputDepth() const {
    if (method == bits) return 1;
    return method == pixels ? 32 : method == ownIndexes ? 8 : screenDepth;
}

void ImageDisplay::Convert(const Piece& piece, Block output, DitherPlace place) const {
    if (method < pixelsToBits) return ConvertChannel(piece, output, place);
    if (method == pixels) return BuildPixels(piece, output);

    const Block colors = GaplessScratch(piece.size, 32);
    BuildPixels(piece, colors);
    if (method == pixelsToPlanes) {
        DisplaySuite::DitherRGBToPlanes(colors, output, place);
    } else if (method == pixelsToCube) {
        DisplaySuite::DitherToColorCube(colors, output, place);
    } else if (method == pixelsDiffused) {
        DisplaySuite::DiffuseRGBToIndexes(colors, output, place);
    } else {
        const Block gray = PackedBlock(colors.data, piece.size);
        ConversionSuite::RGBPixelsToGray(colors.data, gray.data, CountOf(colors));
        DisplaySuite::DitherGrayToBits(gray, output, place);
    }
}

void ImageDisplay::ConvertChannel(const Piece& piece, Block output, DitherPlace place) const {
    const ConstBlock samples = piece.Samples(shown);
    if (method == bits) return DisplaySuite::AlignBitBlock(samples, output, piece.step);
    if (method == grayLevels) return DisplaySuite::MapGrayForDisplay(samples, output, piece.step);
    if (method == ownIndexes)
        return DisplaySuite::MapBlockThroughIndexTable(samples, output, piece.step, indexes);

    const Block gray = GaplessScratch(piece.size, 8);
    if (method == tintTo16Levels)
        DisplaySuite::MapBlockThroughScreenTable(samples, gray, piece.step);
    else
        DisplaySuite::MapGrayForDisplay2(samples, gray, piece.step);

    if (method == grayToBits)
        DisplaySuite::DitherGrayToBits(gray, output, place);
    else if (method == grayToPlanes)
        DisplaySuite::DitherGrayToPlanes(gray, output, place);
    else
        DisplaySuite::DitherGrayTo16Levels(gray, output, place);
}

void ImageDisplay::BuildPixels(const Piece& piece, Block output) const {
    if (shown == kChannelNone) {
        FillPixels(output, {0, 255, 255, 255});
    } else if (shown < 0) {
        GatherComposite(piece, output);
        CompositeToRGB(output);
    } else if (tint) {
        DisplaySuite::IndexedToPixels(piece.Samples(shown), output, piece.step, *tint);
    } else {
        DisplaySuite::GrayToPixels(piece.Samples(shown), output, piece.step);
    }

    for (const Overlay& overlay : overlays) {
        DisplaySuite::MappedChannelIntoPixels(piece.Samples(overlay.channel), output, piece.step, 0);
        DisplaySuite::TintPixels(output, overlay.weights, overlay.color);
    }
    if (extra >= 0) DisplaySuite::ChannelIntoPixels(piece.Samples(extra), output, piece.step, 0);
    if (corrected) ConversionSuite::MapPixelsThroughTables(output.data, CountOf(output));
}

void ImageDisplay::GatherComposite(const Piece& piece, Block output) const {
    const int count = ColorChannelCount(mode);
    if (!ChannelSetHolds(shown, visible)) {
        const uint8_t nothing = mode == kModeRGB ? 0 : mode == kModeLab ? 128 : 255;
        FillPixels(output, {nothing, nothing, nothing, nothing});
        for (int channel = 0; channel < count; ++channel)
            if (ChannelSetHolds(channel, visible))
                DisplaySuite::ChannelIntoPixels(piece.Samples(channel), output, piece.step,
                                                channel + 4 - count);
    } else if (count == 3) {
        DisplaySuite::PlanesToPixels(piece.Samples(0), piece.Samples(1), piece.Samples(2), output,
                                     piece.step);
    } else {
        DisplaySuite::FourPlanesToPixels(piece.Samples(0), piece.Samples(1), piece.Samples(2),
                                         piece.Samples(3), output, piece.step);
    }
}

// Interpolating in a grid is by far the slowest step of drawing, so the workers share it.
void ImageDisplay::CompositeToRGB(Block output) const {
    if (mode == kModeRGB) return;
    constexpr int kPixelsPerJob = 8192;
    const int rows = std::max(1, kPixelsPerJob / output.columns);
    RunOnWorkers((output.rows + rows - 1) / rows, [&](int job) {
        const Block band = output.Rows(job * rows, std::min(rows, output.rows - job * rows));
        if (inkLevels) MemorySuite::MapBlock(band.AsBytes(), band.AsBytes(), *inkLevels);
        if (mode == kModeLab)
            ConversionSuite::MapPixelsThroughGrid(band.data, CountOf(band));
        else if (coarseCMYK)
            ConversionSuite::CMYKPixelsToRGBCoarse(band.data, CountOf(band));
        else
            ConversionSuite::CMYKPixelsToRGB(band.data, CountOf(band));
    });
}

}  // namespace kv
