/*
 * Wipes a square of 16 by 16 view pixels along a stroke, either to the background colour or back
 * to the document's revert planes. Points are turned into view pixels, and EraseDab maps the
 * square around each back to the image and reports only what the square before it left out. That
 * memory lasts between calls, so SetUpChannels has to clear it before a stroke.
 */
#include "paint/methods/EraserMethods.h"

#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/TileLock.h"
#include "engine/geometry/SubPixel.h"
#include "engine/suites/BlendSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/MemorySuite.h"
#include "paint/stroke/PaintCommand.h"

namespace kv {
namespace {

constexpr int kHalfSide = 8;  // view pixels

class TEraserMethod : public TPaintMethod {
public:
    explicit TEraserMethod(const MethodSetup& setup) : TPaintMethod(setup) { useBackground = true; }

    void SetUpChannels() override { lastSquare = {}; }
    int64_t GetFlushArea() const override { return BlendSuite::LimitRowLength(); }
    int64_t GetUpdateArea() const override {
        return BatchArea(DisplaySuite::LimitBlockSize(), 0, view.Magnification());
    }

    void DabAtPoint(VPoint point, int, bool) override {
        EraseDab(CenterInView(point));
        lastPoint = point;
    }

    void StepAlongPath(VPoint point, int) override {
        const VPoint from = CenterInView(lastPoint), to = CenterInView(point);
        const int steps = std::max(std::abs(to.v - from.v), std::abs(to.h - from.h));
        // Moves one view pixel at a time along the longer axis, leaving out the start, which is
        // already erased.
        for (int step = 1; step <= steps; ++step)
            EraseDab({Interpolate(from.v, to.v, step, steps), Interpolate(from.h, to.h, step, steps)});
        // A move within one view pixel keeps the old point, so slow movement still adds up.
        if (steps > 0) lastPoint = point;
    }

    void PaintDabRows(TVMArray& coverage, const VRect& piece) override {
        MemorySuite::FillBlock(LockTileForWrite(coverage, piece).Pixels(), 255);
    }

private:
    VPoint CenterInView(VPoint point) const { return SubPixelToPixelRound(view.MapImagePointToView(point)); }

    VRect SquareInImage(VPoint center) const {
        // An empty rectangle grown by 8 on each side.
        const VRect square = VRect::At(center, {}).Inset(-kHalfSide);
        const int zoom = view.Magnification();
        if (zoom <= 1) return ScaleRect(square, std::abs(zoom));
        // Rounds to the nearest image pixel: at a zoom of 4, edge 13 gives 3 and edge 14 gives 4.
        const auto nearest = [&](int edge) { return FloorDivide(2 * edge + zoom, 2 * zoom); };
        return {nearest(square.top), nearest(square.left), nearest(square.bottom), nearest(square.right)};
    }

    // Only the strips that the last square left out.
    void EraseDab(VPoint center) {
        const VRect square = SquareInImage(center);
        const VRect done = Overlap(square, std::exchange(lastSquare, square));
        if (done.IsEmpty()) return command->AddChangedArea(square);
        // The strips above and below take the full width, and those at the sides only the height
        // between, so none overlap. After a move straight to the right, just the last has any
        // area.
        command->AddChangedArea({square.top, square.left, done.top, square.right});
        command->AddChangedArea({done.bottom, square.left, square.bottom, square.right});
        command->AddChangedArea({done.top, square.left, done.bottom, done.left});
        command->AddChangedArea({done.top, done.right, done.bottom, square.right});
    }

    VPoint lastPoint;
    VRect lastSquare;
};

class TMagicEraserMethod : public TEraserMethod {
public:
    using TEraserMethod::TEraserMethod;

    bool PaintsSolid() const override { return false; }
    bool NeedsCoverage() const override { return true; }
    bool StartsFromImage() const override { return true; }
    // Replaces the source it is given with the revert planes and leaves the copying to the base
    // class.
    void FetchSource(const PlaneRefs&, const PlaneRefs& destination, const VRect& tile) override {
        TEraserMethod::FetchSource(BorrowPlanes(document.revertPlanes), destination, tile);
    }
};

}  // namespace

Owned<TPaintMethod> NewEraserMethod(const MethodSetup& setup) {
    return New<TEraserMethod>(setup);
}

Owned<TPaintMethod> NewMagicEraserMethod(const MethodSetup& setup) {
    return New<TMagicEraserMethod>(setup);
}

}  // namespace kv
