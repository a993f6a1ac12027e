/*
 * Crops documents by command and compares the result with pixels computed separately. An upright
 * outline must copy pixels exactly in several modes, and a turned one must undo a rotation to
 * within a few levels. The commands run through ExpectUndoable, and the checks after it read the
 * document in its cropped state. The last test goes through the menu, from selection to enabled
 * item to cropped image.
 */
#include "transform/CropCommand.h"

#include <cmath>
#include <numbers>

#include "framework/application/Application.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "support/PlainImage.h"
#include "support/TestImages.h"
#include "transform/Rotate.h"

namespace kv {
namespace {

using CropCommand = ImageTest;

TEST_F(CropCommand, ARectangleIsCutOutExactlyWithItsResolution) {
    for (const ImageMode mode : {kModeBitmap, kModeIndexed, kModeRGB}) {
        TImageView& view = OpenImage(NewNoiseImage(mode, {80, 120}, mode == kModeBitmap ? 0 : 1));
        TImageDocument& document = view.Document();
        // The planes are copied first, because the command replaces what the document holds.
        std::vector<PlainImage> old;
        for (int channel = 0; channel < document.ChannelCount(); ++channel)
            old.push_back(PlainImage::Of(*document.GetDocumentPlane(channel)));
        const VRect area{10, 25, 60, 115};
        // Three corners describe the outline: top left, top right and bottom left. The fourth
        // follows from them.
        const CropOutline outline{area.TopLeft(), {area.top, area.right}, {area.bottom, area.left}};
        ExpectUndoable(document, MakeCropCommand(view, outline, area.Size(), {150 << 16, kPerCentimetre}));
        EXPECT_EQ(document.GetImageBounds(), VRect::At({}, area.Size()));
        EXPECT_EQ(document.pageSetup.resolution, 150 << 16);
        EXPECT_EQ(document.pageSetup.resolutionUnit, kPerCentimetre);
        // The result starts at the origin, so its pixel 0, 0 must be the old pixel 10, 25.
        for (int channel = 0; channel < document.ChannelCount(); ++channel)
            EXPECT_EQ(PlainImage::Of(*document.GetDocumentPlane(channel)),
                      PlainImage(Rect::At({}, area.Size()),
                                 [&](Point p) { return old[channel](p + area.TopLeft()); }))
                << "mode " << mode << ", channel " << channel;
    }
}

// An image turned by 30 degrees either way and cropped along its turned edges comes back, at its size or at
// half of it, where the shears alone would skip pixels. The two ways place the rows from opposite corners.
TEST_F(CropCommand, ATurnedOutlineUndoesATurn) {
    const int width = 140, height = 90;
    // The levels run from about 20 to 231, so nothing is cut off at 0 or 255 and an error in
    // position shows as an error in level.
    const auto ramp = [](double v, double h) { return 20 + h + 0.8 * v; };
    for (const Angle angle : {3000, -3000}) {
        const Point turnedSize = RotatedSize(width, height, angle);
        // Angles are in hundredths of a degree: 3000 is 30 degrees.
        const double t = angle * std::numbers::pi / 18000, c = std::cos(t), s = std::sin(t);
        // Takes a point of the flat image to its place in the turned one: relative to the centre,
        // rotated, then moved to the centre of the larger bounds. With v pointing down, a positive
        // angle turns clockwise.
        const auto turned = [&](double x, double y) {
            x -= width / 2.0;
            y -= height / 2.0;
            return VPoint{int(std::lround(x * s + y * c + turnedSize.v / 2.0)),
                          int(std::lround(x * c - y * s + turnedSize.h / 2.0))};
        };
        const CropOutline outline{turned(0, 0), turned(width, 0), turned(0, height)};
        for (const int reduction : {1, 2}) {
            Owned<TImageDocument> made = NewNoiseImage(kModeGrayscale, turnedSize);
            {
                PlainImage image(Rect::At({}, {height, width}),
                                 [&](Point p) { return std::lround(ramp(p.v + 0.5, p.h + 0.5)); });
                const Owned<TVMArray> flat = NewVMArray(image.bounds, 8);
                StoreBlock(*flat, image.bounds, PackedBlock(image.levels.data(), image.bounds.Size()));
                RotateArray(*flat, *made->layer->planes[0], angle, false, 0);
            }
            TImageView& view = OpenImage(std::move(made));
            const Point size{height / reduction, width / reduction};
            ExpectUndoable(view.Document(), MakeCropCommand(view, outline, size, {}));
            const PlainImage result = PlainImage::Of(*view.Document().GetDocumentPlane(0));
            ASSERT_EQ(result.bounds, Rect::At({}, size));
            // The outer three pixels are left out, since there the fill of 0 around the turned
            // image mixes in and the corners are rounded to whole pixels. Pixel 10 at reduction 2
            // has its centre at 10.5 * 2 = 21 in the flat image, where the ramp is evaluated.
            for (int v = 3; v < size.v - 3; ++v)
                for (int h = 3; h < size.h - 3; ++h)
                    ASSERT_NEAR(result({v, h}), ramp((v + 0.5) * reduction, (h + 0.5) * reduction), 3)
                        << "angle " << angle << " reduction " << reduction << " at " << v << ", " << h;
        }
    }
}

TEST_F(CropCommand, CropNeedsAPlainRectangleThatIsNotTheWholeImage) {
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {50, 60}));
    TImageDocument& document = view.Document();
    const std::pair<std::function<void()>, bool> cases[] = {
        {[&] { document.DropSelection(); }, false},
        {[&] {
             SelectRectangle(document, {0, 0, 50, 60});
         },
         false},
        {[&] {
             SelectNoise(document, {5, 5, 20, 20});
         },
         false},
        {[&] {
             SelectRectangle(document, {-5, 10, 20, 70});
         },
         true},
    };
    for (const auto& [select, enabled] : cases) {
        select();
        // The menus are set up anew after each selection, as that is when the item is enabled or
        // disabled.
        Application().SetUpMenus();
        EXPECT_EQ(IsCommandEnabled(kCmdCrop), enabled);
    }
    // Acts on the selection of the last case, so that one must stay last. Cut to the image it is
    // 0, 10, 20, 60, hence the 20 by 50 below.
    PerformMenuCommand(view, kCmdCrop);
    EXPECT_EQ(document.GetImageBounds(), (VRect{0, 0, 20, 50}));
    EXPECT_FALSE(document.HasSelection());
}

}  // namespace
}  // namespace kv
