// Layers: the pixels of a document, and the float that may lie over them.
//
// A document's planes always show the finished picture. While a float lies over them they hold the composite,
// and the backups hold what was there before, for every tile that the float has covered. So moving a float is
// restoring and compositing again, and dropping it is only forgetting it.
#pragma once

#include <array>

#include "color/model/ColorValue.h"
#include "document/PasteControls.h"
#include "engine/VMArray.h"
#include "framework/core/Object.h"
#include "framework/utilities/ChannelSets.h"
#include "platform/base/Geometry.h"
#include "platform/base/ImageMode.h"

namespace kv {

class TFloatLayer;
class TImageDocument;

// One plane for each channel number, null where there is none. Exchange two records with std::swap, and
// free one by assigning {}.
using ChannelPlanes = std::array<Owned<TVMArray>, kMaxChannels>;
using PlaneRefs = std::array<TVMArray*, kMaxChannels>;

PlaneRefs BorrowPlanes(const ChannelPlanes& planes, ChannelSet channels = kAllChannels);

// Exchanges the planes of these channels, null or not, so that doing it twice changes nothing.
void ExchangeChannelPlanes(ChannelPlanes& a, ChannelPlanes& b, ChannelSet channels);

// The planes have no contents yet. Interleaved ones lie together in the scratch space.
ChannelPlanes MakeChannelPlanes(ChannelSet channels, const VRect& bounds, int depth, bool interleave = true);
// Over the area grown to whole tiles of the model, and with tiles that line up with the model's.
ChannelPlanes MakeChannelPlanesLike(ChannelSet channels, const VRect& area, const TVMArray& model,
                                    bool interleave = true);
ChannelPlanes CopyChannelPlanes(const PlaneRefs& source, const VRect& area);

// Rounded; black is 0 at every depth.
uint8_t AverageChannelLevel(const TVMArray& plane, const VRect& area);

class TLayer : public TObject {
public:
    explicit TLayer(TImageDocument& owner, const VRect& bounds = {}) : owner(owner), bounds(bounds) {}

    virtual void OffsetBy(VPoint offset);

    TVMArray* FirstLayerPlane() const;
    // Before pixels are changed in place: a flat colour may be a single-page array, which is for reading
    // only.
    void MakePlanesWritable(ChannelSet channels);
    // Frees the planes, the backups and the float.
    void ReleaseLayerContents();

    // Saves the tiles of the area that have no backup yet.
    void BackUpLayerArea(const VRect& area);
    void RestoreLayerArea(const VRect& area);
    // Brings the area up to date with the float. Without `refresh` the caller knows that the area holds
    // untouched pixels, and has backed them up.
    void RecompositeLayerArea(const VRect& area, bool refresh = true);
    // Neither restores nor backs up. For planes that are in no layer, see Compositing.h.
    void CompositeFloatArea(const TFloatLayer& source, const VRect& area);

    // The mean colour of these channels; undefined for the empty set.
    ColorValue AverageLayerColor(const VRect& area, ChannelSet channels) const;

    TImageDocument& owner;  // gives the channels their meaning
    VRect bounds;
    ChannelPlanes planes;
    ChannelPlanes backups;
    Owned<TFloatLayer> floatLayer;

protected:
    void Destroy() override;
};

// Its planes and its mask cover its bounds.
class TFloatLayer : public TLayer {
public:
    using TLayer::TLayer;

    // The mask moves with the float, and the clip mask stays.
    void OffsetBy(VPoint offset) override;

    // A copy of the part inside the bounds of the mask, which becomes its mask.
    Owned<TFloatLayer> CropFloatToMask(Owned<TVMArray> newMask) const;

    bool active = false;   // it is the document's floating selection
    Owned<TVMArray> mask;  // 255 takes a pixel fully; null takes them all
    bool maskInverted = false;
    Owned<TVMArray> clipMask;  // multiplies the mask
    PasteControls controls;
    int sampling = 1;  // image pixels to a pixel of the planes: more in a reduced copy for previews

protected:
    void Destroy() override;
};

// The last two take their bounds from the first plane.
Owned<TLayer> MakeLayer(TImageDocument& owner);
Owned<TFloatLayer> MakeFloatLayer(TImageDocument& owner, const VRect& bounds);
Owned<TLayer> MakeLayerFromPlanes(TImageDocument& owner, ChannelPlanes planes);
Owned<TFloatLayer> MakeFloatLayerFromPlanes(TImageDocument& owner, ChannelPlanes planes);

}  // namespace kv
