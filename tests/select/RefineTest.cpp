// Spreading masks and colours, and the commands that reshape the selection with them.
#include "document/FloatCommands.h"
#include "document/MaskSpreading.h"
#include "engine/ArrayOperations.h"
#include "platform/base/Commands.h"
#include "platform/base/Errors.h"
#include "select/SelectionCommands.h"
#include "select/refine/Refine.h"
#include "support/TestImages.h"

namespace kv {
namespace {

TEST(SpreadMask, MakesADiamondOfFallingLevels) {
    const Owned<TVMArray> mask = NewVMArray({0, 0, 300, 400}, 8);
    mask->FillPagesWithValue(0);
    FillArrayRect(*mask, VRect::At({150, 200}, {1, 1}), 255);
    SpreadMask(*mask, 1);
    for (const VPoint point : {VPoint{150, 200}, {150, 300}, {40, 210}, {0, 399}, {299, 0}})
        EXPECT_EQ(mask->GetArrayPixel(point),
                  std::max(0, 255 - std::abs(point.v - 150) - std::abs(point.h - 200)))
            << point.v << ", " << point.h;
}

TEST(SpreadColours, CarriesTheHeaviestNearColourOutward) {
    const VRect bounds{0, 0, 1, 8};
    const Owned<TVMArray> weights = NewVMArray(bounds, 8), colours = NewVMArray(bounds, 8);
    const int weight[] = {0, 0, 5, 0, 0, 0, 0, 5};
    for (int h = 0; h < 8; ++h) {
        FillArrayRect(*weights, VRect::At({0, h}, {1, 1}), weight[h]);
        FillArrayRect(*colours, VRect::At({0, h}, {1, 1}), 10 * h);
    }
    PlaneRefs planes{};
    planes[0] = colours.get();
    SpreadColours(*weights, planes, planes);
    std::vector<int> result;
    for (int h = 0; h < 8; ++h) result.push_back(colours->GetArrayPixel({0, h}));
    // Each pixel takes the colour of the nearer of the two; the first ones, of the first with a weight.
    EXPECT_EQ(result, (std::vector{20, 20, 20, 20, 20, 70, 70, 70}));

    weights->FillPagesWithValue(0);
    EXPECT_THROW(SpreadColours(*weights, planes, planes), Failure);
}

int Level(const TImageDocument& document, VPoint point) {
    const Selection selection = document.GetSelection();
    return selection.bounds.Contains(point) ? selection.mask->GetArrayPixel(point) : 0;
}

TEST_F(ImageTest, ABorderIsAsWideAsAskedAcrossTheEdge) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 120}, {128}));
    TImageDocument& document = view.Document();
    const struct {
        int width;
        std::vector<int> levels;  // from two pixels outside the rectangle's left edge to three inside
    } cases[] = {
        {1, {0, 127, 255, 127, 0, 0}}, {2, {127, 255, 255, 127, 0, 0}}, {4, {191, 255, 255, 191, 127, 63}}};
    for (const auto& [width, levels] : cases) {
        SelectRectangle(document, {20, 30, 80, 90});
        ExpectUndoable(document, MakeBorderCommand(view, width));
        std::vector<int> found;
        for (int h = 28; h < 34; ++h) found.push_back(Level(document, {50, h}));
        EXPECT_EQ(found, levels) << width;
    }
}

TEST_F(ImageTest, AFeatheredEdgeStaysInsideTheImage) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {100, 120}, {128}));
    TImageDocument& document = view.Document();
    SelectRectangle(document, {-10, 40, 60, 80});
    ExpectUndoable(document, MakeFeatherCommand(view, 5));
    EXPECT_TRUE(document.GetImageBounds().Contains(document.GetSelection().bounds));
    EXPECT_LT(Level(document, {0, 60}), 200);  // beyond the image counts as unselected
    EXPECT_GT(Level(document, {30, 60}), 250);
    EXPECT_NEAR(Level(document, {30, 40}), 137, 4);  // half a pixel inside the edge
}

TEST_F(ImageTest, DefringeGivesTheEdgeTheColoursOfTheInside) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {100, 120}));
    TImageDocument& document = view.Document();
    SelectRectangle(document, {20, 30, 80, 90});
    Perform(MakeFloatCommand(view, true));
    const std::vector<int> core = PixelAt(document, {22, 32});
    ExpectUndoable(document, MakeDefringeCommand(view, 2));
    EXPECT_EQ(PixelAt(document, {20, 30}), core);
    EXPECT_EQ(PixelAt(document, {21, 31}), core);

    // Nowhere thicker than twice the width, nothing is left to take colours from.
    EXPECT_THROW(Perform(MakeDefringeCommand(view, 30)), Failure);
}

}  // namespace
}  // namespace kv
