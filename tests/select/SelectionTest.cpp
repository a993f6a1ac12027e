// Masks, the commands that combine them, and moving and trimming what they select.
#include <cmath>
#include <functional>
#include <numbers>

#include "document/CompositeControls.h"
#include "engine/ArrayOperations.h"
#include "engine/geometry/SubPixel.h"
#include "paint/move/MoveCommand.h"
#include "platform/base/Commands.h"
#include "platform/shell/MessageLoop.h"
#include "platform/toolbox/DrawPort.h"
#include "select/Marquee.h"
#include "select/MaskCalculators.h"
#include "select/SelectionCommands.h"
#include "select/Shapes.h"
#include "select/refine/Refine.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using enum SelectionMode;

// The feather is a Fixed number of pixels, so 10 * kFixedOne softens by ten. A feather of 0 leaves
// the edge sharp.
Owned<TMaskCalculator> RectangleMask(const VRect& rect, Fixed feather = 0) {
    return NewShapeMaskCalculator(New<TRectangle>(PixelRectToSubPixel(rect)), true, feather);
}

// The bytes run row by row over the bounds, so with bounds that start at 0, 0 the pixel v, h is at
// v * width + h.
Bytes Compute(Owned<TMaskCalculator> calculator, const VRect& bounds) {
    const Owned<TVMArray> mask = NewVMArray(bounds, 8);
    calculator->ComputeMask(*mask);
    return BytesOfArray(*mask);
}

// Over the whole image.
Bytes SelectionOf(const TImageDocument& document) {
    const Owned<TVMArray> all = NewVMArray(document.GetImageBounds(), 8);
    all->FillPagesWithValue(0);
    // Without a mask the array stays 0 throughout, so no selection compares equal to a mask that
    // selects nothing.
    if (const Selection selection = document.GetSelection(); selection.mask)
        CopyArrayRect(*all, selection.bounds, false, *selection.mask);
    return BytesOfArray(*all);
}

// Partly selected pixels count by their level, so two at 127 and 128 make one. The int64_t start
// value gives the type of the sum, which would wrap in a uint8_t.
double SelectedPixels(const Bytes& mask) {
    return double(std::reduce(mask.begin(), mask.end(), int64_t{0})) / 255;
}

void Move(TImageView& view, VPoint offset, MoveKind kind = MoveKind::pixels) {
    MoveSelectionBy(view, offset, kind, true);
    // Handles what the move has queued before the caller looks at the document.
    ProcessQueuedEvents();
}

TEST(Marquee, FollowsItsStyleAndTheKeys) {
    using enum MarqueeStyle;
    const ModifierState none, shift{.shift = true}, alt{.alt = true}, shiftAlt{.shift = true, .alt = true};
    // Points are v, h and rectangles top, left, bottom, right. The pixels at both ends of a drag
    // belong to it: from 20, 40 to 10, -5 covers rows 10 to 20, and columns 0 to 40 once cut at
    // the image. Shift takes the longer side, so 11 by 31 becomes 31 by 31. Alt makes the start
    // the centre.
    const struct {
        MarqueeOptions options;
        VPoint from, to;
        ModifierState keys;
        // Centred, the rectangle shrinks evenly at an edge: around 5, 190 only 5 rows fit above
        // and 9 columns to the right, which gives rows 0 to 10 and columns 181 to 199. A fixed
        // size goes where the drag ends and is pushed back inside, so one placed at row 90 ends at
        // 100. Larger than the image, it is cut.
        VRect rect;
    } cases[] = {
        {{}, {20, 40}, {10, -5}, none, {10, 0, 21, 41}},
        {{}, {10, 10}, {20, 40}, shift, {10, 10, 41, 41}},
        {{}, {50, 50}, {60, 70}, alt, {40, 30, 61, 71}},
        {{}, {5, 190}, {60, 100}, alt, {0, 181, 11, 200}},
        {{constrainedAspect, {1000, 2000}}, {0, 0}, {9, 9}, none, {0, 0, 10, 20}},
        // Held to a ratio, a rectangle stops at the edge of the image, not past it.
        {{}, {80, 10}, {90, 60}, shift, {80, 10, 100, 30}},
        {{constrainedAspect, {1000, 2000}}, {0, 150}, {60, 199}, none, {0, 150, 25, 200}},
        {{}, {90, 100}, {60, 130}, shiftAlt, {81, 91, 100, 110}},
        {{fixedSize}, {0, 0}, {90, 20}, none, {36, 20, 100, 84}},
        {{.style = fixedSize, .fixedSize = {500, 10}}, {0, 0}, {50, 50}, alt, {0, 45, 100, 55}},
        {{singleRow}, {0, 0}, {7, 9}, none, {7, 0, 8, 200}},
        {{singleColumn}, {0, 0}, {7, 9}, none, {0, 9, 100, 10}},
    };
    for (const auto& c : cases) {
        const MarqueeRules rules{
            .options = c.options, .mayConstrain = true, .mayCenter = true, .clipToImage = true};
        // The message is the index of the case in the table.
        EXPECT_EQ(ComputeMarqueeRect(rules, {0, 0, 100, 200}, c.from, c.to, c.keys), c.rect) << &c - cases;
    }
}

TEST_F(ImageTest, ShapesCoverTheirArea) {
    constexpr VRect kBounds{0, 0, 700, 700};
    // About 282743 pixels, so the 200 allowed below are less than a thousandth of the area.
    constexpr double kDisc = std::numbers::pi * 300 * 300;
    EXPECT_NEAR(SelectedPixels(Compute(
                    NewShapeMaskCalculator(New<TEllipse>(VRect{50, 50, 650, 650}), true, 0), kBounds)),
                kDisc, 200);
    // A side of one pixel, or of any odd number, runs through the middle of its pixels. Edges are shaded
    // roughly, the more so the thinner the ellipse.
    for (const VRect& box : {VRect{3, 3, 4, 4}, VRect{3, 3, 4, 40}, VRect{3, 3, 40, 4}, VRect{3, 3, 6, 40}}) {
        // For one pixel the area is about 0.79 and the tolerance 0.46, nearly all of it from the
        // fixed 0.3. For 3 by 37 it is about 87, and the share of the area decides.
        const double area = std::numbers::pi / 4 * box.Height() * box.Width();
        EXPECT_NEAR(
            SelectedPixels(Compute(NewShapeMaskCalculator(New<TEllipse>(box), true, 0), {0, 0, 50, 50})),
            area, 0.2 * area + 0.3)
            << box.Height() << " x " << box.Width();
    }

    const Bytes feathered = Compute(RectangleMask({100, 100, 400, 500}, 10 * kFixedOne), kBounds);
    // Softening only spreads the levels. The edges are at least 100 pixels from the bounds, ten
    // times the feather, so next to nothing is lost and the sum stays that of the sharp rectangle.
    EXPECT_NEAR(SelectedPixels(feathered), 300 * 400, 200);
    // Row 250, column 90. The middle of that pixel is 9.5 pixels outside the edge at column 100,
    // or 0.95 standard deviations, beyond which about 0.17 of a normal distribution lies.
    EXPECT_NEAR(feathered[250 * 700 + 90], 255 * 0.17, 6);  // a standard deviation from the edge

    for (const bool antiAlias : {false, true}) {
        constexpr int kSamples = 20000;  // a fast mouse gives as many in seconds
        Owned<TSimplePolygon> lasso = New<TSimplePolygon>();
        for (int i = 0; i < kSamples; ++i) {
            const double angle = 2 * std::numbers::pi * i / kSamples;
            // Points are in 1/32 pixel. Twenty thousand of them on this circle lie about three
            // units apart, far closer than the pixels, so many edges cross each pixel of the
            // outline.
            lasso->AppendPoint(
                {int(32 * (350 + 300 * std::sin(angle))), int(32 * (350 + 300 * std::cos(angle)))});
        }
        lasso->Close();
        const Bytes mask = Compute(NewShapeMaskCalculator(std::move(lasso), antiAlias, 0), kBounds);
        EXPECT_NEAR(SelectedPixels(mask), kDisc, 200);
        // Levels other than 0 and 255 have to appear with anti-aliasing, and must not appear
        // without it.
        EXPECT_EQ(std::ranges::any_of(mask, [](int level) { return level % 255 != 0; }), antiAlias);
    }
}

// A feathered shape softens as Feather softens the same selection, beyond the image as inside it: what lies
// beyond counts as unselected, so a pixel at the corner of a small image does not spread to more than itself.
TEST_F(ImageTest, AFeatheredShapeAtTheEdgeOfTheImageFadesAsFeatherMakesItFade) {
    for (const auto& [size, rect] :
         {std::pair{Point{1, 13}, VRect{0, 0, 1, 1}}, {Point{9, 9}, VRect{0, 0, 3, 3}}}) {
        // The image supplies the bounds for the shape's mask as well as the selection that the
        // command feathers, so both are cut off at the same edges.
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, size, {255}));
        TImageDocument& document = view.Document();
        const Bytes shape = Compute(RectangleMask(rect, 2 * kFixedOne), document.GetImageBounds());
        // The rectangle sits in the corner, so part of what it spreads falls outside the image and
        // is lost. The sum must therefore be below the rectangle's area.
        EXPECT_LT(SelectedPixels(shape), rect.Height() * rect.Width()) << size.h;
        SelectRectangle(document, rect);
        Perform(MakeFeatherCommand(view, 2));
        // Equal to the last level, with no tolerance, so the two ways of feathering have to round
        // alike.
        EXPECT_EQ(shape, SelectionOf(document)) << size.h;
    }
}

TEST_F(ImageTest, ADrawnMaskIsReducedFromItsDrawing) {
    // Stands in for a shape that is drawn at twice the size of the mask and reduced to levels.
    class TDrawnRectangle : public TQDMaskCalculator {
        VRect GetBounds() override { return {0, 0, 600, 600}; }
        int GetScale() const override { return 2; }
        void DrawShape(const VRect& tile) override {
            // The rectangle is in the coordinates of the enlarged drawing, while the tile is in
            // those of the mask. The tile's corner is therefore doubled before it is taken off, or
            // the parts drawn for different tiles would not meet.
            PaintRectWithPen(VRect{20, 21, 1000, 1100} - ScalePoint(tile.TopLeft(), 2));
        }
    };
    const Bytes mask = Compute(New<TDrawnRectangle>(), {0, 0, 600, 600});
    // Mask column 10 covers columns 20 and 21 of the drawing, of which only 21 is painted, hence
    // 128. Row 499 covers rows 998 and 999, the last that are painted, so it is still full.
    EXPECT_EQ(Bytes(&mask[499 * 600 + 9], &mask[499 * 600 + 12]), (Bytes{0, 128, 255}));
    // Rows 10 to 499 make 490, and half a column is missing from 540. The tolerance takes up the
    // rounding of the half to 128, which adds about one pixel in all.
    EXPECT_NEAR(SelectedPixels(mask), 490 * 539.5, 2);
}

TEST_F(ImageTest, SelectionsCombineLevelByLevel) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {400, 600}, {0}));
    TImageDocument& document = view.Document();
    // The shape ends just beyond the selection's bounds, where a feathered edge still reaches into them.
    constexpr VRect kShape{150, 200, 310, 700};
    // The rule for one pixel in each mode, from the old level and the shape's. Subtracting 100
    // from 200 gives the lesser of 200 and 155, not 100.
    const std::pair<SelectionMode, int (*)(int, int)> modes[] = {
        {replace, [](int, int added) { return added; }},
        {add, [](int old, int added) { return std::max(old, added); }},
        {subtract, [](int old, int added) { return std::min(old, 255 - added); }},
        {intersect, [](int old, int added) { return std::min(old, added); }},
    };
    for (const Fixed feather : {0, 8 * kFixedOne}) {
        // The shape is computed by itself over the whole image, so that the expected levels do not
        // depend on how the command limits its work to the selection.
        const Bytes shape = Compute(RectangleMask(kShape, feather), document.GetImageBounds());
        for (const auto& [mode, rule] : modes) {
            // Finishes with the last round's command before the selection is set anew.
            CommitLastCommand();
            SelectNoise(document, {10, 20, 300, 330});
            Bytes expected = SelectionOf(document);
            // The old level has to be the first operand, since replace and subtract do not treat
            // the two alike.
            std::ranges::transform(expected, shape, expected.begin(), rule);
            ExpectUndoable(document,
                           MakeMaskCommand(kCmdMarquee, view, mode, RectangleMask(kShape, feather)));
            EXPECT_TRUE(SelectionOf(document) == expected) << int(mode) << " feathered " << feather;

            // The inverse is taken of the combined selection, so each round also tests it on soft
            // levels.
            for (uint8_t& level : expected) level = 255 - level;
            ExpectUndoable(document, MakeSelectInverseCommand(view));
            EXPECT_TRUE(SelectionOf(document) == expected) << int(mode) << " feathered " << feather;
        }
    }
    // Selecting and inverting do not count as changes to the document, however often they are
    // done.
    EXPECT_EQ(document.ChangeCount(), 0);
}

// Noise of which some two thirds are within the tolerance makes a maze that winds through every tile.
TEST_F(ImageTest, TheWandTakesWhatAPlainFloodTakes) {
    constexpr Point kSize{600, 700};
    const Owned<TImageDocument> image = NewNoiseImage(kModeGrayscale, kSize);
    constexpr VRect kSeed{300, 300, 310, 310};
    // An even seed area of 0 makes the range run from 0 to exactly the tolerance, which is the
    // plain comparison with 158 below.
    FillArrayRect(*image->GetDocumentPlane(0), kSeed, 0);
    const Bytes levels = BytesOfArray(*image->GetDocumentPlane(0));

    Bytes expected(levels.size());
    for (std::vector<VPoint> open{kSeed.TopLeft()}; !open.empty();) {
        const VPoint p = open.back();
        open.pop_back();
        const int index = p.v * kSize.h + p.h;
        // The bounds are tested first, since the index of a point outside could fall on another
        // row or outside the array. Neighbours are pushed unchecked and sorted out here, and a
        // pixel already taken ends its branch.
        if (!image->GetImageBounds().Contains(p) || expected[index] || levels[index] > 158) continue;
        expected[index] = 255;
        open.insert(open.end(), {{p.v - 1, p.h}, {p.v + 1, p.h}, {p.v, p.h - 1}, {p.v, p.h + 1}});
    }
    // Makes sure that the flood has run far through the 420000 pixels. One that died out beside
    // the seed would test little.
    ASSERT_GT(SelectedPixels(expected), 100000);
    EXPECT_TRUE(Compute(NewColorMaskAtPoint(*image, 1, {.tolerance = 158, .contiguous = true}, kSeed),
                        image->GetImageBounds()) == expected);
}

TEST_F(ImageTest, EveryComparedChannelLimitsAColorRange) {
    // One row of five pixels: the first is the seed, the middle three are changed one way each,
    // and the last stays like the seed.
    constexpr VRect kBounds{0, 0, 1, 5};
    const auto set = [](TImageDocument& image, int channel, int column, int level) {
        FillArrayRect(*image.GetDocumentPlane(channel), {0, column, 1, column + 1}, level);
    };
    const auto similar = [&](TImageDocument& image, ChannelSet channels) {
        return Compute(NewColorMaskAtPoint(image, channels, {.tolerance = 20}, {0, 0, 1, 1}), kBounds);
    };

    const Owned<TImageDocument> rgb = NewFlatImage(kModeRGB, kBounds.Size(), {100, 100, 100, 100});
    set(*rgb, 0, 1, 200);
    set(*rgb, 3, 2, 200);
    set(*rgb, 0, 3, 118);  // each is within the tolerance, but the hue is not
    set(*rgb, 1, 3, 82);
    // Column 1 fails by its first channel and column 2 by its fourth. In column 3 the levels 118
    // and 82 are each 18 from 100, but half their difference is 18 as well, and differences are
    // allowed only half the tolerance, 10.
    EXPECT_EQ(similar(*rgb, 0b1111), (Bytes{255, 0, 0, 0, 255}));

    const Owned<TImageDocument> indexed = NewFlatImage(kModeIndexed, kBounds.Size(), {0, 0});
    indexed->colorTable = {};
    // Entry 1 is red, while entry 200 stays as black as entry 0.
    indexed->colorTable.red[1] = 255;
    for (const int channel : {0, 1}) {
        set(*indexed, channel, 1, 1);
        set(*indexed, channel, 2, 200);
    }
    // The first channel is compared by the colours its indexes stand for, so 200 matches 0 and 1
    // does not. The second is compared by its levels, so it is the other way round.
    EXPECT_EQ(similar(*indexed, 0b01), (Bytes{255, 0, 255, 255, 255}));
    EXPECT_EQ(similar(*indexed, 0b10), (Bytes{255, 255, 0, 255, 255}));
}

// What a colour range selects, worked out pixel by pixel from the rules alone: the wand from the pixels of a
// seed area, Grow and Similar from the pixels that the selection holds above the threshold.
class ColorRangeReference {
public:
    // Turns each pixel into a list of measures: the compared colours, then their halved
    // differences, then the remaining channels. The set has to name at least one channel of the
    // image.
    ColorRangeReference(const TImageDocument& image, ChannelSet channels)
        : size(image.GetImageBounds().Size()), pixels(size.v * size.h) {
        const bool hasColor =
            image.Mode() == kModeRGB || image.Mode() == kModeCMYK || image.Mode() == kModeLab;
        std::vector<int> colors, others;
        for (int channel = 0; channel < image.ChannelCount(); ++channel)
            if (channels & (1u << channel)) (hasColor && channel < 3 ? colors : others).push_back(channel);
        // In CMYK the black weights the inks, and is not compared by itself.
        const bool weighted = image.Mode() == kModeCMYK && !colors.empty() && channels & 0b1000;
        if (weighted) std::erase(others, 3);
        // With no colour channel chosen, the first of the others takes the place of the colour.
        // CMYK's black chosen alone ends up here and is then compared as a plain level.
        if (colors.empty()) colors.push_back(others.front()), others.erase(others.begin());
        const bool indexed = image.Mode() == kModeIndexed && colors.front() == 0;
        const int colorCount = indexed ? 3 : int(colors.size());
        // The differences follow the colours in the list. One colour has none, so the span is
        // empty, two have theirs at 2 and 3, and three at 3 to 5.
        differences = {colorCount, colorCount == 1 ? 1 : colorCount == 2 ? 4 : 6};

        std::vector<Bytes> levels;
        for (int channel = 0; channel < image.ChannelCount(); ++channel)
            levels.push_back(BytesOfArray(*image.GetDocumentPlane(channel)));
        for (int i = 0; i < int(pixels.size()); ++i) {
            std::vector<int> color;
            for (const int channel : colors) color.push_back(levels[channel][i]);
            // The index is replaced by its three colours, so that pixels are compared by how they
            // look and not by their place in the table.
            if (indexed) {
                const int index = color.front();
                color = {image.colorTable.red[index], image.colorTable.green[index],
                         image.colorTable.blue[index]};
            }
            // Each ink is scaled by the black level and rounded: 200 with a black of 128 gives
            // 100.
            if (weighted)
                for (int& level : color) level = (level * levels[3][i] + 127) / 255;
            // The 256 keeps a difference from going negative: -255 to 255 becomes 0 to 255, which
            // also fits the histograms. The colours 118, 82, 100 give the differences 146, 119,
            // 119.
            std::vector<int>& measures = pixels[i];
            measures = color;
            if (color.size() == 2)
                measures.insert(measures.end(), {(color[0] - color[1] + 256) / 2, (color[0] + color[1]) / 2});
            if (color.size() == 3)
                measures.insert(measures.end(),
                                {(color[0] - color[1] + 256) / 2, (color[1] - color[2] + 256) / 2,
                                 (color[2] - color[0] + 256) / 2});
            for (const int channel : others) measures.push_back(levels[channel][i]);
        }
    }

    // The seed area is marked as if it were a selection, so one set of rules serves both ways in.
    // It has to lie inside the image, as the indexes are not checked.
    Bytes AtPoint(const ColorRange& range, const VRect& seed) const {
        Bytes sampled(pixels.size());
        for (int v = seed.top; v < seed.bottom; ++v)
            for (int h = seed.left; h < seed.right; ++h) sampled[Index(v, h)] = 255;
        return Mask(range, sampled, seed, 0, false);
    }

    // The selection's levels, over the whole image.
    Bytes FromSelection(const ColorRange& range, const Bytes& selection, const VRect& bounds,
                        int threshold) const {
        return Mask(range, selection, bounds, threshold, true);
    }

private:
    int Index(int v, int h) const { return v * size.h + h; }

    Bytes Mask(const ColorRange& range, const Bytes& sampled, const VRect& area, int threshold,
               bool grow) const {
        // 0 to 127 is how far a pixel lies within the range; 254 marks a seed and 255 what is taken.
        std::vector<int> mask = Memberships(range, sampled, area, threshold);
        // Take needs the memberships complete, and marks what it takes in the same array, from
        // which the soft edge is then worked out.
        const VRect taken = Take(range, sampled, area, threshold, grow, mask);
        if (taken.IsEmpty()) return Bytes(pixels.size());
        // A hard edge cuts at 254, which leaves only the pixels marked 255.
        const int cutoff = range.softEdges ? EdgeCutoff(taken, mask) : 254;
        Bytes result(pixels.size());
        // Stretches the levels above the cutoff over 0 to 255. With a cutoff of 128, a mark of 192
        // becomes (64 * 255 + 63) / 127 = 129, and 255 stays 255.
        for (size_t i = 0; i < mask.size(); ++i)
            result[i] = mask[i] <= cutoff
                            ? 0
                            : uint8_t(((mask[i] - cutoff) * 255 + (255 - cutoff) / 2) / (255 - cutoff));
        return result;
    }

    // Each measure's range runs between the sampled levels that the cut leaves at its ends, widened by the
    // tolerance, and by half of it for a difference.
    std::vector<int> Memberships(const ColorRange& range, const Bytes& sampled, const VRect& area,
                                 int threshold) const {
        const int count = int(pixels.front().size());
        // One histogram for each measure, filled from the sampled pixels strictly above the
        // threshold.
        std::vector<std::array<int64_t, 256>> histograms(count);
        for (int v = area.top; v < area.bottom; ++v)
            for (int h = area.left; h < area.right; ++h)
                if (sampled[Index(v, h)] > threshold)
                    for (int k = 0; k < count; ++k) ++histograms[k][pixels[Index(v, h)][k]];

        std::vector<int> low(count), high(count), ramp(count);
        for (int k = 0; k < count; ++k) {
            const bool difference = k >= differences.first && k < differences.second;
            const int64_t total = std::reduce(histograms[k].begin(), histograms[k].end(), int64_t{0});
            // The share to cut is taken in 1/65536 and rounded. Ten percent is 6554, so of 63
            // sampled pixels 6 are passed over at each end. A cut of 0 keeps the outermost levels.
            const int64_t cut = (total * ((range.cutPercent * 65536 + 50) / 100) + 32768) / 65536;
            // The ends start crossed, and stay so before widening if nothing was sampled, because
            // then no sum exceeds the cut.
            low[k] = 255, high[k] = 0;
            for (int64_t level = 0, sum = 0; level < 256; ++level)
                if ((sum += histograms[k][level]) > cut) {
                    low[k] = int(level);
                    break;
                }
            for (int64_t level = 255, sum = 0; level >= 0; --level)
                if ((sum += histograms[k][level]) > cut) {
                    high[k] = int(level);
                    break;
                }
            // Differences are stored halved, so their tolerance is halved to match.
            const int tolerance = difference ? range.tolerance / 2 : range.tolerance;
            low[k] -= tolerance, high[k] += tolerance;
            // With a ramp of 1, one level outside the range already gives 0, which is the hard
            // edge. A soft edge fades over 256 levels, or 129 for a halved difference.
            ramp[k] = range.softEdges ? (difference ? 129 : 256) : 1;
        }
        std::vector<int> mask(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            mask[i] = 127;
            for (int k = 0; k < count; ++k) {
                const int level = pixels[i][k];
                const int distance = level < low[k] ? low[k] - level : level > high[k] ? level - high[k] : 0;
                // The worst measure decides. At a distance of 64 a soft plain measure gives 192 *
                // 127 / 256 = 95, and a difference 65 * 127 / 129 = 63.
                mask[i] = std::min(mask[i], std::max(0, ramp[k] - distance) * 127 / ramp[k]);
            }
        }
        return mask;
    }

    // Answers the bounds of what is taken.
    VRect Take(const ColorRange& range, const Bytes& sampled, const VRect& area, int threshold, bool grow,
               std::vector<int>& mask) const {
        // Seeds matter only to a contiguous range. Otherwise this pass marks nothing, and the
        // pixels fully within the range are collected below.
        for (int v = area.top; v < area.bottom; ++v)
            for (int h = area.left; h < area.right; ++h) {
                if (!range.contiguous || sampled[Index(v, h)] <= threshold) continue;
                // A selected pixel that is no candidate lends its seed to the first of its neighbours that
                // is.
                for (const auto& [dv, dh] : {std::pair{0, 0}, {0, 1}, {0, -1}, {1, 0}, {-1, 0}}) {
                    // The wand does not look beyond the seed pixel itself.
                    if (!grow && (dv || dh)) break;
                    // A neighbour that is already a seed stands at 254 and no longer at 127, so it
                    // is passed over and the next one is tried.
                    if (!area.Contains(VPoint{v + dv, h + dh}) || mask[Index(v + dv, h + dh)] != 127)
                        continue;
                    mask[Index(v + dv, h + dh)] = 254;
                    break;
                }
            }
        VRect taken;
        std::vector<VPoint> open;
        // Seeds go back to 127 as they are collected, because the loop below accepts only that
        // value and would drop them at 254.
        for (int i = 0; i < int(mask.size()); ++i)
            if (mask[i] == (range.contiguous ? 254 : 127))
                mask[i] = 127, open.push_back({i / size.h, i % size.h});
        while (!open.empty()) {
            const auto [v, h] = open.back();
            open.pop_back();
            // The bounds come before the mask, as neighbours are pushed unchecked. A pixel pushed
            // twice is 255 by the second time and is left alone.
            if (!VRect::At({}, size).Contains(VPoint{v, h}) || mask[Index(v, h)] != 127) continue;
            mask[Index(v, h)] = 255;
            taken = CombineAreas(taken, VRect::At({v, h}, {1, 1}));
            if (range.contiguous) open.insert(open.end(), {{v - 1, h}, {v + 1, h}, {v, h - 1}, {v, h + 1}});
        }
        return taken;
    }

    // The pixels beside what is taken, first above and below it, then beside those too, rise by 128; twice
    // their mean level before is where the soft edge begins.
    int EdgeCutoff(const VRect& taken, std::vector<int>& mask) const {
        // Only pixels next to the taken ones can change, so one pixel around their bounds is
        // enough.
        const VRect edge = Overlap(taken.Inset(-1), VRect::At({}, size));
        int64_t edges = 0, sum = 0;
        // The first pass looks up and down and the second sideways. The second also sees what the
        // first has raised, and so reaches the corners.
        for (const VPoint step : {VPoint{1, 0}, VPoint{0, 1}}) {
            // Raising waits until the pass is over. Done at once, a raised pixel would count as
            // taken for the next one, and the edge would creep across the image.
            std::vector<int> marked;
            for (int v = edge.top; v < edge.bottom; ++v)
                for (int h = edge.left; h < edge.right; ++h) {
                    const auto high = [&](VPoint p) {
                        return edge.Contains(p) && mask[Index(p.v, p.h)] >= 128;
                    };
                    if (mask[Index(v, h)] >= 128 ||
                        !(high({v + step.v, h + step.h}) || high({v - step.v, h - step.h})))
                        continue;
                    // Summed before the rise, so the mean is of the membership levels, 0 to 127.
                    ++edges, sum += mask[Index(v, h)];
                    marked.push_back(Index(v, h));
                }
            for (const int i : marked) mask[i] += 128;
        }
        // Edge levels of 95, 80 and 50 have a mean of 75 and give a cutoff of 150. The pixel of
        // 95, raised to 223, then ends at 177. With no edge pixels the mean counts as 64, which
        // gives the least cutoff, 128.
        return std::clamp(int(2 * (edges ? (sum + edges / 2) / edges : 64)), 128, 254);
    }

    Point size;
    // In the row order that Index gives.
    std::vector<std::vector<int>> pixels;  // the measures that a range limits
    std::pair<int, int> differences;       // the measures from first to last that are halved differences
};

// In every mode, with any of the channels, hard and soft: levels in steps of 32 make areas that join at the
// tolerances tried, and a soft edge whose threshold rises above its least.
TEST_F(ImageTest, AColorRangeSelectsWhatItsRulesSelectInEveryMode) {
    constexpr Point kSize{37, 41};
    constexpr VRect bounds{0, 0, kSize.v, kSize.h};
    LookUpTable steps;
    // Leaves the eight levels 5, 37 and so on up to 229, so 100 becomes 101.
    for (int level = 0; level < 256; ++level) steps[level] = uint8_t(level / 32 * 32 + 5);
    for (const ImageMode mode :
         {kModeGrayscale, kModeDuotone, kModeIndexed, kModeRGB, kModeCMYK, kModeLab, kModeMultichannel}) {
        TImageView& view = OpenImage(NewNoiseImage(mode, kSize, 1, 7));
        TImageDocument& image = view.Document();
        // In an indexed image the first channel is left alone, because its values name colours and
        // are not levels.
        for (int channel = mode == kModeIndexed; channel < image.ChannelCount(); ++channel)
            MapArrayRect(*image.GetDocumentPlane(channel), bounds, steps);
        const VRect area{5, 6, 12, 15};
        // Halved, no level exceeds 127, so a threshold of 127 would sample nothing. This exercises
        // the lower threshold that goes with a faint mask.
        const auto selectFaintly = [&] {
            Owned<TVMArray> mask = NewNoiseArray(area, 8, 5);
            LookUpTable half;
            for (int level = 0; level < 256; ++level) half[level] = uint8_t(level / 2);
            MapArrayRect(*mask, area, half);
            image.SetSelectionMask(std::move(mask), true, true);
        };
        const std::function<void()> selections[] = {[&] { SelectRectangle(image, area); },
                                                    [&] { SelectNoise(image, area); }, selectFaintly};

        // Runs through every set of channels except the empty one, which the reference cannot
        // take.
        for (ChannelSet channels = 1; channels < (1u << image.ChannelCount()); ++channels) {
            // Built once for each set, after the levels have been stepped. The loops below change
            // only the selection and not the pixels.
            const ColorRangeReference reference(image, channels);
            // The step between levels is 32, so 0 keeps to the same level, 40 joins the ones next
            // to it, and 255 lets in every level.
            for (const int tolerance : {0, 40, 255})
                for (const bool soft : {false, true})
                    for (const bool contiguous : {false, true}) {
                        SCOPED_TRACE(testing::Message()
                                     << "mode " << int(mode) << ", channels " << channels << ", tolerance "
                                     << tolerance << (soft ? ", soft" : "")
                                     << (contiguous ? ", contiguous" : ""));
                        const ColorRange click{0, tolerance, soft, contiguous};
                        // A single pixel well inside, and nine in the bottom right corner, where
                        // the flood meets two edges of the image at once.
                        for (const VRect seed : {VRect{20, 20, 21, 21}, VRect{34, 38, 37, 41}})
                            ASSERT_TRUE(Compute(NewColorMaskAtPoint(image, channels, click, seed), bounds) ==
                                        reference.AtPoint(click, seed));
                        const ColorRange similar{10, tolerance, soft, contiguous};
                        for (const auto& select : selections) {
                            select();
                            // Read back from the document after selecting, so that the reference
                            // samples the levels the image really holds.
                            const Bytes selection = SelectionOf(image);
                            ASSERT_TRUE(
                                Compute(NewColorMaskFromSelection(image, channels, similar), bounds) ==
                                reference.FromSelection(similar, selection, area, image.faintMask ? 0 : 127));
                        }
                    }
        }
    }
}

TEST_F(ImageTest, GrowTakesWhatTouchesAndSimilarTakesAll) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {100, 600}, {200, 50, 50}));
    TImageDocument& document = view.Document();
    // A stripe over the full height, ten columns wide, parts the image in two, so that nothing on
    // the right touches the selection.
    FillArrayRect(*document.GetDocumentPlane(2), {0, 400, 100, 410}, 255);
    Perform(MakeMaskCommand(kCmdMarquee, view, replace,
                            NewShapeMaskCalculator(New<TEllipse>(VRect{10, 10, 50, 50}), true, 0)));
    PerformMenuCommand(view, kCmdGrow);
    // Grow stops at the stripe, with the 400 columns left of it.
    EXPECT_EQ(std::ranges::count(SelectionOf(document), 255), 100 * 400);
    PerformMenuCommand(view, kCmdSimilar);
    // Similar crosses the stripe and leaves out only its ten columns of the 600.
    EXPECT_EQ(std::ranges::count(SelectionOf(document), 255), 100 * 590);
}

TEST_F(ImageTest, ASeriesOfMovesIsUndoneTogether) {
    for (const MoveKind kind : {MoveKind::pixels, MoveKind::copy, MoveKind::outline}) {
        TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {400, 500}));
        TImageDocument& document = view.Document();
        SelectRectangle(document, {100, 100, 300, 300});
        const ImageState before(document);
        // The corner of the selection, and the place where it lies after both moves: 100 - 150 +
        // 160 = 110 and 100 + 30 = 130.
        const std::vector<int> source = PixelAt(document, {100, 100}),
                               beneath = PixelAt(document, {110, 130});

        // Rows -50 to 149 for now. The next move brings the whole back, so what hung over the edge
        // must not have been lost.
        Move(view, {-150, 0}, kind);  // partly off the image
        // After a copy the series goes on as a move of pixels, which carries the copy along.
        Move(view, {160, 30}, kind == MoveKind::copy ? MoveKind::pixels : kind);
        EXPECT_EQ(document.GetSelection().bounds, (VRect{110, 130, 310, 330}));
        EXPECT_EQ(PixelAt(document, {110, 130}), kind == MoveKind::outline ? beneath : source);
        // Only moving the pixels uncovers their old place, which turns white. A copy or an outline
        // leaves the image there as it was.
        EXPECT_EQ(PixelAt(document, {100, 100}),
                  kind == MoveKind::pixels ? std::vector({255, 255, 255}) : source);
        const ImageState after(document);
        // One undo has to take back both moves at once.
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), before);
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), after);

        Move(view, {1000, 0}, kind);
        EXPECT_FALSE(document.HasSelection());
        // This brings back the state after the series and not the one before it, so the move off
        // the image is undone by itself.
        UndoOrRedo();
        EXPECT_EQ(ImageState(document), after);
    }
}

TEST_F(ImageTest, OnlyADoneUnsavedMoveOfTheSameViewIsExtended) {
    TImageView& first = OpenImage(NewNoiseImage(kModeGrayscale, {50, 50}));
    TImageView& second = OpenImage(NewNoiseImage(kModeGrayscale, {50, 50}));
    for (TImageView* view : {&first, &second}) {
        SelectRectangle(view->Document(), {10, 10, 20, 20});
        Move(*view, {1, 0});
    }
    // The last command is now the other view's, so this move has to start anew and leave the
    // second selection at 11.
    Move(first, {1, 0});
    EXPECT_EQ(second.Document().GetSelection().bounds.top, 11);
    UndoOrRedo();
    Move(first, {5, 0});
    // The undone move to 12 does not count: 10 + 1 + 5 = 16.
    EXPECT_EQ(first.Document().GetSelection().bounds.top, 16);
    // As after saving. If the next move were merged into the one before it without being counted,
    // the document would seem unchanged.
    first.Document().SetChangeCount(0);
    Move(first, {1, 0});
    EXPECT_NE(first.Document().ChangeCount(), 0);
}

// A drag of the outline that ends where it began moves nothing, so the command before it can still be undone.
TEST_F(ImageTest, AnOutlineMovedByNothingLeavesTheCommandBeforeItToUndo) {
    TImageView& view = OpenImage(NewNoiseImage(kModeGrayscale, {100, 100}));
    TImageDocument& document = view.Document();
    SelectRectangle(document, {10, 10, 40, 40});
    const ImageState before(document);
    Move(view, {0, 20}, MoveKind::outline);
    const ImageState moved(document);
    Move(view, {}, MoveKind::outline);
    // The empty move changes nothing, so the undo that follows has to reach the move by 20 and not
    // stop at this one.
    EXPECT_EQ(ImageState(document), moved);
    UndoOrRedo();
    EXPECT_EQ(ImageState(document), before);
}

TEST_F(ImageTest, AFaintSelectionStaysFaintWhenItIsMoved) {
    TImageView& view = OpenImage(NewNoiseImage(kModeGrayscale, {100, 100}));
    // A square of 10 pixels under a feather of 8 nowhere comes near half selected: its middle
    // reaches only about a fifth of 255.
    Perform(MakeMaskCommand(kCmdMarquee, view, replace, RectangleMask({45, 45, 55, 55}, 8 * kFixedOne)));
    ASSERT_TRUE(view.Document().faintMask);
    Move(view, {2, 2});
    EXPECT_TRUE(view.Document().faintMask);
}

TEST_F(ImageTest, TrimmingAFloatRemovesOrDropsWhatIsCutOff) {
    const struct {
        SelectionMode mode;
        VRect shape;
        // The bounds of what stays of the float, which covers 100, 100 to 300, 300. A hole in its
        // middle does not change them, and they are empty when nothing stays.
        VRect left;
    } cases[] = {{subtract, {140, 140, 160, 160}, {100, 100, 300, 300}},
                 {subtract, {0, 0, 400, 200}, {100, 200, 300, 300}},
                 {intersect, {200, 200, 250, 400}, {200, 200, 250, 300}},
                 {subtract, {0, 0, 400, 400}, {}},
                 {intersect, {0, 0, 10, 10}, {}}};
    // Lies in the part that is cut off in each of the cases.
    constexpr VPoint kCutOff{150, 150};
    for (const auto& c : cases) {
        for (const bool drop : {false, true}) {
            SCOPED_TRACE(testing::Message() << &c - cases << " " << drop);
            TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {400, 400}));
            TImageDocument& document = view.Document();
            // Read before anything floats. The copy leaves the image below as it was, so this is
            // what shows once the float is gone from there.
            const std::vector<int> beneath = PixelAt(document, kCutOff);
            SelectRectangle(document, {90, 90, 290, 290});
            Move(view, {10, 10}, MoveKind::copy);
            // At about half opacity the blend differs in general from the image below and from the
            // float, so the two outcomes can be told apart.
            SetFloatControls(view, {.opacity = 128});
            const std::vector<int> blended = PixelAt(document, kCutOff);

            ExpectUndoable(document,
                           MakeTrimFloatCommand(kCmdLasso, view, c.mode, RectangleMask(c.shape), drop));
            EXPECT_EQ(document.GetSelection().bounds, c.left);
            // Dropped, the part cut off stays in the image just as it looked while floating.
            // Removed, it leaves no trace.
            EXPECT_EQ(PixelAt(document, kCutOff), drop ? blended : beneath);
        }
    }
}

}  // namespace
}  // namespace kv
