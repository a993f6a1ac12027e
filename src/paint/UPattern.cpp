/*
 * Makes the selected rectangle of an image the current pattern and lays that pattern, repeated,
 * into image planes. DefinePattern posts a command that cuts the selection down to one repeating
 * cell and keeps it as 8-bit planes, with gray levels for the modes that GrayOf converts. The
 * command then swaps its pattern with the module's, so undoing and redoing are the same swap. To
 * lay it, a caller takes CurrentPattern, gets channel codes from MapOnto and passes them to
 * LayInto, which tiles through TilePattern.
 */
#include "color/convert/Upcalls.h"
#include "color/model/ConversionKernels.h"
#include "document/ChannelLists.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Upcalls.h"
#include "engine/AreaBuffer.h"
#include "engine/ArrayOperations.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"
#include "paint/Pattern.h"
#include "platform/base/Commands.h"
#include "platform/base/Fixed.h"

namespace kv {
namespace {

class CPatternModule : public CModule {
public:
    void TerminateModule() override { pattern.reset(); }

    Owned<TKVPattern> pattern;
};

CPatternModule& Module() {
    static CPatternModule module;
    return module;
}

// The returned block points into `memory`, so it is good only until that buffer is resized or
// destroyed.
Block Loaded(const TVMArray& array, const VRect& area, Bytes& memory) {
    memory.resize(size_t(area.Area()));
    const Block block = PackedBlock(memory.data(), area.Size());
    LoadBlock(array, area, block);
    return block;
}

// A piece that does not repeat moves to the front, because it is the likeliest to refute the next shift too.
bool RepeatsBy(const TVMArray& array, const VRect& area, VPoint shift, std::vector<VRect>& pieces) {
    Bytes memory;
    const auto differs = [&](const VRect& piece) {
        PollAbort();
        // Only pixels whose partner one shift back is also in the area are compared: in columns 0
        // to 9 with a shift of 4, columns 4 to 9 are held against 0 to 5. A piece with no such
        // pixels counts as repeating.
        const VRect part = Overlap(piece, area + shift);
        return !part.IsEmpty() && !MemorySuite::BlocksEqual(LockTileForRead(array, part).Pixels(),
                                                            Loaded(array, part - shift, memory));
    };
    const auto found = std::ranges::find_if(pieces, differs);
    if (found == pieces.end()) return true;
    std::rotate(pieces.begin(), found, found + 1);
    return false;
}

// The copy has 8 bits per pixel, and its top left moves to zero because FillWithCell reads a cell
// by coordinates that start there.
Owned<TVMArray> CopyCell(const TVMArray& source, const VRect& cell) {
    Owned<TVMArray> copy = NewVMArray(cell, 8);
    CopyArrayRect(*copy, cell, false, source);
    copy->OffsetBy(-cell.TopLeft());
    return copy;
}

void TakeBitmapCell(TKVPattern& pattern, const TImageDocument& image, const VRect& area) {
    const Owned<TVMArray> levels = CopyCell(*image.GetDocumentPlane(0), area);
    pattern.size = FindPeriod(*levels, levels->Bounds(), {1, 1});
    pattern.planes[0] = CopyCell(*levels, VRect::At({}, pattern.size));
}

void TakeCell(TKVPattern& pattern, const TImageDocument& image, ChannelSet channels, const VRect& area) {
    const ChannelSource source = ListTargetChannelCodes(image.Mode(), channels);
    pattern.mode = source.mode;
    pattern.size = {1, 1};
    // The period found for one plane is the step for the next, so the final size suits them all.
    // In an area 12 wide, a plane repeating every 2 columns and then one repeating every 3 give 6.
    for (const int code : source.codes)
        if (code >= 0) pattern.size = FindPeriod(*image.GetDocumentPlane(code), area, pattern.size);

    for (int plane = 0; plane < kMaxChannels; ++plane) {
        const int code = source.codes[plane];
        if (code >= 0)
            pattern.planes[plane] =
                CopyCell(*image.GetDocumentPlane(code), VRect::At(area.TopLeft(), pattern.size));
        else if (const std::optional<int> level = ConstantLevelOfCode(code))
            pattern.planes[plane] = NewConstantVMArray(VRect::At({}, pattern.size), 8, *level);
    }
}

// Null for a mode not listed here, and PatternGrayLevels then falls back on plane 0. The mode,
// planes and colour table must already be set, as the conversion reads them.
Owned<TVMArray> GrayOf(const TKVPattern& pattern, ByteRange inkRange) {
    const PlaneRefs planes = BorrowPlanes(pattern.planes);
    Owned<TVMArray> gray = NewVMArray(planes[0]->Bounds(), 8);
    switch (pattern.mode) {
        case kModeIndexed:
        case kModeDuotone: ConvertIndexedToGray(*planes[0], *gray, pattern.colorTable); break;
        case kModeRGB: ConvertRGBToGray({planes[0], planes[1], planes[2]}, *gray); break;
        case kModeCMYK:
            ConvertCMYKToGray({planes[0], planes[1], planes[2], planes[3]}, *gray, inkRange);
            break;
        default: return nullptr;
    }
    return gray;
}

class TDefinePattern : public TImageCommand {
    void Prepare() override {
        const TImageDocument& image = Document();
        // The bounds are copied out before the deselect command is chained, so the cell is still
        // cut from the old selection.
        const VRect area = image.GetSelectionArea().bounds;
        if (area.IsEmpty()) RaiseSilentFailure();
        ChainImageCommand(NewDeselectCommand(View(), true));

        otherPattern = New<TKVPattern>();
        if (image.Depth() == 1)
            TakeBitmapCell(*otherPattern, image, area);
        else
            TakeCell(*otherPattern, image, View().TargetChannels(), area);
        otherPattern->colorTable = image.colorTable;
        otherPattern->gray = GrayOf(*otherPattern, image.byteRange);
        if (otherPattern->mode == kModeCMYK) otherPattern->inkRange = image.byteRange;
    }

    // After the first swap otherPattern holds the previous pattern, or null if there was none, so
    // undoing the first definition leaves no current pattern.
    void Exchange() override { std::swap(Module().pattern, otherPattern); }

    void Destroy() override {
        otherPattern.reset();
        TImageCommand::Destroy();
    }

    Owned<TKVPattern> otherPattern;  // the one that is not current
};

// Fills the block with the cell, starting at its pixel `phase`.
void FillWithCell(const TVMArray& cell, Point phase, Block block) {
    const Point size = cell.Bounds().Size();
    const Rect once = Overlap(Rect::At({}, size), Rect::At({}, block.Size()));
    // The phase must lie within the cell, so at most four copies of it touch the first cell's
    // worth of the block. For a cell 8 wide and a phase of 3, columns 0 to 4 get cell columns 3 to
    // 7, and columns 5 to 7 get 0 to 2.
    for (const int down : {0, size.v})
        for (const int across : {0, size.h}) {
            const Point corner = Point{down, across} - phase;
            const Rect part = Overlap(Rect::At(corner, size), once);
            if (!part.IsEmpty()) LoadBlock(cell, part - corner, block.Part(part));
        }
    if (once.Size() != block.Size()) MemorySuite::TileBytePattern(block, once.Size());
}

}  // namespace

CModule& UPattern() {
    return Module();
}

const TKVPattern* CurrentPattern() {
    return Module().pattern.get();
}

const TVMArray* PatternGrayLevels() {
    const TKVPattern* pattern = CurrentPattern();
    if (!pattern) return nullptr;
    return pattern->gray ? pattern->gray.get() : pattern->planes[0].get();
}

void DefinePattern(TImageView& source) {
    Owned<TImageCommand> command = New<TDefinePattern>();
    command->InitImageCommand(kCmdDefinePattern, source, CommandEffect::undoableNoChange);
    PostImageCommand(std::move(command));
}

ChannelCodes TKVPattern::MapOnto(const TImageDocument& document, ChannelSet channels) const {
    ChannelSource source{.mode = mode,
                         .palette = {reinterpret_cast<const uint8_t*>(&colorTable), sizeof colorTable}};
    for (int plane = 0; plane < kMaxChannels; ++plane)
        source.codes[plane] = planes[plane] ? plane : kChannelNone;
    return MapSourceChannels(source, ChannelTargetOf(document, channels),
                             {.allowIndexed = true,
                              .paletteMismatch = kErrPatternColorTable,
                              .incompatibleMode = kErrPatternMode});
}

// For a document that is not CMYK this is the pattern's own range, and given that, LayInto skips
// its ink mapping.
ByteRange TKVPattern::InkRangeIn(const TImageDocument& document) const {
    return document.Mode() == kModeCMYK ? document.byteRange : inkRange;
}

void TKVPattern::LayInto(const PlaneRefs& destination, const VRect& area, const ChannelCodes& map,
                         VPoint origin, ByteRange into) const {
    const bool inks = mode == kModeCMYK && into != inkRange;
    for (int channel = 0; channel < kMaxChannels; ++channel) {
        if (!destination[channel]) continue;
        TVMArray& plane = *destination[channel];
        const int code = map[channel];
        // For these codes plane 0 holds colour table indices, so it is tiled unchanged first and
        // the gun's table turns the indices into levels afterwards.
        const LookUpTable* const gun = code == kChannelIndexedRed     ? &colorTable.red
                                       : code == kChannelIndexedGreen ? &colorTable.green
                                       : code == kChannelIndexedBlue  ? &colorTable.blue
                                                                      : nullptr;
        if (const std::optional<int> level = ConstantLevelOfCode(code))
            FillArrayRect(plane, area, *level);
        else
            TilePattern(code >= 0 ? *planes[code] : gray && !gun ? *gray : *planes[0], plane, area, origin);
        if (gun) MapArrayRect(plane, area, *gun);
        // Limited to the first four codes and channels, so any further channel keeps its levels
        // when the ranges differ.
        if (inks && code >= 0 && code < 4 && channel < 4)
            MapArrayRect(plane, area, BuildByteRangeMap(inkRange, into));
    }
}

void TKVPattern::Destroy() {
    planes = {};
    gray.reset();
    TObject::Destroy();
}

// Gives, for each axis, the smallest multiple of the passed step by which the area repeats, or the
// full extent if none up to half of it does. With an extent of 10 the longest shift tried is 5. A
// step must be at least 1, or the shift would never grow.
Point FindPeriod(const TVMArray& array, const VRect& area, Point period) {
    std::vector<VRect> pieces = TilePieces(array, area);
    for (const Axis axis : kBothAxes) {
        const int longest = area.Extent(axis) / 2;
        VPoint shift;
        shift[axis] = period[axis];
        while (shift[axis] <= longest && !RepeatsBy(array, area, shift, pieces)) shift[axis] += period[axis];
        period[axis] = shift[axis] <= longest ? shift[axis] : area.Extent(axis);
    }
    return period;
}

void TilePattern(const TVMArray& cell, TVMArray& destination, const VRect& area, VPoint origin) {
    const Point size = cell.Bounds().Size();
    Bytes levels;
    for (const VRect& piece : TilePieces(destination, area)) {
        Point phase = piece.TopLeft() + origin;
        // FloorDivide rounds down, so negative positions also end within the cell: -3 with a size
        // of 8 becomes -3 + 8 = 5.
        for (const Axis axis : kBothAxes) phase[axis] -= FloorDivide(phase[axis], size[axis]) * size[axis];

        const WriteLock lock = LockTileForOverwrite(destination, piece);
        if (destination.Depth() == 8) {
            FillWithCell(cell, phase, lock.Pixels());
        } else {
            // The cell is in bytes, so a plane of another depth is filled by way of a byte buffer
            // and then reduced to bits.
            levels.resize(size_t(piece.Area()));
            const Block block = PackedBlock(levels.data(), piece.Size());
            FillWithCell(cell, phase, block);
            MemorySuite::BytesToBits(block, lock.Pixels());
        }
    }
}

// Zero is a real level, so a caller must test whether there is a value, not the value itself.
std::optional<int> ConstantLevelOfCode(int code) {
    switch (code) {
        case kChannelAll0: return 0;
        case kChannelAll128: return 128;
        case kChannelAll255: return 255;
        default: return std::nullopt;
    }
}

}  // namespace kv
