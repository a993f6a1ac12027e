// What shows while the size pane of the info box is pressed.
#include "dialogs/Units.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/ImageWindow.h"
#include "document/Offscreen.h"
#include "document/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "platform/base/Resources.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/Modifiers.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Utilities.h"
#include "resources/document.h"

namespace kv {
namespace {

// ImageFacts computes an index into this string list, so the texts of the modes must lie in it.
constexpr int kPopupStrings = 1014;

// Facts

struct Fact {
    IndexedString label;
    std::string value;
};

// Only 1 takes the singular; 0 takes the plural. Nothing is put between number and word, so a
// space has to come with the string.
std::string Counted(int count, IndexedString one, IndexedString many) {
    return std::to_string(count) + GetIndexedString(count == 1 ? one : many);
}

std::string SideText(const TImageDocument& image, int pixels) {
    const std::string text = Counted(pixels, kStrOnePixel, kStrPixels);
    if (RulerUnits() == kRulerPixels) return text;
    return text + GetIndexedString(kStrLengthOpening) +
           FormatPixelsInUnit(pixels, image.pageSetup.resolution, RulerUnits()) +
           GetIndexedString(kStrLengthClosing);
}

std::vector<Fact> ImageFacts(const TImageDocument& image) {
    // The order of the strings matters. Those for duotones follow the Lab one by number of inks,
    // so three inks take the third string after it. The other modes lie at their mode number from
    // the first string.
    const int mode = image.Mode() == kModeLab       ? kStrLabMode.index
                     : image.Mode() == kModeDuotone ? kStrLabMode.index + image.duotone.inkCount
                                                    : kStrFirstMode.index + image.Mode();
    return {
        {kStrWidthLabel, SideText(image, image.GetImageBounds().Width())},
        {kStrHeightLabel, SideText(image, image.GetImageBounds().Height())},
        {kStrChannelsLabel, std::to_string(image.ChannelCount()) + GetIndexedString({kPopupStrings, mode})},
        {kStrResolutionLabel,
         FormatLengthWithUnit(image.pageSetup.resolution, image.pageSetup.resolutionUnit)}};
}

// The tile size is read from plane 0. Columns and rows are rounded up, so a tile that is partly
// filled counts: 1000 pixels in tiles of 300 make 4.
std::vector<Fact> TileFacts(const TImageDocument& image) {
    const Point tile = image.GetDocumentPlane(0)->TileSize();
    const Point size = image.GetImageBounds().Size();
    return {{kStrTileWidthLabel, Counted(tile.h, kStrOnePixel, kStrPixels)},
            {kStrTileHeightLabel, Counted(tile.v, kStrOnePixel, kStrPixels)},
            {kStrTileColumnsLabel, Counted(CeilingDivide(size.h, tile.h), kStrOneTile, kStrTiles)},
            {kStrTileRowsLabel, Counted(CeilingDivide(size.v, tile.v), kStrOneTile, kStrTiles)}};
}

// Measures all the texts first, since the picture has to be made at its final size before anything
// is drawn in it.
Owned<TOffscreen> PictureOfFacts(const std::vector<Fact>& facts) {
    constexpr int kMargin = 10;
    constexpr int kGap = 6;
    const ScopedPort measuring(nullptr);
    SetPortFont(kSystemFont, kDialogTextSize);
    const int lineHeight = GetPortFontMetrics().LineHeight() + 1;
    int labelWidth = 0;
    int valueWidth = 0;
    for (const Fact& fact : facts) {
        labelWidth = std::max(labelWidth, MeasureStringWidth(GetIndexedString(fact.label)));
        valueWidth = std::max(valueWidth, MeasureStringWidth(fact.value));
    }

    const int column = kMargin + labelWidth;
    // With labels up to 60 pixels wide and values up to 90, column is 70 and the width is 70 + 6 +
    // 90 + 10 = 176.
    const Rect bounds{0, 0, int(facts.size()) * lineHeight + 2 * kGap, column + kGap + valueWidth + kMargin};
    Owned<TOffscreen> picture = MakeOffscreen(bounds, 0);
    const OffscreenDrawing drawing(*picture);
    FillRectWithColor(bounds, kFieldColor);
    SetPortForeColor(kTextColor);
    int top = kGap;
    for (const Fact& fact : facts) {
        DrawLabel(GetIndexedString(fact.label), {top, 0, top + lineHeight, column}, kJustifyRight);
        DrawLabel(fact.value, {top, column + kGap, top + lineHeight, bounds.right});
        top += lineHeight;
    }
    return picture;
}

// The page in miniature

std::array<Point, 4> CornersOf(const Rect& r) {
    // The far corners lie on the last pixels inside the rectangle, hence the 1 taken off.
    // PictureOfPage relies on the order, top left, top right, bottom left, bottom right, when it
    // joins 0 with 3 and 1 with 2 as diagonals.
    return {{{r.top, r.left}, {r.top, r.right - 1}, {r.bottom - 1, r.left}, {r.bottom - 1, r.right - 1}}};
}

void DrawCropMarks(const Rect& image) {
    for (const Point corner : CornersOf(image)) {
        // Points away from the image on each axis. From a top left corner at v 20, h 30 the marks
        // run from 17 up to 12 and from 27 left to 22, which leaves a gap beside the image.
        const Point out{corner.v == image.top ? -1 : 1, corner.h == image.left ? -1 : 1};
        DrawLine(corner + Point{3 * out.v, 0}, corner + Point{8 * out.v, 0});
        DrawLine(corner + Point{0, 3 * out.h}, corner + Point{0, 8 * out.h});
    }
}

void DrawRegistrationMarks(const Rect& image) {
    // A negative inset grows the rectangle, so the marks are centered 8 pixels outside the image.
    const Rect around = image.Inset(-8);
    const Point middle{(around.top + around.bottom) / 2, (around.left + around.right) / 2};
    std::vector<Point> places{{around.top, middle.h},
                              {around.bottom - 1, middle.h},
                              {middle.v, around.left},
                              {middle.v, around.right - 1}};
    for (const Point corner : CornersOf(around)) places.push_back(corner);
    for (const Point place : places) {
        OutlineOval(Rect::At(place - Point{2, 2}, {5, 5}));
        DrawLine(place - Point{4, 0}, place + Point{4, 0});
        DrawLine(place - Point{0, 4}, place + Point{0, 4});
    }
}

// The gray steps go below the image and the label above it, further out when the image is small.
void DrawBarAndLabel(const Rect& image, const PageSetupRecord& setup) {
    constexpr int kSteps = 8;
    constexpr int kStepSize = 3;
    constexpr int kLength = kSteps * kStepSize;
    const int distance = std::min(image.Height(), image.Width()) < 69 ? 14 : 6;
    const Rect bar = Rect::At({image.bottom + distance, image.left + 3}, {kStepSize, kLength});
    if (setup.calibrationBars) {
        for (int step = 0; step < kSteps; ++step) {
            // Dividing by one less than the number of steps makes the ends pure black and pure
            // white: 0, 36, 72 and so on to 218 and 255.
            const int level = 255 * step / (kSteps - 1);
            FillRectWithColor(Rect::At(bar.TopLeft() + Point{0, step * kStepSize}, {kStepSize, kStepSize}),
                              MakeRGBColor(level, level, level));
        }
        OutlineRect(bar.Inset(-1));
    }
    if (setup.labels)
        FillRectWithPattern(Rect::At({image.top - distance - kStepSize, bar.left}, bar.Size()), kGrayPattern);
}

Owned<TOffscreen> PictureOfPage(TImageView& view) {
    constexpr int kLongestSide = 306;
    constexpr int kShortestSide = 18;
    const PageLayout layout = GetPageLayout(view);
    // Paper up to 1224 long is shown at a quarter of its size, so 792 by 612 gives 198 by 153.
    // Longer paper is shrunk until its long side is 306, and a side that would fall below 18 is
    // raised to it.
    const int longer = std::max({layout.paper.Height(), layout.paper.Width(), 4 * kLongestSide});
    const auto scaled = [&](int side) { return std::max(kShortestSide, side * kLongestSide / longer); };
    const Rect paper{0, 0, scaled(layout.paper.Height()), scaled(layout.paper.Width())};
    const Rect image = MapRectBetweenFrames(paper, layout.paper, layout.image);

    Owned<TOffscreen> picture = MakeOffscreen(paper, 0);
    const OffscreenDrawing drawing(*picture);
    SetPortBackColor(kWhiteColor);
    FillRectWithColor(paper, kFaceColor);
    // Painted over the face color, so the margins outside the printable part stay visible around
    // it.
    FillRectWithBackColor(MapRectBetweenFrames(paper, layout.paper, layout.printable));
    OutlineRect(image);
    const std::array<Point, 4> corners = CornersOf(image);
    DrawLine(corners[0], corners[3]);
    DrawLine(corners[1], corners[2]);

    const PageSetupRecord& setup = view.Document().pageSetup;
    if (setup.cropMarks) DrawCropMarks(image);
    if (setup.registrationMarks) DrawRegistrationMarks(image);
    DrawBarAndLabel(image, setup);
    // Has to come last, as it inverts everything drawn before it.
    if (setup.negative) InvertRectArea(paper);
    return picture;
}

class TPicturePopup : public TFloatWindow {
public:
    void Draw(const VRect&) override { picture->CopyToPort(picture->Bounds()); }

    // Not owned, so it has to outlive the window. ShowStatusPopup makes the picture before the
    // popup, and locals are destroyed in reverse order.
    const TOffscreen* picture = nullptr;
};

}  // namespace

void ShowStatusPopup(TImageView& view, Point where) {
    const ModifierState keys = ReadModifierState();
    // Alt wins when both keys are down. The keys are read once, so a later change does not switch
    // the picture.
    const Owned<TOffscreen> picture = keys.alt       ? PictureOfFacts(ImageFacts(view.Document()))
                                      : keys.control ? PictureOfFacts(TileFacts(view.Document()))
                                                     : PictureOfPage(view);
    const Point size = picture->Bounds().Size();

    const Owned<TPicturePopup> popup = New<TPicturePopup>();
    popup->picture = picture.get();
    popup->InitWindow(nullptr, TApplication::MakeWindowForId(kFloatingWindowId));
    // The lower left corner is put at the given point, so the popup opens upward.
    popup->SetFrame(Rect::At({where.v - size.v, where.h}, size), false);
    popup->Open();
    // The loop below only waits for the release and draws nothing, so the window must be drawn
    // now.
    popup->UpdateNow();
    while (IsMouseButtonStillDown()) {
    }
}

void InfoBoxStatusClick(Point onScreen) {
    if (TImageView* view = CurrentImageView()) ShowStatusPopup(*view, onScreen);
}

}  // namespace kv
