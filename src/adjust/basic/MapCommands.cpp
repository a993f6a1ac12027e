#include "adjust/basic/MapCommands.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ForkJoin.h"
#include "engine/VMemory.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"
#include "platform/base/Commands.h"
#include "platform/base/ScopeGuard.h"

namespace kv {
namespace {

constexpr int kNeutralChroma = 128;
constexpr int kNoInk = 255;

class TInvertBitmapCommand : public TImageCommand {
private:
    void Prepare() override { otherPlane = NewVMArrayLike(Plane()->Bounds(), *Plane()); }

    void DoChange() override {
        const ProgressScope progress(CommandNumber());
        ForEachTile(Plane()->Bounds(), {Reading(*Plane()), Overwriting(*otherPlane)}, [](const TileJob& job) {
            MemorySuite::CopyBitBlock(job[0], job[1]);
            MemorySuite::InvertBitBlock(job[1]);
        });
        Exchange();
    }

    void Exchange() override { Document().SwapPlane(0, otherPlane); }

    void Destroy() override {
        otherPlane.reset();
        TImageCommand::Destroy();
    }

    TVMArray* Plane() const { return Document().GetDocumentPlane(0); }

    Owned<TVMArray> otherPlane;  // the one that the document does not hold now
};

// Inverting twice gives back every level, so that an image without a selection is inverted where it lies and
// undo and redo invert it again: no second copy of it is made and kept for undo.
class TInvertInPlaceCommand : public TImageCommand {
public:
    void InitInvertInPlace(TImageView& view, ChannelSet targets) {
        InitImageCommand(kCmdInvert, view);
        channels = targets;
    }

private:
    void DoChange() override { InvertPlanes(true); }
    void UndoChange() override { InvertPlanes(false); }
    void RedoChange() override { InvertPlanes(false); }

    struct Inverted {
        TVMArray* plane;
        std::vector<Rect> pieces;
        int done = 0;
    };

    // A failure halfway, or Escape in the first do, inverts back what was done, leaving the image as it was.
    // A page that the scratch disk has no room for when it makes way stays in memory instead, as for an
    // exchange, so that a full disk cannot leave the image inverted in part.
    void InvertPlanes(bool mayCancel) {
        const ProgressScope progress(CommandNumber());
        const VMOverdraft whole;
        TImageDocument& image = Document();
        std::vector<Inverted> planes;
        ForEachChannelOf(channels, [&](int channel, int) {
            TVMArray& plane = *image.GetDocumentPlane(channel);
            planes.push_back({&plane, TilePieces(plane, plane.Bounds())});
        });
        const OnFailure takeBack([&] {
            CatchFailure([&] {
                const CancelBlock block;
                for (Inverted& inverted : planes) {
                    inverted.pieces.resize(inverted.done);
                    InvertPieces(inverted, false);
                }
            });
        });
        // The planes of an image mostly have pixels in the same tiles. Those go through one walk, each batch
        // in all of them, which takes no more rounds of the workers than one plane does.
        for (Inverted& inverted : planes) InvertUniformPieces(inverted);
        std::vector<std::vector<Inverted*>> walks;
        for (Inverted& inverted : planes) {
            const auto alike = std::ranges::find_if(walks, [&](const std::vector<Inverted*>& walk) {
                return std::ranges::equal(MixedPieces(*walk.front()), MixedPieces(inverted));
            });
            if (alike == walks.end())
                walks.push_back({&inverted});
            else
                alike->push_back(&inverted);
        }
        for (int step = 0; step < std::ssize(walks); ++step) {
            const ProgressPart part(step, std::ssize(walks));
            InvertMixedPieces(walks[step], mayCancel);
        }
        image.InvalidateDocumentArea(channels, image.GetImageBounds());
    }

    static void InvertPieces(Inverted& inverted, bool mayCancel) {
        InvertUniformPieces(inverted);
        InvertMixedPieces({&inverted}, mayCancel);
    }

    // The pieces lie in one tile each. A tile of one level takes the other without being given pixels; those
    // come first, so that `done` counts the pieces inverted from the start, whatever stops the walk.
    static void InvertUniformPieces(Inverted& inverted) {
        TVMArray& plane = *inverted.plane;
        const auto level = [&](const Rect& piece) {
            return piece == plane.TileRectOfPoint(piece.TopLeft())
                       ? plane.PageConstantAtPoint(piece.TopLeft())
                       : kNotUniform;
        };
        const auto mixed = std::ranges::stable_partition(inverted.pieces, [&](const Rect& piece) {
                               return level(piece) != kNotUniform;
                           }).begin();
        inverted.done = 0;
        for (auto piece = inverted.pieces.begin(); piece != mixed; ++piece, ++inverted.done)
            plane.SetPageConstant(plane.TileIndexOfPoint(piece->TopLeft()), 255 - level(*piece));
    }

    // Those that InvertUniformPieces left.
    static std::span<const Rect> MixedPieces(const Inverted& inverted) {
        return std::span(inverted.pieces).subspan(inverted.done);
    }

    // Planes whose pixels lie in the same pieces: a job inverts its piece in each.
    static void InvertMixedPieces(const std::vector<Inverted*>& walk, bool mayCancel) {
        std::vector<ArrayUse> uses;
        std::vector<int> uniform;
        for (Inverted* inverted : walk) {
            uses.push_back(Writing(*inverted->plane));
            uniform.push_back(inverted->done);
        }
        const std::span<const Rect> pieces = MixedPieces(*walk.front());
        WalkOptions options = UninterruptedWalk(walk.front()->plane->Bounds());
        options.mayCancel = mayCancel;
        options.after = [&](int index) {
            for (size_t i = 0; i < walk.size(); ++i) walk[i]->done = uniform[i] + index + 1;
        };
        ForEachArea(
            std::vector<Rect>(pieces.begin(), pieces.end()), uses,
            [count = int(uses.size())](AreaJob& job) {
                for (int use = 0; use < count; ++use) MemorySuite::InvertBlock(job.Pixels(use, job.area));
            },
            options);
    }

    ChannelSet channels = 0;  // as the view targeted them when the command was given
};

// The halves go away from the centre.
int Stretch(int distance, int numerator, int denominator) {
    const int stretched = (std::abs(distance) * numerator + denominator / 2) / denominator;
    return distance < 0 ? -stretched : stretched;
}

}  // namespace

void TInvertCommand::MapChannel(int, ConstBlock source, Block destination) const {
    MemorySuite::CopyBlock(source, destination);
    MemorySuite::InvertBlock(destination);
}

Owned<TImageCommand> MakeInvertBitmapCommand(TImageView& view) {
    Owned<TImageCommand> command = New<TInvertBitmapCommand>();
    command->InitImageCommand(kCmdInvert, view);
    return command;
}

Owned<TImageCommand> MakeInvertInPlaceCommand(TImageView& view) {
    const TImageDocument& image = view.Document();
    const ChannelSet channels = view.TargetChannels() & ChannelSetOfPlanes(image.layer->planes);
    // While all pages are in memory none has to make way, and none can find the scratch disk full. Where
    // some are on the disk, the copy that undo keeps is made first, so that a full disk is known before the
    // image changes.
    const VMFigures figures = GetVMFigures();
    const bool inMemory = figures.scratchBytes[0] == 0 && figures.scratchBytes[1] == 0;
    bool inPlace =
        image.Depth() == 8 && image.Mode() != kModeIndexed && !image.HasSelection() && channels && inMemory;
    ForEachChannelOf(channels,
                     [&](int channel, int) { inPlace &= !image.GetDocumentPlane(channel)->IsSinglePage(); });
    if (!inPlace) return nullptr;
    Owned<TInvertInPlaceCommand> command = New<TInvertInPlaceCommand>();
    command->InitInvertInPlace(view, channels);
    return command;
}

bool TargetsLabComposite(const TImageView& view) {
    return view.Document().Mode() == kModeLab && view.TargetChannels() == CompositeChannelSet(kModeLab);
}

LevelCounts CountTones(TImageView& view, bool preferLuminosity) {
    const ChannelSet channels = TargetsLabComposite(view) ? ChannelSetOf(0) : view.TargetChannels();
    return CountHistogram(view, channels, {.preferLuminosity = preferLuminosity, .sumComposite = true})[0];
}

void TOneMapCommand::MapChannel(int, ConstBlock source, Block destination) const {
    MemorySuite::MapBlock(source, destination, map);
}

void TLightnessMapCommand::SetUpArea() {
    TOneMapCommand::SetUpArea();
    lightnessOnly = TargetsLabComposite(View());
}

void TLightnessMapCommand::MapChannel(int channel, ConstBlock source, Block destination) const {
    if (lightnessOnly && channel != 0)
        MemorySuite::CopyBlock(source, destination);
    else
        TOneMapCommand::MapChannel(channel, source, destination);
}

int MeanLevel(const LevelCounts& counts) {
    int64_t pixels = 0, sum = 0;
    for (int level = 0; level < 256; ++level) {
        pixels += counts[level];
        sum += level * counts[level];
    }
    return pixels == 0 ? BrightnessValues{}.meanLevel : int((2 * sum + pixels) / (2 * pixels));
}

// The brightness comes before a stretch and after a compression, so that neither makes it smaller.
LookUpTable BuildBrightnessMap(const BrightnessValues& values) {
    const auto [mean, brightness, contrast] = values;
    const int span = 255 - std::abs(contrast) * 255 / 100;
    const auto adjust = [&](int level) {
        if (contrast < 0) return mean + brightness + Stretch(level - mean, span, 255);
        const int distance = level + brightness - mean;
        if (span == 0) return distance < 0 ? 0 : 255;
        return mean + Stretch(distance, 255, span);
    };
    LookUpTable map;
    for (int level = 0; level < 256; ++level) map[level] = ClampLevel(adjust(level));
    return map;
}

void TBrightnessCommand::BuildMaps(bool forScreen) {
    map = BuildBrightnessMap(values);
    if (forScreen) WidenFlatTable(map);
}

std::optional<LookUpTable> BuildEqualizingMap(const LevelCounts& counts) {
    int low = 0, high = 255;
    while (low < high && counts[low] == 0) ++low;
    while (low < high && counts[high] == 0) --high;
    if (low == high) return std::nullopt;

    // From the middle of the darkest level's pixels to the middle of each level's.
    std::array<int64_t, 256> below{};
    for (int level = low + 1; level <= high; ++level)
        below[level] = below[level - 1] + (counts[level - 1] + 1) / 2 + counts[level] / 2;

    LookUpTable map;
    for (int level = 0; level < 256; ++level)
        map[level] = uint8_t(std::lround(double(below[std::min(level, high)]) * 255 / double(below[high])));
    return map;
}

void TThresholdCommand::BuildMaps(bool) {
    for (int input = 0; input < 256; ++input) map[input] = input < level ? 0 : 255;
}

void TThresholdCommand::MapRGB(const ConstPlanes<3>& source, const Planes<3>& destination) const {
    ConversionSuite::RGBPlanesToGrayWeighted(source, destination[0]);
    MemorySuite::MapBlock(destination[0], destination[0], map);
    for (const int plane : {1, 2}) MemorySuite::CopyBlock(destination[0], destination[plane]);
}

void TThresholdCommand::MapCMYK(const ConstPlanes<4>& source, const Planes<4>& destination) const {
    ConversionSuite::RGBPlanesToGrayMasked(source, destination[3]);
    MemorySuite::MapBlock(destination[3], destination[3], map);
    for (const int plane : {0, 1, 2}) MemorySuite::FillBlock(destination[plane], kNoInk);
}

void TThresholdCommand::MapOtherThreeChannel(const ConstPlanes<3>& source,
                                             const Planes<3>& destination) const {
    MemorySuite::MapBlock(source[0], destination[0], map);
    for (const int plane : {1, 2}) MemorySuite::FillBlock(destination[plane], kNeutralChroma);
}

// 32 levels are those of a screen with 5 bits a gun.
void TPosterizeCommand::BuildMaps(bool) {
    for (int input = 0; input < 256; ++input)
        map[input] =
            uint8_t(levels == 32 ? (input & ~7) + (input >> 5) : levels * input / 256 * 255 / (levels - 1));
}

}  // namespace kv
