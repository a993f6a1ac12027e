// The Gaussian blur of one 8-bit channel or mask. The radius is the standard deviation, in pixels.
#pragma once

#include <vector>

#include "engine/AreaBuffer.h"
#include "engine/suites/FilterSuite.h"

namespace kv {

// Makes something of a pixel and its blur. Each form of the blur has its own routine, which ends as Finish
// does. They run on the workers.
class CPostPass {
public:
    virtual void Convolve(ConstBlock source, Block destination, ConvolutionWeights weights) const = 0;
    virtual void BlurWithBoxes(ConstBlock source, Block destination, const BoxPlan& plan) const = 0;
    virtual void Finish(ConstBlock source, Block blurred) const = 0;

protected:
    ~CPostPass() = default;
};

// Writes the area of the destination, which is another array than the source. Larger radii are built from
// about five box blurs, or more coarsely from about three. `edges` stands for the pixels outside the source:
// kRepeatEdges or a level. Reports progress, and can be cancelled.
void GaussianBlur(const TVMArray& source, TVMArray& destination, const Rect& area, Fixed radius,
                  bool threeBoxes, int edges, const CPostPass* postPass = nullptr);

// How many pixels the blur reads beyond the area, and so how far it spreads.
int GaussianBlurReach(Fixed radius, bool threeBoxes);

// The weights for a small radius, without the zeros at both ends.
std::vector<int> BuildGaussianKernel(Fixed radius);

}  // namespace kv
