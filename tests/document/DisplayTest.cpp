// What an image view puts on the screen.
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "document/ImageDisplay.h"
#include "document/ImageUpdates.h"
#include "document/ImageWindow.h"
#include "document/Offscreen.h"
#include "document/Zoom.h"
#include "engine/Workers.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/views/Scroller.h"
#include "host/System.h"
#include "platform/base/ScopeGuard.h"
#include "platform/toolbox/Input.h"
#include "support/TestImages.h"
#include "support/TileStore.h"

namespace kv {
namespace {

using Color = std::vector<int>;

// The pixels of the visible part of a view.
class Shown {
public:
    explicit Shown(TImageView& view) : area(view.GetVisibleRect()), copy(MakeOffscreen(area, 32)) {
        view.Focus();
        TransferBitmap(GetCurrentDrawPort().pixelMap, copy->GetPixelMap(), area, area);
        const OffscreenPixels memory(*copy);
        pixels = memory.Pixels();
    }

    Color At(VPoint point) const {
        const uint8_t* const pixel = pixels.At(point - area.TopLeft());
        return {pixel[1], pixel[2], pixel[3]};
    }

    // How many of them are not what they should be.
    template <class Expected>
    int CountWrong(Expected expected, int stride = 1) const {
        int wrong = 0;
        for (int v = area.top; v < area.bottom; v += stride)
            for (int h = area.left; h < area.right; h += stride)
                wrong += At({v, h}) != expected(VPoint{v, h});
        return wrong;
    }
    int CountDifferences(const Shown& other) const {
        return CountWrong([&](VPoint point) { return other.At(point); });
    }

private:
    VRect area;
    Owned<TOffscreen> copy;
    Block pixels;
};

Shown Settled(TImageView& view) {
    view.UpdateNow();
    while (DrawPendingImageAreas()) {
    }
    return Shown(view);
}

Color ColorOfPixel(const TImageDocument& image, VPoint point) {
    const Color levels = PixelAt(image, point);
    if (image.Mode() == kModeRGB) return levels;
    if (image.Mode() == kModeIndexed || image.Mode() == kModeDuotone)
        return {image.colorTable.red[levels[0]], image.colorTable.green[levels[0]],
                image.colorTable.blue[levels[0]]};
    return Color(3, image.Mode() == kModeBitmap ? 255 - levels[0] : levels[0]);
}

int CountWrongPixels(TImageView& view) {
    return Settled(view).CountWrong(
        [&](VPoint point) { return ColorOfPixel(view.Document(), view.MapViewPointToImage(point)); }, 7);
}

using DisplayTest = ImageTest;

TEST_F(DisplayTest, ShowsTheRightPixelAtEveryMagnificationAndAfterScrolling) {
    const std::pair<ImageMode, int> kinds[] = {{kModeRGB, 8},          {kModeRGB, 16},    {kModeGrayscale, 8},
                                               {kModeGrayscale, 16},   {kModeIndexed, 8}, {kModeDuotone, 8},
                                               {kModeMultichannel, 8}, {kModeBitmap, 1}};
    for (const auto& [mode, depth] : kinds) {
        Owned<TImageDocument> image = NewNoiseImage(mode, {290, 811}, mode == kModeMultichannel ? 2 : 0);
        image->DescribeImage({.mode = mode, .depth = depth, .channelCount = image->ChannelCount()},
                             image->GetImageBounds());
        for (int channel = 0; channel < image->ChannelCount(); ++channel)
            image->layer->planes[channel] = NewNoiseArray(image->GetImageBounds(), depth, channel + 1);
        std::ranges::copy(RandomBytes(256, 9), image->colorTable.green.begin());
        if (mode == kModeDuotone) image->UpdateDuotoneColorTable();
        TImageView& view = OpenImage(std::move(image));

        for (const int magnification : {1, 2, 3, 16, -2, -3, -7, -16}) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << ", " << depth << " bits, at " << magnification);
            SetMagnificationKeepingCenter(view, magnification, false);
            EXPECT_EQ(CountWrongPixels(view), 0);
            view.GetScroller()->ScrollBy({37, -53}, true);
            EXPECT_EQ(CountWrongPixels(view), 0);
        }
    }
}

// The workers share the drawing of a reduced view. Here few tiles fit in the memory, so the tiles of each
// batch come in from the scratch file as it is drawn.
TEST_F(DisplayTest, AReducedViewOfAPictureLargerThanTheMemoryShowsTheRightPixels) {
    const TestTileStore store(4 << 20, 8);
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {1500, 1900}));
    for (const int magnification : {-2, -5}) {
        SetMagnificationKeepingCenter(view, magnification, false);
        EXPECT_EQ(CountWrongPixels(view), 0) << "at " << magnification;
    }
}

// The workers' threads, as the first call finds them. Other threads, such as those of the desktop or of a
// sanitizer, are left out.
const std::set<pid_t>& WorkerThreads() {
    static const std::set<pid_t> workers = [] {
        std::mutex mutex;
        std::set<pid_t> threads;
        // Jobs that wait a moment each bring every worker in.
        RunOnWorkers(8 * WorkerCount(), [&](int) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const std::scoped_lock lock(mutex);
            if (OnWorker() && gettid() != getpid()) threads.insert(gettid());
        });
        return threads;
    }();
    return workers;
}

// Waits until every worker sleeps. One that a round woke but that has not yet run, as on a busy machine,
// would take the next round without sleeping in between, and so make one switch for both.
void UntilTheWorkersSleep() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (const pid_t thread : WorkerThreads()) {
        for (;;) {
            std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
            std::string line;
            std::getline(stat, line);
            const size_t end = line.rfind(')');  // the name in parentheses may hold spaces
            if (end == std::string::npos || line.substr(end + 2, 1) == "S") break;
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// Each worker that wakes for a round goes back to sleep after it.
int64_t VoluntarySwitchesOfWorkers() {
    UntilTheWorkersSleep();
    int64_t switches = 0;
    for (const pid_t thread : WorkerThreads()) {
        std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.starts_with("voluntary_ctxt_switches:")) switches += std::stoll(line.substr(24));
    }
    return switches;
}

// At full size or enlarged, converting a pixel takes less than waking the workers for it costs.
TEST_F(DisplayTest, AViewAtFullSizeOrEnlargedIsDrawnWithoutWakingTheWorkers) {
    SetWorkerCount(4);
    const OnExit restore([] { SetWorkerCount(0); });
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {1500, 1900}));
    for (const int magnification : {1, 2}) {
        SetMagnificationKeepingCenter(view, magnification, false);
        Settled(view);
        ASSERT_GE(view.GetVisibleRect().Area(), 256 * 256);
        const int64_t before = VoluntarySwitchesOfWorkers();
        for (int i = 0; i < 5; ++i) {
            view.InvalidateImageArea(view.Document().GetImageBounds());
            Settled(view);
        }
        EXPECT_LT(VoluntarySwitchesOfWorkers() - before, 5) << "at " << magnification;
    }
}

// A row of tiles reduced six times is a narrow band of the window, but its samples lie far apart and take
// longer to convert than a round of the workers costs.
TEST_F(DisplayTest, ABandOfAViewReducedFarIsSharedByTheWorkers) {
    SetWorkerCount(4);
    const OnExit restore([] { SetWorkerCount(0); });
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {1500, 1900}));
    SetMagnificationKeepingCenter(view, -6, false);
    Settled(view);
    const int bandRows = view.MapImageRectToView(view.Document().TileRectAtImagePoint({0, 0})).Height();
    ASSERT_LT(view.GetVisibleRect().Width() * bandRows, 256 * 256);
    const int64_t before = VoluntarySwitchesOfWorkers();
    for (int i = 0; i < 5; ++i) {
        view.InvalidateImageArea(view.Document().GetImageBounds());
        Settled(view);
        UntilTheWorkersSleep();
    }
    EXPECT_GE(VoluntarySwitchesOfWorkers() - before, 5);
    EXPECT_EQ(CountWrongPixels(view), 0);
}

// Each round of the workers wakes every one of them, so a view reduced six times draws six rows of tiles in
// one band and one round, where it woke the workers for each row.
TEST_F(DisplayTest, AViewReducedSixTimesWakesTheWorkersOnceForSixRowsOfTiles) {
    SetWorkerCount(4);
    const OnExit restore([] { SetWorkerCount(0); });
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {1500, 1900}));
    SetMagnificationKeepingCenter(view, -6, false);
    Settled(view);
    const int tileRows = view.Document().TileRectAtImagePoint({0, 0}).Height();
    const int rowsOfTiles = (view.Document().GetImageBounds().Height() + tileRows - 1) / tileRows;
    ASSERT_GE(rowsOfTiles, 6);
    ASSERT_TRUE(view.GetVisibleRect().Contains(view.MapImageRectToView(view.Document().GetImageBounds())));
    constexpr int kDrawings = 5;
    const int64_t before = VoluntarySwitchesOfWorkers();
    for (int i = 0; i < kDrawings; ++i) {
        view.InvalidateImageArea(view.Document().GetImageBounds());
        Settled(view);
        UntilTheWorkersSleep();
    }
    // Three workers beside the drawing thread, each woken once a round; a round for each row of tiles was
    // three times as many as this allows.
    EXPECT_LE(VoluntarySwitchesOfWorkers() - before, kDrawings * 3 * 2);
    EXPECT_EQ(CountWrongPixels(view), 0);
}

// From eight times on, a band's pieces of its tiles are at most 32 x 32 pixels of the window: sharing them
// costs a round of the workers for each band, and drawing took several times as long.
TEST_F(DisplayTest, ABandOfAViewReducedEightTimesOrMoreIsLeftToTheDrawingThread) {
    SetWorkerCount(4);
    const OnExit restore([] { SetWorkerCount(0); });
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {3000, 3100}));
    for (const int magnification : {-8, -11}) {
        SetMagnificationKeepingCenter(view, magnification, false);
        Settled(view);
        const int64_t before = VoluntarySwitchesOfWorkers();
        for (int i = 0; i < 5; ++i) {
            view.InvalidateImageArea(view.Document().GetImageBounds());
            Settled(view);
        }
        EXPECT_LT(VoluntarySwitchesOfWorkers() - before, 5) << "at " << magnification;
        EXPECT_EQ(CountWrongPixels(view), 0) << "at " << magnification;
    }
}

TEST_F(DisplayTest, ShowsTheChannelsThatAreVisible) {
    TImageView& view = OpenImage(NewFlatImage(kModeRGB, {20, 20}, {200, 100, 50, 0, 0}));
    view.Document().channelRecords[3].opacity = 100;
    view.Document().channelRecords[4].color = RGBColorValue(0, 0, 255);

    const struct {
        ChannelSet visible;
        bool inColor;
        Color expected;
    } cases[] = {
        {0b00010, false, {100, 100, 100}}, {0b00010, true, {0, 100, 0}},  {0b00011, false, {200, 100, 0}},
        {0b01000, false, {0, 0, 0}},       {0b01111, false, {255, 0, 0}}, {0b10111, false, {100, 50, 153}},
        {0b11000, false, {127, 0, 128}},  // both on white, the first in full
    };
    for (const auto& [visible, inColor, expected] : cases) {
        const ScopedValue preference(Preferences().channelsInColor, inColor);
        view.SetVisibleChannels(visible, false);
        view.RefreshViewDisplay(true);
        EXPECT_EQ(Settled(view).At({5, 5}), expected) << visible;
    }
}

TEST_F(DisplayTest, ScreensOfFewColorsShowAboutTheRightOnes) {
    const Owned<TImageDocument> gray = NewFlatImage(kModeGrayscale, {32, 32}, {100});
    const Owned<TImageDocument> color = NewFlatImage(kModeRGB, {32, 32}, {200, 100, 50});
    const Owned<TImageDocument> indexed = NewFlatImage(kModeIndexed, {32, 32}, {7});
    indexed->colorTable.green[7] = 123;

    const struct {
        const TImageDocument& image;
        int depth;
        Color mean;
        int tolerance;
    } cases[] = {
        {*gray, 8, {100, 100, 100}, 0}, {*gray, 4, {100, 100, 100}, 40}, {*gray, 1, {100, 100, 100}, 4},
        {*color, 8, {200, 100, 50}, 2}, {*color, 4, {200, 100, 50}, 5},  {*color, 1, {124, 124, 124}, 4},
        {*indexed, 8, {0, 123, 0}, 0},  {*indexed, 4, {0, 123, 0}, 0},
    };
    for (const auto& [image, depth, mean, tolerance] : cases) {
        const VRect area{0, 0, 96, 96};
        const ChannelSet all = CompositeChannelSet(image.Mode());
        Bytes pixels(area.Area() * 4);
        const PixelMap map{pixels.data(), area.Width() * 4, area};
        ImageDisplay(image, {all, all}, depth).DrawLayer(*image.layer, area, 3, {map, {}});

        for (int gun = 0; gun < 3; ++gun) {
            double sum = 0;
            for (size_t i = 1 + gun; i < pixels.size(); i += 4) sum += pixels[i];
            EXPECT_NEAR(sum / area.Area(), mean[gun], tolerance)
                << "mode " << image.Mode() << " on " << depth << " bits";
        }
    }
}

TEST_F(DisplayTest, KeepsOldPixelsUntilIdleTimeDrawsTheNewOnes) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {300, 300}, {10}));
    Settled(view);
    view.Document().GetDocumentPlane(0)->FillPagesWithValue(90);
    view.InvalidateImageArea({0, 0, 280, 100});
    EXPECT_EQ(Shown(view).At({270, 50}), Color(3, 10));

    EXPECT_FALSE(DrawPendingImageAreas());
    EXPECT_EQ(Shown(view).At({270, 99}), Color(3, 90));
    EXPECT_EQ(Shown(view).At({270, 100}), Color(3, 10));
    EXPECT_EQ(Application().IdleInterval(), kNeverIdle);
}

TEST_F(DisplayTest, DrawsFromTheReducedCopyWhenTheReductionDividesTheView) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {400, 400}, {10}));
    TImageDocument& image = view.Document();
    const Owned<TLayer> copy = MakeLayerFromPlanes(image, {NewConstantVMArray({20, 20, 100, 100}, 8, 200)});
    image.previewCopy = copy.get();
    image.previewReduction = -2;

    for (const auto& [magnification, level] : {std::pair{-2, 200}, {-4, 200}, {-3, 10}, {1, 10}}) {
        view.SetMagnification(magnification, false);
        const Shown shown = Settled(view);
        EXPECT_EQ(shown.At(view.MapImagePointToView({120, 120})), Color(3, level)) << magnification;
        EXPECT_EQ(shown.At(view.MapImagePointToView({120, 36})), Color(3, 10));
        EXPECT_EQ(shown.At(view.MapImagePointToView({200, 120})), Color(3, 10));
    }
}

TEST_F(DisplayTest, OutlineMarchesWithoutLeavingAnythingBehind) {
    for (const bool plain : {true, false}) {
        TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {120, 150}, {100}));
        view.SetMagnification(2, false);
        const Shown bare = Settled(view);
        (plain ? SelectRectangle : +[](TImageDocument& image, const VRect& area) {
            SelectNoise(image, area);
        })(view.Document(), {35, 41, 500, 99});
        view.DrawSelectionEdges(false);
        const Shown first(view);
        EXPECT_GT(first.CountDifferences(bare), 100);

        view.GetScroller()->ScrollBy({3, 5}, true);
        view.GetScroller()->ScrollBy({-3, -5}, true);
        Settled(view);
        view.StepOutlinePhase();
        for (const uint32_t start = GetTicks(); GetTicks() - start <= kOutlineStepTicks;) GetMouseInPort();
        view.StepOutlinePhase();
        const Shown stepped(view);
        EXPECT_GT(stepped.CountDifferences(first), 10);
        view.DrawSelectionEdges(false);
        EXPECT_EQ(Shown(view).CountDifferences(stepped), 0);

        view.SetEdgesHidden(true);
        EXPECT_EQ(Shown(view).CountDifferences(bare), 0);
    }
}

// The ants march on through the moment when the clock's 32 bits of milliseconds run out.
TEST_F(DisplayTest, OutlineMarchesOnAsTheMillisecondClockWrapsRound) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {120, 150}, {100}));
    view.SetMagnification(2, false);
    SelectRectangle(view.Document(), {35, 41, 500, 99});
    view.DrawSelectionEdges(false);
    constexpr int64_t kStep = kOutlineStepTicks * 16;
    host::AdvanceTickCount(int64_t{uint32_t(0) - uint32_t(host::GetTickCount())} - kStep / 2);
    view.StepOutlinePhase();
    const Shown before(view);
    for (const int64_t start = host::GetTickCount(); host::GetTickCount() - start <= 2 * kStep;)
        GetMouseInPort();
    view.StepOutlinePhase();
    EXPECT_GT(Shown(view).CountDifferences(before), 10);
}

// Its edges lie far beyond anything that was ever on the screen, and they still show when scrolled to.
TEST_F(DisplayTest, AnOutlineLargerThanTheScreenShowsAtItsFarEdges) {
    TImageView& view = OpenImage(NewFlatImage(kModeGrayscale, {kMaxImageSide, kMaxImageSide}, {100}));
    view.SetMagnification(16, false);
    TScroller& scroller = *view.GetScroller();
    scroller.ScrollBy(scroller.ScrollLimit() - scroller.Origin(), true);
    const Shown bare = Settled(view);
    SelectRectangle(view.Document(), view.Document().GetImageBounds());
    view.DrawSelectionEdges(false);
    EXPECT_GT(Shown(view).CountDifferences(bare), 100);
}

}  // namespace
}  // namespace kv
