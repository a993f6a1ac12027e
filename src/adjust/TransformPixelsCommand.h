// The base of the commands that compute new pixels from old ones.
//
// A subclass writes result planes, whose tiles line up with the layer's. Do, undo and redo exchange tiles
// between the two, so no backup is ever copied and nothing is computed twice. All it needs is:
//
//     void TransformPixels(const VRect& rect) override {
//         ... from workingLayer->planes[c] into resultPlanes[c], with ForEachTile or ForEachArea ...
//         if (selectionHasMask) BlendThroughMask(rect);
//     }
#pragma once

#include "adjust/PreviewCommand.h"

namespace kv {

class TTransformPixelsCommand : public TPreviewCommand {
public:
    void InitTransformPixelsCommand(int number, TImageView& view);

    void ClearPreviewOn() override;

protected:
    // Writes every pixel of the rectangle into every result plane; the layer holds its unchanged pixels
    // there. Without a preview dialog it is called once, for the whole area. It may fail or be cancelled.
    virtual void TransformPixels(const VRect& rect) = 0;
    // Mixes the unchanged pixels back into the result, as far as they are not selected.
    void BlendThroughMask(const VRect& rect);

    // The channels that get a result plane.
    virtual ChannelSet ChangedChannels() const { return targetChannels; }

    void Destroy() override;

    ChannelPlanes resultPlanes;  // over the area grown to whole tiles

private:
    void MakePreviewBuffer() override;
    void PreviewRect(const VRect& rect) override;
    void RestoreRect(const VRect& rect) override;

    VRect TilesOfRect(const VRect& rect) const;
    void TransformTiles(const VRect& tiles);
    void ExchangeTiles(const Region& tiles);

    Region computed;   // for the present settings
    Region exchanged;  // here the layer holds the result, and the result planes the unchanged pixels
};

}  // namespace kv
