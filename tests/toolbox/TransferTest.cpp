/*
 * Copies small pixel maps onto canvases of a simulated screen and checks what arrives, as a
 * picture of # and dots, as single colours or as an average. The Transfer tests run once for each
 * screen depth, while the dithering tests make a screen of the depth they need. Drawing calls name
 * no canvas and go to the one made last, so the order in which canvases are made and painted
 * matters. The last test renders a mask's outline into plain bits without a screen.
 */
#include <gtest/gtest.h>

#include "engine/ArrayOperations.h"
#include "framework/utilities/DisplayConversion.h"
#include "toolbox/Canvas.h"

namespace kv {
namespace {

// The screen is a member, so it exists before the test body makes its first canvas and outlives
// every canvas there.
class Transfer : public testing::TestWithParam<int> {
    SimulatedScreen screen{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Depth, Transfer, testing::Values(1, 4, 8, 32));

// Four bytes a pixel with the first unused and no padding, so a row of 16 takes the 64 bytes
// passed as its length below.
Bytes SolidPixels(Point size, uint8_t red, uint8_t green, uint8_t blue) {
    Bytes pixels;
    for (int i = 0; i < size.v * size.h; ++i) pixels.insert(pixels.end(), {0, red, green, blue});
    return pixels;
}

std::array<int, 3> AverageColor(const Canvas& canvas) {
    const auto [height, width] = canvas.Port().portRect.Size();
    std::array<int, 3> sums{};
    for (int i = 0; i < height * width; ++i) {
        // A COLORREF holds red in its lowest byte, so shifts by 0, 8 and 16 give red, green and
        // blue.
        const host::COLORREF color = canvas.At({i / width, i % width});
        for (int gun = 0; gun < 3; ++gun) sums[gun] += color >> 8 * gun & 0xFF;
    }
    for (int& sum : sums) sum /= height * width;
    return sums;
}

TEST_P(Transfer, ModesCombineBitsWithWhatIsThere) {
    uint8_t bits[4] = {0b0101'0000};
    const Rect row{0, 0, 1, 4};
    const PixelMap source = InitBitMapRecord(row, bits);
    const std::pair<int, const char*> cases[] = {{kTransferCopy, ".#.#"}, {kTransferOr, "#..."},
                                                 {kTransferXor, "#..#"},  {kTransferClear, "##.#"},
                                                 {kTransferAnd, "###."},  {kTransferWhite, "...."}};
    for (const auto& [mode, picture] : cases) {
        const Canvas canvas(row);
        // With ##.. below and .#.# above, the four columns meet every pairing of set and clear.
        // Under kTransferXor they give #..#, under kTransferOr just the first column stays.
        PaintRectWithPen({0, 0, 1, 2});
        TransferBitmap(source, canvas.Map(), row, row, mode);
        EXPECT_EQ(canvas.Picture(), picture) << "mode " << mode;
    }
}

TEST_P(Transfer, StretchesExactlyWhateverIsClippedAway) {
    // Two rows of two pixels, four bytes apart; the 9s are padding that must not show up.
    uint8_t levels[] = {0, 255, 9, 9, 255, 0, 9, 9};
    const PixelMap source{levels, 4, {5, 7, 7, 9}, 8};
    const Canvas canvas({10, 20, 14, 26});
    const Region mask = Region(kWideOpenRect) - Rect{13, 23, 14, 24};
    // The source rectangle reaches one pixel beyond the map on every side and is enlarged three
    // times. Map column 8 thus lands on 22 to 24, and column 25, which has no source, stays as it
    // was. The mask leaves out the pixel at row 13, column 23.
    TransferBitmap(source, canvas.Map(), {4, 6, 8, 10}, {6, 16, 18, 28}, kTransferCopy, &mask);
    EXPECT_EQ(canvas.Picture(), "##.... ##.... ..###. ..#.#.");

    // The canvas is halved into its own corner, and the two areas overlap. The expected pixels
    // come from the picture as it was before this call: row 12 takes #.. from the old top rows.
    TransferBitmap(canvas.Map(), canvas.Map(), {10, 20, 14, 26}, {12, 23, 14, 26});
    EXPECT_EQ(canvas.Picture(), "##.... ##.... ..##.. ..#.##");
}

TEST_P(Transfer, AMaskedCopyLeavesTheSourceAndTheRestAlone) {
    uint8_t bits[4] = {0b0011'1100};
    const Rect row{0, 0, 1, 8};
    const Canvas source(row);
    // The source has to be filled before the destination is made, or the pattern would land on the
    // other canvas.
    FillRectWithPattern(row, kGrayPattern);
    const Canvas destination(row);
    PaintRectWithPen({0, 0, 1, 4});
    // The mask has columns 2 to 5 set, so these take .#.# from the source, while ## on the left
    // and .. on the right remain.
    TransferMaskedBitmap(source.Map(), InitBitMapRecord(row, bits), destination.Map(), row, row, row);
    EXPECT_EQ(destination.Picture(), "##.#.#..");
    EXPECT_EQ(source.Picture(), ".#.#.#.#");
}

TEST_P(Transfer, PixelMemoryFollowsTheBitmapBothWays) {
    const Canvas canvas({3, 5, 5, 14});
    AllocPortPixelMemory(canvas.Port());
    PaintRectWithPen({4, 6, 5, 14});
    PullPixelsFromBitmap(canvas.Port());
    // The inversion comes after the pull, so the push must bring back the picture from before it.
    InvertRectArea(kWideOpenRect);
    PushPixelsToBitmap(canvas.Port());
    EXPECT_EQ(canvas.Picture(), "......... .########");
}

TEST_P(Transfer, ConvertedPixelsKeepTheirBrightness) {
    const Rect bounds{0, 0, 16, 16};
    const int tolerance = GetParam() == 4 ? 40 : 6;  // the 16 colours are not evenly spaced
    for (ImageMode mode : {kModeGrayscale, kModeRGB}) {
        Bytes pixels = mode == kModeRGB ? SolidPixels(bounds.Size(), 200, 200, 200) : Bytes(256, 200);
        PixelMap map{pixels.data(), 0, bounds};
        ConvertPixelsForDisplay(map, pixels.data(), mode, GetParam(), false, kErrGeneral, false);
        const Canvas canvas(bounds);
        TransferBitmap(map, canvas.Map(), bounds, bounds);
        EXPECT_NEAR(AverageColor(canvas)[1], 200, tolerance) << "mode " << mode;
    }
}

TEST(DitheredTransfer, ApproachesTheColorOnEachColorScreen) {
    const Rect bounds{0, 0, 16, 16};
    Bytes pixels = SolidPixels(bounds.Size(), 230, 120, 30);
    // At depth 32 the colour has to arrive exactly; with fewer colours only the average over 256
    // pixels comes near.
    for (const auto& [depth, tolerance] : {std::pair{4, 8}, {8, 4}, {32, 0}}) {
        const SimulatedScreen screen(depth);
        const Canvas canvas(bounds);
        TransferBitmap({pixels.data(), 64, bounds}, canvas.Map(), bounds, bounds, kTransferDither);
        const auto [red, green, blue] = AverageColor(canvas);
        EXPECT_NEAR(red, 230, tolerance) << depth;
        EXPECT_NEAR(green, 120, tolerance) << depth;
        EXPECT_NEAR(blue, 30, tolerance) << depth;
    }
}

// A ramp of the colour palette or the picker on a screen of black and white shows its levels in dots, where
// each pixel took the nearer of the two and most ramps were all black.
TEST(DitheredTransfer, GivesTheBrightnessOfTheColorOnABlackAndWhiteScreen) {
    const SimulatedScreen screen(1);
    const Rect bounds{0, 0, 16, 16};
    for (const auto& [red, green, blue] : {std::array{0, 255, 0}, {230, 120, 30}, {40, 40, 40}}) {
        Bytes pixels = SolidPixels(bounds.Size(), red, green, blue);
        const Canvas canvas(bounds);
        TransferBitmap({pixels.data(), 64, bounds}, canvas.Map(), bounds, bounds, kTransferDither);
        const int gray = ColorLuminance(FromColorRef(host::RGB(red, green, blue)));
        // One dot more or less moves the average by 255 / 256, about 1, so the tolerance allows
        // some eight dots. Black and white have equal parts, so green stands for all three.
        EXPECT_NEAR(AverageColor(canvas)[1], gray, 8) << red << " " << green << " " << blue;
    }
}

TEST(DirectTransfer, ReachesTheEndOfVeryWideRows) {
    const Rect bounds{0, 0, 2, 9000};
    Bytes pixels = SolidPixels(bounds.Size(), 1, 2, 3);
    // This is the blue of the bottom right pixel, the last byte of a map whose rows take 36000
    // bytes.
    pixels.back() = 77;
    const Canvas canvas(bounds);
    TransferBitmap({pixels.data(), 4 * 9000, bounds}, canvas.Map(), bounds, bounds);
    EXPECT_EQ(canvas.At({1, 8999}), host::RGB(1, 2, 77));

    const Bytes dib = BitmapToDIB(canvas.Map());
    ASSERT_EQ(dib.size(), 40u + 2 * 27000);
    // After the 40 bytes of header come rows of 9000 * 3 = 27000 bytes, blue first. The six bytes
    // straddle the end of the bottom row, 77 2 1, and the start of the top one, 3 2 1.
    EXPECT_EQ(Bytes(&dib[40 + 26997], &dib[40 + 27003]), (Bytes{77, 2, 1, 3, 2, 1}));  // bottom row first
}

TEST(MaskOutline, FollowsTheEdgeAtAnyMagnification) {
    const Owned<TVMArray> mask = NewVMArray({0, 0, 2400, 2400}, 8);
    FillArrayRect(*mask, mask->Bounds(), 100);
    FillArrayRect(*mask, {30, 60, 2100, 1800}, 255);
    const struct {
        int magnification;
        bool faint;
        Rect outline;
    } cases[] = {{1, false, {30, 60, 2100, 1800}},
                 {2, false, {60, 120, 4200, 3600}},
                 {-3, false, {10, 20, 700, 600}},
                 {-3, true, {1, 1, 800, 800}}};
    for (const auto& [magnification, faint, outline] : cases) {
        const Rect bounds{0, 0, 900, 850};  // more than one band
        const Point position{-3, -5};
        // The bits start out set, so a pixel that the rendering fails to clear is counted as
        // wrong.
        Bytes bits(PixelMapRowBytes(bounds.Width(), 1) * bounds.Height(), 0xFF);
        const PixelMap map = InitBitMapRecord(bounds, bits.data());
        RenderMaskOutline(map, position, *mask, faint, {2, 2, 2400, 2400}, magnification);

        int wrong = 0;
        for (int v = 0; v < bounds.bottom; ++v)
            for (int h = 0; h < bounds.right; ++h) {
                const Point inView = Point{v, h} + position;
                // The expected line is one pixel thick and lies just inside the outline: in the
                // rectangle, but not in the one inset by 1.
                wrong += TestBit(map.Row(v), h) !=
                         (outline.Contains(inView) && !outline.Inset(1).Contains(inView));
            }
        EXPECT_EQ(wrong, 0) << "at " << magnification;
    }
}

}  // namespace
}  // namespace kv
