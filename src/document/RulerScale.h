// How a ruler is divided at one magnification: ticks at least 5 pixels apart, and labels at least 32.
#pragma once

#include <array>

namespace kv {

struct RulerScale {
    static constexpr int kLabelTickLength = 14;

    double tickSpacing = 1;  // screen pixels
    int labelStep = 1;       // ruler units from one label to the next
    // Ticks from one label to the next, then from one tick of each shorter length to the next; 0 where a
    // length is not used.
    std::array<int, 6> tickDivisors{};

    // Ticks are numbered from the origin, in either direction.
    bool HasLabel(int tick) const { return tick % tickDivisors[0] == 0; }
    int Label(int tick) const;
    int TickLength(int tick) const;
    // Of the labels, every how many may be drawn so that labels `length` pixels long stay apart.
    int LabelsApart(int length) const;
};

// `unit` is a RulerUnit.
RulerScale ComputeRulerScale(int unit, double pixelsPerInch, int magnification);

}  // namespace kv
