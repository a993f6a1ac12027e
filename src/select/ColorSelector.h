// Samples the colours of an image, and then tells of any pixel how far it lies within their range.
#pragma once

#include <span>
#include <vector>

#include "engine/ForkJoin.h"
#include "engine/suites/SelectionSuite.h"
#include "select/MaskCalculators.h"

namespace kv {

// The pixels of the area where the mask, if there is one, is above the threshold.
struct SeedPixels {
    VRect area;
    const TVMArray* mask = nullptr;
    int threshold = 0;
};

// It borrows the document's planes.
class ColorSelector {
public:
    // Raises the silent failure when the document has none of the channels.
    ColorSelector(const TImageDocument& document, ChannelSet channels, const ColorRange& range,
                  const SeedPixels& sample);

    // The planes that it looks at: the first uses of a walk that asks for memberships.
    std::vector<ArrayUse> PlaneUses() const;
    int PlaneCount() const { return int(planes.size()); }
    // From 0 for out of range to kWandCandidate for wholly within it. For the workers.
    void ComputeMembership(AreaJob& job, Block membership) const;

private:
    struct Counts;

    void AssignPlanes(const TImageDocument& document, ChannelSet channels);
    Counts Sample(const SeedPixels& sample) const;
    int FirstOtherPlane() const { return colorCount + weighted; }

    // First those that make a colour together, then the black that weights them, then those that count alone.
    std::vector<const TVMArray*> planes;
    int colorCount = 0;
    bool weighted = false;
    MembershipTables colorTables{};
    std::vector<LookUpTable> otherTables;
};

}  // namespace kv
