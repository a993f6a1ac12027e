/*
 * Draws into off-screen canvases on simulated screens and checks the pixels that come out. A
 * Canvas makes itself the current port, so the drawing calls name no target, and it must be made
 * after the screen, whose depth it takes. The Drawing tests run once for each depth; the others
 * choose a depth themselves or leave the screen as it is. Rectangles are given as top, left,
 * bottom, right and points as v, h, but the pen calls take h first.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/Windows.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Theme.h"
#include "toolbox/Canvas.h"

namespace kv {
namespace {

// The screen is a member, so it has the test's depth before the body runs and goes back to 32 bits
// after it.
class Drawing : public testing::TestWithParam<int> {
    SimulatedScreen screen{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Depth, Drawing, testing::Values(1, 4, 8, 32));

TEST_P(Drawing, ShapesCoverTheirPixels) {
    // A picture lists five rows of five pixels. The pen hangs below and to the right of its point,
    // but a line is thickened only across its direction: a pen 3 wide and 2 tall going from v 3 up
    // to v 1 marks rows 1 to 3, three pixels each. The line from -90000 to 90000 shows that ends
    // far outside are cut to the port without bending the line.
    const struct {
        void (*draw)();
        const char* picture;
    } cases[] = {
        {[] { SetPenSize(2, 2), MovePenTo(1, 1), DrawLineBy(0, 0); }, "..... .##.. .##.. ..... ....."},
        {[] { SetPenSize(3, 2), MovePenTo(1, 3), DrawLineTo(1, 1); }, "..... .###. .###. .###. ....."},
        {[] { SetPenSize(3, 2), MovePenTo(2, 1), DrawLineTo(0, 1); }, "..... ###.. ###.. ..... ....."},
        {[] { MovePenTo(4, 4), DrawLineTo(1, 1); }, "..... ..... ..#.. ...#. ....#"},
        {[] { MovePenTo(-90000, -90000), DrawLineTo(90000, 90000); }, "#.... .#... ..#.. ...#. ....#"},
        {[] {
             OutlineRect({0, 0, 4, 4});
         },
         "####. #..#. #..#. ####. ....."},
        {[] {
             // Each corner belongs to two sides and is inverted twice, which makes it white again.
             SetPenMode(kPenXor), OutlineRect({0, 0, 4, 4});
         },
         ".##.. #..#. #..#. .##.. ....."},
        {[] {
             OutlineOval({0, 0, 5, 5});
         },
         ".###. #...# #...# #...# .###."},
        {[] {
             // The same picture as without kPenXor, so the outline touches no pixel twice.
             SetPenMode(kPenXor), OutlineOval({0, 0, 5, 5});
         },
         ".###. #...# #...# #...# .###."},
        {[] {
             PaintOvalWithPen({0, 0, 5, 5});
         },
         ".###. ##### ##### ##### .###."},
        {[] {
             // The black dots fall where v + h is odd: h 1 and 3 in row 0, h 2 and 4 in row 1.
             FillRectWithPattern({0, 1, 2, 5}, kGrayPattern);
         },
         ".#.#. ..#.# ..... ..... ....."},
        {[] {
             // The two areas overlap at h 2, which is inverted back to white; what lies beyond the
             // port is cut off.
             InvertRectArea({0, 0, 1, 3}), InvertRectArea({0, 2, 1, 9});
         },
         "##.## ..... ..... ..... ....."},
        {[] {
             FillRegionWithColor(Region({0, 0, 2, 2}) - Rect{1, 1, 2, 2}, kBlackColor);
         },
         "##... #.... ..... ..... ....."},
    };
    for (const auto& [draw, picture] : cases) {
        // A new canvas for each case brings a white ground and a fresh pen, so a pen size or mode
        // set by one case doesn't reach the next.
        const Canvas canvas({0, 0, 5, 5});
        draw();
        EXPECT_EQ(canvas.Picture(), picture);
    }
}

TEST_P(Drawing, FeedbackDrawnTwiceLeavesNoTrace) {
    const Canvas canvas({0, 0, 20, 20});
    // The shapes cross both white and this colour, so inverting has to work on more than black and
    // white.
    FillRectWithColor({5, 5, 15, 15}, MakeRGBColor(200, 90, 30));
    const Bytes before = BitmapToDIB(canvas.Map());
    // The first round must change the picture, and the second, drawing the same again, must bring
    // back every byte. The scope ends with each round, and the pen has to be back in its usual
    // state afterwards.
    for (bool drawn : {true, false}) {
        const PerScreenDrawing inverting;
        OutlineOval({1, 2, 19, 17});
        MovePenTo(0, 3);
        DrawLineTo(19, 14);
        EXPECT_EQ(BitmapToDIB(canvas.Map()) != before, drawn);
    }
    EXPECT_EQ(SavePenState().mode, kPenCopy);
    EXPECT_EQ(SavePenState().pattern, kForegroundPattern);
}

TEST_P(Drawing, AnyColorIsApproachedWithTheScreensOwn) {
    const Canvas canvas({0, 0, 8, 8});
    FillRectWithColor({0, 0, 8, 8}, MakeRGBColor(77, 77, 77));
    int green = 0;
    for (int i = 0; i < 64; ++i) {
        const host::COLORREF color = canvas.At({i / 8, i % 8});
        // A colour that the screen has maps to itself, so each pixel must be one of the screen's
        // own.
        EXPECT_EQ(MapColorToDevice(color), color);
        green += host::GetGValue(color);
    }
    // A mix of pixels makes up the gray, so the average counts. On two colours, 19 white pixels of
    // 64 give 19 * 255 / 64 = 75, within 4 of 77. With 32 bits it must be exact, and the few
    // colours of 4 bits get more room.
    EXPECT_NEAR(green / 64, 77, GetParam() == 32 ? 0 : GetParam() == 4 ? 16 : 4);
}

// Wherever it lies, a line of a plot's grid leaves some dots, also on a screen of black and white.
TEST_P(Drawing, EveryLineOfAGridShows) {
    const Canvas canvas({0, 0, 8, 8});
    for (int at = 0; at < 8; ++at) {
        for (const Rect& line : {Rect{at, 0, at + 1, 8}, Rect{0, at, 8, at + 1}}) {
            // Wipes the line before, whose dots would otherwise count for this one where they
            // cross.
            FillRectWithBackColor(canvas.Port().portRect);
            FillGridLine(line);
            int marked = 0;
            for (int v = line.top; v < line.bottom; ++v)
                for (int h = line.left; h < line.right; ++h) marked += canvas.At({v, h}) != kWhite;
            EXPECT_GT(marked, 0) << line.top << " " << line.left << " to " << line.bottom << " "
                                 << line.right;
        }
    }
}

TEST_P(Drawing, TextStandsOnThePenAndKeepsToTheClip) {
    const Canvas canvas({100, 200, 140, 300});
    SetPortFont(kSansFont, 20);
    MovePenTo(205, 130);
    DrawStringAtPen("HÉH");
    const Rect ink = canvas.InkBounds();
    // These letters have nothing below the baseline, so the ink ends just above the pen's v; the
    // bottom of a rectangle is exclusive. The sides get 3 pixels for the space that a font leaves
    // around a letter.
    EXPECT_EQ(ink.bottom, 130);
    EXPECT_NEAR(ink.left, 205, 3);
    EXPECT_NEAR(ink.right, SavePenState().location.h, 3);
    EXPECT_EQ(MeasureCharWidth(U'É'), MeasureStringWidth("É"));

    // Cleared before the clip is set, as the clip would keep the old text outside it from being
    // erased.
    FillRectWithBackColor(canvas.Port().portRect);
    const Rect clip{115, 200, 125, 220};
    ClipDrawPortToRect(clip);
    DrawLabel("HHHH", canvas.Port().portRect);
    EXPECT_TRUE(clip.Contains(canvas.InkBounds()));
    // An empty area would tell nothing about the clip, so some of the text must show.
    EXPECT_FALSE(canvas.InkBounds().IsEmpty());
}

TEST(Ports, TheClipStaysInPortCoordinatesWhenTheOriginMoves) {
    const Canvas canvas({0, 0, 2, 4});
    {
        // This lies outside the port when it is set. Once the origin is at v 10, h 20, it covers
        // the second and third pixels of the first row, the only ones that the wide-open paint
        // marks.
        const ScopedClip clip(Rect{10, 21, 11, 23});
        SetDrawPortOrigin({10, 20});
        PaintRectWithPen(kWideOpenRect);
        EXPECT_EQ(ClipRectToPort({0, 22, 99, 99}), (Rect{10, 22, 11, 23}));
    }
    // The pixel lies outside the clip above, so it shows only if the end of the scope lifted that
    // clip. The origin stays moved: v 11, h 23 is the last pixel of the second row.
    PaintRectWithPen({11, 23, 12, 24});
    EXPECT_EQ(canvas.Picture(), ".##. ...#");
}

TEST(Ports, ADestroyedPortIsNeverCurrentOrListed) {
    OwnedPort back = NewDrawPortRecord({}), front = NewDrawPortRecord({});
    MovePortToFront(back.get());
    EXPECT_EQ(GetPortList(), (std::vector{back.get(), front.get()}));

    SelectDrawPort(back.get());
    {
        const ScopedClip clip;
        const ScopedPort selected(front.get());
        // Both scopes still refer to this port: one would restore its clip, the other would select
        // it again. Neither may touch it once it is gone, and the screen's port becomes current
        // instead.
        back.reset();
    }
    EXPECT_EQ(&GetCurrentDrawPort(), &ScreenPort());
    EXPECT_EQ(GetPortList(), std::vector{front.get()});
}

TEST(Ports, AWindowScrollsItsPixelsAndPaintsOnlyWhatIsStale) {
    host::RegisterClass({"canvas", host::DefWindowProc, 0, true, {}});
    const host::HWND frame =
        host::CreateWindow("canvas", "", host::WS_OVERLAPPEDWINDOW | host::WS_VISIBLE, {}, {});
    const host::HWND window =
        host::CreateWindow("canvas", "", host::WS_CHILD | host::WS_VISIBLE, {7, 9, 47, 39}, frame);
    const OwnedPort port = NewDrawPortRecord({0, 0, 30, 40});
    AttachPortWindow(*port, window);
    const ScopedPort selected(port.get());
    SetDrawPortOrigin({100, 200});
    // One row and two columns inside the port, added to the window's top of 9 and left of 7, give
    // v 10, h 9. Host rectangles begin with left, then top.
    EXPECT_EQ(PortPointToScreen({101, 202}), (Point{10, 9}));
    EXPECT_EQ(ScreenPointToPort({10, 9}), (Point{101, 202}));

    FillRectWithColor(port->portRect, kWhiteColor);
    PaintRectWithPen({110, 210, 111, 211});
    // Clears what is stale so far, so that the one pixel invalidated next and the rows that
    // scrolling uncovers are all that is left to paint.
    host::ValidateRect(window);
    InvalidatePortRect({120, 220, 121, 221});
    // Moves the pixels down by 5 and the stale area with them: the black pixel goes from v 110 to
    // 115, the stale one from 120 to 125, and rows 100 to 104 are uncovered.
    host::ScrollWindow(window, 0, 5);
    {
        const host::PAINTSTRUCT paint = host::BeginPaint(window);
        const BorrowedDevice borrowed(*port, paint.hdc);
        // Asks for the whole port, but the device from BeginPaint lets through only the stale
        // parts, so the red must not cover the black pixel.
        FillRectWithColor(port->portRect, MakeRGBColor(255, 0, 0));
    }
    const auto at = [&](int v, int h) { return host::GetPixel(port->Device(), {h, v}); };
    EXPECT_EQ(at(115, 210), kBlack);
    EXPECT_EQ(at(110, 210), kWhite);
    EXPECT_EQ(at(104, 239), host::RGB(255, 0, 0));
    EXPECT_EQ(at(125, 220), host::RGB(255, 0, 0));

    // The child window goes with its frame while the port lives on; drawing must then do nothing,
    // and there is no pixel to read.
    host::DestroyWindow(frame);
    PaintRectWithPen(port->portRect);
    EXPECT_EQ(at(115, 210), host::CLR_NONE);
}

// Dimmed, an icon is fainter than it is in its normal state, but still shows on every screen.
TEST_P(Drawing, ADimmedIconStaysVisible) {
    const auto inked = [](IconState state) {
        const Canvas canvas({0, 0, 24, 24});
        DrawIcon("paint/icons/crop.svg", {0, 0, 24, 24}, state);
        int darkness = 0;  // summed over the guns
        for (int v = 0; v < 24; ++v)
            for (int h = 0; h < 24; ++h) {
                const host::COLORREF color = canvas.At({v, h});
                // White adds 0 and black 765, so a blank canvas sums to 0.
                darkness +=
                    3 * 255 - host::GetRValue(color) - host::GetGValue(color) - host::GetBValue(color);
            }
        return darkness;
    };
    const int normal = inked(IconState::normal), dimmed = inked(IconState::dimmed);
    EXPECT_GT(dimmed, 0);
    EXPECT_LT(dimmed, normal);
}

// On a screen of two colours an icon shows in black every pixel that its lines darken as a colour that dark
// shows there, where the thin slanting lines of the pencil and the eyedropper, which cover no pixel more than
// half, came out white and left only their tips. The icons here have no fill of a middle gray.
TEST(Pictures, OnAScreenOfTwoColorsAnIconKeepsItsThinLines) {
    // Gray levels, as colours show on a port of one bit; those within a step or two of the lightest black
    // may go either way.
    constexpr int kSurelyBlack = 190, kSurelyWhite = 202;
    const auto picture = [](const char* path, int depth) {
        // Comes before the canvas, which takes its depth from the screen.
        const SimulatedScreen screen(depth);
        const Canvas canvas({0, 0, 24, 24});
        DrawIcon(path, {0, 0, 24, 24});
        std::string shown;
        for (int v = 0; v < 24; ++v)
            for (int h = 0; h < 24; ++h) {
                const host::COLORREF color = canvas.At({v, h});
                // The weights add up to 128, and the 64 rounds to the nearest level, so white
                // stays 255 and pure red becomes 76.
                const int level = (38 * host::GetRValue(color) + 76 * host::GetGValue(color) +
                                   14 * host::GetBValue(color) + 64) /
                                  128;
                // With one bit the colour itself decides, and anything but black or white shows as
                // ? and fails the comparison. With 32 bits the level decides, and * marks the
                // levels from 191 to 201.
                shown += depth == 1              ? (color == kBlack   ? '#'
                                                    : color == kWhite ? '.'
                                                                      : '?')
                         : level <= kSurelyBlack ? '#'
                         : level >= kSurelyWhite ? '.'
                                                 : '*';
            }
        return shown;
    };
    for (const char* path :
         {"paint/icons/eyedropper.svg", "paint/icons/crop.svg", "paint/icons/paintbrush.svg",
          "paint/icons/lasso.svg", "document/icons/channel-shown.svg"}) {
        std::string twoColors = picture(path, 1);
        const std::string deep = picture(path, 32);
        // Pixels that may go either way are made equal in both pictures, so they can't fail the
        // comparison.
        for (size_t pixel = 0; pixel < deep.size(); ++pixel)
            if (deep[pixel] == '*') twoColors[pixel] = '*';
        EXPECT_EQ(twoColors, deep) << path;
        const int inked = int(std::count(deep.begin(), deep.end(), '#'));
        // Two blank pictures would be equal too, so some ink is asked for.
        EXPECT_GT(inked, 10) << path;
    }
}

// On a screen of two colours a fill of a middle gray shows as every other pixel, so that the eyedroppers of
// the black, the gray and the white point stay three, where the gray one came out as one of the others.
TEST(Pictures, OnAScreenOfTwoColorsAGrayFillShowsAsAPattern) {
    const SimulatedScreen screen(1);
    const auto picture = [](const char* path) {
        const Canvas canvas({0, 0, 20, 20});
        DrawIcon(path, {0, 0, 20, 20});
        return canvas.Picture();
    };
    const std::string black = picture("paint/icons/black-point.svg"),
                      gray = picture("paint/icons/gray-point.svg"),
                      white = picture("paint/icons/white-point.svg");
    EXPECT_NE(gray, black);
    EXPECT_NE(gray, white);
    EXPECT_NE(black, white);
    // Inside the swatch at the corner, which the gray fills.
    const std::string swatch = gray.substr(15 * 21 + 14, 4) + gray.substr(16 * 21 + 14, 4);
    EXPECT_EQ(swatch, "#.#..#.#") << gray;
}

TEST(Pictures, EveryCursorLoadsAndAMissingOneChangesNothing) {
    for (const ResourceNode* cursor : GetResourcesOfType("cursor"))
        EXPECT_FALSE(CatchFailure([&] { SetCursorById(cursor->Id()); })) << cursor->Name();
    // Sets a known cursor first, so that the check after the failed call can tell that it was
    // kept.
    SetCursorById(kTextCursor);
    EXPECT_TRUE(CatchFailure([] { SetCursorById(-5); }));
    EXPECT_EQ(CurrentCursorId(), kTextCursor);
    EXPECT_TRUE(CatchFailure([] { DrawIcon("no/such.svg", {0, 0, 9, 9}); }));
}

}  // namespace
}  // namespace kv
