// Knots, subpaths and paths, their stored form, and the saved paths of a document in its files.
#include "engine/geometry/SubPixel.h"
#include "formats/FormatFixture.h"
#include "platform/base/Errors.h"
#include "select/paths/PathChanges.h"
#include "select/paths/PathList.h"
#include "select/paths/PathRecords.h"
#include "support/Locales.h"

namespace kv {
namespace {

// Checks knots, subpaths and paths in memory first, then the records of 26 bytes they are stored
// in, and last the path list and whole documents written and read back. Coordinates in memory are
// in 1/32 pixel; in records they are fractions of a frame, with 1 << 24 for its full side. Reading
// records reverses the chain of subpaths, so the round-trip checks pair them from opposite ends.
// Record and Join build raw input by hand, which lets damaged or odd data be tried that the writer
// does not produce.
VPoint P(int v, int h) {
    return {v * 32, h * 32};
}

// Straight segments through the points, given in pixels.
Owned<TSubPath> Polygon(std::initializer_list<VPoint> pixels, bool closed, uint16_t flags = kKnotShown) {
    Owned<TSubPath> subPath = New<TSubPath>(closed);
    for (const VPoint p : pixels) subPath->AppendKnot(MakeKnot(P(p.v, p.h), P(p.v, p.h), P(p.v, p.h), flags));
    return subPath;
}

// The subpaths are passed as a parameter pack because the elements of a braced initializer list
// are const and could not be moved from. Every argument is moved, a named variable too, so callers
// must not use it afterwards.
template <class... T>
std::vector<Owned<TSubPath>> Vector(T&&... subPaths) {
    std::vector<Owned<TSubPath>> all;
    (all.push_back(std::move(subPaths)), ...);
    return all;
}

// Only pixels of full value 255 are counted; a pixel that is partly covered does not count.
int SelectedCount(const TVMArray& mask) {
    const Bytes bytes = BytesOfArray(mask);
    return int(std::count(bytes.begin(), bytes.end(), 255));
}

// InsertSubPath adds at the head of the chain, so the vector is walked backwards. The subpath
// given first is then SubPaths()[0].
Owned<TPath> PathOf(std::vector<Owned<TSubPath>> subPaths, std::string name = "P") {
    Owned<TPath> path = NewPath(std::move(name));
    for (auto it = subPaths.rbegin(); it != subPaths.rend(); ++it) path->InsertSubPath(std::move(*it));
    return path;
}

std::vector<VPoint> Anchors(const TSubPath& subPath) {
    std::vector<VPoint> anchors;
    for (const Knot& knot : subPath.Knots()) anchors.push_back(knot.anchor);
    return anchors;
}

// Builds one stored record: two bytes of selector, a short if one is given, then the longs, high
// byte first, padded with zeros to 26 bytes. Record(3, {}, 2) is 0, 3, 0, 2 and 22 zeros. A
// selector with six longs fills the record exactly, 2 + 6 * 4 = 26; adding a short to those would
// cut off the end.
Bytes Record(int selector, std::vector<int32_t> longs = {}, int shortValue = -1) {
    Bytes bytes{uint8_t(selector >> 8), uint8_t(selector)};
    if (shortValue >= 0) bytes.insert(bytes.end(), {uint8_t(shortValue >> 8), uint8_t(shortValue)});
    for (const int32_t value : longs)
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(uint8_t(uint32_t(value) >> shift));
    bytes.resize(26, 0);
    return bytes;
}

Bytes Join(std::initializer_list<Bytes> records) {
    Bytes all;
    for (const Bytes& record : records) all.insert(all.end(), record.begin(), record.end());
    return all;
}

// Each of the upper bytes is widened to an unsigned value before it is shifted, so a high byte of
// 128 or more does not overflow a signed int.
int32_t ReadLongAt(const Bytes& bytes, size_t at) {
    return int32_t(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                   bytes[at + 3]);
}

// Names match without regard to the case of ASCII letters only, whatever the locale: a Turkish one gives I
// no small letter of a single byte.
TEST(PathNames, CompareWithoutCaseWhateverTheLocale) {
    // The locale is in force while this object lives, so it has to stay in scope for the
    // comparisons.
    const TurkishLetters turkish;
    if (!turkish) GTEST_SKIP() << "no Turkish locale is installed";
    EXPECT_EQ(ComparePathNames("Path I", "path i"), 0);
    // The order too must ignore case: compared byte by byte, the small a of the first name would
    // sort it after the second.
    EXPECT_LT(ComparePathNames("Path h", "PATH I"), 0);
    // The two names end in a small and a capital a with umlaut in UTF-8. They stay different,
    // because letters beyond ASCII are not folded.
    EXPECT_NE(ComparePathNames("Pfad \xC3\xA4", "Pfad \xC3\x84"), 0) << "only ASCII letters";
}

TEST(SubPath, HoldsAtMostSixteenThousandKnots) {
    Owned<TSubPath> full = New<TSubPath>(false);
    for (int i = 0; i < kMaxKnots; ++i) full->AppendKnot(MakeKnot(P(0, i), P(0, i), P(0, i)));
    // The knot that is too many is refused without changing the count, so a caller can go on using
    // the subpath.
    EXPECT_EQ(FailureOf([&] { full->AppendKnot(MakeKnot({}, {}, {})); }), kErrRegionTooLarge);
    EXPECT_EQ(full->Count(), kMaxKnots);

    // Joining checks the total before anything moves.
    Owned<TSubPath> half = Polygon({{0, 0}, {1, 1}}, false);
    EXPECT_EQ(FailureOf([&] { full->AppendKnots(*half, false); }), kErrRegionTooLarge);
    EXPECT_EQ(full->Count(), kMaxKnots);
    // Appending a subpath to itself, reversed: the source is the very list that grows. The two old
    // knots are expected to be followed by the same two in backward order.
    half->AppendKnots(*half, true);
    EXPECT_EQ(Anchors(*half), (std::vector<VPoint>{P(0, 0), P(1, 1), P(1, 1), P(0, 0)}));
}

TEST(SubPath, ReversesKnotsAndTheirSides) {
    Owned<TSubPath> one = New<TSubPath>(false);
    one->AppendKnot(
        MakeKnot(P(0, 1), P(0, 2), P(0, 3), kKnotVisible | kAfterHandleShown | kAfterSegmentVisible | 0x80));
    // Even with a single knot there is work to do: the handles before and after it change places,
    // and the flags for each side move to the other. The flag for the knot itself stays, and the
    // extra bit 0x80 is dropped.
    one->Reverse();
    EXPECT_EQ(one->At(0).before, P(0, 3));
    EXPECT_EQ(one->At(0).after, P(0, 1));
    EXPECT_EQ(one->At(0).flags, kKnotVisible | kBeforeHandleShown | kBeforeSegmentVisible);

    Owned<TSubPath> three = Polygon({{0, 0}, {1, 0}, {2, 0}}, false);
    three->Reverse();
    // After two turns an odd number of knots must also be back in place, with the middle one
    // unmoved.
    three->Reverse();
    EXPECT_EQ(Anchors(*three), (std::vector<VPoint>{P(0, 0), P(1, 0), P(2, 0)}));
}

TEST(SubPath, SelectsSegmentsAndKnots) {
    Owned<TSubPath> ring = Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true);
    // Knot 1 already shows its handle before. Selecting segment 1 adds the handle after it, and a
    // knot that shows both is stored as selected, with the flags for the single handles cleared.
    // Knot 2 gets only the handle that faces the segment.
    ring->Change(1).flags |= kBeforeHandleShown;
    ring->SelectSegment(1);
    EXPECT_TRUE(ring->At(1).Has(kKnotSelected));  // both its handles are shown now
    EXPECT_FALSE(ring->At(1).Has(kBeforeHandleShown));
    EXPECT_EQ(ring->At(2).flags & (kKnotSelected | kBeforeHandleShown), kBeforeHandleShown);
    ring->SetHandlesShown(true);
    EXPECT_TRUE(ring->SegmentSelected(1));
    // Indices outside the subpath are answered with false: the ring has segments 0 to 3, and below
    // that -1 is no knot.
    EXPECT_FALSE(ring->SegmentSelected(4));
    EXPECT_FALSE(ring->KnotSelected(-1));
    // Knot 2 shows only one of its handles and so does not count as a selected knot.
    EXPECT_EQ(ring->CountSelectedKnots(), 1);
    ring->SetHandlesShown(false);
    // While the handles are hidden there is no selection, whatever was chosen before.
    EXPECT_FALSE(ring->HasSelection());

    // The closing segment of a ring wraps to knot 0.
    ring->Deselect();
    ring->SelectSegment(3);
    EXPECT_TRUE(ring->At(0).Has(kBeforeHandleShown));
    Owned<TSubPath> open = Polygon({{0, 0}, {0, 10}}, false);
    // An open run of two knots has segment 0 only. Asking for segment 1 must not wrap round to
    // knot 0 as it would in a ring.
    open->SelectSegment(1);
    EXPECT_EQ(open->At(0).flags, kKnotShown);
}

TEST(SubPath, SelectsWhatARectangleMeets) {
    Owned<TSubPath> line = Polygon({{0, 0}, {0, 100}, {50, 100}}, false);
    // The rectangle spans columns 40 to 60 on row 0, so it holds no anchor but crosses the segment
    // from (0, 0) to (0, 100). That segment's two facing handles are shown, and the other segment
    // is left alone.
    line->SelectInRect(VRect{-5 * 32, 40 * 32, 5 * 32, 60 * 32}, false);  // only the first segment
    EXPECT_TRUE(line->handlesShown);
    EXPECT_TRUE(line->At(0).Has(kAfterHandleShown));
    EXPECT_TRUE(line->At(1).Has(kBeforeHandleShown));
    EXPECT_FALSE(line->At(2).Has(kBeforeHandleShown | kKnotSelected));

    line->Deselect();
    // This rectangle holds just the last anchor, (50, 100). With true as the last argument,
    // meeting any part selects the whole subpath.
    line->SelectInRect(VRect{45 * 32, 95 * 32, 55 * 32, 105 * 32}, true);
    EXPECT_TRUE(line->AllKnotsSelected());
}

TEST(SubPath, KnotsArePulledBackIntoTheBox) {
    SetKnotBox({0, 0, 10, 20});  // 16 image sizes around the origin
    // The edge is at column 16 * 20 = 320, and the anchor is at 400, so it moves back by 80
    // pixels. The handle before moves with it from 397 to 317, which is inside. The handle after
    // goes from 450 to 370, still outside, and is therefore cut to 320 by itself.
    Knot knot = MakeKnot(P(5, 20 * 20 - 3), P(5, 20 * 20), P(5, 20 * 20 + 50));
    ClampKnot(knot);
    EXPECT_EQ(knot.anchor, (VPoint{5 * 32, 512 * 20}));
    EXPECT_EQ(knot.before, (VPoint{5 * 32, 512 * 20 - 3 * 32}));  // the handles follow
    EXPECT_EQ(knot.after, (VPoint{5 * 32, 512 * 20}));            // and are cut back to the edge
}

TEST(SubPath, TransformsWithinTheBox) {
    Owned<TSubPath> square = Polygon({{0, 0}, {0, 10}, {10, 10}}, true);
    square->Transform({0, 0, 100, 100}, MakeScaling(2, 3));
    // The first factor scales horizontally and the second vertically, so (10, 10) becomes row 30,
    // column 20.
    EXPECT_EQ(Anchors(*square), (std::vector<VPoint>{P(0, 0), P(0, 20), P(30, 20)}));
    // The stored bounds must be renewed with the points. Handle and anchor coincide here, so the
    // box is that one point with a margin of one unit on each side.
    EXPECT_EQ(square->At(2).beforeBounds, (VRect{30 * 32 - 1, 20 * 32 - 1, 30 * 32 + 1, 20 * 32 + 1}));
}

TEST(Path, DuplicatesInReverseOrderDeselected) {
    Owned<TPath> path = PathOf(Vector(Polygon({{0, 0}, {1, 1}}, false), Polygon({{5, 5}, {6, 6}}, true)));
    path->SubPaths()[0]->SelectAllKnots();
    path->InsertSubPath(New<TSubPath>(false));  // empty ones are left out
    const Owned<TPath> copy = path->Copy("Q");
    ASSERT_EQ(copy->SubPaths().size(), 2u);
    // The open subpath came first in the original; in the copy the closed one does, as the chain
    // is turned round.
    EXPECT_TRUE(copy->SubPaths()[0]->closed);
    EXPECT_FALSE(copy->HasSelection());
    EXPECT_EQ(copy->Name(), "Q");
    // A path without subpaths has empty bounds instead of failing.
    EXPECT_EQ(PathOf({})->GetBounds(), VRect{});
}

TEST(Path, HitsTheNearestPartInOrder) {
    Owned<TSubPath> first = Polygon({{0, 0}, {0, 100}}, false);
    Owned<TSubPath> second = Polygon({{0, 100}, {100, 100}, {100, 0}}, false);
    second->SetHandlesShown(true);
    // Plain pointers are taken before ownership moves into the path, to tell later which subpath
    // was hit.
    TSubPath* a = first.get();
    TSubPath* b = second.get();
    Owned<TPath> path = PathOf(Vector(std::move(first), std::move(second)));
    PathHit hit;
    // Coinciding end anchors: the first in the chain wins.
    ASSERT_TRUE(path->HitTest(hit, 4 * 32, P(0, 100) + VPoint{1, 1}));
    // The point is equally far from the last knot of the first subpath and the first knot of the
    // second. Chain order settles the tie, even though only the second has its handles shown.
    EXPECT_EQ(hit.subPath, a);
    EXPECT_EQ(hit.knotIndex, 1);
    EXPECT_TRUE(hit.isLast);
    // An inner anchor of a shown subpath that lies nearer.
    ASSERT_TRUE(path->HitTest(hit, 20 * 32, P(100, 98)));
    EXPECT_EQ(hit.subPath, b);
    // The nearest anchor is (100, 100), two pixels away. It is the middle one of three knots and
    // so is neither the first nor the last.
    EXPECT_EQ(hit.knotIndex, 1);
    EXPECT_FALSE(hit.isFirst || hit.isLast);
    // A segment, away from every anchor.
    ASSERT_TRUE(path->HitTest(hit, 3 * 32, P(1, 50)));
    // The point lies one pixel off the first subpath's only segment and about 50 from its anchors,
    // so with a reach of 3 pixels only the segment can be hit.
    EXPECT_EQ(hit.part, PathHit::kSegment);
    EXPECT_EQ(hit.subPath, a);
    // Half way along a straight segment the parameter is about 0.5; the tolerance allows for a
    // search that ends near the exact value.
    EXPECT_NEAR(FIX2X(hit.curveParameter), 0.5, 0.02);
    // From (50, 50) every segment is 50 pixels away, well out of reach.
    EXPECT_FALSE(path->HitTest(hit, 3 * 32, P(50, 50)));
}

TEST(Path, FillsItsClosedAndOpenSubPaths) {
    // An open subpath fills as if it were closed.
    Owned<TPath> path = PathOf(Vector(Polygon({{2, 2}, {2, 8}, {8, 8}, {8, 2}}, false)));
    const Owned<TVMArray> mask = NewVMArray({0, 0, 10, 10}, 8);
    mask->FillPagesWithValue(0);
    path->FillMask(*mask, false);
    // From 2 to 8 is 6 pixels each way, and 6 * 6 = 36. The missing fourth side is closed for
    // filling.
    EXPECT_EQ(SelectedCount(*mask), 36);
}

TEST(PathChanges, ReportTheirDamageAndApply) {
    Owned<TSubPath> hidden = Polygon({{0, 0}, {0, 10}}, false);
    TSubPath& subPath = *hidden;
    Owned<TPath> path = PathOf(Vector(std::move(hidden)));
    // Making a change only works out what it will damage; nothing is altered until apply is
    // called, so the bounds can be compared with the subpath as it still is.
    const CShapeChange select = NewSelectKnot(*path, subPath, 1, false);
    EXPECT_EQ(select.changedBounds, subPath.GetBounds());  // the handles appear everywhere
    select.apply();
    EXPECT_TRUE(subPath.handlesShown && subPath.KnotSelected(1));
    const CShapeChange again = NewShowHandles(*path, &subPath);
    // The handles are already shown, so there is nothing to redraw.
    EXPECT_FALSE(again.damages);

    path->MakeTransformedCopies({0, 0, 20, 20}, MakeTranslation({5, 0}));
    const CShapeChange swap = NewSwapTransformed(*path);
    swap.apply();
    EXPECT_EQ(path->SubPaths()[0]->At(0).anchor, P(5, 0));
    // Made after the first swap was applied, so it leads back. Both swaps report the same area,
    // whichever of the two positions is current.
    const CShapeChange back = NewSwapTransformed(*path);
    EXPECT_EQ(back.changedBounds, swap.changedBounds);
    back.apply();
    // The second swap brings back the original object itself, so a pointer to the subpath remains
    // good across both.
    EXPECT_EQ(path->SubPaths()[0].get(), &subPath);
}

TEST(EditPath, CopiesARangeWithItsContext) {
    Owned<TSubPath> ring = Polygon({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, true);
    // The range starts at knot 0 and is one knot long. One neighbour is added on each side, and in
    // a ring the one before knot 0 is knot 4. The edited knot is therefore at index 1 of the copy,
    // which is an open run.
    const Owned<TEditPath> middle = NewEditPathFromRange(*ring, 0, 1, true, true);
    const TSubPath& copy = *middle->SubPaths()[0];
    EXPECT_EQ(Anchors(copy), (std::vector<VPoint>{P(0, 4), P(0, 0), P(0, 1)}));
    EXPECT_EQ(middle->firstEditedKnot, 1);
    EXPECT_FALSE(copy.closed);
    // The added neighbours show only the handle that faces the edited knot.
    EXPECT_EQ(copy.At(0).flags & (kAfterHandleShown | kBeforeHandleShown), kAfterHandleShown);
    EXPECT_EQ(copy.At(2).flags & (kAfterHandleShown | kBeforeHandleShown), kBeforeHandleShown);

    Owned<TSubPath> triangle = Polygon({{0, 0}, {0, 1}, {0, 2}}, true);
    const Owned<TEditPath> whole = NewEditPathFromRange(*triangle, 0, 3, true, true);
    EXPECT_TRUE(whole->SubPaths()[0]->closed);
    // The range covers the whole ring, so no neighbours are added and the copy stays closed with
    // its three knots.
    EXPECT_EQ(whole->SubPaths()[0]->Count(), 3);

    Owned<TSubPath> open = Polygon({{0, 0}, {0, 1}, {0, 2}}, false);
    // Knot 0 of an open run has no knot before it to add, so the edited knot keeps index 0.
    EXPECT_EQ(NewEditPathFromRange(*open, 0, 1, true, false)->firstEditedKnot, 0);
}

// The stored form

TEST(PathRecords, WritesFractionsOfTheFrame) {
    Owned<TSubPath> pair = Polygon({{0, 0}, {200, 300}}, true);
    pair->Change(0).flags |= kKnotLinked;
    Owned<TPath> path = PathOf(Vector(std::move(pair)));
    path->InsertSubPath(New<TSubPath>(false));
    const Bytes records = WritePathRecords(*path, {0, 0, 200, 300});
    // Four records of 26 bytes: one that leads the path, one that opens the subpath, and two
    // knots. The empty subpath inserted above is not written.
    ASSERT_EQ(records.size(), 104u);
    EXPECT_EQ(PathRecordsSize(*path), 104);
    // The second record starts with selector 0 for a closed subpath, followed by its number of
    // knots as a short.
    EXPECT_EQ(Bytes(records.begin() + 26, records.begin() + 30), (Bytes{0, 0, 0, 2}));
    // The low byte of the selector tells the knots of a closed subpath apart: 1 is linked and 2 is
    // not.
    EXPECT_EQ(records[53], 1);  // linked
    EXPECT_EQ(records[79], 2);
    // A knot record holds its selector in 2 bytes, then the handle before, the anchor and the
    // handle after, each as vertical and horizontal longs. The anchor thus starts at 2 + 8 = 10,
    // and its horizontal part at 14.
    EXPECT_EQ(ReadLongAt(records, 52 + 10), 0);
    // The anchor (200, 300) is at the far corner of the frame, so both fractions are exactly 1.
    EXPECT_EQ(ReadLongAt(records, 78 + 10), 1 << 24);
    EXPECT_EQ(ReadLongAt(records, 78 + 14), 1 << 24);

    // A path with no subpaths still writes its leading record.
    EXPECT_EQ(WritePathRecords(*PathOf({}), {0, 0, 10, 10}).size(), 26u);
}

TEST(PathRecords, ReadsWhatTheyCanAndSkipsTheRest) {
    const int32_t half = 1 << 23;
    const Bytes knot = Record(4, {0, 0, half, half, half, 1 << 24});
    // The knots that follow decide how long a subpath is, not the number its opening record
    // declares: 0 declared and two given yields two, 7 declared and one given yields one. A record
    // with an unknown selector is passed over, and the next knot still joins the same subpath. A
    // knot before any subpath ends the reading with nothing.
    const struct {
        const char* what;
        Bytes records;
        std::vector<int> counts;  // of the subpaths, in chain order
        bool winding;
    } cases[] = {
        {"open, two linked knots", Join({Record(6, {}, 1), Record(3, {}, 0), knot, knot}), {2}, true},
        {"two empty subpaths", Join({Record(0, {}, 0), Record(0, {}, 0)}), {0, 0}, false},
        {"a knot first", Join({knot, Record(3, {}, 1), knot}), {}, false},
        {"an unknown selector", Join({Record(3, {}, 2), knot, Record(9), knot}), {2}, false},
        {"two subpaths come back reversed",
         Join({Record(3, {}, 1), knot, Record(0, {}, 2), knot, knot}),
         {2, 1},
         false},
        {"a truncated last record",
         [&] {
             Bytes b = Join({Record(3, {}, 1), knot});
             // One byte short, the knot record is not read at all, while the subpath opened before
             // it stays, empty.
             b.resize(b.size() - 1);
             return b;
         }(),
         {0},
         false},
        {"a count that does not match", Join({Record(3, {}, 7), knot}), {1}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Owned<TPath> path = NewPath("x");
        ReadPathRecords(c.records, {0, 0, 100, 200}, *path);
        std::vector<int> counts;
        for (const Owned<TSubPath>& subPath : path->SubPaths()) counts.push_back(subPath->Count());
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(path->WindingFill(), c.winding);
    }

    Owned<TPath> path = NewPath("x");
    ReadPathRecords(Join({Record(3, {}, 2), knot}), {0, 0, 100, 200}, *path);
    const Knot& read = path->SubPaths()[0]->At(0);
    // One half of a frame of 100 by 200 pixels is (50, 100). The handle after has the fractions
    // 1/2 and 1, which gives (50, 200).
    EXPECT_EQ(read.anchor, P(50, 100));
    EXPECT_EQ(read.after, P(50, 200));
    // Selector 4 marks a linked knot of an open subpath, which comes back as a flag.
    EXPECT_EQ(read.flags, kKnotShown | kKnotLinked);
}

TEST(PathRecords, RoundTripExactly) {
    Owned<TSubPath> curve = New<TSubPath>(false);
    curve->AppendKnot(MakeKnot({3, -7}, {101, 33}, {250, 1000}));
    // The points are off the pixel grid, negative, and on or near the corner of the first frame,
    // 200 * 32 = 6400 and 300 * 32 = 9600.
    curve->AppendKnot(MakeKnot({-4000, 17}, {6399, 9599}, {6400, 9600}, kKnotShown | kKnotLinked));
    Owned<TPath> path = PathOf(Vector(std::move(curve), Polygon({{1, 2}, {3, 4}, {5, 6}}, true)));
    path->SetFillRule(FillRule::winding);
    // The sides 7 and 3001 do not divide 1 << 24 evenly, so the fractions are rounded. For 3001
    // pixels a unit of 1/32 pixel is still about 175 steps of the fraction, so rounding back finds
    // the same unit. The frame of 7 rows also puts most of the points far outside it.
    for (const VRect frame : {VRect{0, 0, 200, 300}, VRect{0, 0, 7, 3001}}) {
        Owned<TPath> read = NewPath("r");
        ReadPathRecords(WritePathRecords(*path, frame), frame, *read);
        ASSERT_EQ(read->SubPaths().size(), 2u);
        // Reading reverses the chain.
        for (int i = 0; i < 2; ++i) {
            const TSubPath& a = *path->SubPaths()[size_t(i)];
            const TSubPath& b = *read->SubPaths()[size_t(1 - i)];
            EXPECT_EQ(a.closed, b.closed);
            ASSERT_EQ(a.Count(), b.Count());
            for (int k = 0; k < a.Count(); ++k) {
                EXPECT_TRUE(KnotsEqual(a.At(k), b.At(k))) << k;
                EXPECT_EQ(a.At(k).Has(kKnotLinked), b.At(k).Has(kKnotLinked));
            }
        }
        EXPECT_TRUE(read->WindingFill());
    }
}

TEST(PathRecords, TooManyKnotsTakeBackWhatWasRead) {
    Owned<TPath> path = PathOf(Vector(Polygon({{1, 1}}, false)));
    Bytes records = Join({Record(3, {}, 1), Record(5), Record(0, {}, 0)});
    const Bytes knot = Record(2);
    // The loop runs to kMaxKnots inclusive, so the closed subpath gets one knot more than it may
    // hold.
    for (int i = 0; i <= kMaxKnots; ++i) records.insert(records.end(), knot.begin(), knot.end());
    EXPECT_EQ(FailureOf([&] { ReadPathRecords(records, {0, 0, 10, 10}, *path); }), kErrRegionTooLarge);
    // The open subpath that was read without trouble before the failure is taken out again too;
    // only the one the path held at the start is left.
    ASSERT_EQ(path->SubPaths().size(), 1u);
    EXPECT_EQ(path->SubPaths()[0]->At(0).anchor, P(1, 1));

    // Many subpaths read before the one that fails all go again, and what the path held stays.
    Bytes many;
    const Bytes lone = Join({Record(3, {}, 1), Record(5)});
    for (int i = 0; i < 200000; ++i) many.insert(many.end(), lone.begin(), lone.end());
    // The first 52 bytes of the earlier records are another copy of the lone subpath and are
    // skipped, so what follows the many good ones is just the closed subpath that fails.
    many.insert(many.end(), records.begin() + ptrdiff_t(lone.size()), records.end());
    EXPECT_EQ(FailureOf([&] { ReadPathRecords(many, {0, 0, 10, 10}, *path); }), kErrRegionTooLarge);
    ASSERT_EQ(path->SubPaths().size(), 1u);
    EXPECT_EQ(path->SubPaths()[0]->At(0).anchor, P(1, 1));
}

TEST(PathRecords, ClipboardFramesMustBeUsable) {
    const Bytes knot = Record(5, {0, 0, 1 << 23, 1 << 23, 0, 0});
    const auto frame = [](int32_t top, int32_t left, int32_t bottom, int32_t right, int32_t resolution) {
        return Record(7, {top, left, bottom, right, resolution, 0});
    };
    // A frame has to come first, with a resolution above zero and with a bottom below its top. The
    // extreme case is accepted although its height, from INT32_MIN to INT32_MAX, does not fit in
    // 32 signed bits, so the size must not be computed in an int.
    const struct {
        Bytes records;
        bool accepted;
    } cases[] = {
        {Join({frame(0, 0, 100, 200, 72 << 16), Record(3, {}, 1), knot}), true},
        {Join({Record(3, {}, 1), knot}), false},
        {Join({frame(0, 0, 100, 200, 0), Record(3, {}, 1), knot}), false},
        {Join({frame(0, 0, 100, 200, -5), Record(3, {}, 1), knot}), false},
        {Join({frame(0, 0, 0, 200, 72 << 16), Record(3, {}, 1), knot}), false},
        {Join({frame(100, 0, 0, 200, 72 << 16), Record(3, {}, 1), knot}), false},
        {Join({frame(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1), Record(3, {}, 1), knot}), true},
        {Bytes{}, false},
    };
    for (const auto& c : cases) {
        Owned<TPath> path = NewPath({});
        const std::optional<ClipboardFrame> read = ReadClipboardPathRecords(c.records, *path);
        EXPECT_EQ(read.has_value(), c.accepted);
        // When the frame is refused, the knots after it are not added to the path either.
        EXPECT_EQ(path->IsEmpty(), !c.accepted);
    }

    Owned<TPath> path = PathOf(Vector(Polygon({{10, 20}}, false)));
    const Bytes written = WriteClipboardPathRecords(*path, {{10, 10, 30, 50}, 144 << 16});
    // The clipboard form is the usual one with a single extra record, the frame.
    EXPECT_EQ(std::ssize(written), PathRecordsSize(*path) + 26);
    Owned<TPath> read = NewPath({});
    const std::optional<ClipboardFrame> back = ReadClipboardPathRecords(written, *read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame, (VRect{10, 10, 30, 50}));
    EXPECT_EQ(back->resolution, 144 << 16);
    // The frame here does not start at zero; the anchor must still come back at its own place in
    // the image.
    EXPECT_EQ(read->SubPaths()[0]->At(0).anchor, P(10, 20));
}

TEST(PathRecords, KnotsFarOutsideTheImageStillFill) {
    // Handles a hundred frames beyond a tall clipboard frame: filling samples each pixel several times over,
    // which must not take them past the range of int (the sanitizer build stops on that).
    const Bytes records = Join({Record(7, {0, 0, 50'331'804, 200, 72 << 16, 0}), Record(0, {}, 2),
                                Record(1, {1 << 21, 1 << 21, 1 << 21, 1 << 21, 1 << 21, 1 << 21}),
                                Record(2, {0xc00000, 0x400000, 0x10c00000, -0x61616162, -0x61ff0000, 0})});
    // In the last knot 0x10c00000 is 16.75 frames and -0x61ff0000 almost -98, as 1 << 24 stands
    // for one frame. Multiplied by a height of some fifty million pixels, such fractions soon
    // outgrow 32 bits.
    Owned<TPath> path = NewPath({});
    ASSERT_TRUE(ReadClipboardPathRecords(records, *path));
    const Owned<TVMArray> mask = NewVMArray({0, 0, 10, 10}, 8);
    mask->FillPagesWithValue(0);
    path->FillMask(*mask, true);
    EXPECT_LE(SelectedCount(*mask), 100);
}

TEST(PathRecords, KnotsAtTheEndOfTheRangeStayOnTheirSide) {
    // The largest fraction of a frame 65,536 pixels a side: its product with the side is the largest int, and
    // rounding it must not wrap to the other side of the image.
    const Bytes records = Join(
        {Record(0, {}, 1), Record(1, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX})});
    Owned<TPath> path = NewPath({});
    ReadPathRecords(records, {0, 0, 1 << 16, 1 << 16}, *path);
    // Stops the test before an index into a chain that could be empty.
    ASSERT_FALSE(path->IsEmpty());
    const VPoint anchor = path->SubPaths()[0]->At(0).anchor;
    // Only the sign is checked: a value that wrapped round would come out negative, on the other
    // side of the image.
    EXPECT_GT(anchor.v, 0);
    EXPECT_GT(anchor.h, 0);
}

// The list and the files

TEST(PathList, KeepsPathsByNameWithoutCase) {
    Owned<TPathList> list = New<TPathList>();
    list->Add(NewPath("B"));
    list->Add(NewPath("a"));
    list->Add(NewPath("c"));
    // The list keeps itself sorted without regard to case. By bytes the capital B would come
    // before a.
    EXPECT_EQ(list->At(0).Name(), "a");
    EXPECT_EQ(list->At(1).Name(), "B");
    EXPECT_EQ(list->FindByName("b"), &list->At(1));
    EXPECT_EQ(list->FindByName("d"), nullptr);

    TPath& clip = list->At(2);
    list->SetClippingPath(&clip, kClipFlatnessUnset, kClipRuleUnset);
    // The list stores that nothing was chosen, while ClipFlatness answers with the shared default
    // in its place.
    EXPECT_EQ(list->StoredClipFlatness(), kClipFlatnessUnset);
    EXPECT_EQ(list->ClipFlatness(), DefaultClipFlatness());
    list->SetClippingPath(&clip, 3 << 16, kClipWinding);
    // Choosing a definite flatness and rule also makes them the defaults for others, which is why
    // they are reset further down.
    EXPECT_EQ(DefaultClipFlatness(), 3 << 16);
    EXPECT_EQ(DefaultClipFillRule(), kClipWinding);
    // Remove hands the path over to the caller, so it lives on in this variable, but the list must
    // drop it as its clipping path.
    const Owned<TPath> removed = list->Remove(clip);
    EXPECT_EQ(list->ClippingPath(), nullptr);
    SetClipDefaults(0, kClipEvenOdd);

    while (list->Count() < kMaxSavedPaths) list->Add(NewPath("p" + std::to_string(list->Count())));
    EXPECT_EQ(FailureOf([&] { list->Add(NewPath("one more")); }), kErrPathListFull);
    EXPECT_EQ(list->Count(), kMaxSavedPaths);
}

// Gives the file tests two different cases: a closed outline with the winding rule and an open
// curve with a linked knot and points off the pixel grid. The curve's last handle is on the bottom
// right corner, 40 * 32 = 1280 and 60 * 32 = 1920. The list sorts "curve" before "Outline", so the
// clipping path is the second entry; it is found although the case of its name differs.
Owned<TImageDocument> ImageWithPaths() {
    Owned<TImageDocument> document = NewFlatImage(kModeRGB, {40, 60}, {10, 20, 30});
    TPathList& list = PathListOf(*document);
    Owned<TPath> outline = PathOf(Vector(Polygon({{5, 5}, {5, 50}, {30, 50}, {30, 5}}, true)), "Outline");
    outline->SetFillRule(FillRule::winding);
    list.Add(std::move(outline));
    Owned<TSubPath> curve = New<TSubPath>(false);
    curve->AppendKnot(MakeKnot({3, 7}, {101, 33}, {250, 1000}, kKnotShown | kKnotLinked));
    curve->AppendKnot(MakeKnot({640, 17}, {1270, 1900}, {1280, 1920}));
    list.Add(PathOf(Vector(std::move(curve)), "curve"));
    list.SetClippingPath(list.FindByName("outline"), 5 << 16, kClipWinding);
    return document;
}

// The first argument must be the document that was read, since its subpaths are matched in reverse
// with the written ones. A failed ASSERT leaves only this function, and the calling test goes on.
void ExpectSamePaths(const TImageDocument& read, const TImageDocument& written) {
    const TPathList& a = PathListOf(read);
    const TPathList& b = PathListOf(written);
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        EXPECT_EQ(a.At(i).Name(), b.At(i).Name());
        EXPECT_EQ(a.At(i).WindingFill(), b.At(i).WindingFill());
        const std::vector<TSubPath*> x = a.At(i).NonEmptySubPaths(), y = b.At(i).NonEmptySubPaths();
        ASSERT_EQ(x.size(), y.size());
        for (size_t s = 0; s < x.size(); ++s) {
            ASSERT_EQ(x[s]->Count(), y[y.size() - 1 - s]->Count());
            for (int k = 0; k < x[s]->Count(); ++k)
                EXPECT_TRUE(KnotsEqual(x[s]->At(k), y[y.size() - 1 - s]->At(k)));
        }
    }
    // Each document has its own path objects, so the clipping paths are compared by their index in
    // the list and not by address.
    EXPECT_EQ(a.IndexOf(a.ClippingPath()), b.IndexOf(b.ClippingPath()));
    EXPECT_EQ(a.ClipFlatness(), b.ClipFlatness());
    EXPECT_EQ(a.ClipFillRule(), b.ClipFillRule());
}

TEST_F(ImageTest, PathsTravelInTheNativeFormatAndTIFF) {
    const Owned<TImageDocument> document = ImageWithPaths();
    for (const int format : {kNativeFormat, FindFormatByName("TIFF")}) {
        SCOPED_TRACE(format);
        const Owned<TImageDocument> read = ReadAs(format, WriteAs(format, *document));
        ExpectSamePaths(*read, *document);
        // Blocks that were understood as paths must not be kept as unknown ones as well, or they
        // would be there twice.
        EXPECT_TRUE(read->keptResources.empty());
    }
}

TEST_F(ImageTest, DamagedPathsLeaveTheImage) {
    const Owned<TImageDocument> document = ImageWithPaths();
    // Collected once from an undamaged document. Each case below damages its own copy, so the
    // cases do not affect one another.
    ImageResources resources = CollectImageResources(*document);
    const struct {
        const char* what;
        std::function<void(ImageResources&)> damage;
        int paths;
        bool clipped;
    } cases[] = {
        {"a gap in the ids",
         [](ImageResources& r) { AddImageResource(r, 2003, TakeImageResource(r, 2001)->data, "late"); }, 1,
         false},
        {"a clipping path that is not there",
         [](ImageResources& r) {
             // The block is complete, a length byte of 4, the name and six bytes more, but no path
             // has that name. Both paths are read and none becomes the clipping path.
             AddImageResource(r, 2999, Bytes{4, 'n', 'o', 'n', 'e', 0, 2, 0, 0, 0, 1});
         },
         2, false},
        {"a clipping block of a name only",
         [](ImageResources& r) {
             // Nothing follows the name, yet it names a path that exists, and that is enough to
             // make it the clipping path.
             AddImageResource(r, 2999, Bytes{5, 'c', 'u', 'r', 'v', 'e'});
         },
         2, true},
        {"a truncated clipping block",
         [](ImageResources& r) {
             // The length byte promises nine letters and only one follows, so the block gives no
             // clipping path.
             AddImageResource(r, 2999, Bytes{9, 'c'});
         },
         2, false},
        {"a path of too many knots",
         [](ImageResources& r) {
             // After the opening record there is room for kMaxKnots + 2 knots, two more than a
             // subpath may hold. The path is left out, and as it was the clipping path, that
             // choice goes with it.
             Bytes records(26 * (kMaxKnots + 3), 0);
             records[1] = 3;
             // Sets the low byte of each selector; the high bytes are already zero.
             for (size_t i = 26; i < records.size(); i += 26) records[i + 1] = 5;
             AddImageResource(r, 2001, records, "huge");
         },
         1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageResources damaged = resources;
        c.damage(damaged);
        const Owned<TImageDocument> read = NewFlatImage(kModeRGB, {40, 60}, {0, 0, 0});
        ApplyImageResources(*read, damaged);
        EXPECT_EQ(PathListOf(*read).Count(), c.paths);
        EXPECT_EQ(PathListOf(*read).ClippingPath() != nullptr, c.clipped);
        // A path block that could not be used is dropped rather than kept among the unknown
        // blocks, so nothing in the range of ids for paths may remain.
        for (const ImageResourceBlock& block : read->keptResources)
            EXPECT_FALSE(block.id >= 2000 && block.id <= 2999);
    }
}

}  // namespace
}  // namespace kv
