/*
 * Wraps kernels of FilterSuite in lambdas that carry their settings, and hands them to
 * RunNeighbourhoodFilter with the margin they need around a block.
 */
#include "engine/RankFilters.h"

#include "engine/Neighbourhood.h"

namespace kv {

void RunMinOrMax(const TVMArray& source, TVMArray& destination, const Rect& area, int radius, int edges,
                 Extreme extreme, bool alternate) {
    // A negative radius gives a margin of 0, while the kernel still gets the radius as it came.
    RunNeighbourhoodFilter(
        source, destination, area,
        [=](ConstBlock from, Block to) { FilterSuite::MinMaxRadius(from, to, extreme, radius, alternate); },
        std::max(radius, 0), edges);
}

void RunMedian(const TVMArray& source, TVMArray& destination, const Rect& area, int radius, int edges) {
    // Radius 1 has a kernel of its own, which needs no captured radius.
    if (radius == 1)
        return RunNeighbourhoodFilter(source, destination, area, FilterSuite::Median3x3, 1, edges);
    RunNeighbourhoodFilter(
        source, destination, area,
        [=](ConstBlock from, Block to) { FilterSuite::MedianRadius(from, to, radius); }, radius, edges);
}

void RunTraceContour(const TVMArray& source, TVMArray& destination, const Rect& area,
                     const ContourSettings& settings, int edges) {
    // A margin of 1 is enough, since a pixel is compared with nothing further off than its four
    // sides.
    RunNeighbourhoodFilter(
        source, destination, area,
        [=](ConstBlock from, Block to) { FilterSuite::TraceContour(from, to, settings); }, 1, edges);
}

}  // namespace kv
