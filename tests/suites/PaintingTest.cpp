/*
 * Checks the brush stamping routines, which paint through an array of weight slices, against rules
 * written per pixel. Brush fills six slices, registers them with SetBrushArray and copies the
 * shared noise cursor. A routine then draws from the shared noise while the rule draws from the
 * copy, so both must visit planes, rows and columns in the same order and take the same number of
 * bytes. Planes or slices that a routine should not touch are compared with copies made
 * beforehand.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/suites/Luminosity.h"
#include "engine/suites/PaintingSuite.h"
#include "engine/suites/SharedTables.h"
#include "suites/Picture.h"
#include "support/TileStore.h"

namespace kv {
namespace {

using namespace PaintingSuite;

constexpr Point kSlice{12, 20};
constexpr Point kArea{5, 9};
constexpr Point kAt{3, 7};

int Times(int a, int b) {
    return (a * b + 127) / 255;
}

// w x d / 255, its fraction decided by a noise byte.
int Dithered(int w, int d, int noise) {
    // 257 * w * d / 65536 is close to w * d / 255, and the small terms make the ends exact: 255 x
    // 255 gives 255 and a zero weight gives 0 for any noise. In between, 128 x 100 is 50.2 and
    // becomes 51 only for noise bytes from 206 up.
    const int p = 257 * w * d;
    return (p + p / 65536 + 1 + 256 * noise) / 65536;
}

int SoftMove(int d, int v, int w, int noise) {
    return v >= d ? d + Dithered(w, v - d, noise) : d - Dithered(w, d - v, noise);
}

// A brush array of noise, and the noise that the next routine will read.
struct Brush {
    // The cursor must be copied before the routine under test runs. The routines read and write
    // slices itself, as the tests that copy into slices show, so the vector must not be resized or
    // die while they are in use.
    Brush() : slices(RandomBytes(6 * kSlice.v * kSlice.h, 30)), noise(SharedNoise()) {
        for (size_t i = 0; i < slices.size(); i += 7) slices[i] = 0;  // some weights of nothing
        SetBrushArray(slices.data(), kSlice);
    }
    // Coordinates count from kAt inside the slice, so v and h may go down to -kAt.v and -kAt.h.
    // At(1, 0, 0) is entry (12 + 3) * 20 + 7 = 307.
    int At(int slice, int v, int h) const {
        return slices[(slice * kSlice.v + kAt.v + v) * kSlice.h + kAt.h + h];
    }
    int Noise() { return noise.Next(); }

    Bytes slices;
    NoiseCursor noise;
};

TEST(Painting, SoftStampsMoveByTheDitheredWeightAndReadTheNoiseInTurn) {
    const Picture before[] = {{kArea, 31}, {kArea, 32}, {kArea, 33}, {kArea, 34}};
    const Levels<4> color{200, 7, 128, 255};
    struct Case {
        const char* name;
        // The rule holds for this many leading planes; the rest must come back unchanged.
        int planes;
        std::function<void(const Planes<4>& planes)> routine;
        std::function<int(Brush& brush, int plane, int v, int h, int d)> rule;
    };
    const Case cases[] = {
        {"soft", 1, [&](const Planes<4>& p) { StampSoft(1, kAt, p[0], 200); },
         [&](Brush& b, int, int v, int h, int d) { return SoftMove(d, 200, b.At(1, v, h), b.Noise()); }},
        {"lighten", 1, [&](const Planes<4>& p) { StampSoftLighten(1, kAt, p[0], 128); },
         [&](Brush& b, int, int v, int h, int d) {
             // Where d is already 128 or more the move is 0, but a noise byte is still used up.
             return SoftMove(d, std::max(d, 128), b.At(1, v, h), b.Noise());
         }},
        {"soft 3", 3,
         [&](const Planes<4>& p) {
             StampSoft3(1, kAt, {p[0], p[1], p[2]}, {200, 7, 128});
         },
         [&](Brush& b, int plane, int v, int h, int d) {
             return SoftMove(d, color[plane], b.At(1, v, h), b.Noise());
         }},
        {"soft 4", 4, [&](const Planes<4>& p) { StampSoft4(1, kAt, p, color); },
         [&](Brush& b, int plane, int v, int h, int d) {
             return SoftMove(d, color[plane], b.At(1, v, h), b.Noise());
         }},
        {"from a slice", 1, [&](const Planes<4>& p) { StampSlice(1, 2, kAt, p[0]); },
         [&](Brush& b, int, int v, int h, int d) {
             // The first slice number gives the weights, the second the levels to paint.
             return SoftMove(d, b.At(2, v, h), b.At(1, v, h), b.Noise());
         }},
        {"from slices 3", 3,
         [&](const Planes<4>& p) {
             StampSlice3(1, 2, kAt, {p[0], p[1], p[2]});
         },
         [&](Brush& b, int plane, int v, int h, int d) {
             return SoftMove(d, b.At(2 + plane, v, h), b.At(1, v, h), b.Noise());
         }},
        {"from slices 4", 4, [&](const Planes<4>& p) { StampSlice4(0, 2, kAt, p); },
         [&](Brush& b, int plane, int v, int h, int d) {
             return SoftMove(d, b.At(2 + plane, v, h), b.At(0, v, h), b.Noise());
         }},
    };
    // Two noise bytes go to each pixel, first for the weight and then for the opacity, even where
    // the weight is 0. From 50 toward 200 at full weight the step is 150; at opacity 90 it is
    // 52.9, so the result is 102 or 103.
    const auto opacity = [](Brush& b, int d, int value, int w) {
        const int step = Dithered(w, std::abs(value - d), b.Noise());
        const int scaled = Dithered(step, 90, b.Noise());
        return value >= d ? d + scaled : d - scaled;
    };
    const Case withOpacity[] = {
        {"opacity", 1, [&](const Planes<4>& p) { StampSoftWithOpacity(1, kAt, p[0], 200, 90); },
         [&](Brush& b, int, int v, int h, int d) { return opacity(b, d, 200, b.At(1, v, h)); }},
        {"opacity 3", 3,
         [&](const Planes<4>& p) {
             StampSoftWithOpacity3(1, kAt, {p[0], p[1], p[2]}, {200, 7, 128}, 90);
         },
         [&](Brush& b, int plane, int v, int h, int d) {
             return opacity(b, d, color[plane], b.At(1, v, h));
         }},
        {"opacity 4", 4, [&](const Planes<4>& p) { StampSoftWithOpacity4(1, kAt, p, color, 90); },
         [&](Brush& b, int plane, int v, int h, int d) {
             return opacity(b, d, color[plane], b.At(1, v, h));
         }},
        {"slice opacity", 1, [&](const Planes<4>& p) { StampSliceWithOpacity(1, 3, kAt, p[0], 90); },
         [&](Brush& b, int, int v, int h, int d) { return opacity(b, d, b.At(3, v, h), b.At(1, v, h)); }},
        {"slices opacity 3", 3,
         [&](const Planes<4>& p) {
             StampSliceWithOpacity3(1, 2, kAt, {p[0], p[1], p[2]}, 90);
         },
         [&](Brush& b, int plane, int v, int h, int d) {
             return opacity(b, d, b.At(2 + plane, v, h), b.At(1, v, h));
         }},
        {"slices opacity 4", 4, [&](const Planes<4>& p) { StampSliceWithOpacity4(0, 2, kAt, p, 90); },
         [&](Brush& b, int plane, int v, int h, int d) {
             return opacity(b, d, b.At(2 + plane, v, h), b.At(0, v, h));
         }},
    };
    for (const std::span<const Case> list :
         {std::span<const Case>(cases), std::span<const Case>(withOpacity)}) {
        for (const auto& [name, planes, routine, rule] : list) {
            // A new Brush for each case picks up the shared cursor where the previous case left
            // it.
            Brush brush;
            Picture result[] = {before[0], before[1], before[2], before[3]};
            routine({result[0], result[1], result[2], result[3]});
            // Plane after plane, each with its own run of noise.
            for (int plane = 0; plane < 4; ++plane)
                for (int v = 0; v < kArea.v; ++v)
                    for (int h = 0; h < kArea.h; ++h) {
                        // The rule, and so its draw of noise, runs only for planes that the
                        // routine paints.
                        const int d = before[plane](v, h);
                        ASSERT_EQ(result[plane](v, h), plane < planes ? rule(brush, plane, v, h, d) : d)
                            << name << ", plane " << plane << " at " << v << "," << h;
                    }
            // Catches a routine that takes more or fewer noise bytes than its rule, which would
            // shift the noise of the next stamp.
            EXPECT_EQ(SharedNoise().position, brush.noise.position) << name;
        }
    }
}

TEST(Painting, HardStampsCopiesAndBitsAgreeWithTheirRules) {
    const Picture before[] = {{kArea, 35}, {kArea, 36}, {kArea, 37}, {kArea, 38}};
    const Levels<4> color{200, 7, 128, 255};
    Brush brush;
    // These rules take no noise, so one Brush serves the whole test. The threshold is inclusive,
    // and the 0 in "hard 4" lets even a weight of 0 through, so its rule is the plain colour.
    const struct {
        const char* name;
        int planes;
        std::function<void(const Planes<4>& planes)> routine;
        std::function<int(int plane, int v, int h, int d)> rule;
    } cases[] = {
        {"hard", 1, [&](const Planes<4>& p) { StampHard(1, 100, kAt, p[0], 200); },
         [&](int, int v, int h, int d) { return brush.At(1, v, h) >= 100 ? 200 : d; }},
        {"hard lighten", 1, [&](const Planes<4>& p) { StampHardLighten(1, 100, kAt, p[0], 128); },
         [&](int, int v, int h, int d) { return brush.At(1, v, h) >= 100 && d <= 128 ? 128 : d; }},
        {"hard 3", 3,
         [&](const Planes<4>& p) {
             StampHard3(1, 100, kAt, {p[0], p[1], p[2]}, {200, 7, 128});
         },
         [&](int plane, int v, int h, int d) { return brush.At(1, v, h) >= 100 ? color[plane] : d; }},
        {"hard 4", 4, [&](const Planes<4>& p) { StampHard4(2, 0, kAt, p, color); },
         [&](int plane, int, int, int) { return color[plane]; }},
        {"copy out", 1, [&](const Planes<4>& p) { CopyFromSlice(4, kAt, p[0]); },
         [&](int, int v, int h, int) { return brush.At(4, v, h); }},
        {"copy out 3", 3,
         [&](const Planes<4>& p) {
             CopyFromSlice3(2, kAt, {p[0], p[1], p[2]});
         },
         [&](int plane, int v, int h, int) { return brush.At(2 + plane, v, h); }},
        {"copy out 4", 4, [&](const Planes<4>& p) { CopyFromSlice4(1, kAt, p); },
         [&](int plane, int v, int h, int) { return brush.At(1 + plane, v, h); }},
    };
    for (const auto& [name, planes, routine, rule] : cases) {
        Picture result[] = {before[0], before[1], before[2], before[3]};
        routine({result[0], result[1], result[2], result[3]});
        for (int plane = 0; plane < 4; ++plane)
            EXPECT_EQ(result[plane].bytes, ByRule(kArea,
                                                  [&](int v, int h) {
                                                      return plane < planes
                                                                 ? rule(plane, v, h, before[plane](v, h))
                                                                 : before[plane](v, h);
                                                  }))
                << name << ", plane " << plane;
    }

    // Into slices: the area and nothing else changes.
    const auto intoSlices = [&](const char* name, int first, int count, auto routine, auto rule) {
        // Copied on each call, because slices keep what earlier calls wrote. The loops start at
        // -kAt so that they cover whole slices, not just the area.
        const Bytes old = brush.slices;
        routine();
        for (int slice = 0; slice < 6; ++slice)
            for (int v = -kAt.v; v < kSlice.v - kAt.v; ++v)
                for (int h = -kAt.h; h < kSlice.h - kAt.h; ++h) {
                    const bool inside = slice >= first && slice < first + count && v >= 0 && h >= 0 &&
                                        v < kArea.v && h < kArea.h;
                    ASSERT_EQ(brush.At(slice, v, h),
                              inside ? rule(slice - first, v, h)
                                     : old[(slice * kSlice.v + kAt.v + v) * kSlice.h + kAt.h + h])
                        << name << " slice " << slice << " at " << v << "," << h;
                }
    };
    Picture p[] = {before[0], before[1], before[2], before[3]};
    intoSlices(
        "copy in", 5, 1, [&] { CopyIntoSlice(5, kAt, p[0]); }, [&](int, int v, int h) { return p[0](v, h); });
    intoSlices(
        "copy in 3", 1, 3,
        [&] {
            CopyIntoSlice3(1, kAt, {p[0], p[1], p[2]});
        },
        [&](int i, int v, int h) { return p[i](v, h); });
    intoSlices(
        "copy in 4", 2, 4,
        [&] {
            CopyIntoSlice4(2, kAt, {p[0], p[1], p[2], p[3]});
        },
        [&](int i, int v, int h) { return p[i](v, h); });
    intoSlices(
        "gray", 0, 1,
        [&] {
            GrayIntoSlice(0, kAt, {p[0], p[1], p[2]});
        },
        [&](int, int v, int h) { return Luminosity(p[0](v, h), p[1](v, h), p[2](v, h)); });
    intoSlices(
        "masked gray", 3, 1,
        [&] {
            MaskedGrayIntoSlice(3, kAt, {p[0], p[1], p[2], p[3]});
        },
        [&](int, int v, int h) { return Times(Luminosity(p[0](v, h), p[1](v, h), p[2](v, h)), p[3](v, h)); });

    const Bytes bits = RandomBytes(kArea.v * 3, 39);
    intoSlices(
        "bits in", 4, 1,
        [&] {
            BitsIntoSlice(4, kAt, {bits.data(), kArea.v, kArea.h, 3, 1, 5});
        },
        [&](int, int v, int h) { return TestBit(&bits[3 * v], 5 + h) ? 0 : 255; });
    // Each byte starts with only its first and last bit set. The three calls fill separate runs of
    // a 24-bit row, 2 to 10, 13 to 15 and 16 to 18, and bit 0 must survive. A level below 128
    // becomes a set bit.
    Bytes out(kArea.v * 3, 0x81);
    SliceToBits(1, kAt, {out.data(), kArea.v, kArea.h, 3, 1, 2});
    StampHardBits(2, 128, kAt, {out.data(), kArea.v, 3, 3, 1, 13}, true);
    StampHardBits(3, 128, kAt, {out.data(), kArea.v, 3, 3, 1, 16}, false);
    for (int v = 0; v < kArea.v; ++v) {
        for (int h = 0; h < kArea.h; ++h)
            ASSERT_EQ(TestBit(&out[3 * v], 2 + h), brush.At(1, v, h) < 128) << v << "," << h;
        // Stamping with true sets bits where the weight reaches 128 and leaves the others, so bit
        // 15 is set in any case. With false it clears them, so only bit 16, set beforehand, can
        // remain.
        for (int h = 0; h < 3; ++h)
            ASSERT_EQ(TestBit(&out[3 * v], 13 + h),
                      brush.At(2, v, h) >= 128 || TestBit(Bytes{0x81, 0x81, 0x81}.data(), 13 + h));
        for (int h = 0; h < 3; ++h)
            ASSERT_EQ(TestBit(&out[3 * v], 16 + h), brush.At(3, v, h) < 128 && h == 0);
        EXPECT_TRUE(TestBit(&out[3 * v], 0));
    }
    EXPECT_EQ(AnswerZero(), 0);
}

TEST(Painting, SlicesAreSubtractedMixedSharpenedAndShifted) {
    Brush brush;
    const Bytes old = brush.slices;
    // Unlike Brush::At, these two count from the slice's own corner, without kAt.
    const auto before = [&](int slice, int v, int h) { return old[(slice * kSlice.v + v) * kSlice.h + h]; };
    const auto now = [&](int slice, int v, int h) {
        return brush.slices[(slice * kSlice.v + v) * kSlice.h + h];
    };
    SubtractFromSlice(0, 5, 40);
    for (int v = 0; v < kSlice.v; ++v)
        for (int h = 0; h < kSlice.h; ++h) ASSERT_EQ(now(5, v, h), std::max(before(0, v, h) - 40, 0));

    const Rect area = Rect::At(kAt, kArea);
    MixSliceIntoSlice(0, 2, 2, area, 70);
    for (int i = 0; i < 2; ++i)
        for (int v = 0; v < kSlice.v; ++v)
            for (int h = 0; h < kSlice.h; ++h) {
                // Slices 0 and 1 are mixed into 2 and 3 at a weight of 70. Only pixels inside the
                // area draw noise, slice after slice and row by row.
                const int expected = area.Contains(Point{v, h})
                                         ? SoftMove(before(2 + i, v, h), before(i, v, h), 70, brush.Noise())
                                         : before(2 + i, v, h);
                ASSERT_EQ(now(2 + i, v, h), expected) << i << " " << v << "," << h;
            }

    // The result of each window lies one up and one to the left; the edges stand in for the border.
    SharpenSlices(1, 1, area, {true, false, true, false});
    // Only the top and left edges are held here; past the bottom and right the rule reads the
    // slice's real pixels. Slice 1 was only read so far, so before still gives its content.
    const auto source = [&](int v, int h) {
        v = std::max(v, area.top), h = std::max(h, area.left);
        return before(1, v, h);
    };
    for (int v = area.top; v < area.bottom; ++v)
        for (int h = area.left; h < area.right; ++h) {
            int sum = 0;
            for (int dv = -1; dv <= 1; ++dv)
                for (int dh = -1; dh <= 1; ++dh) sum += (dv || dh) ? source(v + dv, h + dh) : 0;
            // The weights add up to 24 - 8 = 16, so a flat 60 stays (1440 - 480) / 16 = 60.
            ASSERT_EQ(now(1, v - 1, h - 1), std::clamp((24 * source(v, h) - sum) / 16, 0, 255))
                << v << "," << h;
        }

    // The margin of 1 supplies the next pixel for the last column and row.
    Picture tip({6, 8}, 40, 1), shifted({6, 8}, 0);
    for (const bool rows : {true, false}) {
        for (int phase = 1; phase <= 3; ++phase) {
            // Copied ahead of each call, so that the rule replays the bytes the routine is about
            // to draw.
            NoiseCursor noise = SharedNoise();
            (rows ? ShiftBrushAlongRows : ShiftBrushAlongColumns)(tip, shifted, phase);
            EXPECT_EQ(shifted.bytes, ByRule(shifted.size, [&](int v, int h) {
                          const int next = rows ? tip(v, h + 1) : tip(v + 1, h);
                          // Two bits of noise decide the fraction. At phase 1, levels 10 and 13
                          // make 43 quarters, or 10.75: noise 0 gives 10, and 1 to 3 give 11.
                          return ((4 - phase) * tip(v, h) + phase * next + (noise.Next() & 3)) / 4;
                      }));
        }
    }
}

}  // namespace
}  // namespace kv
