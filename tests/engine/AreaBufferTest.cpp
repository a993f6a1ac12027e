/*
 * Loads arrays into flat buffers, compares each byte with a value worked out pixel by pixel, and
 * stores the buffers back. Rectangles are written top, left, bottom, right and points row first.
 * Further tests cover margins, the cutting of an area into bands, and a region that is clipped
 * round a movable origin.
 */
#include "engine/AreaBuffer.h"

#include <gtest/gtest.h>

#include "engine/ArrayOperations.h"
#include "engine/BigRegion.h"
#include "engine/TileIterator.h"
#include "support/TileStore.h"

namespace kv {
namespace {

const Rect kBounds{5, -3, 305, 397};

TEST(AreaBuffer, LoadsEveryLayoutWithEveryKindOfEdge) {
    const TestTileStore store(2 << 20);
    constexpr int kOld = 99;
    // A layout gives the step in samples, the byte offset, then the transpose and swap flags: {3,
    // 2, false, true} puts 2-byte samples into bytes 2 and 3 of every 6, in swapped order.
    const struct {
        int arrayDepth, sampleBytes;
        SampleLayout layout;
    } forms[] = {{8, 1, {}},  {8, 1, {3, 2}}, {8, 1, {.transpose = true}},  {8, 1, {4, 1, true}},
                 {16, 2, {}}, {16, 1, {}},    {16, 2, {.swapBytes = true}}, {16, 2, {3, 2, false, true}}};
    const Rect areas[] = {{0, -9, 140, 150}, {250, 280, 420, 410}, {20, 500, 24, 503}, {-30, -30, -28, -27}};
    for (const auto& [depth, sampleBytes, layout] : forms) {
        const Bytes pixels = RandomBytes(kBounds.Area() * depth / 8, 1);
        const ConstBlock source = PackedBlock(pixels.data(), kBounds.Size(), depth);
        const Owned<TVMArray> array = NewArrayOfBytes(kBounds, depth, pixels);
        for (const Rect& area : areas) {
            for (const int edges : {kRepeatEdges, kLeaveEdges, 17}) {
                const int pitch = sampleBytes * layout.step;
                const Owned<TAreaBuffer> buffer = NewAreaBuffer(area, 0, 8 * pitch);
                buffer->FillBuffer(kOld);
                buffer->LoadAreaBuffer(*array, edges, layout);

                Bytes expected(area.Area() * pitch, kOld);
                for (int i = 0; i < area.Area(); ++i) {
                    const Point inArea = area.TopLeft() + Point{i / area.Width(), i % area.Width()};
                    const Rect bounds = layout.transpose
                                            ? Rect{kBounds.left, kBounds.top, kBounds.right, kBounds.bottom}
                                            : kBounds;
                    const auto nearest = [](Point p, const Rect& r) {
                        return Point{std::clamp(p.v, r.top, r.bottom - 1),
                                     std::clamp(p.h, r.left, r.right - 1)};
                    };
                    const Point from = nearest(inArea, bounds);
                    // Unless edges repeat, a pixel outside the array is loaded only where the
                    // array's nearest sample, pulled back into the area, lands on it. The area
                    // {-30, -30, -28, -27} lies wholly outside, so its corner {-29, -28} alone
                    // gets a sample, the one at {5, -3}.
                    const bool loaded = edges == kRepeatEdges || nearest(from, area) == inArea;
                    if (!loaded && edges == kLeaveEdges) continue;
                    const uint8_t* sample =
                        source.At((layout.transpose ? Point{from.h, from.v} : from) - kBounds.TopLeft());
                    for (int byte = 0; byte < sampleBytes; ++byte)
                        expected[i * pitch + layout.byteOffset + (layout.swapBytes ? 1 - byte : byte)] =
                            loaded ? sample[byte] : edges;
                }
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), buffer->BufferPointer()))
                    << depth << " bits, step " << layout.step << ", top " << area.top << ", edges " << edges;
            }
        }
        // A 1-byte load of a 16-bit array drops half of each pixel, so storing it could not
        // restore the bytes.
        if (sampleBytes * 8 != depth) continue;
        const Owned<TAreaBuffer> whole = NewAreaBuffer({-10, -10, 410, 410}, 0, depth * layout.step);
        whole->LoadAreaBuffer(*array, kRepeatEdges, layout);
        array->DiscardAllPages();
        whole->StoreArea(*array, layout);
        EXPECT_EQ(BytesOfArray(*array), pixels);
    }
}

TEST(AreaBuffer, RepeatsTheEdgesOfBits) {
    const Owned<TVMArray> array = NewArrayOfBytes({0, 0, 2, 3}, 1, Bytes{0x80, 0x20});
    const Owned<TAreaBuffer> buffer = NewAreaBuffer({-1, -2, 3, 6}, 0, 1);
    buffer->LoadAreaBuffer(*array);
    // Row 0 holds 1, 0, 0, and its first bit also fills two columns on the left: 11100000. Row 1
    // ends in 1, which fills three more on the right: 00001111.
    EXPECT_EQ(Bytes(buffer->BufferPointer(), buffer->BufferPointer() + 4), (Bytes{0xE0, 0xE0, 0x0F, 0x0F}));
}

TEST(AreaBuffer, MarginsAreNeverStored) {
    const Owned<TVMArray> array = NewVMArray(kBounds, 8);
    const Owned<TPaddedBuffer> buffer = NewPaddedBuffer({10, 10}, 8, {-2, -2, 2, 2});
    buffer->SetArea({20, 20, 30, 30});
    buffer->FillBuffer(1);
    buffer->StoreArea(*array);
    EXPECT_EQ(ArrayBoundsOfNonBackground(*array), (Rect{20, 20, 30, 30}));

    // SetArea accepts an area wider than the buffer was made for; the load is what fails.
    buffer->SetArea({20, 20, 40, 30});
    EXPECT_THROW(buffer->LoadAreaBuffer(*array), Failure);
    EXPECT_THROW(NewPaddedBuffer({256, 256}, 8, {-1, 0, 0, 0}), Failure);
}

TEST(AreaBuffer, BandsStopAtRowsOfTiles) {
    const Owned<TVMArray> array = NewVMArray({0, 0, 1000, 1000}, 8);
    std::vector<int> bottoms;
    for (const Rect& band : Bands(*array, {10, 0, 600, 1000}, 200)) bottoms.push_back(band.bottom);
    // From 10, 200 rows reach 210. The next band would reach 410 but stops at 260, and the one
    // after 460 stops at 520.
    EXPECT_EQ(bottoms, (std::vector{210, 260, 460, 520, 600}));
    EXPECT_EQ(NewBandBuffer(*array, 0, 1, 100500)->Area(), (Rect{0, 0, 100, 1000}));
    EXPECT_THROW(NewBandBuffer(*array, 0, 1, 999), Failure);
}

TEST(BigRegion, KeepsWhatIsNearItsOrigin) {
    const Owned<TBigRegion> region = NewBigRegion();
    region->SetBigRegionToRect({-50000, -50000, 50000, 50000});
    region->SetBigRegionOrigin({0, 40000});
    // The right side stays at 30000, from the clipping round the first origin: moving the origin
    // cuts the left side to 40000 - 30000 and does not bring back the columns up to 50000.
    EXPECT_EQ(region->GetBigRegionBounds(), (Rect{-30000, 10000, 30000, 30000}));
    region->SubtractRectFromBigRegion({-30000, 0, 7, 90000});
    EXPECT_EQ(region->BigRegionBoundsInRect({0, 0, 10, 20000}), (Rect{7, 10000, 10, 20000}));
    // The region has nothing here, and the empty answer sits at the origin, not at zero.
    EXPECT_EQ(region->BigRegionBoundsInRect({0, 0, 5, 5}), (Rect{0, 40000, 0, 40000}));
}

}  // namespace
}  // namespace kv
