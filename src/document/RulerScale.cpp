/*
 * Works out the spacing of a ruler's ticks and labels by starting at a fine division of the unit
 * and multiplying it by small factors. ComputeRulerScale first climbs until the ticks are far
 * enough apart, then goes on until the labels are, noting on the way how many ticks each longer
 * mark spans. The RulerScale it returns uses these divisors to tell which tick is long, which is
 * labelled and with what number.
 */
#include "document/RulerScale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>
#include <vector>

#include "framework/application/Preferences.h"

namespace kv {
namespace {

constexpr double kMinTickSpacing = 5;
constexpr double kMinLabelSpacing = 32;

// Climbs from the finest division of a unit to ever coarser ones.
class Ladder {
public:
    Ladder(double spacing, int partsOfUnit, std::initializer_list<int> firstFactors)
        : spacing(spacing), partsOfUnit(partsOfUnit), factors(firstFactors) {}

    // Answers the factor taken. A 2 is taken before a 5 when it is enough.
    int Climb(double wanted, bool mayReorder) {
        while (factors.size() < rung + 2) factors.insert(factors.end(), {5, 2});
        if (mayReorder && spacing * 2 >= wanted && factors[rung] == 5 && factors[rung + 1] == 2)
            std::swap(factors[rung], factors[rung + 1]);
        const int factor = factors[rung++];
        spacing *= factor;
        if (partsOfUnit == 1)
            wholeUnits *= factor;
        else
            partsOfUnit /= factor;
        return factor;
    }

    double spacing;  // screen pixels of one division
    int partsOfUnit;
    int wholeUnits = 1;

private:
    std::vector<int> factors;  // goes on with 5, 2, 5, 2
    size_t rung = 0;
};

// The first factors of a unit must multiply through its parts exactly, as five 2s do for 32 and 3,
// 2, 2 for 12, since Climb divides partsOfUnit in whole numbers until it is 1.
Ladder LadderFor(int unit, double pixelsPerInch, int magnification) {
    double shown = unit == kRulerPixels ? 1 : pixelsPerInch;
    shown = magnification > 0 ? shown * magnification : shown / -magnification;
    switch (unit) {
        case kRulerInches: return {shown / 32, 32, {2, 2, 2, 2, 2}};
        case kRulerCentimeters: return {shown / 25.4, 10, {}};
        case kRulerPoints: return {shown / PointsPerInch(), 1, {3, 2, 2, 3, 2}};
        case kRulerPicas: return {shown / PointsPerInch(), 12, {3, 2, 2, 3, 2}};
        default: return {shown, 1, {}};
    }
}

}  // namespace

int RulerScale::Label(int tick) const {
    return std::abs(tick) / tickDivisors[0] * labelStep;
}

int RulerScale::LabelsApart(int length) const {
    const double spacing = tickSpacing * tickDivisors[0];
    // The small allowance keeps a rounding error from turning an exact fit into one label more.
    return std::max(1, int(std::ceil(length / spacing - 1e-9)));
}

int RulerScale::TickLength(int tick) const {
    constexpr int kLengths[] = {kLabelTickLength, 9, 7, 5, 3};
    for (int level = 0; level < 5; ++level)
        if (tickDivisors[level] != 0 && tick % tickDivisors[level] == 0) return kLengths[level];
    return 2;
}

RulerScale ComputeRulerScale(int unit, double pixelsPerInch, int magnification) {
    Ladder ladder = LadderFor(unit, pixelsPerInch, magnification);
    while (ladder.spacing < kMinTickSpacing) ladder.Climb(kMinTickSpacing, true);

    RulerScale scale{.tickSpacing = ladder.spacing};
    int ticks = 1;
    // Centimeters at 72 pixels per inch and magnification 1 start at 2.83 pixels per millimeter.
    // The first loop takes 2, for ticks 5.67 apart. This one takes 5 and 2, so a longer tick comes
    // every 5 ticks and a label every 10, with labelStep 2.
    for (int level = 5; ladder.spacing < kMinLabelSpacing || ladder.partsOfUnit > 1; --level) {
        if (level > 0) scale.tickDivisors[level] = ticks;
        ticks *= ladder.Climb(kMinLabelSpacing, ladder.partsOfUnit == 1);
    }
    scale.tickDivisors[0] = ticks;
    scale.labelStep = ladder.wholeUnits;

    // A single length between the shortest and the labelled one stands out better as the longer of the two.
    if (scale.tickDivisors[3] == 0) std::swap(scale.tickDivisors[3], scale.tickDivisors[4]);
    return scale;
}

}  // namespace kv
