// Threshold arrays for halftone screens.
//
// The screen's cell is moved to the nearest one with corners on whole pixels. A whole number of such cells
// fits a square tile. The pixels of a cell are ranked by the spot function, and neighbouring cells take turns
// at each rank, so that a small cell still gives some 200 levels.
#include <cmath>
#include <numbers>
#include <numeric>

#include "engine/AreaBuffer.h"
#include "engine/VMArray.h"
#include "engine/suites/LowLevelTable.h"
#include "engine/suites/SharedTables.h"
#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Shapes.h"
#include "print/Screens.h"

namespace kv {
namespace {

constexpr int kLargestTile = 256;
constexpr int kSpotOne = 32767;  // the edge of the cell, in the spot function's coordinates

// An angle of 0 to 45 degrees, and the mirrorings that take its screen to the one that was asked for.
struct FoldedAngle {
    double radians = 0;
    bool flipHorizontal = false;
    bool flipVertical = false;
    bool transpose = false;
};

FoldedAngle FoldAngle(double degrees) {
    while (degrees > 180) degrees -= 360;
    while (degrees <= -180) degrees += 360;
    FoldedAngle folded;
    if ((folded.flipHorizontal = degrees < 0)) degrees = -degrees;
    if ((folded.flipVertical = degrees > 90)) degrees = 180 - degrees;
    if ((folded.transpose = degrees > 45)) degrees = 90 - degrees;
    folded.radians = degrees * std::numbers::pi / 180;
    return folded;
}

struct ScreenCell {
    int p = 0, q = 0;  // the side of the tile, in cells along the screen's two directions
    int sharing = 0;   // 2^sharing cells take turns
    int tileSide = 0;  // pixels

    int CellsInTile() const { return p * p + q * q; }
    Point Side() const { return {tileSide * p / CellsInTile(), tileSide * q / CellsInTile()}; }
};

std::optional<ScreenCell> CellWithSide(int p, int q, int sharing) {
    if (p + q > kLargestTile || p <= 0 || q < 0 || q > p) return std::nullopt;
    const int maskA = (1 << sharing / 2) - 1, maskB = (1 << (sharing + 1) / 2) - 1;
    ScreenCell cell{p / std::gcd(p, q), q / std::gcd(p, q), sharing};
    while (((cell.p | cell.q) & maskA) != 0 || ((cell.p + cell.q) & maskB) != 0) {
        cell.p *= 2;
        cell.q *= 2;
    }
    cell.tileSide = cell.p * p + cell.q * q;
    return cell.tileSide <= kLargestTile ? std::optional(cell) : std::nullopt;
}

// Searches in a square spiral around the exact side.
ScreenCell ChooseScreenCell(double size, double radians) {
    size = std::clamp(size, 1.0, 64.0);
    int sharing = 0;
    while (sharing < 6 && size * size * (1 << sharing) < 200) ++sharing;

    constexpr Point kSteps[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    Point side{int(std::lround(size * std::cos(radians))), int(std::lround(size * std::sin(radians)))};
    for (int leg = 0;; ++leg)
        for (int step = 0; step <= leg / 2; ++step, side += kSteps[leg % 4])
            if (const std::optional<ScreenCell> cell = CellWithSide(side.v, side.h, sharing)) return *cell;
}

// Round near the centre of the cell, and the same turned inside out near its corners.
int32_t InnerKey(int squaredDistance) {
    return INT32_MAX - squaredDistance;
}

int32_t OuterKey(int squaredDistance) {
    return squaredDistance - INT32_MAX;
}

int32_t SpotKey(SpotShape shape, int x, int y) {
    const int a = std::abs(x), b = std::abs(y);
    const auto squared = [](int first, int second) { return first * first + second * second; };
    const auto inner = [&] { return InnerKey(squared(a, b)); };
    const auto outer = [&] { return OuterKey(squared(kSpotOne - a, kSpotOne - b)); };
    switch (shape) {
        case SpotShape::elliptical:
            return a + b <= 24576 ? inner() : a + b >= 40304 ? outer() : kSpotOne - 85 * a / 100 - b;
        case SpotShape::ellipse: {
            const int w = 3 * a + 4 * b - 98304;
            if (w < 0) return InnerKey(squared(a, 4 * b / 3) / 2);
            return w > kSpotOne ? OuterKey(squared(kSpotOne - a, 4 * (kSpotOne - b) / 3) / 2) : -w;
        }
        case SpotShape::line: return kSpotOne - b;
        case SpotShape::square: return kSpotOne - std::max(a, b);
        case SpotShape::cross: return kSpotOne - std::min(a, b);
        default: return a + b <= kSpotOne ? inner() : outer();
    }
}

// Rises with the angle, by 8192 a half turn.
int PseudoAngle(int x, int y) {
    if (y < 0) return -PseudoAngle(x, -y);
    if (x < 0) return 8192 - PseudoAngle(-x, y);
    return y > x ? 4096 - PseudoAngle(y, x) : y >> 4;
}

struct Sample {
    int32_t key;
    int16_t tieKey;
    int row, column;  // from the centre of the cell

    auto operator<=>(const Sample&) const = default;
};

// Of two edges that face each other, one belongs to the cell.
bool IsInCell(Point pixel, Point side) {
    const auto nearer = [&](Point neighbour) {
        const Point away = pixel - neighbour;
        return away.v * away.v + away.h * away.h - pixel.v * pixel.v - pixel.h * pixel.h;
    };
    const Point across{-side.h, side.v};
    return nearer(side) > 0 && nearer(across) > 0 && nearer(-side) >= 0 && nearer(-across) >= 0;
}

std::vector<Sample> RankCellPixels(SpotShape shape, const ScreenCell& cell) {
    const double length = std::sqrt(cell.CellsInTile());
    const int cosine = int(std::lround(16384 * cell.p / length)),
              sine = int(std::lround(16384 * cell.q / length));
    const Fixed scale = Fixed(std::lround(kFractOne * length / cell.tileSide));
    const auto toSpot = [&](int rotated) {
        return std::max<int>(int16_t(FixedMultiply(rotated >> 14, scale) >> 3), -kSpotOne);
    };

    // In 1/32 pixel. Half a pixel keeps a round dot symmetric.
    const Point side = cell.Side();
    const int offset = shape == SpotShape::round && side.v == side.h && side.v % 2 == 0 ? 16 : 0;
    const int radius = side.v / 2 + side.h / 2 + 4;

    const ScopedValue repeatable(RandomSeed(), 1);
    std::vector<Sample> samples;
    for (int row = -radius; row <= radius; ++row) {
        for (int column = -radius; column <= radius; ++column) {
            if (!IsInCell({row, column}, side)) continue;
            const int y = 32 * row + offset, x = 32 * column + offset;
            const int u = toSpot(cosine * y + sine * x), v = toSpot(cosine * x - sine * y);
            const int tieKey = shape < SpotShape::line ? PseudoAngle(u, v) : NextRandom();
            samples.push_back({SpotKey(shape, u, v), int16_t(tieKey), row, column});
        }
    }
    std::ranges::sort(samples, std::greater());
    return samples;
}

Bytes BuildThresholdArray(SpotShape shape, const ScreenCell& cell, const FoldedAngle& folds) {
    const int size = cell.tileSide;
    Bytes tile(size * size);
    const auto pixel = [&](Point at) -> uint8_t& {
        at = {(at.v % size + size) % size, (at.h % size + size) % size};
        if (folds.flipHorizontal) at.h = size - 1 - at.h;
        if (folds.flipVertical) at.v = size - 1 - at.v;
        return tile[folds.transpose ? at.h * size + at.v : at.v * size + at.h];
    };
    const auto inTile = [&](int place) { return 0 <= place && place < cell.CellsInTile(); };

    const std::vector<Sample> samples = RankCellPixels(shape, cell);
    const int levels = int(samples.size()) << cell.sharing;
    const Point side = cell.Side();
    for (int along = 0; along < cell.p + cell.q; ++along) {
        for (int across = -cell.q; across < cell.p; ++across) {
            if (!inTile(cell.p * along - cell.q * across) || !inTile(cell.q * along + cell.p * across))
                continue;
            const Point centre{along * side.v - across * side.h, across * side.v + along * side.h};
            int level = BayerThreshold(along & 7, across & 7, cell.sharing);
            for (const Sample& sample : samples) {
                pixel(centre + Point{sample.row, sample.column}) =
                    uint8_t((2 * level + 1) * 255 / (2 * levels) + 1);
                level += 1 << cell.sharing;
            }
        }
    }
    return tile;
}

}  // namespace

Owned<TVMArray> MakeBitmapScreen(const ScreenRecord& screen, Fixed deviceResolution) {
    if (InBusyPeriod()) PollAbort();
    const FoldedAngle angle = FoldAngle(90 - FIX2X(screen.angle));
    const ScreenCell cell = ChooseScreenCell(double(deviceResolution) / screen.frequency, angle.radians);
    const SpotShape shape = screen.shape == SpotShape::custom ? SpotShape::round : screen.shape;
    const Bytes tile = BuildThresholdArray(shape, cell, angle);

    const Rect bounds{0, 0, cell.tileSide, cell.tileSide};
    Owned<TVMArray> array = NewVMArray(bounds, 8);
    StoreBlock(*array, bounds, PackedBlock(tile.data(), bounds.Size()));
    return array;
}

}  // namespace kv
