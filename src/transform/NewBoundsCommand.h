// The base of the commands that make every channel anew with other bounds: Image Size, Canvas Size and the
// whole image's rotations. The selection ends and the paths follow.
#pragma once

#include "document/ImageCommand.h"
#include "document/Layer.h"
#include "engine/geometry/Transform.h"

namespace kv {

// From then on it exchanges the two sets of planes; the document lets the saved version and the snapshot,
// which have the old bounds, go at each exchange.
class TNewBoundsCommand : public TImageCommand {
public:
    explicit TNewBoundsCommand(Point size) : newBounds(VRect::At({}, size)) {}

protected:
    virtual void MakeChannel(int channel, const TVMArray& old, TVMArray& plane) = 0;

    // For Prepare.
    void PrepareNewBounds(const AffineTransform& oldToNew);

    // The background colour's level in a channel, for the pixels that the old image does not cover. The
    // colour channels take it as the composite would, whichever channel the view targets.
    uint8_t BackgroundLevel(int channel) const;

    // Subclasses that exchange more call this from theirs.
    void Exchange() override;

    void Destroy() override;

    const VRect newBounds;

private:
    void DoChange() override;

    void MakeChannels();

    ChannelPlanes otherPlanes;  // those that the document does not hold now; none if its size stays
};

}  // namespace kv
