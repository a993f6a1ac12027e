// Image > Trap: where two inks of a CMYK image meet, the lighter ink is carried over the edge under the
// darker, so that a slight misregistration on the press leaves no white gap. Black is never changed.
#include <cmath>

#include "adjust/TransformPixelsCommand.h"
#include "dialogs/Dialogs.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/ArrayOperations.h"
#include "engine/ForkJoin.h"
#include "engine/suites/FilterSuite.h"
#include "engine/suites/SelectionSuite.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "framework/core/SettingsFields.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "resources/adjust.h"

namespace kv {
namespace {

enum TrapUnit { kTrapPixels = 1, kTrapPoints, kTrapMillimetres };

constexpr int kLargestTrap = 10;  // pixels

class TTrapWidthUnit : public TUnitsCluster {
    UnitFormat GetUnitFormat(int unit) const override {
        if (unit == kTrapPixels) return {0, 1, kLargestTrap};
        return {2, 1, unit == kTrapPoints ? 999 : 353};
    }

    // Pixels are their own base; points and millimetres are in inches.
    UnitFactor GetUnitFactor(int unit) const override {
        if (unit == kTrapPixels) return {1, 0, 1};
        return {unit == kTrapPoints ? 1 / PointsPerInch() : 1 / 25.4};
    }
};

// The trap amounts: the extra ink each pixel of cyan, magenta and yellow receives, in the result planes until
// the end. For each spreading ink, the inks that it is carried under, with the width of each.
struct InkPair {
    int dominant;
    int spreading;
    int width;
};

std::vector<InkPair> InkPairs(int width) {
    constexpr int kCyan = 0, kMagenta = 1, kYellow = 2, kBlack = 3;
    return {{kBlack, kCyan, width},    {kBlack, kMagenta, width},
            {kBlack, kYellow, width},  {kCyan, kMagenta, (width + 1) / 2},
            {kCyan, kYellow, width},   {kMagenta, kCyan, width / 2},
            {kMagenta, kYellow, width}};
}

class TTrapCommand : public TTransformPixelsCommand {
public:
    void InitTrapCommand(TImageView& view, int pixels) {
        InitTransformPixelsCommand(kCmdTrap, view);
        width = pixels;
    }

private:
    void SetUpArea() override {
        TTransformPixelsCommand::SetUpArea();
        targetChannels = ChannelSetUpTo(3);
    }

    void TransformPixels(const VRect& rect) override {
        const bool masked = selectionHasMask && mask;
        {
            const ProgressPart part(masked ? 0.95 : 1.0);
            TrapInks(rect);
        }
        if (masked) BlendThroughMask(rect);
    }

    void TrapInks(const VRect& rect) {
        const ChannelPlanes& inks = workingLayer->planes;
        for (int ink = 0; ink < 3; ++ink) FillArrayRect(*resultPlanes[ink], rect, 0);
        const std::vector<InkPair> pairs = InkPairs(width);
        for (const Point axis : {Point{0, 1}, Point{1, 0}}) {
            const ProgressPart part(0.45);
            for (int spreading = 0; spreading < 3; ++spreading) {
                for (const InkPair& pair : pairs) {
                    if (pair.spreading != spreading || pair.width == 0) continue;
                    const Point reach{axis.v * pair.width, axis.h * pair.width};
                    ForEachArea(
                        BlockPieces(*resultPlanes[spreading], rect, {2, 2}),
                        {Reading(*inks[pair.dominant]).WithMargin(reach),
                         Reading(*inks[spreading]).WithMargin(reach), Writing(*resultPlanes[spreading])},
                        [&](AreaJob& job) {
                            const Block amounts = job.Load(2);
                            FilterSuite::SpreadCompare(job.Load(0).Part(Rect::At(reach, job.area.Size())),
                                                       job.Load(1).Part(Rect::At(reach, job.area.Size())),
                                                       amounts, reach);
                            job.Store(2, amounts);
                        });
                }
            }
        }
        for (int ink = 0; ink < 3; ++ink) FinishTrapChannel(*inks[ink], *resultPlanes[ink], rect);
    }

    // Most pixels get no trap; when they do not, the median amount is given back to all.
    static void FinishTrapChannel(const TVMArray& ink, TVMArray& amounts, const VRect& rect) {
        std::vector<LevelCounts> byWorker(WorkerCount());
        ForEachTile(rect, {Reading(amounts)}, [&](const TileJob& job) {
            SelectionSuite::CountHistogram(job[0], {}, byWorker[WorkerIndex()]);
        });
        LevelCounts counts{};
        for (const LevelCounts& some : byWorker)
            for (int level = 0; level < 256; ++level) counts[level] += some[level];
        const int64_t half = rect.Area() / 2;
        int median = 0;
        for (int64_t reached = counts[0]; median < 255 && reached < half; reached += counts[++median]) {
        }
        ForEachTile(rect, {Reading(ink), Writing(amounts)},
                    [median](const TileJob& job) { FilterSuite::AddTrapAmounts(job[0], job[1], median); });
    }

    int width = 1;  // pixels
};

class CTrapModule : public CImageViewBehavior {
public:
    CTrapModule() : CImageViewBehavior("trap"_cc, 2) { RegisterViewClass<TTrapWidthUnit>("TTrapWidthUnit"); }

    void DeclareSettings(SettingsFields& fields) override {
        fields.Long(trapWidth, 1, kLargestTrap * kFixedOne, kFixedOne);
        fields.Short(unit, kTrapPixels, kTrapMillimetres, kTrapPixels);
    }

    // 8 bits a channel only: the trap works on bytes of ink.
    void EnableViewCommands(TImageView& view) override {
        const TImageDocument& document = view.Document();
        if (document.Mode() == kModeCMYK && document.Depth() == 8 && view.IsTargetChannel(kChannelCMYK))
            EnableCommand(kCmdTrap);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        if (command != kCmdTrap) return false;
        RunTrapCommand(view);
        return true;
    }

private:
    void RunTrapCommand(TImageView& view) {
        {
            const ScopedDialog<> dialog(kViewTrap);
            auto& units = dialog.Item<TUnitsCluster>("widU"_cc);
            units.SetUnit(unit);
            units.SetFieldFixed(trapWidth);
            PoseDialogOrFail(*dialog, poser);
            trapWidth = units.GetFieldFixed();
            unit = units.GetUnit();
        }
        const double resolution = FIX2X(view.Document().pageSetup.resolution);
        const int pixels =
            unit == kTrapPixels ? FIXROUND(trapWidth) : int(std::lround(resolution * FIX2X(trapWidth)));
        Owned<TTrapCommand> command = New<TTrapCommand>();
        command->InitTrapCommand(view, std::clamp(pixels, 1, kLargestTrap));
        PostImageCommand(std::move(command));
    }

    Fixed trapWidth = kFixedOne;  // in pixels, or in inches for points and millimetres
    int unit = kTrapPixels;
    CKVDialogPoser poser{"trpL"_cc};
};

}  // namespace

CModule& UTrap() {
    static CTrapModule module;
    return module;
}

}  // namespace kv
