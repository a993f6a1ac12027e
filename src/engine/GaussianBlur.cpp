/*
 * Blurs an area of one array into another by one of three routes, chosen by how far the blur
 * reaches. A small radius is convolved with integer weights; a larger one is turned into a plan of
 * boxes, run as square blocks while the reach is at most 51 and otherwise along one axis and then
 * the other. Reach queries take the same branch as the blur, so both agree on the margin. An
 * optional post pass either replaces the block routine or finishes the blurred pixels afterwards.
 */
#include "engine/GaussianBlur.h"

#include <cmath>
#include <numeric>

#include "engine/ForkJoin.h"
#include "engine/Neighbourhood.h"
#include "engine/VMArray.h"
#include "engine/suites/ScratchBlock.h"
#include "framework/core/Progress.h"

namespace kv {
namespace {

// Square boxes round otherwise than boxes along rows and then columns, so only the reach decides.
constexpr int kLargestSquareReach = 51;
// Beyond this a block's margins cost more than a second walk does. The bytes are the same.
constexpr int kLargestReachOfOneWalk = 256;

bool IsConvolved(Fixed radius) {
    return radius <= FilterSuite::ConvolutionBandBytes();
}

// The boxes of a plan along one axis, and then along the other.
class SeparableBlur {
public:
    SeparableBlur(const TVMArray& source, const Rect& area, const BoxPlan& plan, int edges,
                  const CPostPass* postPass)
        : source(source), area(area), plan(plan), edges(edges), postPass(postPass) {
        // The axis whose last pass reads less of the image goes second, which keeps the half-done
        // picture small. For an area 100 wide and 1000 high deep inside the source, with reach 60,
        // a horizontal last pass reads 220 x 1000 pixels and a vertical one 100 x 1120, so rows
        // are blurred first.
        first = NeededFor(kHorizontal).Area() < NeededFor(kVertical).Area() ? kVertical : kHorizontal;
        second = first == kVertical ? kHorizontal : kVertical;
    }

    void Run(TVMArray& destination) const {
        if (plan.reach <= kLargestReachOfOneWalk || NeededFor(second).IsEmpty())
            RunInOneWalk(destination);
        else
            RunThroughArray(destination);
    }

private:
    Point ReachAlong(Axis axis) const {
        Point reach;
        reach[axis] = plan.reach;
        return reach;
    }

    // What a last pass along the axis reads of the image.
    Rect NeededFor(Axis axis) const { return Overlap(area.Inset(-ReachAlong(axis)), source.Bounds()); }

    void Blur(Axis axis, ConstBlock from, Block to) const {
        (axis == kHorizontal ? FilterSuite::GaussianRows : FilterSuite::GaussianColumns)(from, to, plan);
    }

    void RunInOneWalk(TVMArray& destination) const {
        const auto kernel = [&](ConstBlock from, Block to) {
            const Point margin = ReachAlong(second);
            const ScratchBlock halfDone(to.Size(), margin);
            // The first pass also fills the margin along the second axis, because the second pass
            // reads it.
            Blur(first, Grown(from, margin), Grown(halfDone.Pixels(), margin));
            Blur(second, halfDone.Pixels(), to);
            if (postPass) postPass->Finish(from, to);
        };
        RunNeighbourhoodFilter(source, destination, area, kernel, plan.reach, edges);
    }

    void RunPass(Axis axis, const TVMArray& from, TVMArray& to, const Rect& part, double share) const {
        const ProgressPart progress(share);
        RunNeighbourhoodKernel(
            from, to, part, [&](ConstBlock in, Block out) { Blur(axis, in, out); }, ReachAlong(axis), edges);
    }

    void RunThroughArray(TVMArray& destination) const {
        // The area may reach beyond the source, and the first pass spreads into that part.
        const Owned<TVMArray> halfDone = NewVMArray(CombineAreas(NeededFor(second), area), 8);
        RunPass(first, source, *halfDone, halfDone->Bounds(), 0.5);
        // A share counts from the progress still left: 0.9 of the remaining half is 0.45, which
        // leaves 0.05 for the post pass.
        RunPass(second, *halfDone, destination, area, postPass ? 0.9 : 1.0);
        if (!postPass) return;
        // Writing, not Overwriting, since Finish needs the blurred pixels already there.
        ForEachTile(area, {Reading(source), Writing(destination)},
                    [&](const TileJob& job) { postPass->Finish(job[0], job[1]); });
    }

    // Source, plan and post pass are borrowed, so they must outlive Run.
    const TVMArray& source;
    const Rect area;
    const BoxPlan& plan;
    const int edges;
    const CPostPass* const postPass;
    Axis first;
    Axis second;
};

}  // namespace

std::vector<int> BuildGaussianKernel(Fixed radius) {
    // Radius 1.0 gives half = (10 + 1) / 2 = 5, hence 11 samples; radius 0 gives a single one.
    const int half = (FIXMUL(radius, 10) + 1) / 2;
    std::vector<double> samples(2 * half + 1);
    double previous = 1;
    for (int x = 0; x <= half; ++x) {
        const double t = (x + 0.5) / FIX2X(std::max(radius, 1));
        const double edge = std::exp(-t * t / 2);
        // Each sample is the mean of the curve at the pixel's two borders; the centre uses its
        // peak and the border at 0.5.
        samples[half + x] = samples[half - x] = (previous + edge) / 2;
        previous = edge;
    }

    const int unity = FilterSuite::GetConvolutionLimits().unity;
    const double sum = std::accumulate(samples.begin(), samples.end(), 0.0);
    std::vector<int> weights;
    for (const double sample : samples) weights.push_back(std::min(int(sample / sum * unity), unity));
    // Truncation leaves the sum at or below unity. The centre takes the remainder, so flat areas
    // keep their level.
    weights[half] += unity - std::accumulate(weights.begin(), weights.end(), 0);

    // The weights are symmetric, so as many zeros end the list as begin it, and the length stays
    // odd.
    const auto zeros = std::ranges::find_if(weights, std::identity()) - weights.begin();
    return {weights.begin() + zeros, weights.end() - zeros};
}

int GaussianBlurReach(Fixed radius, bool threeBoxes) {
    return IsConvolved(radius) ? int(BuildGaussianKernel(radius).size() / 2)
                               : FilterSuite::PlanBoxPasses(radius, threeBoxes).reach;
}

void GaussianBlur(const TVMArray& source, TVMArray& destination, const Rect& area, Fixed radius,
                  bool threeBoxes, int edges, const CPostPass* postPass) {
    if (IsConvolved(radius)) {
        const std::vector<int> weights = BuildGaussianKernel(radius);
        const auto kernel = [&](ConstBlock from, Block to) {
            postPass ? postPass->Convolve(from, to, weights)
                     : FilterSuite::ConvolveSeparable(from, to, weights);
        };
        return RunNeighbourhoodFilter(source, destination, area, kernel, int(weights.size() / 2), edges);
    }

    const BoxPlan plan = FilterSuite::PlanBoxPasses(radius, threeBoxes);
    if (plan.reach > kLargestSquareReach)
        return SeparableBlur(source, area, plan, edges, postPass).Run(destination);
    const auto kernel = [&](ConstBlock from, Block to) {
        postPass ? postPass->BlurWithBoxes(from, to, plan) : FilterSuite::GaussianBlur(from, to, plan);
    };
    RunNeighbourhoodFilter(source, destination, area, kernel, plan.reach, edges);
}

}  // namespace kv
