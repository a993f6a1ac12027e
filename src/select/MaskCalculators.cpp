/*
 * Turns shapes and toolbox drawings into 8-bit selection masks. A shape is filled straight into
 * the mask, or, with a feather, into a sharp copy that is then blurred into it. What the toolbox
 * draws is painted enlarged into one reused 1-bit offscreen, tile by tile, and reduced to gray. A
 * caller asks AreaToCompute how far a mask must reach, then hands ComputeMask an array of that
 * extent.
 */
#include "select/MaskCalculators.h"

#include "document/Offscreen.h"
#include "engine/GaussianBlur.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/MemorySuite.h"
#include "framework/core/Progress.h"
#include "select/Shapes.h"

namespace kv {
namespace {

constexpr bool kCoarseBlur = true;

class TShapeMaskCalculator : public TMaskCalculator {
public:
    TShapeMaskCalculator(const TShape& shape, bool antiAlias, Fixed feather)
        : shape(shape), antiAlias(antiAlias), feather(feather) {}

    // Empty bounds come back as they are, since growing them by the blur's reach would make an
    // area out of nothing.
    VRect GetBounds() override {
        const VRect bounds = shape.GetPixelBounds();
        return feather == 0 || bounds.IsEmpty() ? bounds
                                                : bounds.Inset(-GaussianBlurReach(feather, kCoarseBlur));
    }

    void ComputeMask(TVMArray& mask) override {
        mask.FillPagesWithValue(0);
        const VRect area = Overlap(GetBounds(), mask.Bounds());
        if (area.IsEmpty()) return;
        if (feather == 0) return shape.FillMask(mask, antiAlias);

        const Owned<TVMArray> sharp = NewVMArray(area, 8);
        sharp->FillPagesWithValue(0);
        {
            const ProgressPart part(0.5);
            shape.FillMask(*sharp, antiAlias);
        }
        // What lies beyond the image is not selected, as for Feather: repeating the edge would spread a shape
        // that touches it as though it went on past the image.
        GaussianBlur(*sharp, mask, area, feather, kCoarseBlur, 0);
    }

    // A blurred pixel depends on others up to the reach away, so the area grows by that much, but
    // not past where the shape has any effect. Combining with the area itself keeps it whole where
    // the shape covers just a part.
    VRect AreaToCompute(const VRect& area) override {
        if (feather == 0) return area;
        return CombineAreas(area, Overlap(GetBounds(), area.Inset(-GaussianBlurReach(feather, kCoarseBlur))));
    }

    Owned<TShape> ownShape;

private:
    void Destroy() override {
        ownShape.reset();
        TMaskCalculator::Destroy();
    }

    const TShape& shape;
    bool antiAlias;
    Fixed feather;
};

}  // namespace

Owned<TMaskCalculator> NewShapeMaskCalculator(Owned<TShape> shape, bool antiAlias, Fixed feather) {
    // The calculator refers to the shape object, which stays where it is when its owner is moved
    // in the next line.
    Owned<TShapeMaskCalculator> calculator = New<TShapeMaskCalculator>(*shape, antiAlias, feather);
    calculator->ownShape = std::move(shape);
    return calculator;
}

Owned<TMaskCalculator> NewShapeMaskCalculator(const TShape& shape, bool antiAlias, Fixed feather) {
    return New<TShapeMaskCalculator>(shape, antiAlias, feather);
}

void TQDMaskCalculator::ComputeMask(TVMArray& mask) {
    const int scale = GetScale();
    const Owned<TOffscreen> drawing = MakeOffscreen(VRect::At({}, ScalePoint(mask.TileSize(), scale)), 1);
    for (const VRect& tile : Tiles(mask, mask.Bounds())) {
        PollAbort();
        {
            const OffscreenDrawing current(*drawing);
            SetPortForeColor(kWhiteColor);
            SetPortBackColor(kBlackColor);
            // One drawing serves all the tiles, so it is cleared whole each time; otherwise the
            // last tile's shape would remain.
            FillRectWithPattern(drawing->Bounds(), kBackgroundPattern);
            DrawShape(tile);
        }
        const OffscreenPixels bits(*drawing);
        MemorySuite::InvertBitBlock(bits.Pixels());  // in a port a set bit is white, and in an image black
        const WriteLock lock = LockTileForOverwrite(mask, tile);
        ConversionSuite::BitmapToGray(bits.Pixels(), lock.Pixels(), scale);
    }
}

}  // namespace kv
