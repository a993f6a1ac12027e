/*
 * Runs the path engine on small known shapes and on seeded random ones, and compares the result
 * with hand-worked values or with the plain models written here. Points are given as v, then h, in
 * pixels or in sub-pixels of 32 to a pixel; both share one type, so the compiler does not catch a
 * mix-up. Fills go through an edge table that is set up, given its edges, finished and then
 * rendered, in that order. Drawing goes through a port that writes one bit per pixel into memory
 * owned by the test, which must stay in place meanwhile.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <random>

#include "engine/geometry/SubPixel.h"
#include "engine/geometry/Transform.h"
#include "engine/suites/PathSuite.h"
#include "suites/Picture.h"
#include "support/Failures.h"
#include "support/TileStore.h"

namespace kv {
namespace {

using namespace PathSuite;

// Repeating the first corner closes the outline. The list must not be empty, since front() needs
// an element. The conversion writes over the pixel list itself, which works because Point and
// VPoint are one type.
std::vector<VPoint> Outline(std::vector<Point> pixels) {
    pixels.push_back(pixels.front());
    std::ranges::transform(pixels, pixels.begin(), PixelToSubPixel);
    return pixels;
}

// Gives, for the pixels of the area, the number of samples inside the outlines: a factor of 5 by
// 11 yields counts from 0 to 55. The fill rule enters only when the table is finished, so the
// outlines must all be in by then.
Picture Fill(const std::vector<std::vector<VPoint>>& outlines, const Rect& area, Point factor, bool winding) {
    EdgeTable edges;
    InitEdgeTable(edges, area, factor);
    for (const auto& outline : outlines) AddPolylineEdges(edges, outline, true);
    FinishEdgeTable(edges, winding);
    Picture counts(Bytes(area.Area()), area.Width());
    RenderEdgeCoverage(edges, counts, area.TopLeft());
    return counts;
}

TEST(Path, OverlapsFollowTheFillRule) {
    // Two bars one row high: the first covers columns 0 and 1, the second columns 1 and 2, so only
    // column 1 is covered twice.
    const auto first = Outline({{0, 0}, {0, 2}, {1, 2}, {1, 0}}),
               second = Outline({{0, 1}, {0, 3}, {1, 3}, {1, 1}});
    // Under the winding rule column 1 stays filled. Under the even-odd rule below it drops to 0,
    // while columns 0 and 2 reach the full 5 * 11 = 55.
    EXPECT_EQ(Fill({first, second}, {0, 0, 1, 4}, {1, 1}, true).bytes, (Bytes{1, 1, 1, 0}));
    EXPECT_EQ(Fill({first, second}, {0, 0, 1, 4}, {5, 11}, false).bytes, (Bytes{55, 0, 55, 0}));
    // The counts become weights rounded to nearest; a count above the samples is all the way in.
    const LookUpTable weights = MakeCoverageTable({5, 11});
    // A weight is count * 255 / 55: 1 gives 4.6 and so 5, 27 gives 125.2 and so 125, 54 gives
    // 250.4 and so 250.
    EXPECT_EQ((std::array{weights[0], weights[1], weights[27], weights[54], weights[55], weights[255]}),
              (std::array<uint8_t, 6>{0, 5, 125, 250, 255, 255}));
}

TEST(Path, APolygonHasItsAreaAndFillsTheSameThroughAnyWindow) {
    const auto triangle = Outline({{-7, 3}, {20, 45}, {33, -9}});
    const Rect all{-10, -10, 40, 50};
    const Picture whole = Fill({triangle}, all, {5, 11}, false);
    // The sides (27, 42) and (40, -12) from the first corner give a cross product of -2004, hence
    // an area of 1002 pixels. Dividing the summed counts by 55 turns samples back into pixels.
    EXPECT_NEAR(std::accumulate(whole.bytes.begin(), whole.bytes.end(), 0) / 55.0, 1002, 2);
    // Parts of the triangle's outline lie left of these windows. They still have to count, or the
    // inside and outside of the pixels to their right would be exchanged.
    for (const Rect& window : {Rect{0, 0, 12, 15}, Rect{15, 20, 30, 40}, Rect{22, -3, 36, 9}}) {
        // Window pixel (0, 0) of the first window is pixel (10, 10) of the whole picture, because
        // the whole starts at -10, -10.
        EXPECT_EQ(Fill({triangle}, window, {5, 11}, false).bytes, ByRule(window.Size(), [&](int v, int h) {
                      return whole(v + window.top - all.top, h + window.left - all.left);
                  }));
    }

    EdgeTable edges;
    InitEdgeTable(edges, all, {1, 1});
    AddPolylineEdges(edges, triangle, false);
    FinishEdgeTable(edges, false);
    const host::Region region = EdgeTableToRegion(edges, all);
    // With one sample per pixel the counts are 0 or 1 and can be compared with a yes or no. The
    // region's points take h before v, the other way round from the engine's.
    EXPECT_EQ(Fill({triangle}, all, {1, 1}, false).bytes, ByRule(all.Size(), [&](int v, int h) {
                  return region.Contains({h + all.left, v + all.top});
              }));
}

TEST(Path, ALineSetsOnePixelForEachStepOfItsLongerSideEitherWayRound) {
    VRect area{0, 0, 20, 40};
    // Aligning widens the rectangle, so the port's first bit lies left of column 0. Rows and
    // columns are therefore counted from area.top and area.left below.
    AlignPortRect(area);
    std::vector<VPoint> line{PixelToSubPixel({2, -50}), PixelToSubPixel({17, 30})};
    Bytes drawn[2];
    for (Bytes& memory : drawn) {
        memory.resize(PortBufferSize({20, 40}));
        const MaskPort port = OpenPort(area, {1, 1}, memory.data());
        DrawPolyline(port, {0, 0, 20, 40}, line, false);
        // The line spans 80 columns but only 15 rows, so it sets one pixel per column. Columns -2
        // and -1 lie in the port but outside the clip and stay clear, and column 30 is the end
        // pixel, which is left out.
        for (int h = -2; h < 33; ++h) {
            int set = 0;
            for (int v = area.top; v < area.bottom; ++v)
                set += TestBit(port.bits.Row(v - area.top), h - area.left);
            EXPECT_EQ(set, h >= 0 && h < 30) << h;
        }
        // The second pass draws the same line from its other end. The same end pixel must be left
        // out again, or the two buffers would differ.
        std::ranges::reverse(line);
    }
    EXPECT_EQ(drawn[0], drawn[1]);
}

// The tracer as it is laid down, for a line inside its clip.
std::vector<int> PlainRowRuns(VPoint p0, VPoint p1) {
    // The shift rounds down for negative values too: -1 >> 5 is -1, where -1 / 32 would be 0 and
    // put the point in the wrong pixel.
    const VPoint a{p0.v >> 5, p0.h >> 5}, b{p1.v >> 5, p1.h >> 5};
    // One step crosses one pixel edge, either into the next row or into the next column, so the
    // number of steps is the sum of both distances. Ends within one pixel give no runs.
    const int64_t n = std::abs(b.v - a.v) + std::abs(b.h - a.h);
    if (n == 0) return {};
    // The distance from the start to the first row edge in the direction of travel: from v = 65 it
    // is 1 going up to 64, and 31 going down to 96.
    const int64_t ev = p1.v >= p0.v ? (a.v + 1) * 32 - p0.v : p0.v - 32 * a.v;
    const int64_t eh = p1.h >= p0.h ? (a.h + 1) * 32 - p0.h : p0.h - 32 * a.h;
    const int64_t dv = std::abs(p1.v - p0.v), dh = std::abs(p1.h - p0.h);
    // The sign tells which edge comes first: it is negative when ev / dv is less than eh / dh, so
    // that the row edge is nearer. The shift rounds down and so keeps a negative value negative.
    int64_t error = (dh * ev - dv * eh) >> 5;
    std::vector<int> runs{0};
    for (int64_t step = 0; step < n; ++step) {
        // From (65, 97) to (1, 32) the error starts at (65 * 1 - 64 * 1) >> 5 = 0 and goes on as
        // -64, 1, -63, 2, which gives the runs 1, 1, 0. A tie goes to the column step.
        if (error < 0) {
            runs.push_back(0);
            // A new row puts the next row edge 32 sub-pixels further on. That adds 32 * dh to the
            // product, which is dh after the shift by 5 above.
            error += dh;
        } else {
            ++runs.back();
            error -= dv;
        }
    }
    return runs;
}

TEST(Path, LinesAreNudgedOffPixelEdgesAndTracedRowByRow) {
    const VRect wide{-100, -100, 100, 100};
    ClippedLine line;
    ASSERT_TRUE(ClipLine({64, 96}, {0, 32}, wide, line));
    // The values 64, 96 and 0 are multiples of 32 and lie on pixel edges, so they move on by one
    // to 65, 97 and 1.
    EXPECT_EQ(line.start, (VPoint{65, 97}));
    EXPECT_EQ(line.end, (VPoint{1, 32}));  // the end further left keeps an even h
    EXPECT_EQ(line.firstPixel, (VPoint{2, 3}));
    EXPECT_EQ(line.lastPixel, (VPoint{0, 1}));
    // The line only reaches pixels 0 to 2 both ways, so it misses a clip that begins at 5. The
    // clip after it has no rows and is refused although it touches the start.
    EXPECT_FALSE(ClipLine({0, 0}, {64, 64}, {5, 5, 9, 9}, line));
    EXPECT_FALSE(ClipLine({0, 0}, {64, 64}, {0, 0, 0, 9}, line));
    // Clipped to rows 2 to 4 and columns 0 to 9: the ends move along the line.
    ASSERT_TRUE(ClipLine({-31, 33}, {255, 321}, {2, 0, 4, 9}, line));
    EXPECT_EQ(line.firstPixel, (VPoint{2, 3}));
    EXPECT_EQ(line.lastPixel, (VPoint{4, 7}));

    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Coordinates from -1000 to 999 sub-pixels stay within pixels -32 to 31, well inside the
        // clip, as the plain tracer requires.
        const auto point = [&] { return VPoint{int(random() % 2000) - 1000, int(random() % 2000) - 1000}; };
        // C++ leaves open which point() call runs first, so the ends may be exchanged on another
        // compiler. The model starts from the clipped line and agrees either way.
        ASSERT_TRUE(ClipLine(point(), point(), wide, line));
        std::vector<int> rows, columns;
        TraceRowRuns(line, rows);
        ASSERT_EQ(rows, PlainRowRuns(line.start, line.end)) << i;
        TraceColumnRuns(line, columns);
        // With v and h exchanged, columns become rows, so the one plain tracer checks both
        // routines.
        const auto turned = [](VPoint p) { return VPoint{p.h, p.v}; };
        ASSERT_EQ(columns, PlainRowRuns(turned(line.start), turned(line.end))) << i;
        // The runs are empty when both ends share a pixel. Otherwise there is one entry per row
        // touched, even where the run is 0.
        if (!rows.empty()) {
            ASSERT_EQ(std::ssize(rows), std::abs(line.lastPixel.v - line.firstPixel.v) + 1);
        }
    }
    std::vector<int> runs{1, 2, 3, 4};
    ReverseRuns(std::span(runs).first(3));
    EXPECT_EQ(runs, (std::vector{3, 2, 1, 4}));
}

// The flattener as it is laid down, with its stack.
std::vector<VPoint> PlainFlatten(const Cubic& curve, const VRect& clip) {
    // A piece still to be handled, with the number of halvings left to it.
    struct Frame {
        Cubic c;
        int depth;
    };
    std::vector<VPoint> out;
    std::vector<Frame> stack{{curve, 7}};
    while (!stack.empty()) {
        // The frame is copied out before the pop, because p refers into it until the end of the
        // pass and the pushes below may move the stack's memory.
        Frame frame = stack.back();
        stack.pop_back();
        const Cubic& p = frame.c;
        // Only the ends are looked at, not the handles. That bounds the piece only if it rises or
        // falls throughout in both directions, so curves must be split at their extrema first.
        const int top = std::min(p[0].v, p[3].v), bottom = std::max(p[0].v, p[3].v);
        const int left = std::min(p[0].h, p[3].h), right = std::max(p[0].h, p[3].h);
        // The clip is in sub-pixels here, like the points. A piece that just touches a side counts
        // as inside and is still divided.
        if (bottom < clip.top || top > clip.bottom || right < clip.left || left > clip.right) {
            out.push_back(p[3]);
            continue;
        }
        VPoint q[4];
        for (int i = 0; i < 4; ++i) q[i] = {p[i].v >> 5, p[i].h >> 5};
        // Flatness is judged in whole pixels, with the handles taken relative to the end they
        // belong to.
        const VPoint d = q[3] - q[0], d1 = q[1] - q[0], d2 = q[2] - q[3];
        const int64_t m = (std::abs(d.v) + std::abs(d.h)) / 2;
        // The cross product is the distance from the chord times the chord's length. A bound of
        // half of |v| + |h| thus lets a handle lie 0.5 to 0.71 pixels off, depending on the slope.
        const auto near = [&](VPoint e) { return std::abs(int64_t{e.v} * d.h - int64_t{e.h} * d.v) <= m; };
        // The integer halving makes m zero when the ends share a pixel or are direct neighbours,
        // which is also taken as flat.
        if ((q[0] == q[1] && q[2] == q[3]) || m == 0 || (near(d1) && near(d2))) {
            out.push_back(p[3]);
            continue;
        }
        // The copies keep the outer ends; the rest is computed from the four given values and
        // rounded once. For 0, 1, 0, 0 the middle is (3 + 4) >> 3 = 0, where rounding at each
        // halving would give 1.
        Cubic l = p, r = p;
        for (const bool vertical : {true, false}) {
            const auto at = [&](const VPoint& x) { return int64_t{vertical ? x.v : x.h}; };
            const auto set = [&](VPoint& x, int64_t value) { (vertical ? x.v : x.h) = int(value); };
            const int64_t a = at(p[0]), b = at(p[1]), c = at(p[2]), e = at(p[3]);
            set(l[1], (a + b + 1) >> 1), set(l[2], (a + 2 * b + c + 2) >> 2),
                set(l[3], (a + 3 * b + 3 * c + e + 4) >> 3);
            set(r[0], (a + 3 * b + 3 * c + e + 4) >> 3), set(r[1], (b + 2 * c + e + 2) >> 2),
                set(r[2], (c + e + 1) >> 1);
        }
        // After the seventh halving both halves are put out without a flatness test, so a piece
        // gives at most 128 points.
        if (--frame.depth == 0) {
            out.push_back(l[3]);
            out.push_back(p[3]);
            continue;
        }
        // The right half goes in first so that the left one is popped first and the points come
        // out in curve order.
        stack.push_back({r, frame.depth});
        stack.push_back({l, frame.depth});
    }
    return out;
}

TEST(Path, CubicsFlattenAsLaidDown) {
    std::mt19937 random(8);
    // The clip is much smaller than the range of the points, so pieces beside it occur as well as
    // pieces that must be divided.
    const VRect clip{-3000, -3000, 3000, 3000};
    for (int i = 0; i < 300; ++i) {
        Cubic curve;
        for (VPoint& point : curve) point = {int(random() % 20000) - 10000, int(random() % 20000) - 10000};
        // Monotone pieces, as the caller hands them over.
        for (const Cubic& piece : SplitCurvesAtHorizontalExtrema(SplitCurvesAtVerticalExtrema({curve}))) {
            std::vector<VPoint> points;
            // The start of a piece is never put out, only the ends of its parts, and the points
            // are appended to the list.
            FlattenCubic(piece, clip, points);
            ASSERT_EQ(points, PlainFlatten(piece, clip)) << i;
        }
    }
    // The handles on the chord, or the curve beside the clip: only the end.
    std::vector<VPoint> points;
    FlattenCubic({VPoint{0, 0}, {100, 100}, {200, 200}, {300, 300}}, clip, points);
    // The handles reach h = 20000, but both ends lie at -9000, left of the clip, so the piece is
    // taken for straight.
    FlattenCubic({VPoint{0, -9000}, {3000, 20000}, {6000, 20000}, {9000, -9000}}, clip, points);
    EXPECT_EQ(points, (std::vector<VPoint>{{300, 300}, {9000, -9000}}));
}

TEST(Path, PortsCombineEraseAndStamp) {
    VRect area{0, 0, 1, 1};
    AlignPortRect(area);
    // That is 32 rows of 64 bits, or 8 bytes, which makes the 256 bytes asked for below.
    EXPECT_EQ(area, (VRect{-16, -32, 16, 32}));
    EXPECT_EQ(PortBufferSize({1, 1}), 256);

    // Byte i holds row 10 + i / 4 and the eight columns from 64 + 8 * (i % 4); the byte numbers
    // checked below follow from this.
    const VRect bounds{10, 64, 14, 96};  // 4 rows of 4 bytes
    Bytes first = RandomBytes(16, 9), second = RandomBytes(16, 10);
    const MaskPort a = OpenPort(bounds, {1, 1}, first.data()), b = OpenPort(bounds, {1, 1}, second.data());
    const Bytes oldA = first, oldB = second;
    const struct {
        Stub<Combine> routine;
        uint8_t (*rule)(uint8_t from, uint8_t to);
    } combines[] = {{XorPortIntoPort, [](uint8_t f, uint8_t t) { return uint8_t(t ^ f); }},
                    {OrPortIntoPort, [](uint8_t f, uint8_t t) { return uint8_t(t | f); }},
                    {ClearPortWithPort, [](uint8_t f, uint8_t t) { return uint8_t(t & ~f); }}};
    for (const auto& [routine, rule] : combines) {
        // The port keeps a bare pointer to this memory. The assignment has the same length and
        // reuses it; a longer one could move the bytes away from under the port.
        second = oldB;
        VRect part{11, 70, 30, 81};
        routine(a, b, part);
        // The rectangle is cut to the port, so row 30 becomes 14, and widened to whole bytes, so
        // columns 70 to 81 become 64 to 88. That leaves out the first row and the last byte of the
        // others.
        EXPECT_EQ(part, (VRect{11, 64, 14, 88}));
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(second[i], i >= 4 && i % 4 < 3 ? rule(oldA[i], oldB[i]) : oldB[i]) << i;
    }
    VRect erased{12, 75, 13, 76};
    ErasePortRect(a, erased);
    // Erasing one pixel clears its whole byte: row 12, columns 72 to 80, is byte 2 * 4 + 1 = 9.
    EXPECT_EQ(erased, (VRect{12, 72, 13, 80}));
    for (int i = 0; i < 16; ++i) ASSERT_EQ(first[i], i == 9 ? 0 : oldA[i]) << i;
    VRect outside{0, 0, 5, 5};
    ErasePortRect(a, outside);
    // A rectangle that misses the port comes back empty, not merely cut.
    EXPECT_EQ(outside, VRect{});

    // Patterns, whose rows follow the image rows, and bitmaps change only the bits inside.
    first = oldA;
    const std::array<uint8_t, 8> pattern{0x0F, 0xF0, 0x3C, 0xC3, 0x55, 0xAA, 0x00, 0xFF};
    AndPatternIntoPort(a, {11, 67, 13, 90}, pattern);
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 32; ++h) {
            const bool inside = v >= 1 && v < 3 && h >= 3 && h < 26;
            const bool old = TestBit(&oldA[4 * v], h);
            // The pattern row is the absolute row modulo 8, so row 11 takes entry 3 wherever the
            // filled rectangle starts.
            ASSERT_EQ(TestBit(&first[4 * v], h), inside ? old && TestBit(&pattern[(10 + v) % 8], h % 8) : old)
                << v << "," << h;
        }
    first = oldA;
    const Bytes bitmap = RandomBytes(3 * 2, 11);
    AndBitmapIntoPort(a, {0, 0, 99, 99}, {bitmap.data(), 3, 13, 2, 1}, {12, 70});
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 32; ++h) {
            const int bv = v + 10 - 12, bh = h + 64 - 70;
            // The bitmap has three rows from row 12, but the port ends at 14, so only two of them
            // count. Its 13 columns run from 70 to 82.
            const bool inside = bv >= 0 && bv < 2 && bh >= 0 && bh < 13;
            const bool old = TestBit(&oldA[4 * v], h);
            ASSERT_EQ(TestBit(&first[4 * v], h), inside ? old && TestBit(&bitmap[2 * bv], bh) : old)
                << v << "," << h;
        }

    // A mark of 7 x 7 centred on its point, cut to the port; and single pixels.
    first.assign(16, 0x0F);
    const MarkPattern bits{0x10, 0x38, 0x7C, 0xFE, 0x7C, 0x38, 0x10},
        mask{0x38, 0x7C, 0xFE, 0xFE, 0xFE, 0x7C, 0x38};
    DrawMark(a, PixelToSubPixel({11, 66}) + VPoint{5, 5}, bits, mask);
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 32; ++h) {
            // Three pixels either way from (11, 66) give a mark from row 8 and column 63, so its
            // first two rows and first column fall outside the port.
            const int mv = v + 10 - 8, mh = h + 64 - 63;
            const bool inMark = mv >= 0 && mv < 7 && mh >= 0 && mh < 7;
            const bool old = h % 8 >= 4;
            // The mask clears what was there before the bits are set; in the other order it would
            // wipe out the mark.
            const bool expected = inMark ? (old && !TestBit(&mask[mv], mh)) || TestBit(&bits[mv], mh) : old;
            ASSERT_EQ(TestBit(&first[4 * v], h), expected) << v << "," << h;
        }
    first.assign(16, 0);
    SetPortPixel(a, {13, 95});
    // Row 14 is the first one below the port, so this call must change nothing. The pixel before
    // it is the last bit of the last byte.
    SetPortPixel(a, {14, 95});
    EXPECT_EQ(first[15], 1);
    EXPECT_EQ(std::accumulate(first.begin(), first.end(), 0), 1);

    // Runs from the start pixel, each row going on where the one before ended, the end pixel left out.
    std::vector<int> runs{2, 0, 3};
    // Row 10 gets columns 70 and 71, row 11 nothing, and row 12 goes on with 72 to 74. The runs
    // add up to 5, the distance from 70 to 75.
    PlotRowRuns(a, {10, 70}, {12, 75}, runs);
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 32; ++h) {
            const bool set = (v == 0 && (h == 6 || h == 7)) || (v == 2 && h >= 8 && h < 11);
            ASSERT_EQ(TestBit(&first[4 * v], h), set || (v == 3 && h == 31)) << v << "," << h;
        }
}

TEST(Path, CurvesAreDrawnAndFilledAsTheirFlattenedPolylines) {
    const Cubic curve{VPoint{40, -300}, {2000, 900}, {-500, 1400}, {1200, 2500}};
    VRect area{0, -20, 90, 60};
    AlignPortRect(area);
    Bytes memory[2];
    MaskPort ports[2];
    for (int i = 0; i < 2; ++i) {
        memory[i].resize(PortBufferSize({90, 80}));
        ports[i] = OpenPort(area, {1, 1}, memory[i].data());
    }
    const VRect clip{5, -10, 70, 50};
    DrawCurveSegment(ports[0], clip, curve);
    DrawPolyline(ports[1], clip, FlattenCurveSegment(curve, clip), false);
    EXPECT_EQ(memory[0], memory[1]);
    // Two blank buffers would be equal as well, so this makes sure that something was drawn.
    EXPECT_GT(std::ranges::count_if(memory[0], [](uint8_t byte) { return byte != 0; }), 10);

    const Point factor{4, 3};
    EdgeTable curved, straight;
    for (EdgeTable* edges : {&curved, &straight}) InitEdgeTable(*edges, {0, -20, 90, 60}, factor);
    AddCurveSegmentEdges(curved, curve);
    // The curve is scaled before it is flattened. The flattener works to a pixel tolerance, so
    // scaling its points afterwards could give other edges. The bounds come from InitEdgeTable,
    // which must have run.
    AddPolylineEdges(straight, FlattenCurveSegment(ScaleCubicBy(curve, factor), straight.bounds), false);
    EXPECT_EQ(curved.rows, straight.rows);
}

TEST(Path, ColumnRunsPlotDownTheColumns) {
    VRect area{0, 0, 20, 20};
    AlignPortRect(area);
    Bytes memory(PortBufferSize({20, 20}));
    const MaskPort port = OpenPort(area, {1, 1}, memory.data());
    std::vector<int> runs{3, 1, 0, 2};
    // Given from the end, the ends are exchanged and the runs reversed.
    PlotColumnRuns(port, {8, 5}, {2, 2}, runs);
    std::vector<VPoint> set;
    for (int v = area.top; v < area.bottom; ++v)
        for (int h = area.left; h < area.right; ++h)
            if (TestBit(port.bits.Row(v - area.top), h - area.left)) set.push_back({v, h});
    // Reversed, the runs are 2, 0, 1, 3 from (2, 2): column 2 takes rows 2 and 3, column 3 none,
    // column 4 row 4 and column 5 rows 5 to 7. The end pixel in row 8 stays clear.
    EXPECT_EQ(set, (std::vector<VPoint>{{2, 2}, {3, 2}, {4, 4}, {5, 5}, {6, 5}, {7, 5}}));
}

// Splitting at the nearest parameter gives the point itself, as the last point of the first half.
// The distance is in sub-pixels.
double DistanceToCurve(const Cubic& curve, VPoint point) {
    return PointToRealPoint(SplitCubicAt(curve, NearestPointOnCurve(curve, point))[0][3] - point).Length();
}

TEST(Path, FlatteningStaysOnTheCurve) {
    const Cubic wave{VPoint{0, 0}, {9000, 2000}, {-9000, 4000}, {0, 6000}};
    EXPECT_EQ(SplitCurvesAtVerticalExtrema({wave}).size(), 3u);
    const std::vector<VPoint> points = FlattenCurveSegment(wave, {-500, -500, 500, 500});
    EXPECT_EQ(points.back(), wave[3]);
    // A scale of -2 halves, so the sum of two neighbours becomes the middle of their chord, which
    // must lie less than one pixel from the curve.
    for (size_t i = 1; i < points.size(); ++i)
        EXPECT_LT(DistanceToCurve(wave, ScalePoint(points[i - 1] + points[i], -2)), kSubPixelsPerPixel);
}

// The ends of a piece span it, so the flattener may take a piece beside the clip for a straight line.
TEST(Path, CurvesSplitIntoPiecesThatOnlyRiseOrFall) {
    // Rounded, the rest after the first turn seems to turn again at once.
    const Cubic curve{VPoint{267, 1954}, {-501, 647}, {1295, 155}, {-1142, 203}};
    // Exchanging v and h lets one curve test the split along both axes.
    const auto turned = [](Cubic c) {
        for (VPoint& point : c) point = {point.h, point.v};
        return c;
    };
    const struct {
        std::vector<Cubic> (*split)(const std::vector<Cubic>&);
        Axis axis;
        Cubic given;
    } cases[] = {{SplitCurvesAtVerticalExtrema, kVertical, curve},
                 {SplitCurvesAtHorizontalExtrema, kHorizontal, turned(curve)}};
    for (const auto& [split, axis, given] : cases) {
        const std::vector<Cubic> pieces = split({given});
        EXPECT_EQ(pieces.size(), 3u);
        for (const Cubic& piece : pieces)
            for (int step = 1; step < 16; ++step) {
                // Dividing before multiplying keeps the parameter below kFractOne, with no larger
                // product on the way.
                const int at = SplitCubicAt(piece, kFractOne / 16 * step)[0][3][axis];
                // One sub-pixel of slack allows for the rounding of the split points.
                EXPECT_LE(std::min(piece[0][axis], piece[3][axis]) - 1, at);
                EXPECT_GE(std::max(piece[0][axis], piece[3][axis]) + 1, at);
            }
    }

    // A straight line back from the end to the start, with its handles on its ends, closes the
    // outline for the fill.
    const Cubic back{curve[3], curve[3], curve[0], curve[0]};
    const auto fill = [&](const Rect& area) {
        EdgeTable edges;
        InitEdgeTable(edges, area, {1, 1});
        for (const Cubic& each : {curve, back}) AddCurveSegmentEdges(edges, each);
        FinishEdgeTable(edges, false);
        Picture counts(Bytes(area.Area()), area.Width());
        RenderEdgeCoverage(edges, counts, area.TopLeft());
        return counts;
    };
    const Rect all{-40, 0, 45, 65}, window{4, 0, 16, 65};
    const Picture whole = fill(all);
    EXPECT_EQ(fill(window).bytes, ByRule(window.Size(), [&](int v, int h) {
                  return whole(v + window.top - all.top, h + window.left - all.left);
              }));
}

std::vector<Cubic> Fit(const std::vector<VPoint>& polygon, int tolerance) {
    std::vector<Cubic> curves;
    // EXPECT is needed here, since the ASSERT macros return without a value and only compile in
    // void functions.
    EXPECT_EQ(FitCurves(polygon, tolerance * kFixedOne,
                        [&](const FittedSegment& segment) {
                            curves.push_back({polygon[segment.firstIndex], segment.firstHandle,
                                              segment.secondHandle, segment.end});
                        }),
              kNoError);
    return curves;
}

TEST(Path, ACircleIsFittedWithinTheToleranceByFewSegments) {
    std::vector<VPoint> circle;
    // The points go once round a circle of radius 3200, or 100 pixels, and stop one step short of
    // the first. The fitter closes the polygon itself, as the four sides found for the square
    // below show.
    for (int step = 0; step < 600; ++step)
        circle.push_back(
            RealPointToVPoint(RealPoint{std::sin(step * M_PI / 300), std::cos(step * M_PI / 300)} * 3200));
    const std::vector<Cubic> curves = Fit(circle, 32);
    EXPECT_LE(curves.size(), 6u);
    for (VPoint point : circle) {
        double nearest = 1e9;
        for (const Cubic& curve : curves) nearest = std::min(nearest, DistanceToCurve(curve, point));
        EXPECT_LT(nearest, 32);
    }
    EXPECT_EQ(Fit({{0, 0}, {0, 3200}, {3200, 3200}, {3200, 0}}, 32).size(), 4u);
    // A failure raised in the callback does not pass through FitCurves but comes back as its error
    // code.
    EXPECT_EQ(FitCurves(circle, kFixedOne, [](const FittedSegment&) { RaiseSilentFailure(); }),
              kErrUserCancelled);
}

TEST(Geometry, DraggingASegmentPutsItsMiddleThatFarFromTheChord) {
    Cubic curve{VPoint{0, 0}, {-40000, 20000}, {-40000, 180000}, {0, 200000}};
    DragCurveSegment(curve, {-60000, 0});
    const VPoint middle = SplitCubicAt(curve, kFractOne / 2)[0][3];
    // The middle starts at v = -30000, as 6 * -40000 / 8. It ends at -60000, not -90000, so the
    // drag is measured from the chord and not from the old middle.
    EXPECT_NEAR(middle.v, -60000, 20);
    EXPECT_NEAR(middle.h, 100000, 20);
}

TEST(Geometry, CurvesSplitByRoundedInterpolationAndFindTheirNearestPoint) {
    const Cubic curve{VPoint{0, 0}, {1000, 3001}, {-7, 5000}, {2999, 8000}};
    const Fract third = kFractOne / 3;
    const auto mix = [&](int a, int b) {
        // Adding half a unit, 1 << 29, before the shift by 30 rounds to nearest. The products need
        // 64 bits.
        return int((int64_t{a} * (kFractOne - third) + int64_t{b} * third + (1 << 29)) >> 30);
    };
    const auto between = [&](VPoint a, VPoint b) { return VPoint{mix(a.v, b.v), mix(a.h, b.h)}; };
    const VPoint a = between(curve[0], curve[1]), b = between(curve[1], curve[2]),
                 c = between(curve[2], curve[3]);
    // Each level starts from the rounded points of the level before, unlike the halving in
    // PlainFlatten, which rounds once.
    const VPoint d = between(a, b), e = between(b, c), middle = between(d, e);
    const auto [left, right] = SplitCubicAt(curve, third);
    EXPECT_EQ(left, (Cubic{curve[0], a, d, middle}));
    EXPECT_EQ(right, (Cubic{middle, e, c, curve[3]}));

    EXPECT_EQ(NearestPointOnCurve(curve, curve[0]), 0);
    // The point lies beyond the end of the curve, so the parameter stops at its upper limit.
    EXPECT_EQ(NearestPointOnCurve(curve, {6000, 16000}), kFractOne);
}

TEST(Geometry, ScalingAndTransformsRoundEachTheirOwnWay) {
    // The rectangle grows outwards: -33 / 32 rounds down to -2 and 63 / 32 up to 2.
    EXPECT_EQ(SubPixelRectToPixels({1, -33, 63, 64}), (VRect{0, -2, 2, 2}));
    // A point's halves go towards zero, 3.5 to 3 and -3.5 to -3, while ScaleRect below moves its
    // sides outwards and RealPointToVPoint rounds halves away from zero.
    EXPECT_EQ(ScalePoint({7, -7}, -2), (VPoint{3, -3}));
    EXPECT_EQ(ScaleRect({-7, 7, -7, 7}, -2), (VRect{-4, 3, -3, 4}));
    EXPECT_EQ(RealPointToVPoint({-2.5, 2.5}), (VPoint{-3, 3}));
    // The point is halfway down the source and a quarter across, so it lands at 10 + 5 and 10 +
    // 2.5.
    EXPECT_EQ(TransformRealPoint(MakeRectMapping({1, 2, 3, 6}, {10, 10, 20, 20}), {2, 3}),
              (RealPoint{15, 12.5}));
    // An empty source rectangle has no size to divide by, so no mapping exists.
    EXPECT_EQ(FailureOf([] { MakeRectMapping({}, {0, 0, 1, 1}); }), kErrCannotTransform);
    // The line gains 3 columns for 2 rows; carried on from (6, 53) to the bottom at 10, it gains 4
    // rows and 6 columns.
    EXPECT_EQ(ClipSegmentToVRect({0, 0, 10, 100}, {6, 53}, {4, 50}), (VPoint{10, 59}));
}

}  // namespace
}  // namespace kv
