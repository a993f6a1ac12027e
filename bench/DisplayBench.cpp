// The display routines, and whole redraws of a view of 1600 x 1000 pixels.
#include "Bench.h"
#include "document/ImageDisplay.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "engine/TileIterator.h"
#include "engine/TileLock.h"
#include "engine/suites/MemorySuite.h"
#include "platform/toolbox/Offscreen.h"

namespace kv {
namespace {

// The rate counts the three 8-bit planes that are read, not the 32-bit pixels that are written.
void PlanesToPixels(benchmark::State& state) {
    const Plane red, green, blue, pixels(kTileSize, 256, 32);
    Measure(state, 3 * red.bytes.size(),
            [&] { DisplaySuite::PlanesToPixels(red.block, green.block, blue.block, pixels.block, 1); });
}
BENCHMARK(PlanesToPixels);

// One picture the size of a whole tile is copied to every piece, so the plane repeats it. Pieces
// cut short by the plane's bounds take just a part of it.
void FillWithPicture(TVMArray& plane) {
    const Plane tile(plane.TileSize(), 8);
    for (const Rect& piece : TilePieces(plane, plane.Bounds()))
        MemorySuite::CopyBlock(tile.block, LockTileForOverwrite(plane, piece).Pixels());
}

// From the tiles to the pixels of a port. The arguments are the mode and the magnification.
void RedrawView(benchmark::State& state) {
    constexpr VRect kView{0, 0, 1000, 1600};
    const auto mode = ImageMode(state.range(0));
    const int magnification = int(state.range(1));
    const ChannelSet channels = CompositeChannelSet(mode);

    const Owned<TImageDocument> image = New<TImageDocument>();
    // The planes cover just the part of the image that the view shows at this magnification, so
    // each magnification gets an image of its own size.
    image->layer =
        MakeLayerFromPlanes(*image, MakeChannelPlanes(channels, ViewToImageRect(kView, magnification), 8));
    image->DescribeImage({.mode = mode, .depth = 8, .channelCount = ColorChannelCount(mode)},
                         image->GetImageBounds());
    const TLayer& layer = *image->layer;
    for (int channel = 0; channel < image->ChannelCount(); ++channel) FillWithPicture(*layer.planes[channel]);

    const OwnedPort port = CreateOffscreenDrawPort(32, kView);
    const ImageDisplay display(*image, {channels, channels}, 32);
    // Counts pixels of the view, not of the image: RGB is 1000 x 1600 x 3 = 4,800,000 bytes a
    // redraw at every magnification, which makes their rates comparable.
    Measure(state, kView.Area() * image->ChannelCount(), [&] {
        display.DrawLayer(layer, kView, magnification, {port->pixelMap, {}});
    });
}
// Two modes by three magnifications make six runs.
BENCHMARK(RedrawView)->ArgsProduct({{kModeRGB, kModeGrayscale}, {1, -8, 4}})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kv
